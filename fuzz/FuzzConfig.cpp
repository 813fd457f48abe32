// Fuzz target: a configuration file's text through the reader the game uses
// (FileUtils::ParseJsonText<GameConfiguration>), and the lookups made on what it reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "board/GameConfiguration.h"
#include "progress/FileUtils.h"

using namespace Brixel::Game::Common;

// Feeds arbitrary bytes to the configuration reader and expects one of two ends: a configuration
// within bounds, or a DataFileError with a short, printable message. An accepted configuration is
// then queried for scores, boosters and zoom, and copied. Another type of exception is not caught
// here, so it ends the run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const GameConfiguration config =
        Brixel::Core::FileUtils::ParseJsonText<GameConfiguration>(text, "game_configuration");
    BrixelFuzz::Check(config.FindProblems().empty(), "a configuration out of bounds was read");
    for (const auto& e : kBlockTypeNames)
      BrixelFuzz::Check(config.GetScore(e.value) >= 0 && config.GetScore(e.value) <= kMaxTileScore,
                        "a tile score out of bounds");
    // Blocker and booster scores are held to the upper bound alone here; the loop above also asks
    // for 0 or more.
    for (const auto& e : kBlockerTypeNames)
      BrixelFuzz::Check(config.GetBlockerScore(e.value) <= kMaxTileScore, "a blocker score out of bounds");
    for (const auto& e : kBoosterTypeNames) {
      BrixelFuzz::Check(config.GetScore(e.value) <= kMaxTileScore, "a booster score out of bounds");
      // Both maps must have an entry for the type even when the text leaves it out.
      BrixelFuzz::Check(
          config.boosterNeededMatches.contains(e.value) && config.ingameBoosterCost.contains(e.value),
          "a booster lost its default");
    }
    const float zoom = config.GetZoomLevel(1536, 2048);
    BrixelFuzz::Check(zoom >= 0 && zoom <= kMaxZoomLevel, "a zoom out of bounds");
    const GameConfiguration copy = config;
    BrixelFuzz::Check(copy.tileScoreOverrides.size() == config.tileScoreOverrides.size(), "a copy differs");
  } catch (const Brixel::Core::DataFileError& e) {
    BrixelFuzz::CheckMessage(e.what());
  }
  return 0;
}
