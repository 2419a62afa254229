/*
 * Computes eased progress from linear progress, and translates eases to and from their authored
 * names. Evaluate clamps its input and picks a curve: the in-curves are written out, the
 * out-curves come from them through Out, and the in-out curves have formulas of their own. Nothing
 * here holds state. A new ease needs an enum value, a case in Evaluate and a row in kNames.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Overshoot of the back eases (about 10 %).
constexpr float kBackOvershoot = 1.70158f;
// Each half of the in-out curve covers half the height, so it takes a larger constant to keep the
// overshoot near 10 %.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
// Angular frequency of the elastic eases: three half-waves per duration.
constexpr float kElasticFrequency = 2 * kPi / 3;
constexpr float kElasticInOutFrequency = 2 * kPi / 4.5f;

// Both lookups scan this table. The size is spelled out, so a new row needs the count raised too.
constexpr std::array<std::pair<Ease, std::string_view>, 16> kNames{{
    {Ease::Linear, "Linear"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
}};

// Dips below 0 before it rises: at t = 0.5 the result is about -0.088.
float InBack(float t) {
  return (kBackOvershoot + 1) * t * t * t - kBackOvershoot * t * t;
}

float InOutBack(float t) {
  constexpr float c = kBackInOutOvershoot;
  if (t < 0.5f) {
    float u = 2 * t;
    return u * u * ((c + 1) * u - c) / 2;
  }
  // Here u runs from -1 to 0. Both halves give 0.5 at t = 0.5, so the curve has no jump.
  float u = 2 * t - 2;
  return (u * u * ((c + 1) * u + c) + 2) / 2;
}

float InElastic(float t) {
  // The ends are returned exactly, because the formula gives about -0.0005 at t = 0.
  if (t <= 0 || t >= 1) return t;
  return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * kElasticFrequency);
}

float InOutElastic(float t) {
  if (t <= 0 || t >= 1) return t;
  // At t = 0.5 the wave is -1, which makes both branches below meet at 0.5.
  float wave = std::sin((20 * t - 11.125f) * kElasticInOutFrequency);
  if (t < 0.5f) return -std::exp2(20 * t - 10) * wave / 2;
  return std::exp2(-20 * t + 10) * wave / 2 + 1;
}

// An out-ease is its in-ease mirrored in time and value.
template <float (*In)(float)>
float Out(float t) {
  // For InQuad and t = 0.25 this is 1 - 0.75 * 0.75 = 0.4375.
  return 1 - In(1 - t);
}

float InQuad(float t) {
  return t * t;
}
float InCubic(float t) {
  return t * t * t;
}
float InSine(float t) {
  return 1 - std::cos(t * kPi / 2);
}

float InOutPower(float t, float power) {
  // With power 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875, mirrored around the middle.
  if (t < 0.5f) return std::pow(2 * t, power) / 2;
  return 1 - std::pow(2 - 2 * t, power) / 2;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return InQuad(t);
    case Ease::OutQuad:
      return Out<InQuad>(t);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return InCubic(t);
    case Ease::OutCubic:
      return Out<InCubic>(t);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InSine:
      return InSine(t);
    case Ease::OutSine:
      return Out<InSine>(t);
    case Ease::InOutSine:
      return (1 - std::cos(t * kPi)) / 2;
    case Ease::InBack:
      return InBack(t);
    case Ease::OutBack:
      return Out<InBack>(t);
    case Ease::InOutBack:
      return InOutBack(t);
    case Ease::InElastic:
      return InElastic(t);
    case Ease::OutElastic:
      return Out<InElastic>(t);
    case Ease::InOutElastic:
      return InOutElastic(t);
  }
  // Reached for a value outside the enum, which then behaves as Linear.
  return t;
}

std::string_view EaseName(Ease ease) {
  for (const auto& [value, name] : kNames) {
    if (value == ease) return name;
  }
  return {};
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (const auto& [value, entry] : kNames) {
    if (entry == name) return value;
  }
  return std::nullopt;
}

}  // namespace engine
