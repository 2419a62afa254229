/*
 * Samples a keyframe curve, eased or stepped, by a binary search for the first key after the time,
 * so the keys must already be sorted by time.
 */
#include "engine/widgets/keyframes.h"

#include <algorithm>

namespace engine {
namespace {

// The first key after `time`.
std::span<const Keyframe>::iterator KeyAfter(std::span<const Keyframe> keys, float time) {
  return std::upper_bound(keys.begin(), keys.end(), time,
                          [](float t, const Keyframe& key) { return t < key.time; });
}

}  // namespace

float SampleKeyframes(std::span<const Keyframe> keys, float time) {
  if (keys.empty()) return 0;
  auto next = KeyAfter(keys, time);
  if (next == keys.begin()) return keys.front().value;
  if (next == keys.end()) return keys.back().value;
  const Keyframe& from = *(next - 1);
  // from.time <= time < next->time, so the segment has a length.
  float progress = (time - from.time) / (next->time - from.time);
  // With value 0 at 1 s and 10 at 3 s, time 1.5 gives progress 0.25, which a linear ease turns
  // into 2.5.
  return from.value + (next->value - from.value) * Evaluate(next->ease, progress);
}

float SampleStepped(std::span<const Keyframe> keys, float time) {
  if (keys.empty()) return 0;
  auto next = KeyAfter(keys, time);
  return next == keys.begin() ? keys.front().value : (next - 1)->value;
}

}  // namespace engine
