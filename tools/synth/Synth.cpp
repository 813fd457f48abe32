// Brixel's sound effects and looping background music, synthesised from code: the build writes them as WAV
// files for the desktop, and the browser synthesises them in the page.
#include "synth/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Brixel::Synth {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// Partials above this are dropped so nothing aliases.
constexpr double kMaxPartialHz = 18000.0;

using Buffer = std::vector<double>;

// ---------------------------------------------------------------------------------------------------------------
// Basics

std::size_t Samples(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

double TimeOf(std::size_t sample) {
  return static_cast<double>(sample) / kSampleRate;
}

double MidiToHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

Buffer Silence(double seconds) {
  return Buffer(Samples(seconds), 0.0);
}

// PCG32 (O'Neill): our own generator so the noise is the same with every standard library.
class Pcg32 {
 public:
  explicit Pcg32(std::uint64_t seed, std::uint64_t stream = 0x5EEDu) : _increment((stream << 1u) | 1u) {
    Next();
    _state += seed;
    Next();
  }

  std::uint32_t Next() {
    const std::uint64_t old = _state;
    _state = old * 6364136223846793005ull + _increment;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
  }

  // In [0, 1).
  double Uniform() { return Next() * (1.0 / 4294967296.0); }
  double Range(double low, double high) { return low + (high - low) * Uniform(); }
  // White noise in [-1, 1).
  double Noise() { return Range(-1.0, 1.0); }

 private:
  std::uint64_t _state = 0;
  std::uint64_t _increment;
};

// ---------------------------------------------------------------------------------------------------------------
// Oscillators

// Phase accumulator, so a gliding frequency never makes the waveform jump.
class Oscillator {
 public:
  // Returns the phase (in cycles, [0, 1)) for this sample, then advances by one sample at `hz`.
  double Next(double hz) {
    const double phase = _phase;
    _phase += hz / kSampleRate;
    _phase -= std::floor(_phase);
    return phase;
  }

 private:
  double _phase = 0.0;
};

double Sine(double phase) {
  return std::sin(kTwoPi * phase);
}

// Additive waveform with 1/k^falloff partials: falloff 1 gives a saw (or a square with oddOnly), larger is
// mellower.
double BandLimited(double phase, double hz, int maxHarmonics, bool oddOnly, double falloff) {
  double sum = 0.0;
  for (int k = 1; k <= maxHarmonics; k += oddOnly ? 2 : 1) {
    if (k * hz > kMaxPartialHz) {
      break;
    }
    sum += std::sin(kTwoPi * k * phase) / std::pow(static_cast<double>(k), falloff);
  }
  return sum;
}

// ---------------------------------------------------------------------------------------------------------------
// Envelopes (all are 0 before t = 0, so a sound never starts with a step)

// Raised-cosine rise from 0 to 1 over `length`.
double Rise(double t, double length) {
  if (t <= 0.0) {
    return 0.0;
  }
  if (t >= length) {
    return 1.0;
  }
  return 0.5 - 0.5 * std::cos(kPi * t / length);
}

// Quick rise, then exponential decay with time constant `decay`.
double Strike(double t, double attack, double decay) {
  if (t <= 0.0) {
    return 0.0;
  }
  return Rise(t, attack) * std::exp(-std::max(0.0, t - attack) / decay);
}

// Rise over `attack`, hold until `length`, then fall to exactly 0 over `release`.
double Gate(double t, double attack, double length, double release) {
  if (t <= 0.0) {
    return 0.0;
  }
  return Rise(t, attack) * (1.0 - Rise(t - length, release));
}

// Exponential glide from `from` to `to` over `length`, held afterwards.
double Glide(double t, double length, double from, double to) {
  const double x = std::clamp(t / length, 0.0, 1.0);
  return from * std::pow(to / from, x);
}

// ---------------------------------------------------------------------------------------------------------------
// Filters

class OnePoleLowpass {
 public:
  double Process(double x, double cutoffHz) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate);
    _y += a * (x - _y);
    return _y;
  }

 private:
  double _y = 0.0;
};

class OnePoleHighpass {
 public:
  double Process(double x, double cutoffHz) { return x - _low.Process(x, cutoffHz); }

 private:
  OnePoleLowpass _low;
};

// Trapezoidal state-variable filter: stays stable while its cutoff is swept every sample.
class Svf {
 public:
  struct Out {
    double low;
    double band;  // unity gain at the centre frequency
    double high;
  };

