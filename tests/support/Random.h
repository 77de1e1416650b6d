#pragma once

#include <random>
#include <vector>

#include "support/Switch.h"

namespace Testing {

// The seeds from 1 to `count`. ORVO_SEEDS in the environment asks for others: "500", or "37-37".
std::vector<unsigned> seeds(unsigned count);

// The choices of one random history.
class Random {
 public:
  // The seed is printed first, so that it is known after a crash too.
  explicit Random(unsigned seed);

  int below(size_t bound) { return static_cast<int>(random_() % bound); }
  bool oneIn(size_t chances) { return below(chances) == 0; }
  bool flag() { return oneIn(2); }

  template <class T>
  T pick(const std::vector<T>& choices) {
    return choices[below(choices.size())];
  }
  Json oneOf(const std::vector<Json>& choices) { return pick(choices); }

 private:
  std::mt19937 random_;
};

}  // namespace Testing
