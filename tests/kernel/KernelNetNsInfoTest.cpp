#include <gmock/gmock.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>

#include "services/KernelNetNsInfo.h"
#include "support/Kernel.h"

namespace {

using Kernel::ip;
using testing::ElementsAre;
using testing::IsEmpty;

// Notes "+name" for an addition and "-name" for a removal.
class Recorder : public Vek::Machine {
  VEK_INPUT(const KernelNetNsInfo::Root, root);

  explicit Recorder(const Vek::Ptr<KernelNetNsInfo::Root>& root) {
    root_.watch(root).on(KernelNetNsInfo::Root::onNetNsByName, [this](const Lanx::NamespaceName& name) {
      changes.push_back((root_->netNsByName(name) ? "+" : "-") + name.stringValue());
    });
  }

  std::vector<std::string> changes;
};

class KernelNetNsInfoTest : public testing::Test {
 protected:
  KernelNetNsInfoTest() { Kernel::freshNetwork(); }

  void follow() { manager = Vek::make<KernelNetNsInfo::Manager>(root); }

  std::vector<std::string> changes() {
    Vek::activityManager().settle();
    return std::exchange(recorder->changes, {});
  }

  Vek::Ptr<KernelNetNsInfo::Root> root = Vek::make<KernelNetNsInfo::Root>("kns");
  Vek::Ptr<Recorder> recorder = Vek::make<Recorder>(root);
  Vek::Ptr<KernelNetNsInfo::Manager> manager;
};

TEST_F(KernelNetNsInfoTest, KnowsTheNamespacesAtOnce) {
  ip("netns add red\nnetns add default\nnetns add " + std::string(151, 'x'));
  follow();
  EXPECT_THAT(recorder->changes, ElementsAre("+red"));
}

TEST_F(KernelNetNsInfoTest, FollowsAFolderThatComesAndGoes) {
  follow();
  for (int round = 0; round < 2; ++round) {
    ip("netns add red\nnetns add blue");
    EXPECT_THAT(changes(), ElementsAre("+blue", "+red"));
    ip("netns del red");
    EXPECT_THAT(changes(), ElementsAre("-red"));
    Kernel::freshNetwork();
    EXPECT_THAT(changes(), ElementsAre("-blue"));
  }
}

TEST_F(KernelNetNsInfoTest, CountsANameOnlyWhileItLeadsToANamespace) {
  follow();
  std::filesystem::create_directory("/run/netns");
  std::ofstream("/run/netns/late").close();
  EXPECT_THAT(changes(), IsEmpty());

  // As container tools do it; only the folder changes.
  std::filesystem::create_symlink("/proc/self/ns/net", "/run/netns/linked");
  EXPECT_THAT(changes(), ElementsAre("+linked"));

  ASSERT_EQ(mount("/proc/self/ns/net", "/run/netns/late", nullptr, MS_BIND, nullptr), 0);
  EXPECT_THAT(changes(), ElementsAre("+late"));
  ASSERT_EQ(umount("/run/netns/late"), 0);
  EXPECT_THAT(changes(), ElementsAre("-late"));
}

TEST_F(KernelNetNsInfoTest, SeesANamespaceThatWasMadeAgain) {
  ip("netns add red\nnetns add blue");
  follow();
  changes();
  const size_t descriptors = Kernel::openDescriptorCount();

  // After the pause the old namespace is dead, and the new one gets its inode number.
  for (const int pause : {0, 200'000}) {
    ip("netns del red");
    usleep(pause);
    ip("netns add red");
    EXPECT_THAT(changes(), ElementsAre("-red", "+red"));
  }
  EXPECT_EQ(Kernel::openDescriptorCount(), descriptors);
}

TEST_F(KernelNetNsInfoTest, SleepsWhileNothingChanges) {
  follow();
  ip("netns add red");
  changes();
  std::ofstream("/run/unrelated").close();
  EXPECT_FALSE(Vek::activityManager().turn(0));
  EXPECT_EQ(Vek::activityManager().clock()->nextDue(), Vek::endOfTime);
}

}  // namespace
