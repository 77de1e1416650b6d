// Random histories of the bridging inputs. Once the agent has settled and its clocks have run, its outputs
// are those of a fresh start on the same inputs, and a restart on its state file changes none of them.

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "bridging/Bridging.h"
#include "support/Random.h"

namespace Testing {
namespace {

using nlohmann::ordered_json;

constexpr unsigned seedCount = 12;
// Generated VLAN ids are 1 to 5 and port names Ethernet1 to Ethernet5, few enough for sources to
// collide often.
constexpr int vlanCount = 5;
constexpr int portCount = 5;
constexpr int stepCount = 150;
// With 150 steps this gives five comparisons per seed, the last one right after the final step.
constexpr int stepsBetweenChecks = 30;
constexpr Vek::Seconds longerThanAnyClock = 30;

constexpr const char* otherPath = "bridging/input/config/other";
constexpr const char* peerPath = "bridging/input/config/peer";
constexpr const char* errdisablePath = "interface/errdisable/cause/no-internal-vlan";
constexpr const char* vlanIntfStatusPath = "interface/status/eth/vlan";
constexpr const char* vlanIntfLocalPath = "cell/1/interface/status/eth/vlan/local";
const std::string dynVlanIntfPath = "interface/input/dynvlanintf/a";
// Both the generator and the leeway for dynamic owners use this list. A source generated under a
// name that is not in it would not be recognised as dynamic there.
const std::vector<std::string> dynamicSources = {"a", "mvrp", "z"};

// Besides the command line, "peer" is there from the start and "other" comes and goes.
Json firstInputs() {
  // The same JSON starts the switch and serves as the model of its inputs, so the two agree before
  // the first change.
  return Json::parse(all({cli(cliSource), at(peerPath, R"({"@type": "Bridging::Input::Config"})"),
                          routable("Ethernet1"), vlanIntf("Vlan1"), vlanIntf("Vlan3")})
                         .text);
}

// Gives nullptr when a key is absent or a step lands on something that is not an object. A member
// that is present but null is still found.
Json* find(Json& json, std::initializer_list<std::string> path) {
  Json* at = &json;
  for (const std::string& key : path) {
    if (!at->is_object() || !at->contains(key)) return nullptr;
    at = &(*at)[key];
  }
  return at;
}

const Json* find(const Json& json, std::initializer_list<std::string> path) {
  // Casting away const is sound here because the other overload checks for each key before it
  // indexes, so it inserts nothing.
  return find(const_cast<Json&>(json), path);
}

// The entries of a collection that may not be there.
const Json& entries(const Json* collection) {
  // Static, because the caller keeps the returned reference after the call ends.
  static const Json none = Json::object();
  return collection ? *collection : none;
}

// Random changes to so few VLANs and ports that they keep meeting. The inputs so far keep references valid.
class Changes : public Random {
 public:
  using Kind = PatchText (Changes::*)();
  // Keeps a reference to the caller's input, not a copy. The caller must keep that object alive
  // and merge each change into it, or later changes would be built on outdated entries.
  Changes(unsigned seed, const Json& input) : Random(seed), input_(input) {}

  // A kind that is listed twice in the vector is drawn twice as often.
  PatchText next(const std::vector<Kind>& kinds) { return (this->*kinds[below(kinds.size())])(); }

  PatchText ofVlan() {
    // Two of the six alternatives are null and remove the VLAN from its source, so VLANs keep
    // disappearing under the ports that use them.
    return vlanIn(source(), vlanId(),
                  oneOf({nullptr,
                         nullptr,
                         Json::object(),
                         {{"adminState", oneOf({"active", "active", "suspended"})}},
                         {{"configuredName", group()}},
                         {{"trunkGroup", {{group(), mark()}}}}}));
  }

  // Now and then the CPU, which the agent manages itself whatever a source says of it.
  PatchText ofPort() {
    return portIn(
        source(), oneIn(20) ? "Cpu" : portName(),
        oneOf({nullptr,
               {{"enabled", below(3) != 0}},
               {{"switchportMode", below(5)}},
               {{"switchportMode", "trunk"}},
               {{oneOf({"accessVlan", "trunkNativeVlan", "tapNativeVlan"}), vlanId()}},
               {{"accessVlan", vlanId()}},
               {{oneOf({"trunkAllowedVlans", "tapAllowedVlans", "toolAllowedVlans", "asymVlans"}), list()}},
               {{oneOf({"toolIdentityTagging", "floodingEnabled", "macLearningEnabled"}), flag()}},
               {{oneOf({"ingressVlanXlate", "egressVlanXlate"}),
                 {{"1:1", oneOf({nullptr, {{"vlanId", vlanId()}}})}}}},
               {{"trunkGroup", {{group(), mark()}}}}}));
  }