  Out Process(double x, double cutoffHz, double q) {
    const double hz = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
    const double g = std::tan(kPi * hz / kSampleRate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - _ic2;
    const double v1 = a1 * _ic1 + a2 * v3;
    const double v2 = _ic2 + a2 * _ic1 + a3 * v3;
    _ic1 = 2.0 * v1 - _ic1;
    _ic2 = 2.0 * v2 - _ic2;
    return {v2, k * v1, x - k * v1 - v2};
  }

 private:
  double _ic1 = 0.0;
  double _ic2 = 0.0;
};

// ---------------------------------------------------------------------------------------------------------------
// Building blocks

// One resonance of a struck object, relative to its fundamental.
struct Mode {
  double ratio;
  double gain;
  double decayScale;
};

// Mostly harmonic with two stretched partials: a sweet bell.
constexpr std::array kBellModes{Mode{1.0, 1.0, 1.0}, Mode{2.0, 0.45, 0.7}, Mode{3.0, 0.22, 0.5},
                                Mode{4.16, 0.12, 0.35}, Mode{5.43, 0.07, 0.25}};
// Few, widely spaced partials: a small glass glint.
constexpr std::array kGlassModes{Mode{1.0, 1.0, 1.0}, Mode{2.32, 0.4, 0.6}, Mode{4.25, 0.2, 0.4}};
// Dense inharmonic partials: thin metal.
constexpr std::array kMetalModes{Mode{1.0, 1.0, 1.0}, Mode{1.59, 0.7, 0.8}, Mode{2.36, 0.5, 0.6},
                                 Mode{3.17, 0.35, 0.5}, Mode{4.07, 0.2, 0.4}};
// A hollow block of wood: strongly damped, upper modes die first.
constexpr std::array kWoodModes{Mode{1.0, 1.0, 1.0}, Mode{2.71, 0.5, 0.45}, Mode{4.93, 0.25, 0.25}};
// Nearly pure tone with a touch of octave, for warm sustained notes.
constexpr std::array kSoftModes{Mode{1.0, 1.0, 1.0}, Mode{2.0, 0.2, 0.6}};

// Adds a struck resonator (modal synthesis) starting at `start` seconds.
void AddModes(Buffer& out, double start, double hz, double amp, double decay, std::span<const Mode> modes,
              double attack = 0.001) {
  const std::size_t begin = Samples(start);
  for (std::size_t i = begin; i < out.size(); ++i) {
    const double t = TimeOf(i - begin);
    if (t > 12.0 * decay) {
      break;  // far below one LSB
    }
    double sum = 0.0;
    for (const Mode& mode : modes) {
      const double f = hz * mode.ratio;
      if (f < kMaxPartialHz) {
        sum += mode.gain * std::sin(kTwoPi * f * t) * std::exp(-t / (decay * mode.decayScale));
      }
    }
    out[i] += amp * Rise(t, attack) * sum;
  }
}

void AddBell(Buffer& out, double start, double hz, double amp, double decay) {
  AddModes(out, start, hz, amp, decay, kBellModes, 0.0015);
}

// Adds a short band-passed noise grain with a sharp front and a smooth tail that ends at exactly 0.
void AddNoiseGrain(Buffer& out, Pcg32& rng, double start, double length, double centreHz, double q,
                   double amp) {
  const std::size_t begin = Samples(start);
  const std::size_t count = Samples(length);
  Svf band;
  for (std::size_t j = 0; j < count && begin + j < out.size(); ++j) {
    const double t = TimeOf(j);
    const double tail = 1.0 - t / length;
    out[begin + j] += amp * Rise(t, 0.0006) * tail * tail * band.Process(rng.Noise(), centreHz, q).band;
  }
}

// Adds an explosion: a low sine sweep for weight plus noise whose lowpass closes as the blast dies.
void AddExplosion(Buffer& out, Pcg32& rng, double start, double size) {
  const std::size_t begin = Samples(start);
  Svf body;
  Oscillator sub;
  for (std::size_t i = begin; i < out.size(); ++i) {
    const double t = TimeOf(i - begin);
    const double n = rng.Noise();
    const double rumble = body.Process(n, Glide(t, 0.7 * size, 5000.0, 120.0), 0.8).low;
    const double crack = n * Strike(t, 0.0005, 0.008);
    const double boom = Sine(sub.Next(Glide(t, 0.5 * size, 150.0, 38.0)));
    out[i] += 0.9 * rumble * Strike(t, 0.002, 0.25 * size) + 0.35 * crack +
              0.9 * boom * Strike(t, 0.004, 0.3 * size);
  }
}

// Gentle saturation for explosions: more weight without hard clipping.
void Saturate(Buffer& out, double drive) {
  for (double& s : out) {
    s = std::tanh(drive * s);
  }
}

// Short raised-cosine fades at both ends so no clip starts or ends with a click.
void Finish(Buffer& out, double fadeIn, double fadeOut) {
  const std::size_t in = std::min(out.size(), Samples(fadeIn));
  const std::size_t outLength = std::min(out.size(), Samples(fadeOut));
  for (std::size_t i = 0; i < in; ++i) {
    out[i] *= Rise(TimeOf(i), fadeIn);
  }
  for (std::size_t i = 0; i < outLength; ++i) {
    out[out.size() - 1 - i] *= Rise(TimeOf(i), fadeOut);
  }
}

void Normalise(Buffer& out, double peak) {
  double highest = 0.0;
  for (double s : out) {
    highest = std::max(highest, std::abs(s));
  }
  if (highest > 0.0) {
    for (double& s : out) {
      s *= peak / highest;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Interface sounds

// A soft two-part click: press and release.
Buffer MakeButton() {
  Pcg32 rng(101);
  Buffer out = Silence(0.08);
  Oscillator press;
  Oscillator release;
  OnePoleLowpass soft;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double n = soft.Process(rng.Noise(), 3500.0);
    const double down = Sine(press.Next(Glide(t, 0.03, 1500.0, 900.0))) * Strike(t, 0.0008, 0.012);
    const double up = Sine(release.Next(1900.0)) * Strike(t - 0.035, 0.0008, 0.007);
    out[i] = 0.8 * down + 0.35 * up + 0.5 * n * Strike(t, 0.0003, 0.003);
  }
  Finish(out, 0.0005, 0.01);
  return out;
}

// A bright, very short clock tick.
Buffer MakeTick() {
  Pcg32 rng(102);
  Buffer out = Silence(0.06);
  OnePoleHighpass bright;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double tone = Sine(3200.0 * t) + 0.3 * Sine(6100.0 * t) * std::exp(-t / 0.003);
    out[i] = 0.8 * tone * Strike(t, 0.0005, 0.005) +
             0.4 * bright.Process(rng.Noise(), 4000.0) * Strike(t, 0.0002, 0.0015);
  }
  Finish(out, 0.0003, 0.01);
  return out;
}

// A bubble pop: the pitch jumps upwards as it bursts.
Buffer MakeCubePress() {
  Pcg32 rng(103);
  Buffer out = Silence(0.16);
  Oscillator osc;
  Svf snap;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double p = osc.Next(380.0 + 520.0 * (1.0 - std::exp(-t / 0.018)));
    const double body = (Sine(p) + 0.18 * Sine(2.0 * p)) * Strike(t, 0.0015, 0.035);
    const double burst = snap.Process(rng.Noise(), 1800.0, 1.2).band * Strike(t, 0.0005, 0.004);
    out[i] = body + 0.25 * burst;
  }
  Finish(out, 0.0005, 0.015);
  return out;
}

// A dull "uh-uh": two low, muffled square blips, the second lower.
Buffer MakeCubePressError() {
  Buffer out = Silence(0.28);
  Oscillator osc;
  Svf muffle;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const bool second = t >= 0.125;
    const double hz = second ? 118.0 : 150.0;
    const double env = second ? Gate(t - 0.13, 0.006, 0.08, 0.04) : Gate(t, 0.006, 0.07, 0.04);
    const double square = BandLimited(osc.Next(hz), hz, 9, true, 1.0);
    out[i] = muffle.Process(square * env, 650.0, 0.7).low;
  }
  Finish(out, 0.0005, 0.02);
  return out;
}

