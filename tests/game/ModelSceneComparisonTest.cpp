// The game scene and a bare round play every shipped level side by side, tapped at the same frames through
// the scene's real input and straight into the round: during falls, at the limit, during penalty steps and
// the award, on lone blocks and chains. Their states must stay equal, and the scene's objects must show its
// round's cells, after every tap and at the end.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "board/BoardModel.h"
#include "board/Round.h"
#include "game/Blocker.h"
#include "game/TileTemplates.h"
#include "platform/render/Physics2D.h"
#include "platform/resources/Resources.h"
#include "progress/FileUtils.h"

namespace BrixelTest {
namespace {

using Brixel::Game::Common::BoardModel;
using Brixel::Game::Common::Cell;
using Brixel::Game::Common::Round;
using Brixel::Game::Common::RoundPhase;
using Brixel::Game::Common::Tile;

// Plays per level; the sanitizer build defines fewer.
#ifndef BRIXEL_COMPARISON_SEEDS
#define BRIXEL_COMPARISON_SEEDS 200
#endif
constexpr uint64_t kSeedsPerLevel = BRIXEL_COMPARISON_SEEDS;

// The shipped levels: Levels/1 up to the first number without a file.
std::vector<int> ShippedLevels() {
  std::vector<int> ids;
  for (int id = 1; Brixel::Engine::Resources::LoadText("Levels/" + std::to_string(id)); ++id)
    ids.push_back(id);
  return ids;
}

// Why the scene's objects disagree with its round's cells, or empty.
std::string ObjectsDisagree(const GameHarness& h) {
  const BoardModel& board = h.scene->Round()->Board();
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

// Why two rounds differ, or empty.
std::string RoundsDiffer(const Round& scene, const Round& bare) {
  if (scene.Frame() != bare.Frame())
    return "frame " + std::to_string(scene.Frame()) + " against " + std::to_string(bare.Frame());
  if (scene.Phase() != bare.Phase())
    return "phase " + std::string(ToString(scene.Phase())) + " against " +
           std::string(ToString(bare.Phase()));
  if (scene.Limit() != bare.Limit())
    return "limit " + std::to_string(scene.Limit()) + " against " + std::to_string(bare.Limit());
  if (scene.State().score != bare.State().score)
    return "score " + std::to_string(scene.State().score) + " against " + std::to_string(bare.State().score);
  if (!(scene.Board() == bare.Board())) return "the boards (cells or collected counts)";
  if (scene.ReviveTimes() != bare.ReviveTimes()) return "revive times";
  if (scene.Hint() != bare.Hint()) return "the hint";
  if (scene.Stars() != bare.Stars()) return "stars";
  return {};
}

// The board cell whose object is under the centre of cell idx as the scene's press finds it, or -1.
int CellUnderPointer(const GameHarness& h, int idx) {
  auto* camera = Brixel::Engine::Camera::Main(*h.world);
  const auto p = h.scene->tilePositions[static_cast<size_t>(idx)];
  const auto screen = camera->WorldToScreenPoint({p.x, p.y, 0});
  const auto world = camera->ScreenToWorldPoint(screen);
  auto* hit = Brixel::Engine::Physics2D::OverlapPoint(*h.world, {world.x, world.y});
  if (!hit || hit->gameObject->tag != Brixel::Game::Common::TileTemplates::kTappableTag) return -1;
  return h.scene->IndexOf(hit->gameObject);
}

// The bot of a play: when it taps next, and where. Mostly groups and boosters, some lone blocks and any cell
// at all (chains, stones, gaps); mostly quick taps into the falls, sometimes a pause, now and then long
// enough for a hint.
class Tapper {
 public:
  explicit Tapper(uint64_t seed) : _random(seed) {}

  int Gap() {
    const int roll = Draw(100);
    if (roll < 55) return 2 + Draw(10);
    if (roll < 90) return 12 + Draw(40);
    if (roll < 97) return 60 + Draw(60);
    return 5 * 60 + 20 + Draw(30);
  }

  int Cell(const BoardModel& board) {
    const int cells = static_cast<int>(board.cells.size());
    const int roll = Draw(100);
    if (roll < 80) {
      std::vector<int> playable;
      for (int i = 0; i < cells; ++i) {
        const Tile tile = board.at(i).tile;
        if (board.at(i).HasUnhittableBlocker()) continue;
        if (tile.IsBooster() || (tile.IsColorBlock() && !board.GetMatches(i).empty())) playable.push_back(i);
      }
      if (!playable.empty()) return playable[static_cast<size_t>(Draw(static_cast<int>(playable.size())))];
    }
    return Draw(cells);
  }

  // Out of the limit: a continue, or the play ends there.
  bool Continues() { return Draw(100) < 50; }

 private:
  int Draw(int n) { return static_cast<int>(_random() % static_cast<uint64_t>(n)); }
  std::mt19937_64 _random;
};

// One play of a level by the scene and by a bare round, frame by frame.
class SideBySide {
 public:
  SideBySide(const std::string& levelJson, int id, const std::string& configuration,
             const Brixel::Game::Common::Level& level, const Brixel::Game::Common::GameConfiguration& config,
             uint64_t seed)
      : h(levelJson, id, configuration, 0, seed), bare(level, config, Brixel::Engine::Random(seed)) {
    // The harness's first frame drew the board, started play and ran the frame.
    bare.Start();
    bare.AdvanceFrames(1);
  }

  const Round& Scene() const { return *h.scene->Round(); }

  // One frame, with a press on cell idx when idx >= 0.
  void Step(int idx) {
    const bool popupsBefore = h.scene->HasOpenPopups();
    int pressed = -1;
    if (idx >= 0) {
      pressed = CellUnderPointer(h, idx);
      const auto screen = h.ScreenPointOf(idx % h.Width(), idx / h.Width());
      h.backend.PushTap(screen.x, screen.y);
    }
    h.world->Step();
    if (idx >= 0) {
      bare.Press();
      // A press during the award skips to its result; in play, a press on a cell's object taps it unless a
      // control took it (the overlay of a popup fading out).
      const bool takenByUi = h.world->GetInput().PressTakenByUi();
      lastPress = "; the press met cell " + std::to_string(pressed) + (popupsBefore ? ", a popup" : "") +
                  (takenByUi ? ", a control" : "") + ", the round " + std::string(ToString(bare.Phase())) +
                  " with limit " + std::to_string(bare.Limit()) +
                  (bare.ApplyingPenalty() ? " in a penalty" : "");
      if (!popupsBefore && bare.Awarding())
        bare.SkipAward();
      else if (!popupsBefore && !takenByUi && pressed >= 0)
        bare.Tap(pressed);
    }
    // The idle clock stands still while a popup (the regeneration's) covers the board all frame long.
    bare.AdvanceFrames(1, !(popupsBefore && h.scene->HasOpenPopups()));
  }

  // Out of the limit with the popup shown: both play on.
  void Continue() {
    while (h.scene->HasOpenPopups()) {
      h.scene->CloseCurrentPopup();
      Step(-1);
    }
    h.scene->Continue();
    bare.Continue();
  }

  GameHarness h;
  Round bare;
  // What the last press met, for a failure's message.
  std::string lastPress;
};

class GameModelScene : public ::testing::TestWithParam<int> {};

TEST_P(GameModelScene, ShippedLevelPlaysTheSameInTheSceneAndInABareRound) {
  const std::string configuration = *Brixel::Engine::Resources::LoadText("game_configuration");
  const auto config =
      Brixel::Core::FileUtils::LoadJsonFile<Brixel::Game::Common::GameConfiguration>("game_configuration");
  const int id = GetParam();
  const std::string resource = "Levels/" + std::to_string(id);
  const std::string levelJson = *Brixel::Engine::Resources::LoadText(resource);
  const auto level = Brixel::Core::FileUtils::LoadJsonFile<Brixel::Game::Common::Level>(resource);
  // Enough taps to reach the limit with some lone blocks on the way; a time level's taps come faster.
  const int tapsPerPlay = level.limitType == Brixel::Game::Common::LimitType::Time ? 40 : level.limit + 8;
  constexpr int kMaxFrames = 60 * 90;
  for (uint64_t seed = 1; seed <= kSeedsPerLevel; ++seed) {
    SideBySide play(levelJson, id, configuration, level, config, seed);
    const std::string where = resource + " seed " + std::to_string(seed);
    ASSERT_EQ(RoundsDiffer(play.Scene(), play.bare), "") << where << ": at the start";
    Tapper tapper(seed);
    int taps = 0, gap = tapper.Gap();
    for (int frame = 0; frame < kMaxFrames; ++frame) {
      const Round& bare = play.bare;
      if (bare.Phase() == RoundPhase::OutOfLimit && bare.Settled() &&
          play.h.scene->PendingPopupRoutines() == 0) {
        if (taps >= tapsPerPlay || !tapper.Continues()) break;
        play.Continue();
      }
      const bool decided = bare.Phase() == RoundPhase::Won || bare.Phase() == RoundPhase::GivenUp;
      if (decided && bare.Settled() && play.h.scene->PendingPopupRoutines() == 0) break;
      // No tap while a popup shows: its buttons would take it (a watched ad's continue).
      const bool tapNow = taps < tapsPerPlay && --gap <= 0 && !play.h.scene->HasOpenPopups();
      const int idx = tapNow ? tapper.Cell(bare.Board()) : -1;
      play.Step(idx);
      if (tapNow) {
        ++taps;
        gap = tapper.Gap();
        ASSERT_EQ(RoundsDiffer(play.Scene(), play.bare), "")
            << where << ": after tap " << taps << " on cell " << idx << " at frame " << bare.Frame()
            << play.lastPress;
        ASSERT_EQ(ObjectsDisagree(play.h), "") << where << ": the objects after tap " << taps;
      }
      // The play ends once its taps are spent and the board rests (a time level's clock may still run).
      if (taps >= tapsPerPlay && bare.Settled() && play.h.scene->PendingPopupRoutines() == 0 &&
          bare.Phase() != RoundPhase::OutOfLimit)
        break;
    }
    ASSERT_EQ(RoundsDiffer(play.Scene(), play.bare), "") << where << ": at the end";
    const std::string disagreement = ObjectsDisagree(play.h);
    ASSERT_EQ(disagreement, "") << where << ": the objects at the end";
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, GameModelScene, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace BrixelTest