  PatchText ofPrivateVlan() {
    // Type 0 with primary 0 is the plain state that undoes the others. A secondary VLAN mostly
    // points at 1 or 2, but its primary may also be 0, the VLAN itself or another secondary, so
    // chains and broken pairs occur as well.
    const Json plain = {{"vlanTypeAndPrimaryVlan", {{"vlanType", 0}, {"primaryVlan", 0}}}};
    const Json secondary = {{"vlanTypeAndPrimaryVlan",
                             {{"vlanType", 1 + below(2)}, {"primaryVlan", oneOf({0, 1, 1, 2, vlanId()})}}}};
    const Json normalWithPrimary = {{"vlanTypeAndPrimaryVlan", {{"vlanType", 0}, {"primaryVlan", vlanId()}}}};
    const Json mapping = oneOf({{{oneOf({"defaultPrivateVlanMapping", "trunkPrivateVlanMapping"}), flag()}},
                                {{"privateVlanMapping", {{vlanKey(), mark()}}}}});
    const Json svi =
        oneOf({nullptr, {{"defaultSviMapping", flag()}}, {{"secondaryVlan", {{vlanKey(), mark()}}}}});
    // The first choice covers VLANs 2 to 5. VLAN 1 has its own choice, which is plain half the
    // time, so that secondary VLANs often find a usable primary. It can also be given type 0 along
    // with a primary.
    return pick<PatchText>({vlanIn(source(), 2 + below(vlanCount - 1), oneOf({plain, secondary, secondary})),
                            vlanIn(source(), 1, oneOf({plain, plain, secondary, normalWithPrimary})),
                            portIn(source(), portName(), mapping),
                            cli(Json{{"sviMapping", {{oneOf({"1", "2"}), svi}}}})});
  }

  PatchText ofDynamicVlan() {
    // Only Ethernet1 to Ethernet3 are listed in trunk groups, so different clients often list the
    // same port, and one may withdraw it while another still holds it.
    const Json listing = {{"intfList", {{portName(3), mark()}}}};
    return pick<PatchText>(
        {dynamicSource(pick(dynamicSources), oneOf({nullptr,
                                                    {{"vlans", list()}},
                                                    {{"trunkGroup", {{group(), mark()}}}},
                                                    {{"configPriority", below(3)}}})),
         client(pick(dynamicSources), oneOf({nullptr,
                                             {{"vlans", {{portName(), oneOf({nullptr, list()})}}}},
                                             {{"trunkGroup", {{group(), oneOf({nullptr, listing})}}}}}))});
  }

  // The priorities of the sources change, and "other" leaves, or arrives with all it holds at once.
  PatchText ofSource() {
    const char* priority = pick<const char*>({"vlanConfigPriority", "switchIntfConfigPriority"});
    // Two times in three only a priority changes. For "other" this patch also carries the type, so
    // it creates the source if it is away at the time.
    if (!oneIn(3)) {
      const std::string path = pick<std::string>({cliPath, peerPath, otherPath});
      return at(path, typed(path, {{priority, rank()}}));
    }
    if (oneIn(3)) return at(otherPath, "null");
    // The parts are drawn in random order into an ordered_json, which keeps the order of
    // insertion. The source therefore arrives with its priorities sometimes ahead of its entries
    // and sometimes behind them.
    std::vector<ordered_json> parts = {
        {{"vlanConfigPriority", rank()}},
        {{"switchIntfConfigPriority", rank()}},
        {{"vlanConfig", {{vlanKey(), {{"configuredName", group()}}}, {vlanKey(), ordered_json::object()}}}},
        {{"switchIntfConfig", {{portName(3), {{"switchportMode", below(2)}}}}}},
        {{"fdbConfig", {{vlanKey(), {{"configuredHost", {{address(), {{"intf", portName()}}}}}}}}}},
    };
    ordered_json arrival = {{"@type", "Bridging::Input::Config"}};
    while (!parts.empty()) {
      const auto part = parts.begin() + below(parts.size());
      arrival.update(*part);
      parts.erase(part);
    }
    return at(otherPath, arrival);
  }

