#include "vek/Collections.h"

#include "vek/Errors.h"
#include "vek/Type.h"

namespace Vek {

void throwNullArgument(const Entity& entity, std::string_view attribute) {
  const std::string name(attribute);
  throw RangeException("null _" + name + " parameter to mutator for " + std::string(entity.fwkType().name()) +
                       "::" + name + " not allowed\"");
}

}  // namespace Vek
