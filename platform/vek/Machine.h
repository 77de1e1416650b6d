#pragma once

// Everything a state machine is made of. One line declares each of its attributes, stored as `name_`:
//
//   class PortSm : public Vek::Machine {
//     VEK_INPUT(const Interface::EthIntfConfig, ethIntfConfig);
//     VEK_CHILDREN(Bridging::VlanId, VlanSm, vlanSm);
//     VEK_STATE(bool, initialized);
//   };
//
// What follows one of these macros in a class is public.

#include "vek/ActivityManager.h"
#include "vek/Assert.h"
#include "vek/Children.h"
#include "vek/Clock.h"
#include "vek/MachineBase.h"
#include "vek/Reactor.h"

// An entity held through a Vek::Reactor: name(), nameIs(entity).
#define VEK_INPUT(T, name)                                                   \
 private:                                                                    \
  ::Vek::Reactor<T> name##_{this};                                           \
                                                                             \
 public:                                                                     \
  T* name() const { return name##_.get(); }                                  \
  void name##Is(const ::Vek::Ptr<T>& entity) { name##_.notifierIs(entity); } \
  static_assert(true)

// A Vek::Child: name(), nameIs(arguments...), nameDel(). T may be incomplete here.
#define VEK_CHILD(T, name)       \
 private:                        \
  ::Vek::Child<T> name##_{this}; \
  VEK_CHILD_MEMBERS_(T, name)

// Vek::Children: name(), name(key), nameIs(key, arguments...), nameDel(key), nameDelAll(). T may be
// incomplete here.
#define VEK_CHILDREN(K, T, name)                                   \
 private:                                                          \
  ::Vek::Children<K, T> name##_{this};                             \
                                                                   \
 public:                                                           \
  const ::Vek::Children<K, T>& name() const { return name##_; }    \
  template <class = void>                                          \
  ::Vek::Ptr<T> name(const K& key) const {                         \
    return name##_.get(key);                                       \
  }                                                                \
  template <class... Arguments>                                    \
  ::Vek::Ptr<T> name##Is(const K& key, Arguments&&... arguments) { \
    return name##_.is(key, std::forward<Arguments>(arguments)...); \
  }                                                                \
  template <class = void>                                          \
  void name##Del(const K& key) {                                   \
    name##_.del(key);                                              \
  }                                                                \
  template <class = void>                                          \
  void name##DelAll() {                                            \
    name##_.delAll();                                              \
  }                                                                \
  static_assert(true)

// A plain value: name(), nameIs(value). An optional last argument is the default.
#define VEK_STATE(T, name, ...)                          \
 private:                                                \
  T name##_{__VA_ARGS__};                                \
                                                         \
 public:                                                 \
  const T& name() const { return name##_; }              \
  void name##Is(T value) { name##_ = std::move(value); } \
  static_assert(true)

// Plain values by key: name(), name(key), nameIs(key, value), nameDel(key), nameDelAll().
#define VEK_TABLE(K, V, name)                                                  \
 private:                                                                      \
  ::Vek::OrderedMap<K, V> name##_;                                             \
                                                                               \
 public:                                                                       \
  const ::Vek::OrderedMap<K, V>& name() const { return name##_; }              \
  V name(const K& key) const { return name##_.get(key); }                      \
  void name##Is(const K& key, V value) { name##_.set(key, std::move(value)); } \
  void name##Del(const K& key) { name##_.erase(key); }                         \
  void name##DelAll() { name##_.clear(); }                                     \
  static_assert(true)