  // Interfaces, static or of a dynamic source, with their status entries or without, shut or enabled.
  PatchText ofVlanIntf() {
    const std::string name =
        oneIn(10) ? pick<std::string>({"Vlan0", "Vlan4095", "Ethernet1"}) : "Vlan" + vlanKey();
    const Json state = oneOf({Json::object(), {{"enabledStateLocal", 1 + below(2)}}});
    switch (below(6)) {
      case 0:
        // This may remove a configuration that a status entry still refers to, so the patch goes
        // through keepingReferences. The cases that remove no configuration return their patch
        // directly.
        return keepingReferences(
            {{"interface/config/eth/vlan", {{"intfConfig", {{name, oneOf({nullptr, state})}}}}}});
      case 1: {
        Json dir = {{"@type", "Interface::VlanIntfConfigDir"},
                    {"intfConfig", {{name, oneOf({nullptr, state})}}}};
        // One time in four the whole directory goes, and with it every interface that the dynamic
        // source configured.
        return keepingReferences({{dynVlanIntfPath, oneIn(4) ? Json() : dir}});
      }
      case 2:
        return Json{{vlanIntfStatusPath, {{"intfStatus", {{name, oneOf({nullptr, statusOf(name)})}}}}}};
      case 3:
        return Json{{vlanIntfLocalPath, {{"intfStatusLocal", {{name, oneOf({nullptr, Json::object()})}}}}}};
      case 4:
        return keepingReferences({{"interface/config/eth/vlan", {{"intfConfig", {{name, nullptr}}}}},
                                  {vlanIntfStatusPath, {{"intfStatus", {{name, nullptr}}}}},
                                  {vlanIntfLocalPath, {{"intfStatusLocal", {{name, nullptr}}}}}});
      default: {
        Json made = {{"interface/config/eth/vlan", {{"intfConfig", {{name, state}}}}},
                     {vlanIntfLocalPath, {{"intfStatusLocal", {{name, Json::object()}}}}}};
        // The reference points at the configuration made by this same patch, so it is valid even
        // if the interface did not exist before.
        made[vlanIntfStatusPath]["intfStatus"][name] = {
            {"intfConfig", {{"@ref", {"interface/config/eth/vlan", "intfConfig", name}}}}};
        return made;
      }
    }
  }

  // Ports that the forwarding model routes, and internal ranges that meet the configured VLANs.
  PatchText ofRoutedPort() {
    const Json intf = oneOf({nullptr, {{"enabledStateLocal", 1 + below(2)}}});
    const Json status = oneOf({nullptr, {{"forwardingModel", oneOf({"bridged", "routed"})}}});
    return pick<PatchText>({
        routable(portName()),
        port(portName(), R"({"enabled": false})"),
        at("interface/config/eth/intf", Json{{"intfConfig", {{portName(), intf}}}}),
        at("interface/status/eth/intf", Json{{"intfStatus", {{portName(), status}}}}),
        cli(Json{{"internalVlanRange", {{"low", vlanId()}, {"high", vlanId() + 2}}},
                 {"internalVlanAllocationPolicy", below(2)}}),
        cli(Json{{"internalVlanRange", {{"low", 1006}, {"high", 4094}}}}),
    });
  }

  PatchText ofStaticAddress() {
    const Json host = oneOf({nullptr, {{"intf", portName()}}});
    const Json entry = oneOf({nullptr, {{"configuredHost", {{address(), host}}}}});
    const std::string path = pick<std::string>({cliPath, cliPath, otherPath});
    return at(path, typed(path, {{"fdbConfig", {{vlanKey(), entry}}}}));
  }

  PatchText ofRedundancy() {
    return at("redundancy/status", Json{{"protocol", "stateful"}, {"mode", oneOf({"standby", "active"})}});
  }

  PatchText ofOutput() {
    // Unlike the other kinds, this writes to the agent's own output, as a stray hand would.
    // Ethernet9 is a port that the other changes never configure.
    const Json pair = {{"switchportModeAndNativeVlan", {{"mode", below(6)}, {"nativeVlan", vlanId()}}},
                       {"asymVlanEnabled", flag()}};
    const Json stray = {{"intf", {{oneOf({portName(), "Ethernet9"}), {{"tagged", true}}}}}};
    return at("bridging/config", oneOf({{{"vlanConfig", {{vlanKey(), oneOf({nullptr, stray})}}}},
                                        {{"switchIntfConfig", {{portName(), oneOf({nullptr, pair})}}}}}));
  }

