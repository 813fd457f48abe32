// The configuration's design rules, and telling a configuration from a level by its content.
#include "app/ConfigurationCheck.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "board/JsonModels.h"

namespace Brixel::App {

using namespace Brixel::Game::Common;

namespace {

// A group is at least two blocks: a threshold of two would turn every tap into a booster.
constexpr int kSmallestBoosterGroup = 3;

std::string Is(int value) {
  return "is " + std::to_string(value);
}

// Adds a problem for zero and negative values alike. The value opens the message, as in "is 0: a
// price must be at least 1 coin".
void AtLeastOne(std::vector<Sim::DesignProblem>& out, const std::string& place, int value, const char* why) {
  if (value < 1) out.push_back({place, Is(value) + ": " + why});
}

}  // namespace

bool IsConfigurationText(const std::string& text) {
  // With exceptions off, text that is not JSON gives a discarded value. That is not an object, so
  // the next line answers false instead of throwing.
  const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return false;
  // When "$type" is present it decides alone, whatever other keys there are. A "$type" that is not
  // a string compares unequal and gives false.
  if (const auto type = json.find("$type"); type != json.end())
    return *type == std::string(kGameConfigurationTypeName);
  return json.contains("maxLives") && !json.contains("tiles");
}

// Goes through all the rules and collects what they find instead of stopping at the first, so one
// run of the check shows everything to correct. An empty result means no rule is broken.
std::vector<Sim::DesignProblem> ConfigurationDesignProblems(const GameConfiguration& config) {
  std::vector<Sim::DesignProblem> out;
  AtLeastOne(out, "maxLives", config.maxLives, "a level costs a life to start, so none could ever start");
  AtLeastOne(out, "timeToNextLife", config.timeToNextLife, "a life must take at least a second to come back");
  for (const auto& [place, price] : {std::pair{"livesRefillCost", config.livesRefillCost},
                                     {"extraMovesCost", config.extraMovesCost},
                                     {"extraTimeCost", config.extraTimeCost}})
    AtLeastOne(out, place, price, "a price must be at least 1 coin");
  AtLeastOne(out, "numExtraMoves", config.numExtraMoves, "a bought continue must give at least 1 move");
  AtLeastOne(out, "numExtraTime", config.numExtraTime, "a bought continue must give at least 1 second");
  AtLeastOne(out, "rewardedAdCoins", config.rewardedAdCoins, "a watched ad must pay at least 1 coin");
  // Walks the table of booster names rather than the configuration's maps, so a booster left out
  // of a map is noticed: it counts as 0 and fails the rule of at least 1.
  for (const auto& entry : kBoosterTypeNames) {
    const std::string name(entry.name);
    const auto cost = config.ingameBoosterCost.find(entry.value);
    AtLeastOne(out, "ingameBoosterCost." + name, cost == config.ingameBoosterCost.end() ? 0 : cost->second,
               "a price must be at least 1 coin");
    const auto amount = config.ingameBoosterAmount.find(entry.value);
    AtLeastOne(out, "ingameBoosterAmount." + name,
               amount == config.ingameBoosterAmount.end() ? 0 : amount->second,
               "a bought booster must give at least 1");
  }

  // Each booster needs a larger group than the one below it, or it is never made (or always made instead).
  const auto needed = [&config](BoosterType type) {
    // A missing threshold reads as 0, which is below the smallest group allowed for line bombs, so
    // an omission is reported like a number that is too low.
    const auto it = config.boosterNeededMatches.find(type);
    return it == config.boosterNeededMatches.end() ? 0 : it->second;
  };
  // The two line bombs are judged separately and can each add a problem. A threshold of 2 is
  // reported and 3 passes.
  for (BoosterType line : {BoosterType::HorizontalBomb, BoosterType::VerticalBomb})
    if (needed(line) < kSmallestBoosterGroup)
      out.push_back(
          {"boosterNeededMatches." + std::string(ToString(line)),
           Is(needed(line)) + ": a group of 2 is the smallest, so every tap would leave a booster"});
  // The larger of the two, since dynamite has to need more blocks than both. With line bombs at 5
  // and 6, dynamite at 6 is reported and 7 passes.
  const int lines = std::max(needed(BoosterType::HorizontalBomb), needed(BoosterType::VerticalBomb));
  if (needed(BoosterType::Dynamite) <= lines)
    out.push_back(
        {"boosterNeededMatches.Dynamite",
         Is(needed(BoosterType::Dynamite)) + ", not above the line bombs' " + std::to_string(lines)});
  // Comparing with dynamite alone is enough: once dynamite is above the line bombs, anything above
  // dynamite is above them too. Equal thresholds are reported as well.
  if (needed(BoosterType::ColorBomb) <= needed(BoosterType::Dynamite))
    out.push_back({"boosterNeededMatches.ColorBomb", Is(needed(BoosterType::ColorBomb)) +
                                                         ", not above the dynamite's " +
                                                         std::to_string(needed(BoosterType::Dynamite))});
  return out;
}

}  // namespace Brixel::App