// A small purchase: a round pop, then a soft two-note bell.
Buffer MakeBuyPopButton() {
  Pcg32 rng(104);
  Buffer out = Silence(0.45);
  Oscillator osc;
  Svf snap;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double p = osc.Next(260.0 + 380.0 * (1.0 - std::exp(-t / 0.02)));
    out[i] = (Sine(p) + 0.2 * Sine(2.0 * p)) * Strike(t, 0.002, 0.04) +
             0.2 * snap.Process(rng.Noise(), 1400.0, 1.2).band * Strike(t, 0.0005, 0.004);
  }
  AddBell(out, 0.05, MidiToHz(81.0), 0.35, 0.12);
  AddBell(out, 0.05, MidiToHz(88.0), 0.25, 0.1);
  Finish(out, 0.0005, 0.03);
  return out;
}

// A coin: a short high bell and a ringing one a fourth above.
Buffer MakeCoinsPopButton() {
  Buffer out = Silence(0.6);
  AddBell(out, 0.0, MidiToHz(83.0), 0.6, 0.05);
  AddBell(out, 0.075, MidiToHz(88.0), 1.0, 0.2);
  AddModes(out, 0.075, MidiToHz(100.0), 0.12, 0.06, kGlassModes);
  Finish(out, 0.0005, 0.04);
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Board sounds

// A soft low thud of something landing.
Buffer MakeDrop() {
  Pcg32 rng(201);
  Buffer out = Silence(0.3);
  Oscillator osc;
  OnePoleLowpass dull;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double p = osc.Next(Glide(t, 0.12, 110.0, 55.0));
    const double body = (Sine(p) + 0.25 * Sine(2.0 * p)) * Strike(t, 0.003, 0.07);
    out[i] = body + 0.5 * dull.Process(rng.Noise(), 400.0) * Strike(t, 0.001, 0.02);
  }
  Finish(out, 0.0005, 0.03);
  return out;
}

