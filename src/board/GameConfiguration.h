// The model of the configuration file: lives, coins, continues, scores, booster thresholds and prices, zoom.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/TileTypes.h"

namespace Brixel::Game::Common {

class TileEntity;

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
  // The score of one hit on a board entity: a Block (or a class derived from it) by its type, a Booster by its
  // type, anything else (null included) defaultTileScore.
  int GetScore(const TileEntity* tile) const;
  // The first matching BlockerScore, else defaultTileScore. Only single layers are ever broken, so a
  // combined value never finds an override.
  int GetBlockerScore(BlockerType type) const;

  // zoomLevel of the first resolution override of exactly the current screen size, else defaultZoomLevel.
  float GetZoomLevel() const;
  float GetZoomLevel(int screenWidth, int screenHeight) const;
};

}  // namespace Brixel::Game::Common
