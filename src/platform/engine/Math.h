// Small vector types for positions, scales and screen points, and the trigonometry the hot paths inline.
#pragma once

#include <cmath>

namespace Brixel::Engine {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
  friend bool operator==(const Vec3&, const Vec3&) = default;
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  float Distance(Vec3 o) const { return std::sqrt((x - o.x) * (x - o.x) + (y - o.y) * (y - o.y) + (z - o.z) * (z - o.z)); }
};

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

struct SinCos {
  float sin = 0, cos = 1;
};

namespace Detail {
// Beyond the fast range the quadrant no longer fits the reduction's integer; such angles are left to the
// library (they only come from nonsense input: NaN, infinity, or turns counted in billions).
[[gnu::cold]] [[gnu::noinline]] inline SinCos LibrarySinCos(float radians) {
  return {static_cast<float>(std::sin(static_cast<double>(radians))),
          static_cast<float>(std::cos(static_cast<double>(radians)))};
}
}  // namespace Detail

// sin and cos of one angle in radians, inline: a particle burst needs two pairs per particle, and around two
// library calls its loop would spill and reload every value it keeps in registers. Before the final rounding
// to float, within 2e-9 of the exact values (a thirtieth of a float step near 1) for |radians| up to 1e7, and
// within 3e-7 up to 1.6e9.
inline SinCos SinCosOf(float radians) {
  constexpr double kPi = 3.14159265358979323846;
  const double x = radians;
  const double quarters = x * (2 / kPi);
  if (!(std::fabs(quarters) < 0x1p30)) [[unlikely]]
    return Detail::LibrarySinCos(radians);
  // Adding and taking away 1.5 * 2^52 rounds to the nearest whole quarter turn (in the default rounding
  // mode) without a library call; done in double, the reduction loses nothing a float angle holds.
  constexpr double kRound = 0x1.8p52;
  const double k = (quarters + kRound) - kRound;
  const double r = x - k * (kPi / 2);  // in [-pi/4, pi/4]
  const double z = r * r;
  // Minimax polynomials for [-pi/4, pi/4] (fitted with the Remez exchange): sin to r^7 is within 1.8e-9,
  // cos to r^8 within 9e-11.
  const double s =
      r + r * z * (-0.16666650664514654 + z * (0.008331978393703799 + z * -0.00019495601956677453));
  const double c =
      1 + z * (-0.49999999753433366 +
               z * (0.04166662268326308 + z * (-0.001388668278852469 + z * 2.4379838453930178e-05)));
  // The whole quarter turns q rotate (c, s) by q * pi/2, whose cos and sin are each one of 1, 0, -1: read
  // from a table, so that no branch depends on the angle.
  static constexpr double kQuarterTurns[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  const double* turn = kQuarterTurns[static_cast<unsigned>(static_cast<int>(k)) & 3u];
  return {static_cast<float>(s * turn[0] + c * turn[1]), static_cast<float>(c * turn[0] - s * turn[1])};
}

}  // namespace Brixel::Engine
