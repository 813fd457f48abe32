// The asset folder every backend test draws and plays from: small sprites and silent sounds on the resource
// roots, made once for the test program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "TempFolder.h"
#include "platform/resources/Resources.h"

namespace Brixel::Engine {

// Sprites: BackendTestSprites/TwoTone (20x10, left half white, right half black), the same drawing sized only
// by its viewBox (ViewBoxOnly) and only by width and height (SizeOnly). Sounds: BackendTestSounds/Hum and
// Beep, three silent seconds each.
class BackendTest : public ::testing::Test {
 protected:
  // Resources caches sprites by name only, so the folder lives as long as the program and its names are used
  // by nothing else.
  static void SetUpTestSuite() {
    if (folder) return;
    folder = std::make_unique<BrixelTest::TempFolder>("brixel-backend-test");
    dir = folder->path;
    const auto sprites = dir / "BackendTestSprites";
    std::filesystem::create_directories(sprites);
    const char* halves = R"(<rect x="0" y="0" width="10" height="10" fill="#ffffff"/>)"
                         R"(<rect x="10" y="0" width="10" height="10" fill="#000000"/></svg>)";
    std::ofstream(sprites / "TwoTone.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)" << halves;
    std::ofstream(sprites / "ViewBoxOnly.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10">)" << halves;
    std::ofstream(sprites / "SizeOnly.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20px" height='10'>)" << halves;
    const auto sounds = dir / "BackendTestSounds";
    std::filesystem::create_directories(sounds);
    WriteSilentWav(sounds / "Hum.wav", 3);
    WriteSilentWav(sounds / "Beep.wav", 3);
  }
  void SetUp() override {
    savedRoots = Resources::Roots();
    Resources::SetRoots({dir});
  }
  void TearDown() override { Resources::SetRoots(savedRoots); }

  static inline std::unique_ptr<BrixelTest::TempFolder> folder;
  static inline std::filesystem::path dir;
  std::vector<std::filesystem::path> savedRoots;

 private:
  // 16-bit mono PCM at 44.1 kHz, all zeros.
  static void WriteSilentWav(const std::filesystem::path& file, float seconds) {
    const uint32_t rate = 44100, samples = static_cast<uint32_t>(rate * seconds), data = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    std::vector<char> zeros(data, 0);
    out.write(zeros.data(), data);
  }
};

}  // namespace Brixel::Engine
