// The configuration model's deep copy and its score and zoom lookups.
#include "board/GameConfiguration.h"

#include <optional>

#include "board/Blocks.h"
#include "board/Booster.h"
#include "platform/engine/World.h"

namespace Brixel::Game::Common {

namespace {

// The Score of the first override of kind Override whose type equals type.
template <typename Override, typename Type>
std::optional<int> FindScore(const std::vector<std::unique_ptr<TileScoreOverride>>& overrides, Type type) {
  for (const auto& entry : overrides)
    if (auto* match = dynamic_cast<const Override*>(entry.get()); match && match->type == type)
      return match->Score;
  return std::nullopt;
}

}  // namespace

GameConfiguration::GameConfiguration(const GameConfiguration& other)
    : maxLives(other.maxLives),
      timeToNextLife(other.timeToNextLife),
      livesRefillCost(other.livesRefillCost),
      initialCoins(other.initialCoins),
      numExtraMoves(other.numExtraMoves),
      extraMovesCost(other.extraMovesCost),
      numExtraTime(other.numExtraTime),
      extraTimeCost(other.extraTimeCost),
      defaultTileScore(other.defaultTileScore),
      boosterNeededMatches(other.boosterNeededMatches),
      ingameBoosterAmount(other.ingameBoosterAmount),
      ingameBoosterCost(other.ingameBoosterCost),
      defaultZoomLevel(other.defaultZoomLevel),
      defaultCanvasScalingMatch(other.defaultCanvasScalingMatch),
      resolutionOverrides(other.resolutionOverrides),
      rewardedAdCoins(other.rewardedAdCoins) {
  tileScoreOverrides.reserve(other.tileScoreOverrides.size());
  for (const auto& entry : other.tileScoreOverrides)
    tileScoreOverrides.push_back(entry ? entry->Clone() : nullptr);
}

GameConfiguration& GameConfiguration::operator=(const GameConfiguration& other) {
  if (this != &other) *this = GameConfiguration(other);
  return *this;
}

int GameConfiguration::GetScore(BlockType type) const {
  return FindScore<BlockScore>(tileScoreOverrides, type).value_or(defaultTileScore);
}

int GameConfiguration::GetScore(BoosterType type) const {
  return FindScore<BoosterScore>(tileScoreOverrides, type).value_or(defaultTileScore);
}

int GameConfiguration::GetScore(const TileEntity* tile) const {
  if (auto* block = dynamic_cast<const Block*>(tile)) return GetScore(block->type);
  if (auto* booster = dynamic_cast<const Booster*>(tile)) return GetScore(booster->type);
  return defaultTileScore;
}

int GameConfiguration::GetBlockerScore(BlockerType type) const {
  return FindScore<BlockerScore>(tileScoreOverrides, type).value_or(defaultTileScore);
}

float GameConfiguration::GetZoomLevel() const {
  // Without a running world there is no screen, so no override can match.
  const Engine::World* world = Engine::World::CurrentOrNull();
  if (!world) return defaultZoomLevel;
  return GetZoomLevel(world->ScreenWidth(), world->ScreenHeight());
}

float GameConfiguration::GetZoomLevel(int screenWidth, int screenHeight) const {
  for (const auto& entry : resolutionOverrides)
    if (entry.width == screenWidth && entry.height == screenHeight) return entry.zoomLevel;
  return defaultZoomLevel;
}

}  // namespace Brixel::Game::Common
