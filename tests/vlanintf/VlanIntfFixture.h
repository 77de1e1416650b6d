#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/Kernel.h"
#include "support/Switch.h"

namespace Testing {

inline constexpr const char* configPath = "interface/config/eth/vlan";
inline constexpr const char* statusPath = "interface/status/eth/vlan";
inline constexpr const char* localPath = "cell/1/interface/status/eth/vlan/local";
inline constexpr const char* bridgeMac = "02:00:00:00:00:01";

inline std::string vlanIntf(int vlan) { return "Vlan" + std::to_string(vlan); }

// Several patches as one, in this order.
inline PatchText join(std::initializer_list<PatchText> patches) {
  auto all = nlohmann::ordered_json::object();
  for (const PatchText& patch : patches) all.update(nlohmann::ordered_json::parse(patch.text), true);
  return all;
}

inline PatchText entry(const char* path, const char* collection, int vlan, const std::string& value) {
  return at(path, at(collection, at(vlanIntf(vlan), value)));
}
inline PatchText config(int vlan, const std::string& value) {
  return entry(configPath, "intfConfig", vlan, value);
}
inline PatchText status(int vlan, const std::string& value) {
  return entry(statusPath, "intfStatus", vlan, value);
}
inline PatchText local(int vlan, const std::string& value) {
  return entry(localPath, "intfStatusLocal", vlan, value);
}
inline PatchText nsConfig(int vlan, const std::string& value) {
  return entry("cell/1/interface/nsconfig", "intfNamespaceConfig", vlan, value);
}
inline PatchText inNamespace(int vlan, const std::string& ns) {
  return nsConfig(vlan, Json{{"netNsName", ns}}.dump());
}

// A VLAN interface with its two status entries, as the other agents make it.
inline PatchText svi(int vlan, const std::string& settings = R"({"autoState": false})") {
  const Json link = {{"intfConfig", {{"@ref", {configPath, "intfConfig", vlanIntf(vlan)}}}}};
  return join({config(vlan, settings), status(vlan, link.dump()), local(vlan, "{}")});
}
inline PatchText noSvi(int vlan) {
  return join({status(vlan, "null"), local(vlan, "null"), config(vlan, "null"), nsConfig(vlan, "null")});
}

inline PatchText bridge(const char* addr = bridgeMac) {
  return at("bridging/config", Json{{"bridgeMacAddr", addr}});
}

// The VLAN devices of a namespace, each as "name id up|down".
inline std::vector<std::string> vlanDevices(const std::string& ns = "") {
  std::vector<std::string> devices;
  for (Json& link : Kernel::links(ns)) {
    if (link["linkinfo"]["info_kind"] != "vlan") continue;
    devices.push_back(link["ifname"].get<std::string>() + " " + link["linkinfo"]["info_data"]["id"].dump() +
                      (Kernel::isUp(link) ? " up" : " down"));
  }
  return devices;
}

// Whether a device of that VLAN id can be stacked on the fabric device. The kernel takes a namespace down a
// while after its last holder has let go, and the devices in it with it. The probe is removed again.
inline bool isVlanIdFree(int vlanId) {
  // Some milliseconds, but far more in a busy emulated guest.
  constexpr auto longestTeardown = std::chrono::seconds(30);
  constexpr auto pollInterval = std::chrono::milliseconds(20);
  const auto deadline = std::chrono::steady_clock::now() + longestTeardown;
  while (!Kernel::tryIp("link add link fabric name probe type vlan id " + std::to_string(vlanId))) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(pollInterval);
  }
  Kernel::ip("link del probe");
  return true;
}

// A network of its own, with the fabric device.
class VlanIntfFixture : public testing::Test {
 protected:
  void SetUp() override {
    Kernel::freshNetwork();
    Kernel::addBaseDevice("fabric");
  }
};

}  // namespace Testing
