#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Vek {

// The base of every counted object. An object is born with one reference, which make() hands to its
// caller, so that a constructor may pass `this` around freely.
class PtrInterface {
 public:
  PtrInterface() = default;
  PtrInterface(const PtrInterface&) = delete;
  PtrInterface& operator=(const PtrInterface&) = delete;
  virtual ~PtrInterface() = default;

  void referencesInc() const { ++references_; }
  void referencesDec() const {
    if (--references_ == 0) destroy();
  }

 protected:
  // Runs before any destructor, while the object is still whole.
  virtual void onZeroReferences() {}

 private:
  void destroy() const;

  mutable uint32_t references_ = 1;
};

template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}
  Ptr(T* object) : object_(object) {
    if (object_) object_->referencesInc();
  }
  Ptr(const Ptr& other) : Ptr(other.object_) {}
  Ptr(Ptr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  requires std::convertible_to<U*, T*> Ptr(const Ptr<U>& other) : Ptr(other.get()) {}
  ~Ptr() {
    if (object_) object_->referencesDec();
  }

  Ptr& operator=(Ptr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  bool operator==(std::nullptr_t) const { return object_ == nullptr; }
  template <class U>
  bool operator==(const Ptr<U>& other) const {
    return object_ == other.get();
  }

 private:
  template <class U, class... Arguments>
  friend Ptr<U> make(Arguments&&... arguments);

  T* object_ = nullptr;
};

template <class T>
using PtrConst = Ptr<const T>;

[[noreturn, gnu::cold]] void throwNullValidPtr();

// Never null: without memory for the object it throws RangeException.
template <class T, class... Arguments>
Ptr<T> make(Arguments&&... arguments) {
  Ptr<T> made;
  made.object_ = new (std::nothrow) T(std::forward<Arguments>(arguments)...);
  if (!made) throwNullValidPtr();
  return made;
}

// Null when the object is of another type.
template <class T, class U>
Ptr<T> dynamicCast(const Ptr<U>& object) {
  return dynamic_cast<T*>(object.get());
}

}  // namespace Vek
