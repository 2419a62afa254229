#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Shapes of a tween's progress over its duration.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
};

// The eased progress for t in [0, 1]: 0 at 0 and 1 at 1. Back and elastic eases overshoot
// in between, so the result may leave [0, 1]. t is clamped first.
float Evaluate(Ease ease, float t);

// The name authored data uses for an ease ("InOutQuad").
std::string_view EaseName(Ease ease);
// Absent for a name that is no ease; names are case-sensitive.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
