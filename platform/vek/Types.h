#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace Vek {

using String8 = std::string;
using Name = std::string;
using Seconds = double;

// Numbers the attributes of an entity type in declaration order, those of its bases first.
using AttributeId = uint32_t;

inline constexpr Seconds asSoonAsPossible = 0.0;
inline constexpr Seconds endOfTime = std::numeric_limits<Seconds>::infinity();

}  // namespace Vek
