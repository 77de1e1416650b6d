/*
 * Turns the JSON of one patch into a Patch of typed writes, or throws a Refusal that says where
 * the fault lies. The check goes down from a path to its entity, attributes and members, and from
 * a member that is an entry of a collection to an entity again. On the way where_ holds the
 * current position, and changed_ gathers what the patch has made or removed so far, so that
 * placeAt can answer for the tree as it will be. A reference to something not there yet waits in
 * forwardReferences_ until the last path is done.
 */
#include "host/PatchChecker.h"

#include <algorithm>
#include <utility>

#include "host/Refusal.h"

namespace Host {
namespace {

using Content = Vek::Attribute::Content;
using Vek::RangeException;

constexpr std::string_view typeKey = "@type";
constexpr std::string_view referenceKey = "@ref";
// Whatever walks the tree recurses through its directories.
constexpr std::ptrdiff_t deepestPath = 32;

const Json::Object& objectIn(const Json& json) {
  const auto* object = json.as<Json::Object>();
  if (!object) throw RangeException("expected an object");
  return *object;
}

// Recurses through objects, so a null or an array is refused at whatever depth it stands. {"a":
// {"b": 1}} becomes a literal with one field a, whose value is again a literal with one field b.
Vek::Literal toLiteral(const Json& json) {
  if (const auto* boolean = json.as<bool>()) return Vek::Literal(*boolean);
  if (const auto* integer = json.as<int64_t>()) return Vek::Literal(*integer);
  if (const auto* real = json.as<double>()) return Vek::Literal(*real);
  if (const auto* text = json.as<std::string>()) return Vek::Literal(*text);
  const auto* object = json.as<Json::Object>();
  if (!object) throw RangeException(json.isNull() ? "a value cannot be null" : "a value cannot be an array");
  Vek::Literal::Fields fields;
  fields.reserve(object->size());
  for (const Json::Member& member : *object) fields.push_back({member.name, toLiteral(member.value)});
  return Vek::Literal(std::move(fields));
}

const Vek::Type& typeNamedBy(const Json& json) {
  const auto* name = json.as<std::string>();
  if (!name) throw RangeException("@type: expected a string");
  const Vek::Type* type = Vek::Type::find(*name);
  if (!type) throw RangeException("unknown type " + excerpt(*name));
  return *type;
}

// An agent, or anything else that holds machines, is no state.
bool isPlainState(const Vek::Type& type) {
  const auto isOpaque = [](const Vek::Attribute* attribute) {
    return attribute->content() == Content::opaque;
  };
  // Dir passes without a look at its attributes. Another type must not be a Mounter and must have
  // no opaque attribute.
  return &type == &Vek::Dir::staticType() ||
         (!type.isA(Zerith::Mounter::staticType()) && std::ranges::none_of(type.attributes(), isOpaque));
}

// Repeating the current value of a fixed argument is allowed, changing it is not. The given value
// is set on a trial entry with the same key, and both entries are then printed by the same
// attribute, so that like is compared with like. std::get relies on checkMember having stored a
// plain value as a Literal.
void checkFixedArguments(const Vek::Entity& entry, const Write::Entry& writes,
                         const Vek::Attribute& collection, const void* key) {
  for (const Write& write : writes) {
    const Vek::Attribute& argument = *write.attribute;
    if (argument.role() != Vek::Attribute::Role::fixedArgument) continue;
    const Vek::Ptr<Vek::Entity> trial = collection.newEntry(key);
    argument.valueIs(*trial, nullptr, std::get<Vek::Literal>(write.what));
    std::string given;
    std::string current;
    argument.appendValue(given, *trial, nullptr);
    argument.appendValue(current, entry, nullptr);
    if (given == current) continue;
    throw RangeException(std::string(argument.name()) + " is " + current +
                         " for as long as the entry exists");
  }
}

}  // namespace

Patch PatchChecker::check(const Zerith::EntityManager& entityManager, const Json& json) {
  const auto* paths = json.as<Json::Object>();
  if (!paths) throw Refusal("expected an object whose keys are entity paths");
  // Stands outside the try, because the handler still reads where_ from it.
  PatchChecker checker(entityManager);
  try {
    return checker.checkPaths(*paths);
  } catch (const RangeException& error) {
    throw Refusal(checker.whereText(), excerpt(error.what()));
  }
}

Patch PatchChecker::checkPaths(const Json::Object& paths) {
  Patch patch;
  for (const auto& [path, json] : paths) {
    where_ = {path};
    patch.push_back(checkPath(path, json));
  }
  // By now changed_ knows the whole patch. where_ goes back to the reference's own position, or a
  // fault would be reported at the last path.
  for (const Reference& reference : forwardReferences_) {
    where_ = reference.where;
    checkTarget(*reference.attribute, reference.target);
  }
  return patch;
}

// Null deletes. Without @type, or with the type that stands there already, the entity is kept and
// edited; another type replaces it by a new entity.
EntityPatch PatchChecker::checkPath(const std::string& path, const Json& json) {
  if (json.isNull()) {
    checkReplaceable(path);
    willStandHere(nullptr);
    return {path};
  }
  Place place = placeAt(path);
  const Json* typeName = json.member(typeKey);
  if (!typeName && !place.type) {
    // Comes first so that the advice about @type is given only where a directory could take an
    // entry.
    checkReplaceable(path);
    throw RangeException("unknown path; a new entry of a directory needs its @type");
  }
  const Vek::Type& type = typeName ? typeNamedBy(*typeName) : *place.type;
  if (&type != place.type) {
    checkReplaceable(path);
    if (!type.isMadeByName() || !isPlainState(type)) {
      throw RangeException("a directory cannot hold a " + std::string(type.name()));
    }
    // Must precede checkEntity: the attributes may refer to the very entity that is being made.
    willStandHere(&type);
    // The old entity is dropped from the place, so that entries below count as new and are not
    // held to the old one's fixed arguments.
    place = {&type, nullptr};
  }
  return {path, &type, typeName != nullptr, checkEntity(place, json)};
}

void PatchChecker::checkReplaceable(const std::string& path) const {
  if (entityManager_.isPermanent(path)) throw RangeException("is mounted, and cannot be deleted or replaced");
  // A path with 31 slashes passes, one with 32 does not.
  if (std::ranges::count(path, '/') >= deepestPath) throw RangeException("path too deep");
  // For "a/b/c" the parent is "a/b", which must be a Dir itself, as the patch has left it so far.
  // A path that ends in a slash would name an entry without a name.
  const bool isDirEntry = entityManager_.isBelowMount(path) && !path.ends_with('/') &&
                          placeAt(path.substr(0, path.rfind('/'))).type == &Vek::Dir::staticType();
  if (!isDirEntry) throw RangeException("unknown path");
}

PatchChecker::Writes PatchChecker::checkEntity(const Place& place, const Json& json) {
  Writes writes;
  for (const auto& [name, value] : objectIn(json)) {
    // For a path, checkPath has chosen the type already and this agrees. For an entry, the
    // collection dictates the type, and @type may only repeat it.
    if (name == typeKey) {
      if (&typeNamedBy(value) == place.type) continue;
      throw RangeException("@type must be " + std::string(place.type->name()));
    }
    // Popped only on success: after a throw the position stays, for whereText to report.
    where_.emplace_back(name);
    const Vek::Attribute* attribute = place.type->attribute(name);
    if (!attribute || attribute->content() == Content::opaque) {
      throw RangeException("unknown attribute of " + std::string(place.type->name()));
    }
    checkAttribute(place, *attribute, value, writes);
    where_.pop_back();
  }
  return writes;
}

void PatchChecker::checkAttribute(const Place& place, const Vek::Attribute& attribute, const Json& json,
                                  Writes& writes) {
  // Null for a whole keyed attribute makes one write with an empty key. An object makes one write
  // for each of its keys, so an empty object changes nothing.
  if (!attribute.isKeyed() || json.isNull()) return writes.push_back(checkMember(place, attribute, {}, json));
  for (const auto& [key, value] : objectIn(json)) {
    where_.emplace_back(key);
    writes.push_back(checkMember(place, attribute, attribute.parseKey(key), value));
    where_.pop_back();
  }
}

Write PatchChecker::checkMember(const Place& place, const Vek::Attribute& attribute,
                                Vek::Attribute::AnyKey key, const Json& json) {
  Write write{&attribute, std::move(key), Write::Removal()};
  // The write starts as a Removal, and null leaves it so for a keyed attribute or a reference.
  // Null for a plain attribute without a key goes on to toLiteral, which refuses it.
  if (json.isNull() && (attribute.isKeyed() || attribute.content() == Content::reference)) {
    if (attribute.content() == Content::entry) willStandHere(nullptr);
  } else if (attribute.content() == Content::entry) {
    write.what = checkEntry(place, attribute, write.key.get(), json);
  } else if (attribute.content() == Content::reference) {
    write.what = checkReference(attribute, write.key.get(), json);
  } else {
    attribute.checkValue(write.what.emplace<Vek::Literal>(toLiteral(json)));
  }
  return write;
}

PatchChecker::Writes PatchChecker::checkEntry(const Place& owner, const Vek::Attribute& collection,
                                              const void* key, const Json& json) {
  const Place entry{&collection.entityType(), owner.entity ? collection.entity(*owner.entity, key) : nullptr};
  // A new entry is noted before its contents are checked, so that a reference inside it can find
  // it. If the owner is itself new, there is no entity to ask, and the entry is new as well.
  if (!entry.entity) willStandHere(entry.type);
  Writes writes = checkEntity(entry, json);
  if (entry.entity) checkFixedArguments(*entry.entity, writes, collection, key);
  return writes;
}

Address PatchChecker::checkReference(const Vek::Attribute& attribute, const void* key, const Json& json) {
  const Json* address = json.member(referenceKey);
  if (!address || objectIn(json).size() != 1) throw RangeException("expected an @ref, or null");
  Address target = toAddress(*address);
  // where_ ends with the key that checkAttribute has just pushed. Under the key "e1" a target
  // ending in "e1" passes, and one ending in "e2" is refused.
  if (key && target.back() != where_.back()) {
    throw RangeException("the key must be that of the @ref's target");
  }
  if (placeAt(target).type) {
    checkTarget(attribute, target);
  } else {
    // where_ is copied, since it will have moved on by the time the target is looked up again.
    forwardReferences_.push_back({where_, &attribute, target});
  }
  return target;
}

void PatchChecker::checkTarget(const Vek::Attribute& attribute, const Address& target) const {
  const Vek::Type* type = placeAt(target).type;
  if (!type) throw RangeException("the @ref names no entity");
  if (type->isA(attribute.entityType())) return;
  throw RangeException("the @ref names a " + std::string(type->name()) + ", not a " +
                       std::string(attribute.entityType().name()));
}

PatchChecker::Place PatchChecker::placeAt(const std::string& path) const {
  if (!changed_.empty() && std::ranges::count(path, '/') < deepestPath) {
    // What the patch has put at the path, or else has taken away with a directory above it.
    for (size_t end = path.size(); end != path.npos && end > 0; end = path.rfind('/', end - 1)) {
      // For "a/b/c" the lookups are "a/b/c", "a/b" and "a". The nearest change decides: at the
      // path itself it gives the type, while above it the old contents are gone and nothing stands
      // here.
      const auto changed = changed_.find({path.substr(0, end)});
      if (changed != changed_.end()) return {end == path.size() ? changed->second : nullptr, nullptr};
    }
  }
  return placeOf(entityManager_.getEntity(path));
}

PatchChecker::Place PatchChecker::placeAt(const Address& address) const {
  // An address is a path followed by pairs of attribute and key, so its size is odd. This also
  // turns away an empty one before address[0] is read.
  if (address.size() % 2 == 0) return {};
  Place place = placeAt(address[0]);
  Address walked{address[0]};
  for (size_t i = 1; place.type && i < address.size(); i += 2) {
    walked.push_back(address[i]);
    // A collection set to null is noted under its own address, without a key. Its old entries then
    // no longer count, but one that the patch has put in is found by the longer address.
    const bool isEmptied = changed_.contains(walked);
    walked.push_back(address[i + 1]);
    if (const auto changed = changed_.find(walked); changed != changed_.end()) {
      place = {changed->second, nullptr};
    } else {
      place =
          placeOf(place.entity && !isEmptied ? entryOf(*place.entity, address[i], address[i + 1]) : nullptr);
    }
  }
  return place;
}

PatchChecker::Place PatchChecker::placeOf(const Vek::Ptr<Vek::Entity>& entity) {
  return {entity ? &entity->fwkType() : nullptr, entity};
}

void PatchChecker::willStandHere(const Vek::Type* type) {
  if (where_.size() == 1) {
    // What the patch has made in a directory goes with it.
    const std::string below = std::string(where_[0]) + '/';
    // Addresses sort by their path first, so those below the directory lie side by side from here
    // on. The slash keeps a change of "a" from sweeping away "ab".
    auto change = changed_.lower_bound({below});
    while (change != changed_.end() && change->first[0].starts_with(below)) change = changed_.erase(change);
  }
  changed_[Address(where_.begin(), where_.end())] = type;
}

std::string PatchChecker::whereText() const {
  std::string text;
  for (const std::string_view part : where_) {
    if (!text.empty()) text += ' ';
    // An empty key is shown as a pair of quotes, or the message would seem to lack a part.
    text += part.empty() ? "\"\"" : excerpt(part);
  }
  return text;
}

}  // namespace Host
