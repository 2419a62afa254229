/*
 * Draws numbers from a 64-bit Mersenne Twister, with one shared generator created on the first
 * Srand call.
 */
#include "core/Global.h"

#include <chrono>
#include "engine/platform/exceptions.h"

int Random::Next() {
  std::uniform_int_distribution<int> d(0, std::numeric_limits<int>::max() - 1);
  return d(m_Engine);
}

int Random::Next(int min, int max) {
  // Equal bounds return without advancing the generator. Otherwise the inclusive distribution ends
  // at max - 1: Next(3, 6) gives 3, 4 or 5.
  if (min > max) throw engine::ArgumentException("min is greater than max");
  if (min == max) return min;
  std::uniform_int_distribution<std::int64_t> d(min, static_cast<std::int64_t>(max) - 1);
  return static_cast<int>(d(m_Engine));
}

double Random::NextDouble() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(m_Engine);
}

Random& Global::Srand() {
  static Random random(
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return random;
}
