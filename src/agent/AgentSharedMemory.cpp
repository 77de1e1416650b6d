/*
 * Connects the agent to the shared-memory tables, on a start that finds the supervisor active.
 * Each table is mounted first and looked up afterwards by the same path. The bridging table feeds
 * the reader and the counter table is attached to the subinterface status.
 */
#include "agent/Agent.h"
#include "maceventmon/MacEventMonConfigSm.h"
#include "services/ReaderFdbStatusSm.h"
#include "vek/Singleton.h"
#include "vek/Trace.h"
#include "zerith/QuillMount.h"

VEK_TRACE_FACILITY("OrvoAgent");

namespace Orvo {

void Agent::mountSharedMemory() {
  constexpr std::string_view statusPath = "bridging/status";
  constexpr std::string_view counterPath = "interface/counter/subintf/current";
  constexpr VekQuill::MountInfo mountInfo{VekQuill::MountMode::keyShadow};
  VekQuill::Mount mount(entityManager());

  mount.doMount(statusPath, "Quill::Bridging::Status", mountInfo);
  quillBridgingStatusIs(mount.getEntity<Quill::Bridging::Status>(statusPath));
  FAST_TRACE(0, "Quill::Bridging::Status initialized as keyshadow");

  // One object per process, shared by the reader and the MAC event machine.
  bridgingStatusIs(Vek::singleton<Bridging::Status>());
  readerShimIs(bridgingStatus(), quillBridgingStatus());
  macEventMonConfigSmIs("mac", mounted<EventMon::Config>("eventMon/config"),
                        mounted<EventMon::TableStatus>("eventMon/mac/status"), bridgingStatus());

  mount.doMount(counterPath, "Quill::Interface::AllIntfCounterDir", mountInfo);
  const auto subIntfStatusDir = mounted<Interface::SubIntfStatusDir>("interface/status/subintf");
  subIntfStatusDir->intfCounterDirIs(mount.getEntity<Quill::Interface::AllIntfCounterDir>(counterPath));
  // Other processes cannot use the pointer set above, so they get the path.
  subIntfStatusDir->intfCounterDirPathIs(mount.fullPath(counterPath));
}

}  // namespace Orvo