// A woody knock: damped wooden modes plus the click of the striker.
Buffer MakeWood() {
  Pcg32 rng(202);
  Buffer out = Silence(0.22);
  AddModes(out, 0.0, 520.0, 1.0, 0.045, kWoodModes, 0.0006);
  AddModes(out, 0.0, 870.0, 0.3, 0.02, kWoodModes, 0.0006);
  AddNoiseGrain(out, rng, 0.0, 0.006, 2500.0, 1.0, 0.5);
  Finish(out, 0.0003, 0.02);
  return out;
}

// A stone crack: a sharp band-passed noise burst over a short low body, then a few chips of debris.
Buffer MakeStone() {
  Pcg32 rng(203);
  Buffer out = Silence(0.26);
  Svf band;
  Oscillator body;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double n = rng.Noise();
    const double crack = band.Process(n, Glide(t, 0.05, 3200.0, 1400.0), 0.9).band * Strike(t, 0.0006, 0.022);
    const double snap = n * Strike(t, 0.0003, 0.0025);
    const double thump = Sine(body.Next(Glide(t, 0.06, 190.0, 110.0))) * Strike(t, 0.001, 0.04);
    out[i] = 0.9 * crack + 0.35 * snap + 0.6 * thump;
  }
  constexpr std::array<double, 4> kDebrisTimes{0.06, 0.1, 0.15, 0.2};
  constexpr std::array<double, 4> kDebrisGains{0.5, 0.35, 0.25, 0.15};
  for (std::size_t k = 0; k < kDebrisTimes.size(); ++k) {
    const double length = rng.Range(0.01, 0.02);
    const double centre = rng.Range(1500.0, 3500.0);
    AddNoiseGrain(out, rng, kDebrisTimes[k], length, centre, 1.5, kDebrisGains[k]);
  }
  Finish(out, 0.0003, 0.03);
  return out;
}

// Ice crunch: many tiny bright noise grains, densest at the start, with a few glassy glints.
Buffer MakeIceBreak() {
  Pcg32 rng(204);
  constexpr int kGrains = 40;
  Buffer out = Silence(0.42);
  AddNoiseGrain(out, rng, 0.0, 0.012, 3500.0, 0.9, 0.6);
  for (int g = 0; g < kGrains; ++g) {
    // One grain per slot, jittered inside it, so the crunch never leaves a gap.
    const double slot = (g + rng.Uniform()) / kGrains;
    const double start = 0.36 * std::pow(slot, 1.4);
    const double length = rng.Range(0.006, 0.025);
    const double centre = rng.Range(1800.0, 7500.0);
    const double gain = rng.Range(0.4, 1.0) * std::exp(-start / 0.2);
    AddNoiseGrain(out, rng, start, length, centre, 1.2, gain);
  }
  for (int k = 0; k < 3; ++k) {
    const double start = rng.Range(0.0, 0.12);
    const double hz = rng.Range(3000.0, 5200.0);
    AddModes(out, start, hz, 0.12, 0.03, kGlassModes);
  }
  Finish(out, 0.0005, 0.03);
  return out;
}

// A metallic rattle: a clank, then links pinging against each other at uneven intervals.
Buffer MakeChainBreak() {
  Pcg32 rng(205);
  Buffer out = Silence(0.45);
  AddNoiseGrain(out, rng, 0.0, 0.015, 3000.0, 1.2, 0.8);
  constexpr std::array<double, 7> kHitTimes{0.0, 0.035, 0.07, 0.115, 0.155, 0.2, 0.26};
  for (std::size_t k = 0; k < kHitTimes.size(); ++k) {
    const double jitter = k == 0 ? 0.0 : rng.Range(-0.006, 0.006);
    const double start = kHitTimes[k] + jitter;
    const double hz = rng.Range(1700.0, 3600.0);
    const double loudness = k == 0 ? 1.0 : rng.Range(0.35, 0.8);
    const double decay = rng.Range(0.03, 0.07);
    AddModes(out, start, hz, loudness * std::exp(-start / 0.3), decay, kMetalModes, 0.0005);
  }
  Finish(out, 0.0005, 0.03);
  return out;
}

// A soft swish: band-passed noise whose centre sweeps up and back down.
Buffer MakeSnow() {
  Pcg32 rng(206);
  constexpr double kLength = 0.55;
  Buffer out = Silence(kLength);
  Svf band;
  OnePoleLowpass soft;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double centre = 700.0 + 1900.0 * std::sin(kPi * std::min(t / kLength, 1.0));
    const double env = Rise(t, 0.18) * (1.0 - Rise(t - 0.2, 0.35));
    out[i] = env * soft.Process(band.Process(rng.Noise(), centre, 0.7).band, 5000.0);
  }
  Finish(out, 0.001, 0.01);
  return out;
}

