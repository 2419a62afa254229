/*
 * Checks the easing curves and their name lookup. Three of the tests walk the kEases table, so a
 * new row there is picked up by the endpoint, clamping and name checks alike. The last test feeds
 * in names that must find no curve.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Ease;

// Midpoint values worked out by hand from each curve's closed form.
const struct {
  Ease ease;
  const char* name;
  float midpoint;
} kEases[] = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::InSine, "InSine", 0.292893f},
    {Ease::OutSine, "OutSine", 0.707107f},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::InBack, "InBack", -0.0876975f},
    {Ease::OutBack, "OutBack", 1.0876975f},
    {Ease::InOutBack, "InOutBack", 0.5f},
    {Ease::InElastic, "InElastic", -0.015625f},
    {Ease::OutElastic, "OutElastic", 1.015625f},
    {Ease::InOutElastic, "InOutElastic", 0.5f},
};

TEST(EaseTest, StartsAtZeroEndsAtOneAndPassesItsMidpoint) {
  for (const auto& data : kEases) {
    SCOPED_TRACE(data.name);
    EXPECT_NEAR(engine::Evaluate(data.ease, 0), 0, 1e-6);
    EXPECT_NEAR(engine::Evaluate(data.ease, 1), 1, 1e-6);
    // Wider tolerance than at the ends, because the table holds rounded decimals: InSine gives 1 -
    // cos(45°) = 0.2928932, stored as 0.292893.
    EXPECT_NEAR(engine::Evaluate(data.ease, 0.5f), data.midpoint, 1e-5);
  }
}

TEST(EaseTest, ClampsProgressOutsideTheDuration) {
  for (const auto& data : kEases) {
    SCOPED_TRACE(data.name);
    // It is the progress that gets clamped, not the result: InBack is still expected to dip to
    // about -0.088 at its midpoint.
    EXPECT_NEAR(engine::Evaluate(data.ease, -0.5f), 0, 1e-6);
    EXPECT_NEAR(engine::Evaluate(data.ease, 1.5f), 1, 1e-6);
  }
}

TEST(EaseTest, NamesRoundTrip) {
  for (const auto& data : kEases) {
    EXPECT_EQ(engine::EaseName(data.ease), data.name);
    EXPECT_EQ(engine::EaseFromName(data.name), data.ease) << data.name;
  }
}

TEST(EaseTest, UnknownNamesAreRefused) {
  // A wrong case or a trailing space must fail, so the lookup may neither fold case nor trim.
  for (const char* name : {"", "inquad", "InQuart", "Linear "}) {
    EXPECT_EQ(engine::EaseFromName(name), std::nullopt) << '"' << name << '"';
  }
}

}  // namespace