 private:
  // True is twice as likely as false or null. False keeps the entry and null removes it, and both
  // have to end the membership.
  Json mark() { return oneOf({true, true, false, nullptr}); }
  // The value 100 appears twice so that sources often tie.
  Json rank() { return oneOf({0, 100, 100, 200}); }
  int vlanId() { return 1 + below(vlanCount); }
  std::string vlanKey() { return std::to_string(vlanId()); }
  // With the VLANs 2 and 4 drawn, the forms are the empty list, "2", "2,4" and "1-4". The pair may
  // be out of order or name the same VLAN twice.
  std::string list() { return oneOf({"", vlanKey(), vlanKey() + "," + vlanKey(), "1-" + vlanKey()}); }
  std::string group() { return oneOf({"g", "h"}); }
  std::string address() { return oneOf({"02:00:00:00:00:01", "02:00:00:00:00:02"}); }
  std::string portName(int count = portCount) { return "Ethernet" + std::to_string(1 + below(count)); }
  std::string source() { return pick<std::string>({cliPath, cliPath, cliPath, peerPath, otherPath}); }

  // A source other than the command line is made by the patch that first writes to it.
  static Json typed(const std::string& path, Json part) {
    if (path != cliPath) part["@type"] = "Bridging::Input::Config";
    return part;
  }
  static PatchText vlanIn(const std::string& path, int vlanId, const Json& attributes) {
    return at(path, typed(path, {{"vlanConfig", {{std::to_string(vlanId), attributes}}}}));
  }
  static PatchText portIn(const std::string& path, const std::string& name, const Json& attributes) {
    return at(path, typed(path, {{"switchIntfConfig", {{name, attributes}}}}));
  }

  // The configuration that a status entry names: the static one, else that of the dynamic source.
  Json statusOf(const std::string& name) const {
    // The static path is tried first, and the dynamic one serves only if the static one has no
    // such interface. If neither has it, the status is an empty object, an entry without a
    // reference.
    for (const std::string& path : {std::string("interface/config/eth/vlan"), dynVlanIntfPath}) {
      if (!find(input_, {path, "intfConfig", name})) continue;
      Json status = {{"intfConfig", {{"@ref", {path, "intfConfig", name}}}}};
      if (path == dynVlanIntfPath) status["source"] = "a";
      return status;
    }
    return Json::object();
  }

  // A status entry loses its reference to a configuration that the patch removes.
  Json keepingReferences(Json patch) const {
    // The patch is tried on a copy, because only the merged result shows which references would
    // dangle. If it removes the configuration of Vlan3 while the status of Vlan3 still names it, a
    // null for that reference is added to the patch. A status entry that the patch removes itself
    // is gone from the copy, so it is not brought back.
    Json after = input_;
    after.merge_patch(patch);
    for (const auto& [name, status] : entries(find(after, {vlanIntfStatusPath, "intfStatus"})).items()) {
      // A reference is an array of path, collection and name, the same three steps that find
      // takes.
      const Json* ref = find(status, {"intfConfig", "@ref"});
      if (ref && !find(after, {(*ref)[0].get<std::string>(), (*ref)[1].get<std::string>(),
                               (*ref)[2].get<std::string>()})) {
        patch[vlanIntfStatusPath]["intfStatus"][name]["intfConfig"] = nullptr;
      }
    }
    return patch;
  }

  const Json& input_;
};

// What the agent makes of its inputs: the bridging configuration, and the ports without an internal VLAN.
Json outputs(const Switch& sw) {
  Json errdisabled = Json::array();
  const Json causes = sw.get(errdisablePath, "intfStatus");
  // Only the port names are kept, so other details of the errdisable entries do not take part in
  // the comparison.
  for (const auto& port : causes.items()) errdisabled.push_back(port.key());
  return {{"bridging/config", output(sw)}, {"no-internal-vlan", errdisabled}};
}

// The only ways in which a settled agent may differ from a fresh start on the same inputs. Each is kept on
// purpose.
class Leeway {
 public:
  // Notes the static addresses that a change leaves behind, and those that it decides again.
  void noteChange(const Json& before, const Json& after) {
    // Collects the addresses whose output outlives this change. The VLAN must be gone from the
    // source, the source must have supplied the winning host, and either the whole source left or
    // some source still holds the VLAN. If "other" leaves while its host for an address in VLAN 2
    // was in force, that pair of VLAN and address is collected.
    std::set<Key> left;
    for (const auto& [path, source] : before.items()) {
      if (!isSource(path)) continue;
      for (const auto& [vlan, entry] : entries(find(source, {"fdbConfig"})).items()) {
        if (find(after, {path, "fdbConfig", vlan})) continue;
        const bool othersHoldTheVlan = holdsVlan(after, vlan);
        const bool leaves = !after.contains(path);
        for (const auto& [address, host] : entries(find(entry, {"configuredHost"})).items()) {
          if ((leaves || othersHoldTheVlan) && winner(before, vlan, address) == path)
            left.insert({vlan, address});
        }
      }
    }
    // The check for left must come first, since the winning host of such an address usually
    // changes too and the second branch would erase it. An address that is in neither case keeps
    // its earlier state.
    for (const Key& key : keysOf(before, after)) {
      if (left.contains(key)) {
        leftBehind_.insert(key);
      } else if (hostOf(before, key) != hostOf(after, key)) {
        leftBehind_.erase(key);
      }
    }
  }

