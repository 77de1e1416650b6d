#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace Vek {

// The store behind every collection: entries in key order, packed into short sorted runs.
//
// A walk works on a copy of its current entry and goes on at the next greater key, so the loop's body may
// add and remove whatever it likes, the current entry included.
template <class K, class V>
class OrderedMap {
  struct Position {
    size_t run = 0;
    size_t index = 0;
  };

 public:
  using Key = K;
  using Value = V;

  struct Entry {
    K key;
    V value;
    bool operator==(const Entry&) const = default;
  };

  class Iterator {
   public:
    const Entry& operator*() const { return *current_; }
    const Entry* operator->() const { return &*current_; }
    explicit operator bool() const { return current_.has_value(); }
    bool operator==(std::default_sentinel_t) const { return !current_; }

    Iterator& operator++() {
      Position next = version_ == map_->version_ ? position_ : map_->lowerBound(current_->key);
      if (version_ == map_->version_ || map_->holds(next, current_->key)) ++next.index;
      moveTo(next);
      return *this;
    }

   private:
    friend class OrderedMap;

    Iterator(const OrderedMap* map, Position position) : map_(map) { moveTo(position); }

    void moveTo(Position position) {
      // Letting go of the last reference to an object may change the map: do it after the move.
      [[maybe_unused]] const std::optional<Entry> previous = std::exchange(current_, std::nullopt);
      const auto& runs = map_->runs_;
      if (position.run < runs.size() && position.index == runs[position.run].size()) {
        position = {position.run + 1, 0};
      }
      position_ = position;
      version_ = map_->version_;
      if (position.run < runs.size()) current_ = runs[position.run][position.index];
    }

    const OrderedMap* map_;
    Position position_;
    uint64_t version_ = 0;
    std::optional<Entry> current_;
  };

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool contains(const K& key) const { return find(key) != nullptr; }

  // Of a map that is not empty.
  K firstKey() const { return runs_.front().front().key; }

  // Valid until the map next changes.
  const V* find(const K& key) const {
    const Position position = lowerBound(key);
    return holds(position, key) ? &runs_[position.run][position.index].value : nullptr;
  }

  // The value type's default for a missing key.
  V get(const K& key) const {
    const V* value = find(key);
    return value ? *value : V();
  }

  Iterator begin() const { return Iterator(this, {}); }
  std::default_sentinel_t end() const { return {}; }
  // A walk that starts at `key`, or at the first key after it.
  Iterator from(const K& key) const { return Iterator(this, lowerBound(key)); }

  // Asks test(key, value) of the entries in place: it copies none, and so must not change the map.
  template <class Test>
  bool anyOf(Test test) const {
    for (const Run& run : runs_) {
      for (const Entry& entry : run) {
        if (test(entry.key, entry.value)) return true;
      }
    }
    return false;
  }

  // Adds or overwrites; false when the map held this very value.
  bool set(const K& key, V value) {
    const Position position = lowerBound(key);
    if (!holds(position, key)) {
      insert(position, {key, std::move(value)});
      return true;
    }
    V& stored = runs_[position.run][position.index].value;
    if (stored == value) return false;
    std::swap(stored, value);
    return true;
  }

  // The removed value, if there was one.
  std::optional<V> erase(const K& key) {
    const Position position = lowerBound(key);
    if (!holds(position, key)) return std::nullopt;
    Run& run = runs_[position.run];
    std::optional<V> removed = std::move(run[position.index].value);
    run.erase(run.begin() + position.index);
    if (run.empty()) runs_.erase(runs_.begin() + position.run);
    --size_;
    ++version_;
    return removed;
  }

  void clear() {
    const std::vector<Run> removed = std::exchange(runs_, {});
    size_ = 0;
    ++version_;
  }

 private:
  using Run = std::vector<Entry>;  // Never empty.
  static constexpr size_t maxRunLength = 128;

  // The first of `count` indices that `isBefore` rejects.
  template <class Predicate>
  static size_t partitionPoint(size_t count, Predicate isBefore) {
    size_t first = 0;
    while (count > 0) {
      const size_t half = count / 2;
      const bool before = isBefore(first + half);
      first = before ? first + half + 1 : first;
      count = before ? count - half - 1 : half;
    }
    return first;
  }

  // Where `key` stands or would stand; one past the last run for a key after all others.
  Position lowerBound(const K& key) const {
    const size_t run = partitionPoint(runs_.size(), [&](size_t i) { return runs_[i].back().key < key; });
    if (run == runs_.size()) return {run, 0};
    const Run& entries = runs_[run];
    return {run, partitionPoint(entries.size(), [&](size_t i) { return entries[i].key < key; })};
  }

  bool holds(Position position, const K& key) const {
    return position.run < runs_.size() && runs_[position.run][position.index].key == key;
  }

  void insert(Position position, Entry entry) {
    ++size_;
    ++version_;
    if (position.run == runs_.size()) {
      // Keys that arrive in order fill each run to the brim.
      if (runs_.empty() || runs_.back().size() == maxRunLength) runs_.emplace_back();
      runs_.back().push_back(std::move(entry));
      return;
    }
    if (runs_[position.run].size() == maxRunLength) position = split(position);
    Run& run = runs_[position.run];
    run.insert(run.begin() + position.index, std::move(entry));
  }

  // Halves the full run of `position`, and returns what has become of that position.
  Position split(Position position) {
    constexpr size_t half = maxRunLength / 2;
    Run& lower = runs_[position.run];
    Run upper(std::make_move_iterator(lower.begin() + half), std::make_move_iterator(lower.end()));
    lower.erase(lower.begin() + half, lower.end());
    runs_.insert(runs_.begin() + position.run + 1, std::move(upper));
    return position.index < half ? position : Position{position.run + 1, position.index - half};
  }

  std::vector<Run> runs_;
  size_t size_ = 0;
  uint64_t version_ = 0;  // Counts the changes that move entries.
};

}  // namespace Vek