// A bright boing: a pluck that springs up in pitch and wobbles.
Buffer MakeLollipop() {
  Buffer out = Silence(0.5);
  Oscillator osc;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double wobble = 1.0 + 0.06 * std::exp(-t / 0.12) * std::sin(kTwoPi * 16.0 * t);
    const double p = osc.Next(Glide(t, 0.07, 330.0, 660.0) * wobble);
    const double tone =
        Sine(p) + 0.45 * Sine(2.0 * p) * std::exp(-t / 0.08) + 0.25 * Sine(3.0 * p) * std::exp(-t / 0.05);
    out[i] = tone * Strike(t, 0.002, 0.14);
  }
  Finish(out, 0.0005, 0.03);
  return out;
}

// Gathering a collectable: a quick rising bloop that lands on a bright bell.
Buffer MakeCollectable() {
  Buffer out = Silence(0.45);
  Oscillator osc;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    out[i] = 0.5 * Sine(osc.Next(Glide(t, 0.04, 1100.0, 1760.0))) * Gate(t, 0.003, 0.03, 0.02);
  }
  AddBell(out, 0.04, MidiToHz(93.0), 0.8, 0.13);
  AddModes(out, 0.04, MidiToHz(105.0), 0.15, 0.07, kGlassModes);
  Finish(out, 0.0005, 0.03);
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Booster sounds

// A riser: a filtered saw and a fifth above, sweeping up with a breath of noise, cut off softly at the top.
Buffer MakeBooster() {
  Pcg32 rng(301);
  constexpr double kRise = 0.78;
  Buffer out = Silence(0.9);
  Oscillator root;
  Oscillator fifth;
  Svf tone;
  Svf air;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double hz = Glide(t, kRise, 180.0, 880.0);
    const double raw = BandLimited(root.Next(hz), hz, 24, false, 1.0) +
                       0.5 * BandLimited(fifth.Next(hz * 1.503), hz * 1.503, 24, false, 1.0);
    const double cutoff = Glide(t, kRise, 500.0, 6000.0);
    const double voiced = tone.Process(raw, cutoff, 1.4).low;
    const double breath = air.Process(rng.Noise(), cutoff * 1.3, 1.0).band;
    const double env = std::pow(std::min(t / kRise, 1.0), 1.6) * (1.0 - Rise(t - kRise, 0.11));
    out[i] = env * (0.55 * voiced + 0.35 * breath);
  }
  Finish(out, 0.001, 0.01);
  return out;
}

// A booster has been earned: a fast rising arpeggio of bells with a sparkle on top.
Buffer MakeBoosterAward() {
  Pcg32 rng(302);
  Buffer out = Silence(0.9);
  constexpr std::array<double, 5> kNotes{79.0, 84.0, 88.0, 91.0, 96.0};
  for (std::size_t k = 0; k < kNotes.size(); ++k) {
    const bool last = k + 1 == kNotes.size();
    AddBell(out, 0.065 * static_cast<double>(k), MidiToHz(kNotes[k]), last ? 0.8 : 0.5, last ? 0.28 : 0.16);
  }
  for (int k = 0; k < 6; ++k) {
    const double start = rng.Range(0.3, 0.65);
    const double hz = rng.Range(4000.0, 7000.0);
    AddModes(out, start, hz, 0.06, 0.04, kGlassModes);
  }
  Finish(out, 0.0005, 0.06);
  return out;
}

// A colour bomb: a cluster of detuned tones sweeping up with a fast shimmer and scattered sparkles.
Buffer MakeColorBomb() {
  Pcg32 rng(303);
  Buffer out = Silence(1.1);
  constexpr std::array<double, 6> kRatios{1.0, 1.004, 1.5, 2.0, 2.007, 3.0};
  constexpr std::array<double, 6> kGains{1.0, 0.8, 0.5, 0.45, 0.35, 0.2};
  std::array<Oscillator, kRatios.size()> voices{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double base = Glide(t, 0.85, 320.0, 1900.0);
    double sum = 0.0;
    for (std::size_t k = 0; k < kRatios.size(); ++k) {
      sum += kGains[k] * Sine(voices[k].Next(base * kRatios[k]));
    }
    const double shimmer = 0.65 + 0.35 * std::sin(kTwoPi * 17.0 * t);
    const double env = Rise(t, 0.12) * (1.0 - Rise(t - 0.55, 0.5));
    out[i] = 0.35 * env * shimmer * sum;
  }
  for (int k = 0; k < 16; ++k) {
    const double start = rng.Range(0.15, 0.9);
    const double hz = rng.Range(2500.0, 6000.0);
    const double amp = rng.Range(0.05, 0.14);
    AddModes(out, start, hz, amp, 0.05, kGlassModes);
  }
  Finish(out, 0.002, 0.04);
  return out;
}