  // Whether a line that a restart writes only clears up static addresses that were left behind.
  bool forgives(const Json& line) const {
    // The line must hold exactly one path, one collection and one VLAN; a line that also writes
    // anything else is not forgiven.
    const Json* entries = find(line, {"bridging/config", "fdbConfig"});
    if (line.size() != 1 || !entries || entries->size() != 1 || line["bridging/config"].size() != 1)
      return false;
    const std::string& vlan = entries->begin().key();
    const Json& entry = entries->begin().value();
    const auto isLeftBehind = [&](const std::string& address) {
      return leftBehind_.contains({vlan, address});
    };
    // Null removes the whole VLAN entry, so a single address left behind in that VLAN is enough.
    // Otherwise each host that the line names must have been left behind.
    if (entry.is_null())
      return std::ranges::any_of(leftBehind_, [&](const Key& key) { return key.first == vlan; });
    const Json* hosts = find(entry, {"configuredHost"});
    if (!hosts || entry.size() != 1) return false;
    return std::ranges::all_of(hosts->items(), [&](const auto& host) { return isLeftBehind(host.key()); });
  }

  // A restart evaluates every source again, and so may hand a dynamic VLAN to another one, with its groups.
  static void forgiveDynamicOwners(std::vector<Json>& lines) {
    // The VLAN that a line writes, if it writes no other entry.
    const auto vlanOf = [](const Json& line) -> std::optional<Json::const_iterator> {
      // The iterator gives both the VLAN id and its value. It points into the line, so it must not
      // be used after that line is erased or moved.
      const Json* vlans = find(line, {"bridging/config", "vlanConfig"});
      if (line.size() != 1 || line.begin()->size() != 1 || !vlans || vlans->size() != 1) return std::nullopt;
      return vlans->begin();
    };
    const auto isDynamicSource = [](const Json& source) {
      return source.is_string() && std::ranges::count(dynamicSources, source.get<std::string>()) != 0;
    };
    // The first pass collects the VLANs that a line assigns to a dynamic source, and the second
    // drops their lines. Two passes are needed because a line with the ports or groups may come
    // before the one with the owner. If one line gives VLAN 3 to "z", another with only its trunk
    // groups is dropped as well, but one that also writes its name stays.
    std::set<std::string> handedOver;
    for (const Json& line : lines) {
      const auto vlan = vlanOf(line);
      // The test for an object comes first because value() throws on null, which is what a removed
      // VLAN is written as.
      if (vlan && (*vlan)->is_object() && isDynamicSource((*vlan)->value("configSource", Json()))) {
        handedOver.insert((*vlan).key());
      }
    }
    std::erase_if(lines, [&](const Json& line) {
      const auto vlan = vlanOf(line);
      if (!vlan || !(*vlan)->is_object() || !handedOver.contains((*vlan).key())) return false;
      return std::ranges::all_of((*vlan)->items(), [](const auto& attribute) {
        return attribute.key() == "configSource" || attribute.key() == "trunkGroup" ||
               attribute.key() == "intf";
      });
    });
  }

  void forgive(Json& history, Json& fresh) const {
    // Both sides are brought to a common form before they are compared. The internal VLANs must be
    // renamed here, before forgiveScarceIds looks them up under their new keys.
    for (Json* side : {&history, &fresh}) {
      Json& config = (*side)["bridging/config"];
      forgiveStaticAddresses(config);
      byOwningPort(config);
    }
    forgiveDynamicOwners(history["bridging/config"]["vlanConfig"], fresh["bridging/config"]["vlanConfig"]);
    forgiveScarceIds(history, fresh);
  }

 private:
  using Key = std::pair<std::string, std::string>;

