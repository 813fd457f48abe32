// The synthesiser for the browser page's worker: the page makes every clip from the same code as the
// desktop's WAV files, instead of downloading them.
#include <emscripten.h>

#include <cstdlib>
#include <vector>

#include "synth/Synth.h"

namespace {
// The length of the clip made last, per index.
std::vector<int> gSamples;
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int brixel_synth_count() {
  return static_cast<int>(Brixel::Synth::Clips().size());
}

EMSCRIPTEN_KEEPALIVE const char* brixel_synth_name(int index) {
  const auto clips = Brixel::Synth::Clips();
  return index >= 0 && static_cast<std::size_t>(index) < clips.size()
             ? clips[static_cast<std::size_t>(index)].name
             : nullptr;
}

// The clip's samples as 32-bit floats in memory the caller frees; null for an index out of range.
EMSCRIPTEN_KEEPALIVE float* brixel_synth_make(int index) {
  if (index < 0 || index >= brixel_synth_count()) return nullptr;
  const std::vector<double> samples = Brixel::Synth::MakeClip(static_cast<std::size_t>(index));
  auto* out = static_cast<float*>(std::malloc(samples.size() * sizeof(float)));
  if (!out) return nullptr;
  for (std::size_t i = 0; i < samples.size(); ++i) out[i] = static_cast<float>(samples[i]);
  gSamples.resize(static_cast<std::size_t>(brixel_synth_count()));
  gSamples[static_cast<std::size_t>(index)] = static_cast<int>(samples.size());
  return out;
}

EMSCRIPTEN_KEEPALIVE int brixel_synth_samples(int index) {
  return index >= 0 && static_cast<std::size_t>(index) < gSamples.size()
             ? gSamples[static_cast<std::size_t>(index)]
             : 0;
}
}
