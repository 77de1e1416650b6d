/*
 * Configures Vlan10 from several source directories and from the static configuration, then checks
 * which source the agent lists and what it reports back to each. In these cases the source whose
 * name sorts first is listed, and a source's flag is true while the static configuration or a
 * source sorting before it has Vlan10 too. listedSource() asks the agent directly, while errors()
 * reads the tree.
 */
#include <gtest/gtest.h>

#include "agent/Agent.h"
#include "model/Orvo.h"
#include "support/Switch.h"

namespace Testing {
namespace {

// Serves both as an interface without settings and as a set of flags with nothing in it.
const Json blank = Json::object();

PatchText source(const std::string& name, const Json& vlan10) {
  return at("interface/input/dynvlanintf/" + name,
            Json{{"@type", "Interface::VlanIntfConfigDir"}, {"intfConfig", {{"Vlan10", vlan10}}}});
}
PatchText sourceGone(const std::string& name) { return at("interface/input/dynvlanintf/" + name, "null"); }
PatchText staticConfig(const Json& vlan10) {
  return at("interface/config/eth/vlan", Json{{"intfConfig", {{"Vlan10", vlan10}}}});
}
Json errors(const Switch& sw, const std::string& name) {
  return sw.get("interface/inputError/dynvlanintf/" + name, "intfConfigError");
}
Json flag(bool error) { return {{"Vlan10", error}}; }

std::string listedSource(const Switch& sw) {
  const auto config = sw.agent().dynVlanIntfList()->intfConfig(Lanx::IntfId("Vlan10"));
  return config ? config->parent()->name() : "none";
}

TEST(DynVlanIntf, EachSourceLearnsWhetherItIsOverridden) {
  struct Step {
    PatchText patch;
    const char* listed;
    Json errorsOfA;
    Json errorsOfB;
  };
  // Each step builds on the state left by the one before. An expected nullptr means that the
  // source has no flags at all, while blank, in the last step, means that its directory is still
  // there but no longer has Vlan10.
  const Step steps[] = {
      {source("b", blank), "b", nullptr, flag(false)},
      {staticConfig(blank), "b", nullptr, flag(true)},
      {source("a", blank), "a", flag(true), flag(true)},
      {staticConfig(nullptr), "a", flag(false), flag(true)},
      {sourceGone("a"), "b", nullptr, flag(false)},
      {at("interface/input/dynvlanintf/a", R"({"@type": "Vek::Dir"})"), "b", nullptr, flag(false)},
      {source("b", nullptr), "none", nullptr, blank},
  };
  Switch sw;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.patch.text);
    sw.patch(step.patch);
    EXPECT_EQ(listedSource(sw), step.listed);
    EXPECT_EQ(errors(sw, "a"), step.errorsOfA);
    EXPECT_EQ(errors(sw, "b"), step.errorsOfB);
  }
}

TEST(DynVlanIntf, RestartKeepsTheFlagsThatStillHold) {
  Switch sw(staticConfig(blank));
  // Added in reverse, so that the result cannot come from the order of arrival.
  for (const char* name : {"c", "b", "a"}) sw.patch(source(name, blank));
  sw.restart();
  // All three flags still hold, so the restarted agent has no reason to write any of them, and the
  // log must not mention their directory.
  EXPECT_EQ(sw.takeLogText().find("inputError"), std::string::npos);

  sw.restart(R"({"interface/input/dynvlanintf/a": null,
                 "interface/input/dynvlanintf/b": {"intfConfig": {"Vlan10": null}}})");
  // Source a is gone as a whole, b has lost only its interface, and c is still overridden by the
  // static configuration.
  EXPECT_EQ(errors(sw, "a"), nullptr);
  EXPECT_EQ(errors(sw, "b"), blank);
  EXPECT_EQ(errors(sw, "c"), flag(true));
}

TEST(DynVlanIntf, StandbyListsButTellsNobodyUntilTakeover) {
  Switch sw(at("redundancy/status", R"({"protocol": "stateful", "mode": "standby"})"));
  sw.patch(staticConfig(blank));
  sw.patch(source("a", blank));
  EXPECT_EQ(listedSource(sw), "a");
  EXPECT_EQ(errors(sw, "a"), nullptr);

  // Only the role changes here, so the flag must come from the takeover itself and not from a new
  // write to the source.
  sw.patch(at("redundancy/status", R"({"mode": "active"})"));
  EXPECT_EQ(errors(sw, "a"), flag(true));
}

TEST(DynVlanIntf, StatusEntriesMayNameTheSourcesDirectory) {
  struct Case {
    const char* configSource;
    const char* statusSource;
    bool accepted;
  };
  // The directory is always "mlag". Without a source in the configuration, the status entries may
  // give none or that name; with "x" configured, only "x" will do.
  const Case cases[] = {
      {"", "", true}, {"", "mlag", true}, {"", "other", false}, {"x", "x", true}, {"x", "mlag", false}};
  for (const auto& [configSource, statusSource, accepted] : cases) {
    Switch sw(source("mlag", {{"source", configSource}}));
    const Json entries = {{"Vlan10", {{"source", statusSource}}}};
    sw.patch(Json{{"interface/status/eth/vlan", {{"intfStatus", entries}}},
                  {"cell/1/interface/status/eth/vlan/local", {{"intfStatusLocal", entries}}}});
    // The 9000 shows that the agent took the entries for its own; otherwise maxMtu stays 0.
    EXPECT_EQ(sw.get("interface/status/eth/vlan", "intfStatus", "Vlan10", "maxMtu"), accepted ? 9000 : 0)
        << configSource << " " << statusSource;
  }
}

}  // namespace
}  // namespace Testing
