// Writes Brixel's synthesised sound clips as 16-bit mono 44.1 kHz WAV files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "synth/Synth.h"

namespace {

namespace fs = std::filesystem;
using Brixel::Synth::kSampleRate;

// Appends the low `size` bytes of `value`, least significant first. Shifting makes the result
// independent of the host's byte order: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00. `size` must
// not exceed 4, as a wider shift of a 32-bit value is undefined.
void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
  }
}

// Builds the whole file in memory and writes it in one go, replacing any file already at `path`.
bool WriteWav(const fs::path& path, const std::vector<double>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string bytes;
  bytes.reserve(44 + dataBytes);
  bytes += "RIFF";
  // The RIFF size leaves out its own 8-byte prefix, so the 44-byte header counts as 36.
  PutLittleEndian(bytes, 36 + dataBytes, 4);
  bytes += "WAVEfmt ";
  PutLittleEndian(bytes, 16, 4);  // fmt chunk size
  PutLittleEndian(bytes, 1, 2);   // PCM
  PutLittleEndian(bytes, 1, 2);   // mono
  PutLittleEndian(bytes, kSampleRate, 4);
  PutLittleEndian(bytes, kSampleRate * 2, 4);  // bytes per second
  PutLittleEndian(bytes, 2, 2);                // bytes per frame
  PutLittleEndian(bytes, 16, 2);               // bits per sample
  bytes += "data";
  PutLittleEndian(bytes, dataBytes, 4);
  for (double s : samples) {
    // Clamping first keeps the result within 16 bits; 1.0 gives 32767, -1.0 gives -32767 and 0.5
    // rounds up to 16384.
    const long quantised = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
    PutLittleEndian(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(quantised)), 2);
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    return false;
  }
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so a late write error shows in the check below.
  file.close();
  return !file.fail();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::cerr << "usage: brixel_synth <output-dir>\n";
    return 2;
  }
  const fs::path dir = argv[1];
  std::error_code error;
  // Failure here is not final: the directory check below decides, and `error` only words its
  // message.
  fs::create_directories(dir, error);
  std::error_code statusError;
  if (!fs::is_directory(dir, statusError)) {
    std::cerr << "brixel_synth: cannot create output directory \"" << dir.string() << "\""
              << (error ? ": " + error.message() : std::string(": not a directory")) << "\n";
    return 2;
  }
  const auto clips = Brixel::Synth::Clips();
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const std::vector<double> samples = Brixel::Synth::MakeClip(i);
    const fs::path path = dir / (std::string(clips[i].name) + ".wav");
    // The first failure ends the run, leaving the clips already written in place.
    if (!WriteWav(path, samples)) {
      std::cerr << "brixel_synth: cannot write \"" << path.string() << "\"\n";
      return 2;
    }
  }
  return 0;
}
