#include "model/BridgingTypes.h"

#include "vek/Codec.h"

namespace Bridging {

VlanXlateKey::VlanXlateKey(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) throw Vek::RangeException("expected \"outer:inner\" as the key");
  vlanId = Vek::parseKey<VlanIdOrNone>(text.substr(0, colon));
  innerVlanId = Vek::parseKey<VlanIdOrNone>(text.substr(colon + 1));
}

void VlanXlateKey::appendTo(std::string& out) const {
  Vek::appendText(out, vlanId);
  out += ':';
  Vek::appendText(out, innerVlanId);
}

}  // namespace Bridging
