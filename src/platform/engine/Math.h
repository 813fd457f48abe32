// Small vector types for positions, scales and screen points.
#pragma once

#include <cmath>

namespace Brixel::Engine {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
  // Compares the components exactly, with no tolerance, so values that differ only by rounding are
  // unequal.
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
  friend bool operator==(const Vec3&, const Vec3&) = default;
  // t is not clamped, so values outside 0 to 1 extrapolate: between x = 2 and x = 6, t = 0.25
  // gives 3 and t = 1.5 gives 8.
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  float Distance(Vec3 o) const {
    return std::sqrt((x - o.x) * (x - o.x) + (y - o.y) * (y - o.y) + (z - o.z) * (z - o.z));
  }
};

inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
// A NaN fails both comparisons and comes back as NaN.
inline float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace Brixel::Engine
