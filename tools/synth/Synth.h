// Brixel's sound clips, synthesised from code: mono samples in [-1, 1] at kSampleRate.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace Brixel::Synth {

inline constexpr int kSampleRate = 44100;

struct ClipSpec {
  const char* name;  // the clip's asset name: "Tick" is the game's "Sounds/Tick"
  double seconds;    // its length, known without synthesising it
};

// Every clip, the short effects first and the music last (it takes by far the longest to make).
std::span<const ClipSpec> Clips();
// The samples of clip `index` of Clips(), normalised to the clip's peak; exactly `seconds` long.
std::vector<double> MakeClip(std::size_t index);

}  // namespace Brixel::Synth
