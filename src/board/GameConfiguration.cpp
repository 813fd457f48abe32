// The configuration model's deep copy and its score and zoom lookups.
#include "board/GameConfiguration.h"

#include <cstdio>
#include <optional>

namespace Brixel::Game::Common {

namespace {

// The Score of the first override of kind Override whose type equals type.
template <typename Override, typename Type>
std::optional<int> FindScore(const std::vector<std::unique_ptr<TileScoreOverride>>& overrides, Type type) {
  // A null entry is harmless here, since dynamic_cast of a null pointer gives null and the loop
  // moves on. The result is an optional so that an override with Score 0 differs from no override
  // at all.
  for (const auto& entry : overrides)
    if (auto* match = dynamic_cast<const Override*>(entry.get()); match && match->type == type)
      return match->Score;
  return std::nullopt;
}

// Keeps the problems of one configuration, each with the member's path.
class ProblemList {
 public:
  // Both ends are allowed: with max 1000, the values 0 and 1000 pass while -1 and 1001 are
  // recorded.
  void Int(const std::string& path, int value, int max) {
    if (value < 0 || value > max)
      Add(path, "must be between 0 and " + std::to_string(max) + ", got " + std::to_string(value));
  }
  // The test is written as a negated range so that NaN is caught too: each comparison with NaN is
  // false, which makes the negation true. Written as "value < 0 || value > max" it would let NaN
  // through.
  void Float(const std::string& path, float value, float max) {
    if (!(value >= 0 && value <= max))
      Add(path, "must be between 0 and " + Text(max) + ", got " + Text(value));
  }
  // Checks the values of entries that are present; a booster missing from the map is no problem.
  // The path is the map's name, a dot and the booster's name.
  void Dictionary(const std::string& path, const std::map<BoosterType, int>& entries, int max) {
    for (const auto& [type, value] : entries) Int(path + "." + std::string(ToString(type)), value, max);
  }
  // Moves the list out, so this is the last call on a ProblemList.
  std::vector<ConfigurationProblem> Take() { return std::move(_problems); }

 private:
  // Uses %g to keep messages short: 10.0f prints as "10", where std::to_string would give
  // "10.000000".
  static std::string Text(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
  }
  void Add(const std::string& path, std::string message) { _problems.push_back({path, std::move(message)}); }
  std::vector<ConfigurationProblem> _problems;
};

}  // namespace

// Written out because the unique_ptr list cannot be copied by default. A field added to the class
// must be added here as well, or copies silently fall back to its default value.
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
  // Clone keeps the concrete class of each override, which FindScore's dynamic_cast depends on.
  // Null entries are copied as null, so order and indexes match the source.
  tileScoreOverrides.reserve(other.tileScoreOverrides.size());
  for (const auto& entry : other.tileScoreOverrides)
    tileScoreOverrides.push_back(entry ? entry->Clone() : nullptr);
}

// Builds a full copy first and then move-assigns the temporary. If cloning throws, this object is
// still unchanged, and the move assignment takes over the new overrides without cloning them
// again.
GameConfiguration& GameConfiguration::operator=(const GameConfiguration& other) {
  if (this != &other) *this = GameConfiguration(other);
  return *this;
}

// Gathers all problems instead of stopping at the first, in the order of the checks below. It
// changes nothing and clamps nothing; acting on the result is up to the caller. A new numeric
// field needs its own check here.
std::vector<ConfigurationProblem> GameConfiguration::FindProblems() const {
  ProblemList p;
  p.Int("maxLives", maxLives, kMaxLivesCap);
  p.Int("timeToNextLife", timeToNextLife, kMaxTimeToNextLife);
  p.Int("livesRefillCost", livesRefillCost, kMaxCoinAmount);
  p.Int("initialCoins", initialCoins, kMaxCoinAmount);
  p.Int("numExtraMoves", numExtraMoves, kMaxExtraLimit);
  p.Int("extraMovesCost", extraMovesCost, kMaxCoinAmount);
  p.Int("numExtraTime", numExtraTime, kMaxExtraLimit);
  p.Int("extraTimeCost", extraTimeCost, kMaxCoinAmount);
  p.Int("defaultTileScore", defaultTileScore, kMaxTileScore);
  // Null overrides are skipped but still counted, so the index in the path is the entry's position
  // in the list.
  for (std::size_t i = 0; i < tileScoreOverrides.size(); ++i)
    if (tileScoreOverrides[i])
      p.Int("tileScoreOverrides[" + std::to_string(i) + "].Score", tileScoreOverrides[i]->Score,
            kMaxTileScore);
  p.Dictionary("boosterNeededMatches", boosterNeededMatches, kMaxNeededMatches);
  p.Dictionary("ingameBoosterAmount", ingameBoosterAmount, kMaxIngameBoosterAmount);
  p.Dictionary("ingameBoosterCost", ingameBoosterCost, kMaxCoinAmount);
  p.Float("defaultZoomLevel", defaultZoomLevel, kMaxZoomLevel);
  p.Float("defaultCanvasScalingMatch", defaultCanvasScalingMatch, 1.0f);
  // The index is part of the path because name is a free label and may repeat or be empty.
  for (std::size_t i = 0; i < resolutionOverrides.size(); ++i) {
    const std::string path = "resolutionOverrides[" + std::to_string(i) + "]";
    const ResolutionOverride& entry = resolutionOverrides[i];
    p.Int(path + ".width", entry.width, kMaxScreenSide);
    p.Int(path + ".height", entry.height, kMaxScreenSide);
    p.Float(path + ".zoomLevel", entry.zoomLevel, kMaxZoomLevel);
    p.Float(path + ".canvasScalingMatch", entry.canvasScalingMatch, 1.0f);
  }
  p.Int("rewardedAdCoins", rewardedAdCoins, kMaxCoinAmount);
  return p.Take();
}

// The template argument keeps the kinds apart: a BoosterScore is never considered here, even if
// its type has the same underlying number. With defaultTileScore 10 and one Block1 override of 25,
// Block1 gives 25 and Block2 gives 10.
int GameConfiguration::GetScore(BlockType type) const {
  return FindScore<BlockScore>(tileScoreOverrides, type).value_or(defaultTileScore);
}

int GameConfiguration::GetScore(BoosterType type) const {
  return FindScore<BoosterScore>(tileScoreOverrides, type).value_or(defaultTileScore);
}

int GameConfiguration::GetBlockerScore(BlockerType type) const {
  return FindScore<BlockerScore>(tileScoreOverrides, type).value_or(defaultTileScore);
}

// Width and height are compared as given, with no tolerance and no swapping: an entry for 1080 x
// 1920 does not serve a screen of 1920 x 1080. When two entries name the same size, the earlier
// one wins.
float GameConfiguration::GetZoomLevel(int screenWidth, int screenHeight) const {
  for (const auto& entry : resolutionOverrides)
    if (entry.width == screenWidth && entry.height == screenHeight) return entry.zoomLevel;
  return defaultZoomLevel;
}

}  // namespace Brixel::Game::Common
