/*
 * Builds JSON patches keyed by entity path, then by attribute or collection, then by entry name,
 * and reads the kernel's VLAN links back as JSON that tests can compare. The feature builders make
 * small patches and pass them to `all`, which merges them at every depth, so that parts for the
 * same entity add up. The two device readers share one filter on the link kind.
 */
#include "system/Features.h"

#include <filesystem>

#include "lanx/Namespaces.h"
#include "support/Kernel.h"

namespace Testing {
namespace {

// The doubled braces matter: a list of pairs becomes an object, while a lone pair would become an
// array of two.
Json entry(const std::string& path, const char* collection, const std::string& key, const Json& value) {
  return {{path, {{collection, {{key, value}}}}}};
}

// Only the configuration's path varies. Interfaces of one name share their status entries whatever
// the source, and the reference tells which configuration holds.
Json vlanIntfIn(const std::string& configPath, const std::string& name, const std::string& source) {
  const Json link = {{"@ref", {configPath, "intfConfig", name}}};
  return all({
      entry(configPath, "intfConfig", name,
            {{"source", source}, {"autoState", false}, {"enabledStateLocal", "enabled"}}),
      entry("interface/status/eth/vlan", "intfStatus", name, {{"source", source}, {"intfConfig", link}}),
      entry("cell/1/interface/status/eth/vlan/local", "intfStatusLocal", name, {{"source", source}}),
  });
}

bool isVlanDevice(const Json& link) {
  // Links without linkinfo get the default instead of an exception.
  return link.value(Json::json_pointer("/linkinfo/info_kind"), "") == "vlan";
}

// A device in another namespace than its base names the base by index only.
Json baseOf(const Json& link, const Json& ownLinks) {
  if (!link.contains("link_netnsid")) return link.value("link", Json());
  for (const Json& each : ownLinks) {
    // An index is unique only within its namespace, so `ownLinks` must come from the namespace
    // that holds the base.
    if (each["ifindex"] == link["link_index"]) return each["ifname"];
  }
  return nullptr;
}

std::vector<std::string> namespaceNames() {
  std::vector<std::string> names = {""};
  // The folder may not exist before a first named namespace is made, and iterating over it would
  // then throw.
  if (!std::filesystem::exists(Lanx::namespaceFolder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(Lanx::namespaceFolder)) {
    names.push_back(entry.path().filename());
  }
  return names;
}

}  // namespace

Json chassis() {
  return {{"bridging/config", {{"bridgeMacAddr", "02:00:00:00:00:01"}}},
          {"bridging/hwcapabilities", {{"maxFrameSizeWithoutL2Encapsulation", 9000}}},
          {"interface/hardware/capability", {{"subintfSupported", true}}}};
}

Json vlanIntf(int vlanId) {
  return all({Json{{cliPath, {{"@type", "Bridging::Input::CliConfig"}}}},
              entry(cliPath, "vlanConfig", std::to_string(vlanId), Json::object()),
              vlanIntfIn("interface/config/eth/vlan", "Vlan" + std::to_string(vlanId), "")});
}

Json dynamicVlanIntf(const std::string& name, const std::string& source) {
  const std::string path = "interface/input/dynvlanintf/" + source;
  return all({Json{{path, {{"@type", "Interface::VlanIntfConfigDir"}}}}, vlanIntfIn(path, name, source)});
}

// The parent is the text before the dot: Ethernet1.2 gives Ethernet1.
Json subIntf(const std::string& name, int vlanId) {
  return all({
      entry("interface/config/subintf", "intfConfig", name,
            {{"encapType", "dot1q"}, {"vlanId", vlanId}, {"enabledStateLocal", "enabled"}}),
      entry("interface/status/subintf", "intfStatus", name, Json::object()),
      entry("cell/1/interface/status/subintf/local", "intfStatusLocal", name, Json::object()),
      entry("interface/hardware/status/subintf", "intfStatus", name, {{"hardwareSuccess", true}}),
      entry("interface/status/all", "intfStatus", name.substr(0, name.find('.')),
            {{"operStatus", "up"}, {"forwardingModel", "routed"}}),
  });
}

Json inNamespace(const std::string& name, const std::string& ns) {
  return entry("cell/1/interface/nsconfig", "intfNamespaceConfig", name, {{"netNsName", ns}});
}

Json removal(Json patch) {
  for (Json& entity : patch) {
    for (Json& attribute : entity) {
      // Plain attributes such as "@type" stay, so the patch still names the entity's type. Only
      // the entries one level further down become null.
      if (!attribute.is_object()) continue;
      for (Json& value : attribute) value = nullptr;
    }
  }
  return patch;
}

Json all(const std::vector<Json>& patches) {
  Json merged = Json::object();
  // Unlike a merge patch, this keeps null as a value, so removals survive the merge.
  for (const Json& patch : patches) merged.update(patch, /*merge_objects=*/true);
  return merged;
}

// Starts from an object, so that a namespace without VLAN devices gives {} and not null.
Json vlanDevices(const std::string& ns) {
  Json devices = Json::object();
  for (Json& link : Kernel::links(ns)) {
    if (!isVlanDevice(link)) continue;
    devices[link["ifname"].get<std::string>()] = {{"id", link["linkinfo"]["info_data"]["id"]},
                                                  {"address", link["address"]},
                                                  {"mtu", link["mtu"]},
                                                  {"up", Kernel::isUp(link)}};
  }
  return devices;
}

Json everyVlanDevice() {
  const Json ownLinks = Kernel::links();
  Json devices = Json::object();
  for (const std::string& ns : namespaceNames()) {
    for (Json& link : Kernel::links(ns)) {
      if (!isVlanDevice(link)) continue;
      // The namespace comes first because two namespaces can hold devices of the same name. One
      // without VLAN devices gets no key.
      devices[ns.empty() ? "default" : ns][link["ifname"].get<std::string>()] = {
          {"id", link["linkinfo"]["info_data"]["id"]},
          {"base", baseOf(link, ownLinks)},
          {"address", link["address"]},
          {"mtu", link["mtu"]},
          {"up", Kernel::isUp(link)},
          {"operstate", link["operstate"]}};
    }
  }
  return devices;
}

}  // namespace Testing
