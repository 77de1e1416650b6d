/*
 * Builds JSON merge patches for the bridging inputs and turns the resulting outputs into short
 * strings that a test can compare. The builders nest the given attributes under a path, a
 * collection and a key, and their results can be joined by all() or handed to a Switch. The
 * readers fetch from a Switch through output(), and the trace helpers capture what one patch
 * prints.
 */
#include "bridging/Bridging.h"

#include <gtest/gtest.h>

#include "vek/Trace.h"

namespace Testing {
namespace {

using nlohmann::ordered_json;

// The path is one key, slashes included. The value is parsed rather than kept as a string, so
// "null" becomes a JSON null, which removes the entry when the patch is merged.
PatchText entry(const std::string& path, const char* collection, const std::string& key,
                const PatchText& value) {
  ordered_json patch;
  patch[path][collection][key] = ordered_json::parse(value.text);
  return patch;
}

PatchText typed(const std::string& path, const char* type, const PatchText& attributes) {
  ordered_json entity = ordered_json::parse(attributes.text);
  // Writing a member into null would turn it into an object, and a patch meant to remove the
  // entity would create one.
  if (!entity.is_null()) entity["@type"] = type;
  return at(path, entity);
}

}  // namespace

PatchText vlan(int vlanId, const PatchText& attributes) {
  return entry(cliPath, "vlanConfig", std::to_string(vlanId), attributes);
}

PatchText port(const std::string& name, const PatchText& attributes) {
  return entry(cliPath, "switchIntfConfig", name, attributes);
}

PatchText dynamicSource(const std::string& name, const PatchText& attributes) {
  return typed("bridging/input/dynvlan/vlan/" + name, "Bridging::Input::VlanIdSet", attributes);
}

PatchText client(const std::string& name, const PatchText& attributes) {
  return typed("bridging/input/dynvlan/allowedvlan/" + name, "Bridging::Input::AllowedVlans", attributes);
}

PatchText routable(const std::string& name) {
  return all({entry("interface/config/eth/intf", "intfConfig", name, "{}"),
              entry("interface/status/eth/intf", "intfStatus", name, R"({"forwardingModel": "routed"})")});
}

PatchText vlanIntf(const std::string& name, const PatchText& attributes) {
  return entry("interface/config/eth/vlan", "intfConfig", name, attributes);
}

PatchText all(std::initializer_list<PatchText> patches) {
  ordered_json merged = ordered_json::object();
  // Where two patches set the same attribute, the later one wins.
  for (const PatchText& patch : patches) merged.merge_patch(ordered_json::parse(patch.text));
  return merged;
}

std::string members(const Switch& sw, int vlanId) {
  const Json records = output(sw, "vlanConfig", vlanId, "intf");
  // A VLAN that exists without ports gives an empty string instead, so tests can tell the two
  // apart.
  if (records.is_null()) return "no VLAN";
  std::string text;
  for (const auto& [name, record] : records.items()) {
    text += (text.empty() ? "" : " ") + name;
    if (record["tagged"]) text += ":tagged";
    if (record["untaggedNonNative"]) text += ":nonNative";
    if (record["direction"] != "both") text += ":" + record["direction"].get<std::string>();
  }
  return text;
}

std::string modeAndNative(const Switch& sw, const std::string& name) {
  const Json pair = output(sw, "switchIntfConfig", name, "switchportModeAndNativeVlan");
  return pair.is_null() ? "no port" : pair["mode"].get<std::string>() + " " + pair["nativeVlan"].dump();
}

std::vector<Json> writtenByRestart(Switch& sw) {
  sw.restart();
  std::vector<Json> lines = sw.takeLog();
  std::erase_if(lines, [](const Json& line) { return !line.contains("bridging/config"); });
  return lines;
}

std::string tracesOf(Switch& sw, int level, const PatchText& patch) {
  testing::internal::CaptureStderr();
  // The level is raised only around the patch, so traces from the setup before it stay out of the
  // count.
  Vek::traceLevelIs(level);
  sw.patch(patch);
  Vek::traceLevelIs(Vek::traceLevelOff);
  return testing::internal::GetCapturedStderr();
}

int countOf(const std::string& traces, const std::string& text) {
  int count = 0;
  // The search resumes behind each hit, so overlapping hits count once: "aa" stands once in "aaa".
  for (size_t at = traces.find(text); at != std::string::npos; at = traces.find(text, at + text.size()))
    ++count;
  return count;
}

}  // namespace Testing
