#include "vek/Collections.h"

#include "vek/Errors.h"
#include "vek/Type.h"

namespace Vek {

void throwNullArgument(const Entity& entity, std::string_view attribute) {
  throwNullArgument(entity.fwkType().name(), attribute);
}

void throwNullArgument(std::string_view className, std::string_view attribute) {
  const std::string name(attribute);
  throw RangeException("null _" + name + " parameter to mutator for " + std::string(className) + "::" + name +
                       " not allowed\"");
}

}  // namespace Vek
