/*
 * Declares the state that the agent works on, as one table of path, type and mode, and asks the
 * entity manager to mount it as a group. Nothing is read here; the work goes on in
 * doMountsComplete. The table is the counterpart of the mounted and mountedInCell calls in the
 * other steps, which look up the same paths by the same types. The shared-memory tables are left
 * out, because mountSharedMemory mounts them separately and only on an active supervisor.
 */
#include "agent/Agent.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("OrvoAgent");

namespace Orvo {

// A new lookup elsewhere needs a matching row here, with the type string naming the class used as
// the template argument. Rows may overlap: "interface/errdisable/cause" is mounted for reading as
// a directory, while "link-flap" and three others below it have rows of their own with "w".
// Dropping such a row would leave only the read mount of the directory. The CLI source has no row;
// it is found through the directory "bridging/input/config" and may be absent, which is why
// cliInput() can be null.
void Agent::doInit() {
  FAST_TRACE(8, "Agent::doInit");
  // Modes: r read, w write, i a directory, c this agent's own entry, f written in one cell.
  const Zerith::Mount mounts[] = {
      {"interface/errdisable/cause/link-flap", "Errdisable::CauseStatus", "w"},
      {"interface/errdisable/cause/uplink-failure-detection", "Errdisable::CauseStatus", "w"},
      {"interface/errdisable/cause/hitless-reload-down", "Errdisable::CauseStatus", "w"},
      {"interface/errdisable/causegroup/link-flap", "Errdisable::CauseGroup", "r"},
      {"interface/errdisable/cause/no-internal-vlan", "Errdisable::CauseStatus", "w"},
      {"interface/errdisable/causegroup/no-internal-vlan", "Errdisable::CauseGroup", "r"},
      {"bridging/switchIntfConfig", "Bridging::SwitchIntfConfigDir", "w"},
      {"bridging/fdbConfigDir", "Bridging::FdbConfigDir", "w"},
      {"bridging/input/dynvlan/allowedvlan", "Vek::Dir", "ri"},
      {"interface/config/eth/intf", "Interface::EthIntfConfigDir", "r"},
      {"interface/config/eth/phy/slice", "Vek::Dir", "ri"},
      {"interface/config/eth/phy/all", "Interface::AllEthPhyIntfConfigDir", "r"},
      {"interface/status/eth/phy/slice", "Vek::Dir", "ri"},
      {"interface/status/eth/phy/all", "Interface::AllEthPhyIntfStatusDir", "r"},
      {"interface/status/all", "Interface::AllIntfStatusDir", "r"},
      {"interface/hwstatus", "Interface::HwStatus", "r"},
      {"interface/counter/eth/phy", "Interface::AllEthIntfCounterPtrDir", "r"},
      {"interface/errdisable/linkFlapConfig", "LinkFlap::Config", "r"},
      {"interface/errdisable/uplinkFailureDetection/config", "UplinkFailureDetection::Config", "r"},
      {"interface/errdisable/uplinkFailureDetection/status", "UplinkFailureDetection::Status", "w"},
      {"interface/status/eth/intf", "Interface::EthIntfStatusDir", "r"},
      {"interface/config/global", "Interface::GlobalIntfConfig", "r"},
      {"bridging/config", "Bridging::Config", "w"},
      {"interface/errdisable/config", "Errdisable::Config", "r"},
      {"bridging/input/dynvlan/vlan", "Vek::Dir", "ri"},
      {"bridging/input/config/eth", "Bridging::Input::Config", "wc"},
      {"bridging/vlan/status", "Bridging::VlanStatusDir", "r"},
      {"bridging/input/config", "Vek::Dir", "ri"},
      {"interface/status/eth/vlan", "Interface::VlanIntfStatusDir", "w"},
      {"interface/input/vlan", "Vek::Dir", "ri"},
      {"interface/input/dynvlanintf", "Vek::Dir", "wi"},
      {"interface/inputError/dynvlanintf", "Vek::Dir", "wi"},
      {Cell::path("interface/status/eth/vlan/local", 0), "Interface::VlanIntfStatusLocalDir", "wf"},
      {"interface/config/eth/vlan", "Interface::VlanIntfConfigDir", "r"},
      {"interface/config/eth/allVlanIntfAutoState", "Interface::AllVlanIntfAutoState", "r"},
      {"interface/status/subintf", "Interface::SubIntfStatusDir", "w"},
      {Cell::path("interface/status/subintf/local", 0), "Interface::SubIntfStatusLocalDir", "wf"},
      {"interface/config/subintf", "Interface::SubIntfConfigDir", "r"},
      {"interface/hardware/capability", "Interface::Hardware::Capability", "r"},
      {"interface/hardware/status/subintf", "Interface::Hardware::SubIntfStatusDir", "r"},
      {Cell::path("interface/nsconfig", 0), "Interface::AllIntfNamespaceConfigDir", "r"},
      {"bridging/hwcapabilities", "Bridging::HwCapabilities", "r"},
      {"interface/config/all", "Interface::AllIntfConfigDir", "r"},
      {"interface/errdisable/cause", "Vek::Dir", "ri"},
      {"interface/errdisable/causegroup", "Vek::Dir", "ri"},
      {"interface/errdisable/status", "Errdisable::Status", "w"},
      {"eventMon/config", "EventMon::Config", "r"},
      {"eventMon/mac/status", "EventMon::TableStatus", "w"},
      {"hardware/phy/status/generic/all", "Hardware::Phy::StatusPtrDir", "r"},
      {"wup/status/errdisableNotconnectIntfsStatus", "Wup::ClientStatus", "w"},
      {"wup/cli/config", "Wup::CliConfig", "r"},
      {"wup/hardware/status", "Wup::WupStatus", "r"},
      {Cell::path("stage/boot/config/inputDir/Orvo", 0), "Stage::AgentConfig", "wcf"},
      {Cell::path("stage/boot/progress", 0), "Stage::ProgressDir", "r"},
      {Cell::path("stage/boot/status", 0), "Stage::Status", "r"},
      {startupStatusPath(), "Agent::StartupStatus", "wf"},
      {"interface/config/eth/phy/globalDefault", "Interface::EthPhyIntfGlobalDefaultConfigDir", "r"},
  };
  // The group is requested for this agent, so all rows are handled as one unit and the steps that
  // follow can count on the whole table.
  const auto group = entityManager()->getMountGroup(this);
  for (const Zerith::Mount& mount : mounts) group->doMount(mount);
  // Closes the group after the last row; a mount added to this table has to be requested before
  // this call.
  group->doClose(false, "", 0.0);
}

}  // namespace Orvo
