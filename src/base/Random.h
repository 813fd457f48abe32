// The engine's seeded random generator (PCG32): the same seed gives the same numbers on every platform.
#pragma once

#include <cstdint>

namespace Brixel::Engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

  void Seed(uint64_t seed) {
    _state = 0;
    _inc = (0xda3e39cb94b95bdbULL << 1u) | 1u;
    Next();
    _state += seed;
    Next();
  }

  uint32_t Next() {
    uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }

  // An integer uniform in [min, max); min when the range is empty.
  int Range(int min, int max) {
    if (max <= min) return min;
    auto bound = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps the draw unbiased.
    uint32_t threshold = (0u - bound) % bound;
    uint32_t r;
    do r = Next();
    while (r < threshold);
    return static_cast<int>(static_cast<int64_t>(min) + r % bound);
  }

  // A float in [0, 1], both ends included.
  float Value() { return static_cast<float>(Next() >> 8) / 16777215.0f; }

 private:
  uint64_t _state = 0;
  uint64_t _inc = 0;
};

}  // namespace Brixel::Engine
