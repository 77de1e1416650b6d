#pragma once

#include <string>
#include <vector>

#include "host/Json.h"
#include "zerith/EntityManager.h"

namespace Host {

// An entity's path, then the names and keys that lead down from it.
using Address = std::vector<std::string>;

// From a path, or an array that starts with one. Throws Vek::RangeException.
Address toAddress(const Json& json);

// The entry under a key's text in a collection of entities; null for anything else.
Vek::Ptr<Vek::Entity> entryOf(const Vek::Entity& owner, const std::string& collection,
                              const std::string& key);

// Null when the address names no entity.
Vek::Ptr<Vek::Entity> entityAt(const Zerith::EntityManager& entityManager, const Address& address);

// Whatever the address names, as JSON; "null" when there is nothing.
std::string jsonAt(const Zerith::EntityManager& entityManager, const Address& address);

}  // namespace Host
