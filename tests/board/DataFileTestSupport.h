// Shared fixtures of the data file tests: a small valid level, and loading texts as resources.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/GameConfiguration.h"
#include "board/JsonReader.h"
#include "board/Level.h"
#include "platform/resources/Resources.h"
#include "progress/FileUtils.h"

namespace Brixel::Testing {

using Orvane::Json::JsonDocument;

inline constexpr const char* kFixtureLevel = "Levels/901";
inline constexpr const char* kFixtureConfiguration = "Configs/TestConfiguration";

inline JsonDocument BlockTileJson(const char* type, const char* blocker = "None") {
  return {{"$type", "Brixel.Game.Common.BlockTile"}, {"blockerType", blocker}, {"type", type}};
}

// A valid 2 x 2 level of random blocks with a score goal; each case changes what it tests.
inline JsonDocument ValidLevelJson() {
  return JsonDocument{
      {"id", 901},
      {"width", 2},
      {"height", 2},
      {"limitType", "Moves"},
      {"limit", 10},
      {"goals", JsonDocument::array({{{"$type", "Brixel.Game.Common.ReachScoreGoal"}, {"score", 100}}})},
      {"availableColors", JsonDocument::array({"ColorBlock1", "ColorBlock2"})},
      {"availableBoosters",
       {{"HorizontalBomb", true}, {"VerticalBomb", true}, {"Dynamite", false}, {"ColorBomb", true}}},
      {"tiles", JsonDocument::array({BlockTileJson("RandomBlock"), BlockTileJson("RandomBlock"),
                                     BlockTileJson("RandomBlock"), BlockTileJson("RandomBlock")})},
  };
}

// Every test starts and ends without resource overrides.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Resources::ClearOverrides(); }
  void TearDown() override { Engine::Resources::ClearOverrides(); }

  static Game::Common::Level LoadLevelText(const std::string& text) {
    Engine::Resources::OverrideText(kFixtureLevel, text);
    return Core::FileUtils::LoadJsonFile<Game::Common::Level>(kFixtureLevel);
  }
  static Game::Common::Level LoadLevel(const JsonDocument& json) { return LoadLevelText(json.dump()); }

  static Game::Common::GameConfiguration LoadConfigurationText(const std::string& text) {
    Engine::Resources::OverrideText(kFixtureConfiguration, text);
    return Core::FileUtils::LoadJsonFile<Game::Common::GameConfiguration>(kFixtureConfiguration);
  }
};

}  // namespace Brixel::Testing
