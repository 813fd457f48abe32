// The model of the configuration file: lives, coins, continues, scores, booster thresholds and prices, zoom.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/TileTypes.h"

namespace Brixel::Game::Common {

// The score of one kind of tile or blocker layer, replacing defaultTileScore.
class TileScoreOverride {
 public:
  int Score = 0;

  virtual ~TileScoreOverride() = default;
  virtual std::unique_ptr<TileScoreOverride> Clone() const = 0;

 protected:
  TileScoreOverride() = default;
  explicit TileScoreOverride(int score) : Score(score) {}
  TileScoreOverride(const TileScoreOverride&) = default;
  TileScoreOverride& operator=(const TileScoreOverride&) = default;
};

class BlockScore : public TileScoreOverride {
 public:
  BlockType type = BlockType::Block1;

  BlockScore() = default;
  BlockScore(BlockType blockType, int score) : TileScoreOverride(score), type(blockType) {}
  std::unique_ptr<TileScoreOverride> Clone() const override { return std::make_unique<BlockScore>(*this); }
};

class BlockerScore : public TileScoreOverride {
 public:
  BlockerType type = BlockerType::None;

  BlockerScore() = default;
  BlockerScore(BlockerType blockerType, int score) : TileScoreOverride(score), type(blockerType) {}
  std::unique_ptr<TileScoreOverride> Clone() const override { return std::make_unique<BlockerScore>(*this); }
};

class BoosterScore : public TileScoreOverride {
 public:
  BoosterType type = BoosterType::HorizontalBomb;

  BoosterScore() = default;
  BoosterScore(BoosterType boosterType, int score) : TileScoreOverride(score), type(boosterType) {}
  std::unique_ptr<TileScoreOverride> Clone() const override { return std::make_unique<BoosterScore>(*this); }
};

// Bounds of the configuration's numbers. With them a turn's score (every cell of the largest board hit
// several times at the highest tile score), a coin balance plus any grant, and a limit plus its extra moves
// all stay inside 32 bits, and the board stays on screen.
inline constexpr int kMaxLivesCap = 1000;
inline constexpr int kMaxTimeToNextLife = 7 * 24 * 3600;
inline constexpr int kMaxCoinAmount = 1'000'000'000;
inline constexpr int kMaxExtraLimit = 1'000'000;
inline constexpr int kMaxTileScore = 100'000;
inline constexpr int kMaxNeededMatches = 10'000;
inline constexpr int kMaxIngameBoosterAmount = 1000;
inline constexpr float kMaxZoomLevel = 10.0f;
inline constexpr int kMaxScreenSide = 100'000;

// A value of the configuration out of its bounds, at the path of its member ("tileScoreOverrides[2].Score").
struct ConfigurationProblem {
  std::string path;
  std::string message;
};

// Values for one screen size in pixels; name is only a label.
struct ResolutionOverride {
  std::string name;
  int width = 0;
  int height = 0;
  float zoomLevel = 0;
  float canvasScalingMatch = 0;
};

class GameConfiguration {
 public:
  int maxLives = 0;
  int timeToNextLife = 0;  // seconds
  int livesRefillCost = 0;
  int initialCoins = 0;
  int numExtraMoves = 0;
  int extraMovesCost = 0;
  int numExtraTime = 0;  // seconds
  int extraTimeCost = 0;
  int defaultTileScore = 0;
  std::vector<std::unique_ptr<TileScoreOverride>> tileScoreOverrides;
  // Group size from which a tap leaves each booster behind.
  std::map<BoosterType, int> boosterNeededMatches{{BoosterType::HorizontalBomb, 5},
                                                  {BoosterType::VerticalBomb, 5},
                                                  {BoosterType::Dynamite, 6},
                                                  {BoosterType::ColorBomb, 7}};
  std::map<BoosterType, int> ingameBoosterAmount{{BoosterType::HorizontalBomb, 1},
                                                 {BoosterType::VerticalBomb, 1},
                                                 {BoosterType::Dynamite, 1},
                                                 {BoosterType::ColorBomb, 1}};
  std::map<BoosterType, int> ingameBoosterCost{{BoosterType::HorizontalBomb, 100},
                                               {BoosterType::VerticalBomb, 100},
                                               {BoosterType::Dynamite, 100},
                                               {BoosterType::ColorBomb, 100}};
  float defaultZoomLevel = 0;
  float defaultCanvasScalingMatch = 0;
  std::vector<ResolutionOverride> resolutionOverrides;
  int rewardedAdCoins = 0;

  GameConfiguration() = default;
  GameConfiguration(const GameConfiguration& other);
  GameConfiguration& operator=(const GameConfiguration& other);
  GameConfiguration(GameConfiguration&&) noexcept = default;
  GameConfiguration& operator=(GameConfiguration&&) noexcept = default;
  ~GameConfiguration() = default;

  // Score of one hit by kind: the Score of the first override of that kind and type, in list order,
  // else defaultTileScore.
  int GetScore(BlockType type) const;
  int GetScore(BoosterType type) const;
  // The first matching BlockerScore, else defaultTileScore. Only single layers are ever broken, so a
  // combined value never finds an override.
  int GetBlockerScore(BlockerType type) const;

  // Every number within its bounds above: counts, costs and scores from 0, zooms from 0 to kMaxZoomLevel,
  // canvas matches from 0 to 1. Empty when the configuration is valid.
  std::vector<ConfigurationProblem> FindProblems() const;

  // zoomLevel of the first resolution override of exactly this screen size, else defaultZoomLevel.
  float GetZoomLevel(int screenWidth, int screenHeight) const;
};

}  // namespace Brixel::Game::Common
