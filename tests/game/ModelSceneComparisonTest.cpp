// The game scene and the board model alone play the shipped levels tap for tap and must stay equal: the
// scene's rules equal the model's, and the scene's objects show exactly the model's cells.
#include <gtest/gtest.h>

#include <string>

#include "GameHarness.h"
#include "board/BoardModel.h"
#include "game/Blocker.h"
#include "platform/resources/Resources.h"
#include "progress/FileUtils.h"

namespace BrixelTest {
namespace {

using Brixel::Game::Common::BoardModel;
using Brixel::Game::Common::Cell;
using Brixel::Game::Common::Tile;
using Brixel::Game::Common::TurnResult;

constexpr int kLevels = 30;
constexpr uint64_t kSeeds = 50;  // per level: the whole campaign in about the time of 8 levels x 200
constexpr int kTapsPerPlay = 8;

// Why the scene's objects disagree with its rules, or empty.
std::string ObjectsDisagree(const GameHarness& h) {
  const BoardModel& board = h.scene->Board();
  for (int i = 0; i < static_cast<int>(board.cells.size()); ++i) {
    const Cell& cell = board.at(i);
    const std::string where = "cell " + std::to_string(i) + ": ";
    auto* object = h.scene->tileEntities[static_cast<size_t>(i)];
    if (cell.tile.IsNone() != (object == nullptr)) return where + "a tile on one side only";
    if (object) {
      if (auto* block = object->GetComponent<Brixel::Game::Common::Block>()) {
        if (cell.tile != Tile::Of(block->type)) return where + "another block kind";
        auto* crackable = dynamic_cast<Brixel::Game::Common::CrackableBlock*>(block);
        if (crackable && crackable->Damage() != cell.damage) return where + "another crack";
      } else if (auto* booster = object->GetComponent<Brixel::Game::Common::Booster>()) {
        if (cell.tile != Tile::Of(booster->type)) return where + "another booster";
      } else {
        return where + "an object without a tile";
      }
    }
    const auto& overlays = h.scene->Blockers()[static_cast<size_t>(i)];
    if (static_cast<int>(overlays ? overlays->size() : 0) != cell.layers)
      return where + "another overlay count";
    for (int layer = 0; layer < cell.layers; ++layer) {
      auto* blocker = (*overlays)[static_cast<size_t>(layer)]->GetComponent<Brixel::Game::Common::Blocker>();
      if (!blocker || blocker->type != cell.overlays[static_cast<size_t>(layer)])
        return where + "another overlay";
    }
  }
  return {};
}

// The next cell a player could tap with effect, from a seed-dependent start; -1 when there is none.
int NextTap(const BoardModel& board, const Brixel::Engine::Random& random, uint64_t seed, int tap) {
  const int cells = static_cast<int>(board.cells.size());
  for (int k = 0; k < cells; ++k) {
    const int idx =
        static_cast<int>((seed * 31 + static_cast<uint64_t>(tap) * 17 + static_cast<uint64_t>(k)) %
                         static_cast<uint64_t>(cells));
    BoardModel trial = board;
    Brixel::Engine::Random trialRandom = random;
    const auto kind = trial.Tap(idx, trialRandom).kind;
    if (kind == TurnResult::Kind::Group || kind == TurnResult::Kind::Booster) return idx;
  }
  return -1;
}

// One shipped level a case, so that the levels run side by side.
class GameModelScene : public ::testing::TestWithParam<int> {};

TEST_P(GameModelScene, ShippedLevelPlaysTheSameThroughTheModelAndThroughTheScene) {
  const std::string configuration = *Brixel::Engine::Resources::LoadText("game_configuration");
  const auto config =
      Brixel::Core::FileUtils::LoadJsonFile<Brixel::Game::Common::GameConfiguration>("game_configuration");
  const int id = GetParam();
  const std::string resource = "Levels/" + std::to_string(id);
  const std::string levelJson = *Brixel::Engine::Resources::LoadText(resource);
  const auto level = Brixel::Core::FileUtils::LoadJsonFile<Brixel::Game::Common::Level>(resource);
  const bool timeLevel = level.limitType == Brixel::Game::Common::LimitType::Time;
  for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
    GameHarness h(levelJson, id, configuration, 0, seed);
    Brixel::Engine::Random random(seed);
    BoardModel model(level, config, random);
    model.StartGame();
    // A time level's clock runs in the scene only.
    if (timeLevel) model.currentLimit = h.scene->Board().currentLimit;
    const std::string play = resource + " seed " + std::to_string(seed);
    ASSERT_TRUE(model == h.scene->Board()) << play << ": the boards differ at the start";
    for (int tap = 0; tap < kTapsPerPlay && !model.gameFinished; ++tap) {
      const int idx = NextTap(model, random, seed, tap);
      if (idx < 0) break;
      model.Tap(idx, random);
      model.Settle(random);
      model.CheckEndGame();

      h.Tap(idx % model.width, idx / model.width);
      for (int frame = 0; frame < 600 && h.scene->PendingGravityRoutines() > 0; ++frame) h.world->Step();
      if (timeLevel) model.currentLimit = h.scene->Board().currentLimit;
      const std::string at = play + " tap " + std::to_string(tap) + " on cell " + std::to_string(idx);
      ASSERT_TRUE(model == h.scene->Board()) << at << ": the rules differ";
      const std::string disagreement = ObjectsDisagree(h);
      ASSERT_TRUE(disagreement.empty()) << at << ": " << disagreement;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, GameModelScene, ::testing::Range(1, kLevels + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace BrixelTest