// A bomb: one deep blast.
Buffer MakeBomb() {
  Pcg32 rng(304);
  Buffer out = Silence(1.1);
  AddExplosion(out, rng, 0.0, 1.0);
  Saturate(out, 1.5);
  Finish(out, 0.0005, 0.12);
  return out;
}

// Dynamite: a short crackling fuse, a bigger blast, then falling debris.
Buffer MakeDynamite() {
  Pcg32 rng(305);
  constexpr double kBlast = 0.25;
  Buffer out = Silence(1.2);
  OnePoleHighpass hiss;
  for (std::size_t i = 0; i < Samples(kBlast); ++i) {
    const double t = TimeOf(i);
    out[i] = 0.12 * hiss.Process(rng.Noise(), 3000.0) * Gate(t, 0.02, 0.19, 0.05);
  }
  for (int k = 0; k < 9; ++k) {
    const double start = rng.Range(0.0, kBlast - 0.03);
    const double centre = rng.Range(2500.0, 6000.0);
    AddNoiseGrain(out, rng, start, 0.002, centre, 1.0, 0.35);
  }
  AddExplosion(out, rng, kBlast, 1.2);
  for (int k = 0; k < 12; ++k) {
    const double start = rng.Range(kBlast + 0.1, 0.95);
    const double centre = rng.Range(800.0, 3000.0);
    const double length = rng.Range(0.006, 0.02);
    AddNoiseGrain(out, rng, start, length, centre, 1.5, 0.25 * std::exp(-(start - kBlast) / 0.3));
  }
  Saturate(out, 1.5);
  Finish(out, 0.001, 0.15);
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Level end sounds

// A level goal reached: a steady major arpeggio that rings on as a chord over a warm base.
Buffer MakeReachedGoal() {
  Buffer out = Silence(1.2);
  constexpr std::array<double, 4> kArpeggio{72.0, 76.0, 79.0, 84.0};
  for (std::size_t k = 0; k < kArpeggio.size(); ++k) {
    const bool last = k + 1 == kArpeggio.size();
    AddBell(out, 0.11 * static_cast<double>(k), MidiToHz(kArpeggio[k]), last ? 0.9 : 0.6, last ? 0.35 : 0.3);
  }
  for (double note : {60.0, 64.0, 67.0}) {
    AddModes(out, 0.33, MidiToHz(note), 0.15, 0.4, kSoftModes, 0.03);
  }
  Finish(out, 0.0005, 0.12);
  return out;
}

// A lost level: a soft muted-brass phrase sinking by semitones, the last note held with vibrato.
Buffer MakeFailed() {
  struct Note {
    double start;
    double hold;  // time until the release begins
    double release;
    double midi;
  };
  constexpr std::array kNotes{Note{0.0, 0.16, 0.05, 67.0}, Note{0.22, 0.16, 0.05, 66.0},
                              Note{0.44, 0.16, 0.05, 65.0}, Note{0.66, 0.22, 0.3, 64.0}};
  const Note& lastNote = kNotes.back();
  Buffer out = Silence(1.2);
  Oscillator osc;
  Svf tone;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    double midi = kNotes.front().midi;
    double env = 0.0;
    for (const Note& note : kNotes) {
      if (t >= note.start) {
        midi = note.midi;  // pitch changes while the previous note is faded out
      }
      env += Gate(t - note.start, 0.025, note.hold, note.release);
    }
    const double sinceLast = t - lastNote.start;
    const double vibrato = 1.0 + 0.012 * std::sin(kTwoPi * 5.5 * sinceLast) * Rise(sinceLast, 0.15);
    const double hz = MidiToHz(midi) * vibrato;
    const double raw = BandLimited(osc.Next(hz), hz, 12, false, 1.5);
    out[i] = 0.5 * env * tone.Process(raw, 300.0 + 1500.0 * env, 0.9).low;
  }
  Finish(out, 0.001, 0.02);
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Music: eight bars of C–Am–F–G at 80 bpm, rendered on a circle so the end flows straight into the start.

constexpr double kBeatSeconds = 60.0 / 80.0;
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 8;
constexpr int kLoopBeats = kBeatsPerBar * kBars;

struct Chord {
  std::array<double, 3> pad;
  std::array<double, 4> arpeggio;
  double bass;
};

constexpr std::array<Chord, 4> kProgression{{
    {{55.0, 60.0, 64.0}, {60.0, 64.0, 67.0, 72.0}, 36.0},  // C
    {{57.0, 60.0, 64.0}, {57.0, 60.0, 64.0, 69.0}, 33.0},  // Am
    {{57.0, 60.0, 65.0}, {53.0, 57.0, 60.0, 65.0}, 41.0},  // F
    {{55.0, 59.0, 62.0}, {55.0, 59.0, 62.0, 67.0}, 43.0},  // G
}};

struct MelodyNote {
  double beat;
  double beats;
  double midi;
};

constexpr std::array kMelody{
    MelodyNote{0.0, 1.5, 76.0},  MelodyNote{1.5, 0.5, 74.0},  MelodyNote{2.0, 1.0, 72.0},
    MelodyNote{3.0, 1.0, 74.0},  MelodyNote{4.0, 2.0, 76.0},  MelodyNote{6.0, 1.0, 69.0},
    MelodyNote{7.0, 1.0, 72.0},  MelodyNote{8.0, 1.0, 72.0},  MelodyNote{9.0, 1.0, 69.0},
    MelodyNote{10.0, 1.0, 72.0}, MelodyNote{11.0, 1.0, 77.0}, MelodyNote{12.0, 3.0, 74.0},
    MelodyNote{16.0, 1.5, 79.0}, MelodyNote{17.5, 0.5, 76.0}, MelodyNote{18.0, 1.0, 72.0},
    MelodyNote{19.0, 1.0, 76.0}, MelodyNote{20.0, 1.0, 76.0}, MelodyNote{21.0, 1.0, 72.0},
    MelodyNote{22.0, 2.0, 69.0}, MelodyNote{24.0, 1.0, 77.0}, MelodyNote{25.0, 1.0, 76.0},
    MelodyNote{26.0, 1.0, 72.0}, MelodyNote{27.0, 1.0, 69.0}, MelodyNote{28.0, 2.0, 71.0},
    MelodyNote{30.0, 2.0, 74.0},
};

// Adds `part` at `offset`, wrapping past the end of `out` so tails that cross the loop point land at its
// start.
void MixWrapped(Buffer& out, const Buffer& part, std::size_t offset, double gain) {
  for (std::size_t i = 0; i < part.size(); ++i) {
    out[(offset + i) % out.size()] += gain * part[i];
  }
}

std::size_t BeatSample(double beat) {
  return Samples(beat * kBeatSeconds);
}

// A slow-swelling pad voice: three slightly detuned sines with a little octave and twelfth.
Buffer PadNote(double hz, double length) {
  constexpr double kAttack = 0.9;
  constexpr double kRelease = 1.5;
  Buffer note = Silence(length + kRelease);
  for (std::size_t i = 0; i < note.size(); ++i) {
    const double t = TimeOf(i);
    double tone = 0.0;
    for (double detune : {1.0, 1.0025, 0.9975}) {
      const double f = hz * detune;
      tone += std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * 2.0 * f * t) +
              0.08 * std::sin(kTwoPi * 3.0 * f * t);
    }
    note[i] = tone * Gate(t, kAttack, length, kRelease);
  }
  return note;
}

