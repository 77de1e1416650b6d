/*
 * Writes single changes, new subtrees or a whole tree as lines of nested JSON objects, each
 * starting from the path of a directory's entry. appendChange picks the form: one member, null for
 * something removed, or writeNew for something added. New subtrees take two passes, writeValues
 * from parent to child and then writeReferences, since a reference may point to an entity that a
 * later line makes. open keeps the beginning of the last collection's lines between calls, so it
 * must be forgotten when entities come or go.
 */
#include "zerith/PatchWriter.h"

#include <utility>

#include "vek/Codec.h"

namespace Zerith {
namespace {

using Content = Vek::Attribute::Content;

// An attribute's name needs no escaping.
void appendFirstName(std::string& out, const Vek::Attribute& attribute) {
  out += '"';
  out += attribute.name();
  out += '"';
  out += ':';
}

void closeLine(std::string& out, size_t depth) {
  out.append(depth, '}');
  out += '\n';
}

void forEachChild(const Vek::Entity& entity, const std::function<void(const Vek::Entity&)>& visit) {
  if (const Vek::Dir* dir = Vek::asDir(entity)) {
    for (const auto& [name, entry] : dir->entityPtr()) visit(*entry);
  }
  for (const Vek::Attribute* attribute : entity.fwkType().attributes()) {
    // References are not followed: their targets are written where they belong, and a circle of
    // them would never end.
    if (attribute->content() != Content::entry) continue;
    attribute->forEachKey(entity, [&](const void* key) { visit(*attribute->entity(entity, key)); });
  }
}

Vek::Ptr<Vek::Entity> newLike(const Vek::Entity& entity) {
  if (Vek::asDir(*entity.parent())) return entity.fwkType().newEntity(entity.name());
  // An entry of a collection is made from its key, which its name holds as text.
  const Vek::Attribute& collection = *entity.parent()->fwkType().attributes()[entity.parentAttribute()];
  return collection.newEntry(collection.parseKey(entity.name()).get());
}

}  // namespace

void PatchWriter::appendChange(std::string& out, const Vek::Entity& entity, Vek::AttributeId id,
                               const void* key) {
  const Vek::Attribute& attribute = *entity.fwkType().attributes()[id];
  if (attribute.content() == Content::value || attribute.content() == Content::reference) {
    // No entity comes or goes here, so the kept opening stays good.
    return appendMemberLine(out, entity, attribute, key);
  }
  if (const Vek::Dir* dir = Vek::asDir(entity)) {
    // In a directory the key is the name of the entry that came or went.
    appendDirChange(out, *dir, *static_cast<const Vek::Name*>(key));
  } else if (attribute.content() == Content::opaque) {
    return;
  } else if (const Vek::Ptr<Vek::Entity> entry = attribute.entity(entity, key)) {
    writeNew(*entry, [&out](std::string_view line) { out += line; });
  } else {
    // The entry is gone, so its member is written as null.
    appendMemberLine(out, entity, attribute, key);
  }
  // The owner of the kept opening may have gone, and another entity may get its address.
  collectionOwner_ = nullptr;
}

void PatchWriter::writeTree(const LineSink& sink) {
  const Vek::Dir& root = *entityManager_.root();
  forEachChild(root, [&](const Vek::Entity& entry) { writeValues(entry, sink); });
  writeReferences(root, sink);
}

void PatchWriter::appendDirChange(std::string& out, const Vek::Dir& dir, const Vek::Name& name) {
  if (const Vek::Ptr<Vek::Entity> entry = dir.entityPtr(name)) {
    return writeNew(*entry, [&out](std::string_view line) { out += line; });
  }
  // The root has no path, so its entries go by their name alone. Removing c from a/b gives
  // {"a/b/c":null}.
  appendName(out += '{', dir.parent() ? EntityJson::pathOf(dir) + '/' + name : name);
  closeLine(out += "null", 1);
}

void PatchWriter::appendMemberLine(std::string& out, const Vek::Entity& entity,
                                   const Vek::Attribute& attribute, const void* key) {
  const size_t depth = open(out, entity);
  appendFirstName(out, attribute);
  if (key) EntityJson::appendKey(out += '{', attribute, key);
  json_.appendMember(out, entity, attribute, key);
  // Setting key 5 of attribute m in p/q to 7 gives {"p/q":{"m":{"5":7}}}: open counts two objects,
  // and the key adds the third.
  closeLine(out, key ? depth + 1 : depth);
}

size_t PatchWriter::open(std::string& out, const Vek::Entity& entity) {
  const Vek::Entity& parent = *entity.parent();
  if (&parent != collectionOwner_ || entity.parentAttribute() != collection_) {
    if (Vek::asDir(parent)) {
      appendName(out += '{', EntityJson::pathOf(entity));
      out += '{';
      return 2;
    }
    // For entry e in collection c of p/q this builds {"p/q":{"c":{ with depth 3, and the lines
    // after the block add "e":{ for 4. The recursive call may replace the kept opening with that
    // of an outer collection, so the fields are set after it returns.
    std::string opening;
    collectionDepth_ = open(opening, parent) + 1;
    appendName(opening, parent.attributeString(entity.parentAttribute()));
    collectionOpening_ = std::move(opening += '{');
    collectionOwner_ = &parent;
    collection_ = entity.parentAttribute();
  }
  appendName(out += collectionOpening_, entity.name());
  out += '{';
  return collectionDepth_ + 1;
}

void PatchWriter::writeNew(const Vek::Entity& entity, const LineSink& sink) {
  writeValues(entity, sink);
  writeReferences(entity, sink);
}

void PatchWriter::writeValues(const Vek::Entity& entity, const LineSink& sink) {
  const bool isDirEntry = Vek::asDir(*entity.parent()) != nullptr;
  // A permanent entry already stands in a freshly mounted tree, so it needs no type, and no line
  // at all when there is no value to write.
  const bool existsAlready = isDirEntry && entityManager_.isPermanent(EntityJson::pathOf(entity));
  const std::vector<std::string>& defaults = defaultsOf(entity);

  std::string line;
  const size_t depth = open(line, entity);
  if (isDirEntry && !existsAlready) Vek::appendJsonString(line += R"("@type":)", entity.fwkType().name());
  std::string text;
  for (const Vek::Attribute* attribute : entity.fwkType().attributes()) {
    if (attribute->content() != Content::value) continue;
    text.clear();
    json_.appendAttribute(text, entity, *attribute);
    // Attributes of another role are written even when they equal the default.
    if (attribute->role() == Vek::Attribute::Role::plain && text == defaults[attribute->id()]) continue;
    appendName(line, attribute->name());
    line += text;
  }
  // An open brace at the end means that nothing was added. A new entity still gets its line,
  // because that line is what makes it.
  if (!existsAlready || line.back() != '{') {
    closeLine(line, depth);
    sink(line);
  }
  forEachChild(entity, [&](const Vek::Entity& child) { writeValues(child, sink); });
}

void PatchWriter::writeReferences(const Vek::Entity& entity, const LineSink& sink) {
  for (const Vek::Attribute* attribute : entity.fwkType().attributes()) {
    if (attribute->content() != Content::reference) continue;
    const auto write = [&](const void* key) {
      std::string line;
      appendMemberLine(line, entity, *attribute, key);
      sink(line);
    };
    // A single reference that is unset gets no line.
    if (attribute->isKeyed()) {
      attribute->forEachKey(entity, write);
    } else if (attribute->entity(entity, nullptr)) {
      write(nullptr);
    }
  }
  forEachChild(entity, [&](const Vek::Entity& child) { writeReferences(child, sink); });
}

const std::vector<std::string>& PatchWriter::defaultsOf(const Vek::Entity& entity) {
  // Worked out once per type, from the first entity of it that comes along.
  const auto [place, isNew] = defaults_.try_emplace(&entity.fwkType());
  if (!isNew) return place->second;
  const Vek::Ptr<Vek::Entity> fresh = newLike(entity);
  for (const Vek::Attribute* attribute : fresh->fwkType().attributes()) {
    // Attributes of other content get an empty text, so that the index stays the attribute's id.
    std::string& text = place->second.emplace_back();
    if (attribute->content() == Content::value) json_.appendAttribute(text, *fresh, *attribute);
  }
  return place->second;
}

}  // namespace Zerith