  // A source that leaves, or drops a VLAN that others still hold, leaves its static addresses behind: the
  // merge decides an address only when some source changes it. An output entry that holds nothing stays too.
  void forgiveStaticAddresses(Json& config) const {
    for (auto& [vlan, entry] : config["fdbConfig"].items()) {
      for (const auto& [fid, address] : leftBehind_) {
        if (fid == vlan) entry["configuredHost"].erase(address);
      }
    }
    // This runs after the addresses are erased, so that entries emptied by the loop above go as
    // well. Erasing returns the next entry, and the loop must go on from there because the old
    // iterator is no longer valid.
    for (auto entry = config["fdbConfig"].begin(); entry != config["fdbConfig"].end();) {
      const bool empty = (*entry)["configuredHost"].empty() && (*entry)["ethGroup"].empty();
      entry = empty ? config["fdbConfig"].erase(entry) : std::next(entry);
    }
  }

  // A routed port takes whichever free id comes first when it asks, so its VLAN is known by the port.
  static void byOwningPort(Json& config) {
    // An internal VLAN 1006 named Ethernet2 becomes "internal Ethernet2", and the native VLAN of
    // the port that pointed at 1006 gets the same text. Two runs that chose different ids then
    // compare equal.
    std::map<std::string, std::string> owner;
    Json vlans = Json::object();
    for (const auto& [id, vlan] : config["vlanConfig"].items()) {
      const std::string key = "internal " + vlan["configuredName"].get<std::string>();
      // A second internal VLAN for the same port keeps its number, so the duplicate still shows up
      // as a difference instead of replacing the first.
      const bool renamed = vlan["internal"] == true && !vlans.contains(key);
      if (renamed) owner[id] = key;
      vlans[renamed ? key : id] = vlan;
    }
    config["vlanConfig"] = vlans;
    for (auto& [name, port] : config["switchIntfConfig"].items()) {
      if (port["switchportModeAndNativeVlan"]["mode"] != "routed") continue;
      Json& native = port["switchportModeAndNativeVlan"]["nativeVlan"];
      // A native VLAN without a renamed owner, such as 0, stays a number.
      if (const auto found = owner.find(native.dump()); found != owner.end()) native = found->second;
    }
  }

  // When the range holds fewer free ids than routed ports want, a port keeps the one it has, so which of them
  // hold one depends on which asked first. As many must hold one, and the others wait errdisabled.
  static void forgiveScarceIds(Json& history, Json& fresh) {
    const auto holders = [](const Json& side) {
      std::set<std::string> ports;
      for (const auto& [key, vlan] : side["bridging/config"]["vlanConfig"].items()) {
        if (vlan["internal"] == true) ports.insert(vlan["configuredName"].get<std::string>());
      }
      return ports;
    };
    const auto waiting = [](const Json& side) {
      return side["no-internal-vlan"].get<std::set<std::string>>();
    };
    std::set<std::string> historyPorts = holders(history);
    std::set<std::string> freshPorts = holders(fresh);
    // Equal sets need no leeway, and a different number of holders is a real difference that must
    // stay visible.
    if (historyPorts == freshPorts || historyPorts.size() != freshPorts.size()) return;
    // Holders and waiting ports together must be the same on both sides. If history has Ethernet1
    // and Ethernet2 holding and Ethernet3 waiting, while fresh has Ethernet1 and Ethernet3 holding
    // and Ethernet2 waiting, both unions are the same three ports and the difference is forgiven.
    historyPorts.merge(waiting(history));
    freshPorts.merge(waiting(fresh));
    if (historyPorts != freshPorts) return;
    for (const std::string& port : historyPorts) {
      const std::string key = "internal " + port;
      Json& vlans = history["bridging/config"]["vlanConfig"];
      // Erasing first covers a port that holds an id in history but waits in fresh: it must end up
      // without a VLAN. Apart from the mode and native VLAN copied below, the port's attributes
      // are still compared.
      vlans.erase(key);
      if (fresh["bridging/config"]["vlanConfig"].contains(key))
        vlans[key] = fresh["bridging/config"]["vlanConfig"][key];
      const char* pair = "switchportModeAndNativeVlan";
      history["bridging/config"]["switchIntfConfig"][port][pair] =
          fresh["bridging/config"]["switchIntfConfig"][port][pair];
    }
    history["no-internal-vlan"] = fresh["no-internal-vlan"];
  }

