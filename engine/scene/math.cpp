/*
 * Implements the non-inline arithmetic of the scene's vectors, rotations and colours. Rotations
 * are built from half-angle axis quaternions, composed by the quaternion product and read back as
 * Euler angles through entries of the equivalent rotation matrix. Angles are degrees at the
 * interface and radians inside. The functions keep no state, so they can be called in any order.
 */
#include "engine/scene/math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kEqualityTolerance = 1e-5f;
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

float Clamp01(float t) {
  return std::clamp(t, 0.0f, 1.0f);
}

bool Near(float a, float b) {
  return std::fabs(a - b) <= kEqualityTolerance;
}

// Maps an angle in degrees to [0, 360).
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
  if (wrapped < 0) wrapped += 360.0f;
  // A tiny negative angle such as -1e-6 rounds to exactly 360 after the addition, which would
  // break the half-open range.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

std::uint8_t ToByte(float channel) {
  // Halves round away from zero: 0.5 gives 127.5 and becomes 128. Clamping first keeps the cast
  // within a byte.
  return static_cast<std::uint8_t>(std::lround(Clamp01(channel) * 255.0f));
}

// The axis must have length 1, or the result is not a unit quaternion.
Quaternion AxisRotation(float radians, float ax, float ay, float az) {
  float s = std::sin(radians / 2);
  return {ax * s, ay * s, az * s, std::cos(radians / 2)};
}

}  // namespace

Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

float Vector2::magnitude() const {
  return std::sqrt(sqrMagnitude());
}

bool operator==(const Vector2& a, const Vector2& b) {
  // Compares squares on both sides, which spares the square root.
  return (a - b).sqrMagnitude() <= kEqualityTolerance * kEqualityTolerance;
}

Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
  return a + (b - a) * Clamp01(t);
}

float Vector3::magnitude() const {
  return std::sqrt(sqrMagnitude());
}

Vector3 Vector3::normalized() const {
  float length = magnitude();
  return length > kEqualityTolerance ? *this / length : zero();
}

bool operator==(const Vector3& a, const Vector3& b) {
  return (a - b).sqrMagnitude() <= kEqualityTolerance * kEqualityTolerance;
}

float Distance(const Vector3& a, const Vector3& b) {
  return (a - b).magnitude();
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
  return a + (b - a) * Clamp01(t);
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  // The rightmost factor acts on a vector first, which gives the order z, x, y. eulerAngles relies
  // on the same order.
  return AxisRotation(y * kDegreesToRadians, 0, 1, 0) *
         AxisRotation(x * kDegreesToRadians, 1, 0, 0) *
         AxisRotation(z * kDegreesToRadians, 0, 0, 1);
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  Vector3 unit = axis.normalized();
  return AxisRotation(degrees * kDegreesToRadians, unit.x, unit.y, unit.z);
}

Vector3 Quaternion::eulerAngles() const {
  // Entries of the rotation matrix R = Ry * Rx * Rz that the angles are read from.
  float m02 = 2 * (x * z + w * y);
  float m10 = 2 * (x * y + w * z);
  float m11 = 1 - 2 * (x * x + z * z);
  float m12 = 2 * (y * z - w * x);
  float m22 = 1 - 2 * (x * x + y * y);
  // atan2 keeps x precise near ±90°, where asin(-m12) loses most of its digits.
  float cosX = std::sqrt(m10 * m10 + m11 * m11);
  // cosX is never negative, so x comes out between -90 and 90 before wrapping. Euler(100, 0, 0)
  // therefore reads back as (80, 180, 180), the same rotation.
  float ax = std::atan2(-m12, cosX);
  float ay;
  float az;
  if (cosX > 1e-4f) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // Gimbal lock: y and z turn about the same axis, so z is taken as 0.
    float m00 = 1 - 2 * (y * y + z * z);
    float m20 = 2 * (x * z - w * y);
    // At x = 90 only y - z can be recovered: Euler(90, 50, 20) reads back as (90, 30, 0).
    ay = std::atan2(-m20, m00);
    az = 0;
  }
  return {WrapDegrees(ax / kDegreesToRadians), WrapDegrees(ay / kDegreesToRadians),
          WrapDegrees(az / kDegreesToRadians)};
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(const Quaternion& q, const Vector3& v) {
  Vector3 axis{q.x, q.y, q.z};
  // Expands q * v * Inverse(q) into two cross products, which holds only for a unit q. For 90°
  // about z and v = (1, 0, 0), t is (0, 1.414, 0) and the result (0, 1, 0).
  Vector3 t = 2.0f * Cross(axis, v);
  return v + q.w * t + Cross(axis, t);
}

bool operator==(const Quaternion& a, const Quaternion& b) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q turn a vector alike, hence the absolute value. The dot product is the cosine of half
  // the angle between the rotations, so those up to about 0.5° apart compare equal.
  return std::fabs(dot) >= 1 - kEqualityTolerance;
}

Color::Color(const Color32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

bool operator==(const Color& a, const Color& b) {
  return Near(a.r, b.r) && Near(a.g, b.g) && Near(a.b, b.b) && Near(a.a, b.a);
}

Color Lerp(const Color& a, const Color& b, float t) {
  float u = Clamp01(t);
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u,
          a.a + (b.a - a.a) * u};
}

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

}  // namespace engine
