/*
 * Pins the text form of the bit map: the tests print values and parse them back, then put
 * hand-written field lists behind a shared opening and check which value results or which
 * exception message appears.
 */
#include "deferral/SwitchportBitMap.h"

#include <gmock/gmock.h>

#include "vek/Errors.h"

namespace {

using Orvo::SwitchportBitMap;

const std::string opening = "Value('Orvo::SwitchIntfConfigEntrySm::SwitchportBitMap', ** {";

TEST(SwitchportBitMap, ItsTextReadsBack) {
  EXPECT_EQ(valueToStrep(SwitchportBitMap(0x101)),
            opening +
                "'switchportEnabled': 1, 'switchportMode': 0, 'switchportAccessVlan': 0, "
                "'switchportTrunkNativeVlan': 0, 'switchportTrunkAllowedVlans': 0, 'switchportAsymVlans': 0, "
                "'switchportTapAllowedVlans': 0, 'switchportToolAllowedVlans': 0, "
                "'switchportTapNativeVlan': 1, 'value': 257})");
  // The bound is inclusive, so vekUniversal itself makes the round trip too.
  for (uint32_t value = 0; value <= SwitchportBitMap::vekUniversal; ++value) {
    EXPECT_EQ(SwitchportBitMap(valueToStrep(SwitchportBitMap(value))).value(), value);
  }
}

TEST(SwitchportBitMap, TheLastFieldWins) {
  // Fields apply from left to right to a map that starts at 0, and 'value' replaces the whole map.
  // For example 'value': 3 sets bits 0 and 1, then 'switchportEnabled': 0 clears bit 0, which
  // leaves 0x2. The number 4294967297 is 2^32 + 1 and wraps to 1.
  const std::pair<const char*, uint32_t> cases[] = {
      {"})", 0},
      {" 'switchportAsymVlans':1 ,'switchportMode' : 1 } ) ", 0x22},
      {"'switchportMode': 1, 'value': 4})", 0x4},
      {"'value': 3, 'switchportEnabled': 0})", 0x2},
      {"'value': 4294967297})", 0x1},
  };
  for (const auto& [fields, value] : cases)
    EXPECT_EQ(SwitchportBitMap(opening + fields).value(), value) << fields;
}

TEST(SwitchportBitMap, RefusesBadText) {
  // 512 is 0x200, one more than the nine fields can hold together.
  const std::pair<const char*, const char*> cases[] = {
      {"'value': 512})", "SwitchportBitMap::value > 0x1ff not allowed"},
      {"'speed': 1})", "SwitchportBitMap has no such attribute: speed"},
      {"'value': 1 ", "premature end of value type SwitchportBitMap"},
      {"'value", "expected"},
      {"'value': 1 'switchportMode': 1})", "expected"},
      {"'switchportMode': 2})", "expected"},
      {"}) more", "text after"},
  };
  for (const auto& [fields, error] : cases) {
    const std::string text = opening + fields;
    EXPECT_THAT([&] { return SwitchportBitMap(text); },
                testing::ThrowsMessage<Vek::RangeException>(testing::HasSubstr(error)))
        << fields;
  }
}

}  // namespace
