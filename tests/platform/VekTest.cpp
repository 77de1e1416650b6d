/*
 * Exercises the Vek library on its own, without a switch or an agent. Callbacks note what they
 * hear in local vectors, and the tests compare those notes, so the order of delivery is checked
 * along with the content. Immediate reactions are there as soon as a setter returns. Deferred ones
 * and wake-ups need the shared activity manager, which the tests drive by hand with settle and
 * advance.
 */
#include <gmock/gmock.h>

#include <map>
#include <random>

#include "model/BridgingInput.h"
#include "vek/Dir.h"
#include "vek/Machine.h"

namespace {

using Bridging::VlanId;
using Source = Bridging::Input::Config;
using testing::ElementsAre;

// Reacts as its test says, and notes what it hears.
struct Listener : Vek::Machine {
  Vek::Reactor<const Source> source{this};
  Vek::Reactor<const Vek::Dir> dir{this};
  Vek::ClockReactor clock{this};
};

// The generator has a fixed seed, so a failing sequence repeats on the next run. Both maps get the
// same changes, before and during a walk from a random key.
TEST(OrderedMap, AgreesWithStdMapWhileAWalkChangesIt) {
  std::mt19937 random(1);
  Vek::OrderedMap<unsigned, unsigned> ours;
  std::map<unsigned, unsigned> reference;
  // About one change in three erases, and both maps must agree on whether the key was there. An
  // ASSERT in here leaves just the lambda, so the walk goes on after a failure.
  const auto change = [&](unsigned key) {
    if (random() % 3 == 0) {
      ASSERT_EQ(ours.erase(key).has_value(), reference.erase(key) == 1);
    } else {
      ours.set(key, reference[key] = random());
    }
  };
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 200; ++i) change(random() % 2000);
    const unsigned start = random() % 2000;
    auto expected = reference.lower_bound(start);
    for (auto entry = ours.from(start); entry; ++entry) {
      ASSERT_NE(expected, reference.end());
      ASSERT_EQ(std::pair(entry->key, entry->value), std::pair(expected->first, expected->second));
      // About half the steps change the maps in mid-walk, and half of those hit the very key the
      // walk stands on. That entry may be erased, yet its key is read again below and the walk
      // must still go on from it.
      if (random() % 2) change(random() % 2 ? entry->key : random() % 2000);
      // Looked up afresh, because an erase may have invalidated the std::map iterator, and because
      // a key just added beyond the current one must be visited too.
      expected = reference.upper_bound(entry->key);
    }
    ASSERT_EQ(expected, reference.end());
    ASSERT_EQ(ours.size(), reference.size());
  }
}

TEST(Reactor, HearsChangesOnlyAndMayGoInsideItsOwnNotification) {
  const auto source = Vek::make<Source>("cli");
  std::vector<std::string> heard;
  auto first = Vek::make<Listener>();
  const auto second = Vek::make<Listener>();
  // This drops the test's one pointer to the listener while its own callback runs. The next line
  // still uses the captured reference to heard, so the callback has to outlive the reset.
  first->source.watch(source).on(Source::onSourceDetail, [&] {
    first = nullptr;
    heard.emplace_back("first");
  });
  second->source.watch(source).on(Source::onSourceDetail, [&] { heard.push_back(source->sourceDetail()); });

  // The first "a" reaches both listeners, the second changes nothing and is silent, and "b" finds
  // just the second listener left.
  for (const char* detail : {"a", "a", "b"}) source->sourceDetailIs(detail);
  EXPECT_THAT(heard, ElementsAre("first", "a", "b"));
}

TEST(Reactor, DeferredDeliveryLosesNoKey) {
  const auto source = Vek::make<Source>("cli");
  std::vector<int> keyedOnly, withWhole;
  const auto a = Vek::make<Listener>(), b = Vek::make<Listener>();
  a->source.watch(source).onDeferred(Source::onVlanConfig, [&](VlanId id) { keyedOnly.push_back(id); });
  b->source.watch(source).onDeferred(
      Source::onVlanConfig, [&](VlanId id) { withWhole.push_back(id); }, [&] { withWhole.push_back(0); });

  // Noted but not delivered: the list stays empty until settle runs.
  source->vlanConfigIs(VlanId(7));
  EXPECT_THAT(keyedOnly, ElementsAre());
  Vek::activityManager().settle();
  source->vlanConfigIs(VlanId(8));
  // Now 8 was added and 7 removed before one settle. The listener with a key handler alone gets
  // both keys, 7 before 8 although 8 changed first. The one with a second handler gets that single
  // call instead, noted as 0.
  source->vlanConfigDel(VlanId(7));
  Vek::activityManager().settle();
  EXPECT_THAT(keyedOnly, ElementsAre(7, 7, 8));
  EXPECT_THAT(withWhole, ElementsAre(7, 0));
}