// A soft plucked string: additive harmonics, the upper ones dying first.
Buffer PluckNote(double hz) {
  constexpr double kLength = 1.8;
  Buffer note = Silence(kLength);
  for (std::size_t i = 0; i < note.size(); ++i) {
    const double t = TimeOf(i);
    double tone = 0.0;
    for (int k = 1; k <= 8 && k * hz < kMaxPartialHz; ++k) {
      tone += std::sin(kTwoPi * k * hz * t) * std::exp(-t * std::pow(k, 0.8) / 0.9) / std::pow(k, 1.3);
    }
    note[i] = tone * Rise(t, 0.003) * (1.0 - Rise(t - 1.3, 0.5));
  }
  return note;
}

// A gentle flute-like lead with delayed vibrato.
Buffer LeadNote(double hz, double length) {
  constexpr double kRelease = 0.35;
  Buffer note = Silence(length + kRelease);
  Oscillator osc;
  for (std::size_t i = 0; i < note.size(); ++i) {
    const double t = TimeOf(i);
    const double vibrato = 1.0 + 0.003 * std::sin(kTwoPi * 5.0 * t) * Rise(t - 0.25, 0.3);
    const double p = osc.Next(hz * vibrato);
    const double tone = Sine(p) + 0.22 * Sine(2.0 * p) + 0.06 * Sine(3.0 * p);
    note[i] = tone * Gate(t, 0.04, length, kRelease) * (0.75 + 0.25 * std::exp(-t / 0.5));
  }
  return note;
}

// A round bass: sine plus octave, slowly fading.
Buffer BassNote(double hz, double length) {
  constexpr double kRelease = 0.25;
  Buffer note = Silence(length + kRelease);
  for (std::size_t i = 0; i < note.size(); ++i) {
    const double t = TimeOf(i);
    const double tone = std::sin(kTwoPi * hz * t) + 0.25 * std::sin(kTwoPi * 2.0 * hz * t);
    note[i] = tone * Gate(t, 0.015, length, kRelease) * std::exp(-t / 2.0);
  }
  return note;
}

