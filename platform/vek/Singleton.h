#pragma once

#include "vek/Type.h"

namespace Vek {

// The process's one entity of type T, named after the type and made when it is first asked for.
template <class T>
const Ptr<T>& singleton() {
  static const Ptr<T> entity = make<T>(Name(T::staticType().name()));
  return entity;
}

}  // namespace Vek