TEST(Dir, ReplacingAnEntryIsARemovalAndThenAnAddition) {
  const auto dir = Vek::make<Vek::Dir>("");
  const auto old = Vek::make<Source>("cli");
  dir->entityPtrIs(old);
  std::vector<bool> present;
  const auto listener = Vek::make<Listener>();
  listener->dir.watch(dir).on(Vek::Dir::onEntityPtr, [&](const Vek::Name& name) {
    // Asks the directory itself, so the notes show its state during each notification: empty after
    // the removal, filled after the addition.
    present.push_back(dir->entityPtr(name) != nullptr);
  });
  dir->entityPtrIs(Vek::make<Source>("cli"));
  EXPECT_THAT(present, ElementsAre(false, true));
  EXPECT_EQ(old->parent(), nullptr);
}

TEST(Entity, AFixedArgumentCannotChangeButAnotherIsTaken) {
  const auto config = Vek::make<Bridging::Config>("config");
  config->vlanConfigIs(VlanId(5), true);
  EXPECT_THROW(config->vlanConfigIs(VlanId(5), false), Vek::NameInUseException);

  const Lanx::IntfId port("Ethernet1");
  const Bridging::SwitchportModeAndNativeVlan trunk{Bridging::SwitchportMode::trunk, VlanId(5)};
  // Unlike the flag above, this argument may differ on a later call: the same entry comes back,
  // with the new value in it.
  const auto entry = config->switchIntfConfigIs(port, Bridging::SwitchportModeAndNativeVlan());
  EXPECT_EQ(config->switchIntfConfigIs(port, trunk), entry);
  EXPECT_EQ(entry->switchportModeAndNativeVlan(), trunk);
}

TEST(Entity, NullIsRefusedAsAnEntryAndAsANewObject) {
  struct Unallocatable : Vek::PtrInterface {
    // A non-throwing operator new that returns null makes the new expression yield null without
    // running a constructor, which imitates exhausted memory.
    static void* operator new(size_t, const std::nothrow_t&) noexcept { return nullptr; }
  };
  EXPECT_THAT([] { Vek::make<Unallocatable>(); },
              testing::ThrowsMessage<Vek::RangeException>(testing::StrEq("null ValidPtr")));
  EXPECT_THAT([] { Vek::make<Vek::Dir>("dir")->entityPtrIs(nullptr); },
              testing::ThrowsMessage<Vek::RangeException>(testing::StrEq(
                  R"(null _entityPtr parameter to mutator for Vek::Dir::entityPtr not allowed")")));
}

// Notes an id when added and its negative when removed, so one list shows both kinds of event in
// order.
struct Follower : Vek::Machine {
  Follower(const Vek::PtrConst<Bridging::Input::VlanConfig>& vlan, std::vector<int>* events)
      : vlan(vlan), events(events) {}
  void onAdded() override { events->push_back(vlan->vlanId()); }
  void onRemoved() override { events->push_back(-vlan->vlanId()); }
  static constexpr std::string_view parameterNames = "vlan, events";
  Vek::PtrConst<Bridging::Input::VlanConfig> vlan;
  std::vector<int>* events;
};

struct Owner : Vek::Machine {
  Vek::Children<VlanId, Follower> followers{this};
};

TEST(Children, FollowACollectionByIdentity) {
  const auto source = Vek::make<Source>("cli");
  const auto owner = Vek::make<Owner>();
  std::vector<int> events;
  for (const int id : {1, 2, 3}) source->vlanConfigIs(VlanId(id));
  owner->followers.followAll(source->vlanConfig(), &events);
  source->vlanConfigDel(VlanId(2));
  source->vlanConfigDel(VlanId(3));
  const auto replacement = source->vlanConfigIs(VlanId(3));
  EXPECT_THAT(
      [&] { owner->followers.is(VlanId(3), replacement, &events); },
      testing::ThrowsMessage<Vek::NameInUseException>(testing::HasSubstr("attribute _vlan has a different")));
  // The deletions above left no note, as the followers change just when told to. Now follower 3
  // holds the deleted entry and is replaced, noted as -3 and 3, and 2 has no entry any more, noted
  // as -2. Follower 1 still has its entry and is left alone.
  owner->followers.followAll(source->vlanConfig(), &events);
  EXPECT_THAT(events, ElementsAre(1, 2, 3, -3, 3, -2));
}

TEST(Clock, SkippedTimeFiresEveryWakeUpInItsTurn) {
  const Vek::Seconds start = Vek::now();
  std::vector<int> fired;
  const auto periodic = Vek::make<Listener>(), once = Vek::make<Listener>();
  periodic->clock.onTime(Vek::activityManager().clock(), [&] {
    // Hundreds of seconds since the start, by the time the callback sees. A clock that had already
    // jumped to the end would give 25 each time.
    fired.push_back(static_cast<int>((Vek::now() - start) / 100));
    periodic->clock.timeMinIs(Vek::now() + 1000);
  });
  once->clock.onTime(Vek::activityManager().clock(), [&] { fired.push_back(-1); });
  periodic->clock.timeMinIs(Vek::asSoonAsPossible);
  once->clock.timeMinIs(start + 1500);
  // The wake-ups fall at 0, 1000, 1500 and 2000. The next one, at 3000, lies beyond the 2500 and
  // stays out.
  Vek::activityManager().advance(2500);
  EXPECT_THAT(fired, ElementsAre(0, 10, -1, 20));
}

}  // namespace
