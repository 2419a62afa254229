/*
 * Checks rotation and colour arithmetic by value, without an engine fixture. The table cases turn
 * Euler degrees into a quaternion, rotate the forward vector with it and convert back to angles.
 * Separate tests cover the angle range, gimbal lock, inverses and colour conversion.
 */
#include "engine/scene/math.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Color32;
using engine::Quaternion;
using engine::Vector3;

struct EulerCase {
  const char* name;
  Vector3 degrees;
  Vector3 rotatedForward;
};

class EulerTest : public testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, RotatesAndRoundTrips) {
  const EulerCase& c = GetParam();
  Quaternion q = Quaternion::Euler(c.degrees);

  EXPECT_EQ(q * Vector3::forward(), c.rotatedForward);
  // Compares rotations rather than angles: an input of -20 comes back as 340, so the degrees would
  // differ.
  EXPECT_EQ(Quaternion::Euler(q.eulerAngles()), q);
}

// Roll is applied first and leaves forward where it is, so the computed expectations need only
// pitch, then yaw.
const EulerCase kEulerCases[] = {
    {"Identity", {0, 0, 0}, {0, 0, 1}},
    {"YawRight", {0, 90, 0}, {1, 0, 0}},
    {"PitchDown", {90, 0, 0}, {0, -1, 0}},
    {"RollKeepsForward", {0, 0, 90}, {0, 0, 1}},
    {"ZThenXThenY",
     {30, 45, 60},
     Quaternion::Euler(0, 45, 0) * (Quaternion::Euler(30, 0, 0) * Vector3::forward())},
    {"NegativeAngles",
     {-20, -170, 10},
     Quaternion::Euler(0, -170, 0) * (Quaternion::Euler(-20, 0, 0) * Vector3::forward())},
};

INSTANTIATE_TEST_SUITE_P(Angles, EulerTest, testing::ValuesIn(kEulerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MathTest, EulerAnglesAreInOneTurn) {
  Vector3 angles = Quaternion::Euler(-30, -45, -60).eulerAngles();
  EXPECT_NEAR(angles.x, 330, 1e-3);
  EXPECT_NEAR(angles.y, 315, 1e-3);
  EXPECT_NEAR(angles.z, 300, 1e-3);
}

TEST(MathTest, EulerAnglesAtGimbalLockPutTheTurnIntoY) {
  // At a pitch of 90, yaw and roll turn about the same axis in opposite senses, so only 30 - 20 =
  // 10 can be recovered.
  Vector3 angles = Quaternion::Euler(90, 30, 20).eulerAngles();
  EXPECT_NEAR(angles.x, 90, 1e-3);
  EXPECT_NEAR(angles.y, 10, 1e-3);
  EXPECT_NEAR(angles.z, 0, 1e-3);
}

TEST(MathTest, InverseUndoesARotation) {
  Quaternion q = Quaternion::AngleAxis(73, {1, 2, 3});
  Vector3 v{4, -5, 6};
  EXPECT_EQ(Inverse(q) * (q * v), v);
}

TEST(MathTest, ColorsConvertWithRoundingAndClamping) {
  // 0.5 * 255 = 127.5 rounds up to 128, and the alpha of 2 is clamped to 255.
  EXPECT_EQ(Color32(Color(1, 0.5f, 0, 2)), Color32(255, 128, 0, 255));
  EXPECT_EQ(Color(Color32(255, 0, 51, 0)), Color(1, 0, 0.2f, 0));
}

}  // namespace