Buffer MakeMusic() {
  const double barSeconds = kBeatsPerBar * kBeatSeconds;
  Buffer out(BeatSample(kLoopBeats), 0.0);

  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kProgression[static_cast<std::size_t>(bar) % kProgression.size()];
    const double firstBeat = static_cast<double>(bar * kBeatsPerBar);
    for (double note : chord.pad) {
      MixWrapped(out, PadNote(MidiToHz(note), barSeconds), BeatSample(firstBeat), 0.09);
    }
    for (int half = 0; half < 2; ++half) {
      MixWrapped(out, BassNote(MidiToHz(chord.bass), 2.0 * kBeatSeconds - 0.1),
                 BeatSample(firstBeat + 2.0 * half), 0.3);
    }
    constexpr std::array<std::size_t, 8> kPattern{0, 1, 2, 3, 2, 1, 2, 1};
    for (std::size_t eighth = 0; eighth < kPattern.size(); ++eighth) {
      const double gain = eighth % 2 == 0 ? 0.12 : 0.08;
      MixWrapped(out, PluckNote(MidiToHz(chord.arpeggio[kPattern[eighth]])),
                 BeatSample(firstBeat + 0.5 * static_cast<double>(eighth)), gain);
    }
  }

  // The lead gets a dotted-eighth echo, taken around the circle too so the loop stays seamless.
  Buffer lead(out.size(), 0.0);
  for (const MelodyNote& note : kMelody) {
    MixWrapped(lead, LeadNote(MidiToHz(note.midi), note.beats * kBeatSeconds - 0.05), BeatSample(note.beat),
               0.3);
  }
  const std::size_t delay = BeatSample(0.75);
  for (std::size_t i = 0; i < out.size(); ++i) {
    double echoed = lead[i];
    double gain = 1.0;
    for (std::size_t tap = 1; tap <= 5; ++tap) {
      gain *= 0.35;
      echoed += gain * lead[(i + out.size() * tap - delay * tap) % out.size()];
    }
    out[i] += echoed;
  }
  return out;
}

struct Clip {
  const char* name;
  double seconds;  // the length of what make() returns
  Buffer (*make)();
  double peak;  // linear full scale; effects stay below 0.9, the music near -12 dBFS
};

constexpr std::array kClips{
    Clip{"Booster", 0.9, MakeBooster, 0.7},
    Clip{"BuyPopButton", 0.45, MakeBuyPopButton, 0.7},
    Clip{"Button", 0.08, MakeButton, 0.6},
    Clip{"CoinsPopButton", 0.6, MakeCoinsPopButton, 0.7},
    Clip{"Lollipop", 0.5, MakeLollipop, 0.7},
    Clip{"Bomb", 1.1, MakeBomb, 0.85},
    Clip{"BoosterAward", 0.9, MakeBoosterAward, 0.7},
    Clip{"Collectable", 0.45, MakeCollectable, 0.7},
    Clip{"ColorBomb", 1.1, MakeColorBomb, 0.7},
    Clip{"CubePress", 0.16, MakeCubePress, 0.7},
    Clip{"CubePressError", 0.28, MakeCubePressError, 0.35},
    Clip{"Drop", 0.3, MakeDrop, 0.75},
    Clip{"Dynamite", 1.2, MakeDynamite, 0.85},
    Clip{"Failed", 1.2, MakeFailed, 0.45},
    Clip{"ChainBreak", 0.45, MakeChainBreak, 0.75},
    Clip{"IceBreak", 0.42, MakeIceBreak, 0.8},
    Clip{"ReachedGoal", 1.2, MakeReachedGoal, 0.7},
    Clip{"Snow", 0.55, MakeSnow, 0.5},
    Clip{"Stone", 0.26, MakeStone, 0.85},
    Clip{"Tick", 0.06, MakeTick, 0.6},
    Clip{"Wood", 0.22, MakeWood, 0.7},
    Clip{"Music", 24.0, MakeMusic, 0.25},
};

}  // namespace

std::span<const ClipSpec> Clips() {
  static const std::array<ClipSpec, kClips.size()> specs = [] {
    std::array<ClipSpec, kClips.size()> all{};
    for (std::size_t i = 0; i < kClips.size(); ++i) all[i] = {kClips[i].name, kClips[i].seconds};
    return all;
  }();
  return specs;
}

std::vector<double> MakeClip(std::size_t index) {
  const Clip& clip = kClips.at(index);
  Buffer samples = clip.make();
  Normalise(samples, clip.peak);
  return samples;
}

}  // namespace Brixel::Synth
