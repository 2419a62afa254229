#pragma once

// Value types of the scene: vectors, rotations and colours.
//
// Sections: Vector2 · Vector3 · Quaternion · Color and Color32.
// Equality of vectors, rotations and colours is approximate (within 1e-5), so values that went
// through a transform chain compare equal to the values they should be.

#include <cstdint>

namespace engine {

// ---- Vector2 ------------------------------------------------------------------------------------

struct Vector3;

struct Vector2 {
  float x = 0;
  float y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x, float y) : x(x), y(y) {}
  explicit Vector2(const Vector3& v);

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }

  float magnitude() const;
  float sqrMagnitude() const { return x * x + y * y; }

  Vector2& operator+=(const Vector2& o) { return *this = {x + o.x, y + o.y}; }
  Vector2& operator-=(const Vector2& o) { return *this = {x - o.x, y - o.y}; }
  Vector2& operator*=(float s) { return *this = {x * s, y * s}; }
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) {
  return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) {
  return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(const Vector2& v) {
  return {-v.x, -v.y};
}
constexpr Vector2 operator*(const Vector2& v, float s) {
  return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, const Vector2& v) {
  return {v.x * s, v.y * s};
}
constexpr Vector2 operator/(const Vector2& v, float s) {
  return {v.x / s, v.y / s};
}
bool operator==(const Vector2& a, const Vector2& b);

// Component-wise product.
constexpr Vector2 Scale(const Vector2& a, const Vector2& b) {
  return {a.x * b.x, a.y * b.y};
}
// t is clamped to [0, 1].
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);

// ---- Vector3 ------------------------------------------------------------------------------------

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x, float y, float z = 0) : x(x), y(y), z(z) {}
  explicit constexpr Vector3(const Vector2& v, float z = 0) : x(v.x), y(v.y), z(z) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }

  float magnitude() const;
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  // The zero vector when too short to have a direction.
  Vector3 normalized() const;

  Vector3& operator+=(const Vector3& o) { return *this = {x + o.x, y + o.y, z + o.z}; }
  Vector3& operator-=(const Vector3& o) { return *this = {x - o.x, y - o.y, z - o.z}; }
  Vector3& operator*=(float s) { return *this = {x * s, y * s, z * s}; }
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(const Vector3& v) {
  return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(const Vector3& v, float s) {
  return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, const Vector3& v) {
  return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(const Vector3& v, float s) {
  return {v.x / s, v.y / s, v.z / s};
}
bool operator==(const Vector3& a, const Vector3& b);

constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr float Dot(const Vector3& a, const Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Distance(const Vector3& a, const Vector3& b);
// t is clamped to [0, 1].
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);

// ---- Quaternion ---------------------------------------------------------------------------------

// A unit quaternion. Euler angles are in degrees and apply z first, then x, then y.
struct Quaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  static Quaternion AngleAxis(float degrees, const Vector3& axis);

  // Each angle in [0, 360).
  Vector3 eulerAngles() const;
};

Quaternion operator*(const Quaternion& a, const Quaternion& b);
// Rotates the vector.
Vector3 operator*(const Quaternion& q, const Vector3& v);
// Equal when they describe the same rotation.
bool operator==(const Quaternion& a, const Quaternion& b);
constexpr Quaternion Inverse(const Quaternion& q) {
  return {-q.x, -q.y, -q.z, q.w};
}

// ---- Color and Color32 --------------------------------------------------------------------------

struct Color32;

// Channels in [0, 1].
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;

  constexpr Color() = default;
  constexpr Color(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}
  explicit Color(const Color32& c);

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

constexpr Color operator*(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
bool operator==(const Color& a, const Color& b);
// t is clamped to [0, 1].
Color Lerp(const Color& a, const Color& b, float t);

// Channels in [0, 255].
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
      : r(r), g(g), b(b), a(a) {}
  // Rounds each channel, clamped to [0, 1] first.
  explicit Color32(const Color& c);

  bool operator==(const Color32&) const = default;
};

// ---- axes ---------------------------------------------------------------------------------------

// The coordinate along an axis of the plane: 0 is x, 1 is y.
inline float& Along(Vector2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}
inline float Along(const Vector2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}
inline float Along(const Vector3& v, int axis) {
  return axis == 0 ? v.x : v.y;
}

}  // namespace engine