  // A dynamic VLAN changes hands only when a source evaluates again. Its trunk groups come from its owner,
  // and with them the ports that they admit.
  static void forgiveDynamicOwners(Json& history, Json& fresh) {
    const auto isDynamic = [](const Json& vlan) {
      return vlan.contains("configSource") &&
             std::ranges::count(dynamicSources, vlan["configSource"].get<std::string>()) != 0;
    };
    for (auto& [id, vlan] : history.items()) {
      // A VLAN that is missing on one side, or not dynamic on both, is left alone and still counts
      // as a difference. Asking contains first also keeps the index from adding an empty entry to
      // fresh.
      if (!fresh.contains(id) || !isDynamic(vlan) || !isDynamic(fresh[id])) continue;
      if (vlan["configSource"] == fresh[id]["configSource"]) continue;
      vlan["configSource"] = fresh[id]["configSource"];
      // With equal groups the owner can't explain a difference in ports, so the ports stay under
      // comparison. They are taken from fresh only along with different groups.
      if (vlan["trunkGroup"] == fresh[id]["trunkGroup"]) continue;
      vlan["trunkGroup"] = fresh[id]["trunkGroup"];
      vlan["intf"] = fresh[id]["intf"];
    }
  }

  static bool isSource(const std::string& path) { return path.starts_with("bridging/input/config/"); }

  static bool holdsVlan(const Json& input, const std::string& vlan) {
    for (const auto& [path, source] : input.items()) {
      if (isSource(path) && find(source, {"fdbConfig", vlan})) return true;
    }
    return false;
  }

  // The source whose host a fresh start takes: the first of the highest priority.
  static std::string winner(const Json& input, const std::string& vlan, const std::string& address) {
    std::string best;
    // Starts below 0 so that a source without a priority, which counts as 0, can win. Of two such
    // sources the first is kept, since 0 is not greater than 0. The result is empty if no source
    // has the address.
    int64_t bestPriority = -1;
    for (const auto& [path, source] : input.items()) {
      if (!isSource(path) || !find(source, {"fdbConfig", vlan, "configuredHost", address})) continue;
      const int64_t priority = source.value("fdbConfigPriority", 0);
      if (priority > bestPriority) std::tie(best, bestPriority) = std::tie(path, priority);
    }
    return best;
  }

  static Json hostOf(const Json& input, const Key& key) {
    // The result is the host itself, not its source, so a new winner with an equal host does not
    // count as a change in noteChange.
    const std::string path = winner(input, key.first, key.second);
    if (path.empty()) return nullptr;
    return *find(input, {path, "fdbConfig", key.first, "configuredHost", key.second});
  }

  static std::set<Key> keysOf(const Json& before, const Json& after) {
    // Both sides are needed: an address that was just added is only in after, and one that was
    // just removed only in before.
    std::set<Key> keys = leftBehindKeys(before);
    keys.merge(leftBehindKeys(after));
    return keys;
  }

  // Gathers every static address that the sources configure in this input, whether it was left
  // behind or not; noteChange sorts them afterwards.
  static std::set<Key> leftBehindKeys(const Json& input) {
    std::set<Key> keys;
    for (const auto& [path, source] : input.items()) {
      if (!isSource(path)) continue;
      for (const auto& [vlan, entry] : entries(find(source, {"fdbConfig"})).items()) {
        for (const auto& [address, host] : entries(find(entry, {"configuredHost"})).items()) {
          keys.insert({vlan, address});
        }
      }
    }
    return keys;
  }

