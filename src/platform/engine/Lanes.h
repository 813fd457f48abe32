// Four-lane integer and float arithmetic for loops that make many independent values at once (a particle
// burst). Written with the compilers' vector extension: SSE2 on the desktop, and whatever the target has
// elsewhere (the browser build lowers the lanes to scalar code). Only operations that every target has are
// used: add, multiply, shifts by a constant, bitwise logic, compares and conversions between int and float.
#pragma once

#include <cmath>
#include <cstdint>

namespace Brixel::Engine::Lanes {

using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
using U4 = uint32_t __attribute__((vector_size(16)));

// A 32-bit integer hash with low bias (Chris Wellons' "lowbias32"): each output bit depends on every input
// bit, so consecutive inputs give unrelated outputs. A bijection: distinct inputs never collide.
inline U4 Hash(U4 x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// Four independent xorshift32 streams (Marsaglia's 13, 17, 5), one per lane: shifts and xors only, so a
// step costs six lane operations. A lane's state must never be zero.
struct Xorshift4 {
  U4 state;
  // Streams for a 32-bit key: each lane's first state is the hash of the key and the lane's number.
  explicit Xorshift4(uint32_t key) : state(Hash(key + U4{1, 2, 3, 4}) | 1u) {}
  U4 Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

// The top 24 bits of each lane as a float in [0, 2^24): exact, as a float holds 24 bits.
inline F4 Top24(U4 bits) {
  return __builtin_convertvector(reinterpret_cast<I4>(bits >> 8), F4);
}
constexpr float kTop24 = 16777216.0f;

// Each lane of a where the mask lane is all ones, else of b.
inline F4 Select(I4 mask, F4 a, F4 b) {
  return reinterpret_cast<F4>((reinterpret_cast<I4>(a) & mask) | (reinterpret_cast<I4>(b) & ~mask));
}

// The square root of each lane, correctly rounded as std::sqrt is; lanes must not be negative.
inline F4 Sqrt(F4 x) {
#if defined(__SSE__)
  return __builtin_ia32_sqrtps(x);
#else
  return F4{std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]), std::sqrt(x[3])};
#endif
}

struct SinCos4 {
  F4 sin, cos;
};

// sin and cos of angles given in turns (1 is a full circle), for |turns| below 2^20. Within 2e-7 of the
// exact values: the reduction to the nearest quarter turn is exact in float, and Cephes' single-precision
// polynomials cover the eighth of a turn either side of it.
inline SinCos4 SinCosTurns(F4 turns) {
  const F4 quarters = turns * 4.0f;
  // Adding and taking away 1.5 * 2^23 rounds to the nearest whole quarter (in the default rounding mode).
  const F4 k = (quarters + 0x1.8p23f) - 0x1.8p23f;
  const F4 r = (quarters - k) * 1.57079632679489661923f;  // radians in [-pi/4, pi/4]
  const F4 z = r * r;
  const F4 s = r + r * z * (-1.6666654611e-1f + z * (8.3321608736e-3f + z * -1.9515295891e-4f));
  const F4 c = 1.0f - 0.5f * z +
               z * z * (4.166664568298827e-2f + z * (-1.388731625493765e-3f + z * 2.443315711809948e-5f));
  // Whole quarter turns q rotate (c, s): odd q swap them; q = 1, 2 (mod 4) negate the sine's new value
  // and q = 2, 3 the cosine's.
  const I4 q = __builtin_convertvector(k, I4);
  const I4 odd = (q & 1) != 0;
  const F4 sin = Select(odd, c, s), cos = Select(odd, s, c);
  const U4 sinSign = reinterpret_cast<U4>(q & 2) << 30, cosSign = reinterpret_cast<U4>((q + 1) & 2) << 30;
  return {reinterpret_cast<F4>(reinterpret_cast<U4>(sin) ^ sinSign),
          reinterpret_cast<F4>(reinterpret_cast<U4>(cos) ^ cosSign)};
}

}  // namespace Brixel::Engine::Lanes
