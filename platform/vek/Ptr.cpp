#include "vek/Ptr.h"

#include "vek/Errors.h"

namespace Vek {

void throwNullValidPtr() { throw RangeException("null ValidPtr"); }

void PtrInterface::destroy() const {
  // Pointers that teardown takes and drops must not destroy the object a second time.
  references_ = 1;
  const_cast<PtrInterface*>(this)->onZeroReferences();
  delete this;
}

}  // namespace Vek
