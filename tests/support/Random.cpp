/*
 * Chooses the seeds of random tests, by count or from the environment, and prints the one each
 * Random starts from.
 */
#include "support/Random.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace Testing {

std::vector<unsigned> seeds(unsigned count) {
  unsigned first = 1;
  unsigned last = count;
  if (const char* setting = std::getenv("ORVO_SEEDS")) {
    const std::string range = setting;
    const size_t dash = range.find('-');
    // For "37-41", stoul() stops at the dash and gives 37, and the rest gives 41. For "500", first
    // stays 1.
    if (dash != std::string::npos) first = std::stoul(range);
    last = std::stoul(dash == std::string::npos ? range : range.substr(dash + 1));
  }
  std::vector<unsigned> all;
  for (unsigned seed = first; seed <= last; ++seed) all.push_back(seed);
  return all;
}

Random::Random(unsigned seed) : random_(seed) { std::cerr << "seed " << seed << "\n"; }

}  // namespace Testing
