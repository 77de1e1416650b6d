#include "deferral/SwitchportBitMap.h"

#include <algorithm>
#include <ostream>

#include "vek/Tokens.h"
#include "vek/Value.h"

namespace Orvo {
namespace {

struct View {
  std::string_view name;
  SwitchportBitMap::Bits bit;
};

constexpr View views[] = {
    {"switchportEnabled", SwitchportBitMap::switchportEnabled_},
    {"switchportMode", SwitchportBitMap::switchportMode_},
    {"switchportAccessVlan", SwitchportBitMap::switchportAccessVlan_},
    {"switchportTrunkNativeVlan", SwitchportBitMap::switchportTrunkNativeVlan_},
    {"switchportTrunkAllowedVlans", SwitchportBitMap::switchportTrunkAllowedVlans_},
    {"switchportAsymVlans", SwitchportBitMap::switchportAsymVlans_},
    {"switchportTapAllowedVlans", SwitchportBitMap::switchportTapAllowedVlans_},
    {"switchportToolAllowedVlans", SwitchportBitMap::switchportToolAllowedVlans_},
    {"switchportTapNativeVlan", SwitchportBitMap::switchportTapNativeVlan_},
};

void checkRange(uint32_t value) {
  if (value > SwitchportBitMap::vekUniversal) {
    throw Vek::RangeException("SwitchportBitMap::value > 0x1ff not allowed");
  }
}

}  // namespace

SwitchportBitMap::SwitchportBitMap(uint32_t value) : value_(value) { checkRange(value_); }

SwitchportBitMap::SwitchportBitMap(std::string_view text) {
  Vek::needString(text, " Value ( 'Orvo::SwitchIntfConfigEntrySm::SwitchportBitMap' , ** {");
  for (bool isFirst = true;; isFirst = false) {
    Vek::needString(text, " ");
    if (text.empty()) throw Vek::RangeException("premature end of value type SwitchportBitMap");
    if (text.starts_with('}')) break;
    if (!isFirst) Vek::needString(text, ", ");
    readField(text);
  }
  Vek::needString(text, "} ) ");
  if (!text.empty()) throw Vek::RangeException("text after value type SwitchportBitMap");
  checkRange(value_);
}

void SwitchportBitMap::readField(std::string_view& text) {
  const std::string_view name = Vek::needQuoted(text);
  Vek::needString(text, " : ");
  if (name == "value") {
    value_ = static_cast<uint32_t>(Vek::needInteger(text));
  } else if (const View* view = std::ranges::find(views, name, &View::name); view != std::end(views)) {
    bitIs(view->bit, Vek::needBool(text));
  } else {
    throw Vek::RangeException("SwitchportBitMap has no such attribute: " + std::string(name));
  }
}

void SwitchportBitMap::appendTo(std::string& out) const {
  out += "Value('Orvo::SwitchIntfConfigEntrySm::SwitchportBitMap', ** {";
  for (const View& view : views) {
    out.append("'").append(view.name).append("': ").append(Vek::valueToStrep(bit(view.bit))).append(", ");
  }
  out.append("'value': ").append(Vek::valueToStrep(value_)).append("})");
}

std::string valueToStrep(const SwitchportBitMap& bitMap) {
  std::string text;
  bitMap.appendTo(text);
  return text;
}

std::ostream& operator<<(std::ostream& out, const SwitchportBitMap& bitMap) {
  return out << valueToStrep(bitMap);
}

}  // namespace Orvo
