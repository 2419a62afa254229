#pragma once

#include <span>

#include "engine/tween/ease.h"

namespace engine {

// One value of a curve at a time. The ease shapes the segment that ends at this key.
struct Keyframe {
  float time = 0;  // seconds
  float value = 0;
  Ease ease = Ease::Linear;
};

// The curve's value at `time`, keys in time order: before the first key its value holds, after
// the last the last one's, in between the eased blend of the two keys around it (at a key time
// shared by two keys, the later one). 0 without keys.
float SampleKeyframes(std::span<const Keyframe> keys, float time);

// A stepped curve: the value of the last key at or before `time`, the first one's before it.
// 0 without keys.
float SampleStepped(std::span<const Keyframe> keys, float time);

}  // namespace engine
