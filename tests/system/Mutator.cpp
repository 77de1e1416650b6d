/*
 * Builds random JSON patches, each for one entity of the live tree. next() either puts an entity
 * into, or removes it from, a directory that other agents fill, or draws an existing entity and
 * passes it to ofEntity(), which picks attributes and descends through ofMember() into their
 * entries. Most keys and values are found by trial: one is drawn from the small pools below and
 * kept if the attribute raises no RangeException. path_ and key_ carry the current entity and
 * latest key to key() and reference(), so next() sets both before it builds anything.
 */
#include "system/Mutator.h"

#include <algorithm>
#include <map>

namespace Testing {
namespace {

using Content = Vek::Attribute::Content;
using Texts = std::vector<std::string>;

// What the other agents put into each directory. Any other one gets only strangers.
const std::map<std::string, Texts> entryTypes = {
    {"bridging/input/config", {"Bridging::Input::Config", "Bridging::Input::CliConfig"}},
    {"bridging/input/dynvlan/vlan", {"Bridging::Input::VlanIdSet"}},
    {"bridging/input/dynvlan/allowedvlan", {"Bridging::Input::AllowedVlans"}},
    {"interface/input/vlan", {"Interface::Input::VlanIntfAddr"}},
    {"interface/input/dynvlanintf", {"Interface::VlanIntfConfigDir"}},
    {"interface/inputError/dynvlanintf", {"Interface::VlanIntfConfigErrorDir"}},
    {"interface/errdisable/cause", {"Errdisable::CauseStatus"}},
};
const Texts strangers = {"Vek::Dir", "Bridging::Config", "Bridging::Input::Config", "Wup::CliConfig"};
const Texts sources = {"a", "cli", "mvrp", "test"};

const Texts ports = {"Ethernet1", "Ethernet2", "Ethernet3", "Port-Channel1"};
const Texts vlanIntfs = {"Vlan1", "Vlan2", "Vlan3", "Vlan4"};
const Texts subIntfs = {"Ethernet1.1", "Ethernet1.2", "Ethernet2.1"};
const Texts usualKeys = {"1", "2", "3", "4", "1:0", "2:3", "02:00:00:00:00:01", "01:00:5e:00:00:01"};
const Texts oddKeys = {"0",
                       "4094",
                       "4095",
                       "65535",
                       "0:0",
                       "Cpu",
                       "Vlan0",
                       "Vlan4094",
                       "Vlan4095",
                       "Vlan1",
                       "Ethernet1",
                       "Ethernet1.0",
                       "Ethernet1.1",
                       "Ethernet3/1",
                       "Loopback0",
                       "Management1",
                       "Internal1",
                       "Vxlan1",
                       "Unconnected1",
                       "Port-Channel1.4094",
                       "Recirc1",
                       "a/\"b\n",
                       "Ethernet1/2/3.4094",
                       "00:00:00:00:00:00",
                       "ff:ff:ff:ff:ff:ff"};

const std::vector<Json> usualValues = {true, false, 0,   1,           2,           3,
                                       4,    5,     "g", "Ethernet1", "Ethernet2", "02:00:00:00:00:02"};
const std::vector<Json> oddValues = {true,
                                     false,
                                     0,
                                     6,
                                     7,
                                     4094,
                                     4095,
                                     65535,
                                     4294967295U,
                                     -1e300,
                                     1e300,
                                     "",
                                     "\"\n%s",
                                     "Cpu",
                                     "Vlan0",
                                     "Ethernet1.1",
                                     "00:00:00:00:00:00",
                                     "01:00:5e:00:00:01",
                                     "ff:ff:ff:ff:ff:ff"};
// For the attributes whose names end so.
const std::map<std::string, std::vector<Json>> valuesByName = {
    {"lans", {"", "1", "2,4", "1-3", "1-4", "4094", "0,3,4095", "4-1,,x,2-"}},
    {"tu", {0, 67, 68, 1400, 1500, 9000, 9001, 65536, 4294967295U}},
    {"Encapsulation", {0, 1, 1400, 9000, 4294967295U}},
    {"netNsName",
     {"red", "red", "blue", "blue", "default", "", "..", "../netns/red", std::string(150, 'n'),
      std::string("red\0x", 5)}},
    {"ource", {"", "", "a", "mvrp", "cli"}},
    {"Priority", {0, 10, 100, 100, 200, 4294967295U}},
    {"deviceName", {"", "lo", "fabric", "vlan1", "longer than any device's name"}},
};

// Takes only booleans, numbers and strings; get() throws for null, arrays and objects, so the
// value pools must not hold them. Unsigned numbers count as integers too, so 4294967295U goes
// through int64_t unharmed, and only floating-point values reach the double case.
Vek::Literal toLiteral(const Json& value) {
  if (value.is_boolean()) return Vek::Literal(value.get<bool>());
  if (value.is_number_integer()) return Vek::Literal(value.get<int64_t>());
  if (value.is_number()) return Vek::Literal(value.get<double>());
  return Vek::Literal(value.get<std::string>());
}

// Only a RangeException counts as a refusal. Anything else that the check throws goes on to the
// caller and is not mistaken for a bad candidate.
bool passes(const std::function<void()>& check) {
  try {
    check();
    return true;
  } catch (const Vek::RangeException&) {
    return false;
  }
}

// The weights and the patches both start from this list, so an attribute left out here is neither
// counted nor written. The erasing works on a local copy, not on the type's own list.
std::vector<const Vek::Attribute*> writableAttributes(const Vek::Type& type) {
  std::vector<const Vek::Attribute*> attributes = type.attributes();
  std::erase_if(attributes, [](const Vek::Attribute* attribute) {
    return attribute->content() == Content::opaque || attribute->name() == "defaultSwitchportMode";
  });
  return attributes;
}

// Roughly how many different things can be written to an entity of the type.
size_t breadth(const Vek::Type& type) {
  // The result is stored only after the loop, so a type whose entries lead back to the same type
  // would recurse without end.
  static std::map<const Vek::Type*, size_t> known;
  if (const auto found = known.find(&type); found != known.end()) return found->second;
  size_t sum = 0;
  for (const Vek::Attribute* attribute : writableAttributes(type)) {
    // A collection counts once for itself and once more for each thing in its entries: two plain
    // attributes and a collection of entries with three make 2 + (1 + 3) = 6.
    sum += attribute->content() == Content::entry ? 1 + breadth(attribute->entityType()) : 1;
  }
  return known[&type] = sum;
}

// Goes depth first and visits only what is not a directory. With an empty prefix the paths have no
// leading slash, as in "interface/config/eth/vlan", which is the form that patches use.
void forEachEntity(const Vek::Dir& dir, const std::string& prefix,
                   const std::function<void(const std::string&, const Vek::Entity&)>& visit) {
  for (const auto& [name, entity] : dir.entityPtr()) {
    if (const Vek::Dir* inner = Vek::asDir(*entity)) {
      forEachEntity(*inner, prefix + name + '/', visit);
    } else {
      visit(prefix + name, *entity);
    }
  }
}

const Texts& intfsAt(const std::string& path, Random& random) {
  // The order of the tests matters: nsconfig paths need not contain "vlan" and would otherwise get
  // ports, while "bridging/input/dynvlan/vlan/a" does contain it but still gets ports because of
  // how it starts.
  if (path.find("subintf") != path.npos) return subIntfs;
  if (path.ends_with("nsconfig")) return random.flag() ? subIntfs : vlanIntfs;
  return path.starts_with("bridging") || path.find("vlan") == path.npos ? ports : vlanIntfs;
}

}  // namespace

Json Mutator::next() {
  if (random_.oneIn(12)) return ofDirectory();
  constexpr size_t mostTickets = 8;
  Texts tickets;
  forEachEntity(*sw_.entityManager().root(), "", [&](const std::string& path, const Vek::Entity& entity) {
    // An entity gets as many tickets as its type has breadth, but at most eight, so a type with 30
    // things to write does not crowd out one with three. One with nothing writable gets none. The
    // nsconfig entities always get the full eight.
    const size_t count = path.ends_with("nsconfig") ? mostTickets : breadth(entity.fwkType());
    tickets.insert(tickets.end(), std::min(count, mostTickets), path);
  });
  path_ = random_.pick(tickets);
  // Until key() has chosen a key for this patch, reference() looks for entries of this name and
  // not for one left over from the patch before.
  key_ = "Ethernet1";
  return {{path_, ofEntity(*sw_.entityManager().getEntity(path_))}};
}

Json Mutator::ofDirectory() {
  const auto& [dir, types] = *std::next(entryTypes.begin(), random_.below(entryTypes.size()));
  const Json entity = {{"@type", random_.pick(random_.oneIn(6) ? strangers : types)}};
  // A null removes the entity. A new one gets only its type here; once it is in the tree, later
  // patches can draw it and fill it.
  return {{dir + '/' + random_.pick(sources), random_.oneIn(3) ? Json() : entity}};
}

Json Mutator::ofEntity(const Vek::Entity& entity) {
  std::vector<const Vek::Attribute*> tickets;
  for (const Vek::Attribute* attribute : writableAttributes(entity.fwkType())) {
    const bool hasEntries = attribute->content() == Content::entry;
    tickets.insert(tickets.end(), hasEntries ? 1 + breadth(attribute->entityType()) : 1, attribute);
  }
  Json patch = Json::object();
  // Draws are made with replacement. A plain attribute drawn twice keeps the later value, while a
  // collection can gain a second key.
  for (int count = 1 + random_.below(3); count > 0 && !tickets.empty(); --count) {
    const Vek::Attribute& attribute = *random_.pick(tickets);
    // The subscript creates the member as null. If a collection then skips the branch for keys,
    // that null stands for the whole collection, unless an earlier draw has already put a key
    // there.
    Json& part = patch[std::string(attribute.name())];
    if (!attribute.isKeyed()) {
      part = ofMember(entity, attribute, nullptr);
    } else if (!random_.oneIn(40)) {
      // The local copy is needed because ofMember() may come back here for a nested collection and
      // overwrite key_. The pointer from parseKey() stays valid through the call, as its owner
      // lives until the end of the full expression.
      const std::string text = key_ = key(entity, attribute);
      part[text] = random_.oneIn(6) ? Json() : ofMember(entity, attribute, attribute.parseKey(text).get());
    }
  }
  return patch;
}

Json Mutator::ofMember(const Vek::Entity& entity, const Vek::Attribute& attribute, const void* key) {
  if (attribute.content() == Content::reference) return reference(attribute.entityType());
  if (attribute.content() == Content::entry) {
    // Where there is no entry yet, a new one supplies the type and the defaults to go by.
    const Vek::Ptr<Vek::Entity> entry = attribute.entity(entity, key);
    return ofEntity(*(entry ? entry : attribute.newEntry(key)));
  }
  std::string current;
  attribute.appendValue(current, entity, key);
  return value(std::string(attribute.name()), Json::parse(current),
               [&](const Vek::Literal& literal) { attribute.checkValue(literal); });
}

// A record that is not there yet gets its defaults; the next write sees its fields.
Json Mutator::value(const std::string& name, const Json& current, const Check& check) {
  // Only an attribute that takes records accepts an empty one, so this probe tells records from
  // single values.
  if (passes([&] { check(Vek::Literal(Vek::Literal::Fields())); })) {
    Json record = Json::object();
    for (const auto& field : current.items()) {
      record[field.key()] = value(field.key(), field.value(), [&](const Vek::Literal& literal) {
        // Each field is tried alone, wrapped in a record. In nested records the wrappers add up:
        // field b of field a is checked as {a: {b: literal}}.
        check(Vek::Literal(Vek::Literal::Fields{{field.key(), literal}}));
      });
    }
    return record;
  }
  // Endings avoid the difference in capitals: "tu" fits both "mtu" and "maxMtu". These values are
  // returned without trying the check.
  for (const auto& [ending, values] : valuesByName) {
    if (name.ends_with(ending)) return random_.pick(values);
  }
  // Ends only when a candidate is accepted, so every kind of attribute that gets here needs at
  // least one fitting value in the pools.
  while (true) {
    Json candidate = random_.pick(random_.oneIn(6) ? oddValues : usualValues);
    if (passes([&] { check(toLiteral(candidate)); })) return candidate;
  }
}

// Mostly to the entry with the same key, else to any.
Json Mutator::reference(const Vek::Type& type) {
  // The null keeps the list from being empty and lets a reference be cleared.
  std::vector<Json> targets = {nullptr};
  const bool anyKey = random_.oneIn(3);
  forEachEntity(*sw_.entityManager().root(), "", [&](const std::string& path, const Vek::Entity& entity) {
    for (const Vek::Attribute* collection : entity.fwkType().attributes()) {
      // Only collections directly in an entity of the tree are searched, not those inside entries.
      if (collection->content() != Content::entry || !collection->entityType().isA(type)) continue;
      collection->forEachKey(entity, [&](const void* key) {
        const std::string name = collection->entity(entity, key)->name();
        if (anyKey || name == key_) targets.push_back({{"@ref", {path, collection->name(), name}}});
      });
    }
  });
  return random_.pick(targets);
}

std::string Mutator::key(const Vek::Entity& entity, const Vek::Attribute& collection) {
  const auto fits = [&](const std::string& text) { return passes([&] { collection.parseKey(text); }); };
  // A collection that takes this text has free-form keys, so it is kept to two names to make
  // patches meet.
  if (fits("any text"))
    return random_.oneIn(8) ? random_.pick(oddKeys) : random_.pick<std::string>({"g", "mac"});

  Texts present;
  collection.forEachKey(entity, [&](const void* key) { collection.appendKey(present.emplace_back(), key); });
  // Half the time an existing key is reused, so that entries get changed and removed and do not
  // just pile up.
  if (!present.empty() && random_.flag()) return random_.pick(present);
  // A key type that accepts "Cpu" is taken to be an interface name. Others draw from a mixture of
  // numbers, pairs and MAC addresses, and the loop redraws until one parses.
  const Texts& usual = fits("Cpu") ? intfsAt(path_, random_) : usualKeys;
  while (true) {
    std::string text = random_.pick(random_.oneIn(10) ? oddKeys : usual);
    if (fits(text)) return text;
  }
}

}  // namespace Testing