  std::set<Key> leftBehind_;
};

// The agent is caught at any point of its work: by the next change, and now and then by a kill.
void letItRun(Switch& sw, Changes& changes, bool withKills) {
  // One draw from 0 to 29 decides everything. At 0 the agent is killed if kills are allowed, up to
  // 10 it gets no turn, from 11 to 20 it gets one, and from 21 it also settles. The next change
  // therefore often meets unfinished work.
  const int chance = changes.below(30);
  if (withKills && chance == 0) sw.restart("{}", /*settle=*/false);
  if (chance > 10) sw.turn();
  if (chance > 20) sw.settle();
}

void expectSameAsAFreshStart(Switch& sw, const Json& input, const Leeway& leeway, int step) {
  // Both switches run their clocks for the same time before the outputs are read, so a timer still
  // pending in one does not pass for a difference. The leeway is applied to copies of the outputs
  // and leaves the switches alone.
  sw.settle();
  sw.advance(longerThanAnyClock);
  Switch fresh(input);
  fresh.advance(longerThanAnyClock);
  Json history = outputs(sw);
  Json started = outputs(fresh);
  leeway.forgive(history, started);
  // The difference is taken from the fresh start to the history, so a failure lists what would
  // turn the expected outputs into the actual ones.
  EXPECT_EQ(Json::diff(started, history), Json::array()) << "after " << step << " steps of\n" << input;
}

void expectSameAsAFreshStart(const std::vector<Changes::Kind>& kinds) {
  for (const unsigned seed : seeds(seedCount)) {
    if (testing::Test::HasFailure()) return;
    Json input = firstInputs();
    Changes changes(seed, input);
    Leeway leeway;
    // Seeds with an even number also kill the agent midway, and the odd ones test the same changes
    // without that.
    const bool withKills = seed % 2 == 0;
    Switch sw(input);
    for (int step = 1; step <= stepCount && !testing::Test::HasFailure(); ++step) {
      const PatchText change = changes.next(kinds);
      Json after = input;
      after.merge_patch(Json::parse(change.text));
      leeway.noteChange(input, after);
      // Assigned to the same variable because changes refers to it. It is updated only after
      // noteChange has compared the old inputs with the new ones.
      input = after;
      sw.write(change);
      letItRun(sw, changes, withKills);
      if (step % stepsBetweenChecks == 0) expectSameAsAFreshStart(sw, input, leeway, step);
    }
    // The last step ends with a check, so the agent has settled by now. A restart on its own state
    // should then write nothing to the bridging configuration beyond what the two kinds of leeway
    // below remove.
    std::vector<Json> written = writtenByRestart(sw);
    Leeway::forgiveDynamicOwners(written);
    std::erase_if(written, [&](const Json& line) { return leeway.forgives(line); });
    EXPECT_THAT(written, testing::IsEmpty()) << input;
  }
}

TEST(History, OfStaticVlansAndPortsEndsAsAFreshStart) {
  expectSameAsAFreshStart({&Changes::ofVlan, &Changes::ofPort, &Changes::ofPort});
}

TEST(History, WithPrivateAndDynamicVlansAndTwoSourcesEndsAsAFreshStart) {
  expectSameAsAFreshStart({&Changes::ofVlan, &Changes::ofPort, &Changes::ofPort, &Changes::ofPrivateVlan,
                           &Changes::ofPrivateVlan, &Changes::ofDynamicVlan, &Changes::ofSource});
}

const std::vector<Changes::Kind> allInputs = {
    &Changes::ofVlan,        &Changes::ofPort,         &Changes::ofPort,     &Changes::ofPrivateVlan,
    &Changes::ofDynamicVlan, &Changes::ofSource,       &Changes::ofVlanIntf, &Changes::ofVlanIntf,
    &Changes::ofRoutedPort,  &Changes::ofStaticAddress};

TEST(History, OfAllInputsEndsAsAFreshStart) { expectSameAsAFreshStart(allInputs); }

// Two routed ports sharing an internal VLAN would both appear among its members, so the exact
// match with the CPU and one port fails for each of them. A native VLAN of 0 means that the port
// has none, and it is skipped.
void expectEachInternalVlanHasOnePort(const Switch& sw) {
  const Json config = output(sw);
  for (const auto& [name, entry] : config["switchIntfConfig"].items()) {
    const Json& pair = entry["switchportModeAndNativeVlan"];
    if (pair["mode"] != "routed" || pair["nativeVlan"] == 0) continue;
    EXPECT_EQ(output(sw, "vlanConfig", pair["nativeVlan"].dump(), "internal"), true);
    EXPECT_EQ(members(sw, pair["nativeVlan"]), "Cpu:tagged " + name);
  }
}

TEST(History, OfAllInputsIsSurvived) {
  std::vector<Changes::Kind> kinds = allInputs;
  kinds.push_back(&Changes::ofRedundancy);
  for (const unsigned seed : seeds(seedCount)) {
    if (testing::Test::HasFailure()) return;
    // Starts out empty and only lets the generator keep its references valid; this test compares
    // nothing with a fresh start. The switch has the internal ids 3 to 7, of which 3 to 5 are also
    // ids that the changes configure.
    Json input;
    Changes changes(seed, input);
    Switch sw(cli(R"({"internalVlanRange": {"low": 3, "high": 7}})"));
    const bool meddling = seed % 2 == 0;
    for (int step = 0; step < 2 * stepCount; ++step) {
      // On seeds with an even number about one change in ten goes to the outputs instead of the
      // inputs.
      const PatchText change = meddling && changes.below(10) == 0 ? changes.ofOutput() : changes.next(kinds);
      input.merge_patch(Json::parse(change.text));
      sw.write(change);
      letItRun(sw, changes, /*withKills=*/true);
      if (changes.below(50) == 0) sw.advance(10);
    }
    // The random changes may have left the agent in standby, so it is made active before its
    // outputs are judged.
    sw.patch(R"({"redundancy/status": {"mode": "active"}})");
    // Where the outputs were tampered with, the check looks at what a restart makes of them.
    if (meddling) sw.restart();
    expectEachInternalVlanHasOnePort(sw);
  }
}

}  // namespace
}  // namespace Testing
