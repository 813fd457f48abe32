// Benchmarks of the game scene as a player meets it, driven through the input queue and the world's frames
// only: a tap, a settled frame with every sprite drawn, the busiest frame of the campaign, and one block's
// break burst.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/GameHarness.h"
#include "game/TileTemplates.h"
#include "platform/engine/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/resources/Resources.h"

namespace {

using BrixelTest::GameHarness;
using BrixelTest::LevelLayout;

constexpr int kScreenWidth = 540, kScreenHeight = 960;

// A full board of random blocks in five colours.
LevelLayout RandomBoard(int size) {
  LevelLayout entry;
  entry.id = 9;
  std::string row = "R";
  for (int x = 1; x < size; ++x) row += " R";
  entry.rows.assign(static_cast<size_t>(size), row);
  entry.colors = R"("ColorBlock1", "ColorBlock2", "ColorBlock3", "ColorBlock4", "ColorBlock5")";
  entry.limit = 1000000;
  return entry;
}

// The scene as the game runs it: sprites, particles and interface all drawn.
std::unique_ptr<GameHarness> RenderedGame(const std::string& levelJson, int levelId,
                                          std::string configuration) {
  return std::make_unique<GameHarness>(levelJson, levelId, std::move(configuration), 0, 11, false, false,
                                       kScreenWidth, kScreenHeight, true);
}

std::unique_ptr<GameHarness> RenderedBoard(int size) {
  const LevelLayout layout = RandomBoard(size);
  return RenderedGame(BrixelTest::LevelJson(layout), layout.id, BrixelTest::kBoardConfiguration);
}

// A cell of a group of two or more same-coloured blocks, found on what the board shows, or none.
std::optional<std::pair<int, int>> FirstGroup(const GameHarness& game, int size) {
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::string kind = game.Kind(x, y);
      if (kind.rfind("Block", 0) != 0) continue;
      if ((x + 1 < size && game.Kind(x + 1, y) == kind) || (y + 1 < size && game.Kind(x, y + 1) == kind))
        return std::pair{x, y};
    }
  return std::nullopt;
}

// A tap on a group: its press frame and its release frame, which destroys the group and starts the falls.
// The tap's own falls, effects and texts are over (untimed) before the next; a board that the boosters of
// large groups have filled is made anew.
void BM_Tap9x9(benchmark::State& state) {
  Brixel::Engine::LogCapture quiet;
  auto game = RenderedBoard(9);
  for (auto _ : state) {
    game->Advance(1.5);
    auto cell = FirstGroup(*game, 9);
    if (!cell) {
      game.reset();
      game = RenderedBoard(9);
      cell = FirstGroup(*game, 9);
    }
    const auto point = game->ScreenPointOf(cell->first, cell->second);
    // Pausing the benchmark's timer reads the thread's CPU clock, which costs more than the tap itself.
    const auto start = std::chrono::steady_clock::now();
    game->TapScreen(point.x, point.y);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_Tap9x9)->UseManualTime();

// A settled frame of a full board: nothing falls, nothing waits, every sprite is drawn.
void BM_GameFrame9x9(benchmark::State& state) {
  Brixel::Engine::LogCapture quiet;
  auto game = RenderedBoard(9);
  game->Advance(2.0);
  for (auto _ : state) game->world->Step();
  state.counters["draws"] = static_cast<double>(game->backend.LastDrawList().Commands().size());
}
BENCHMARK(BM_GameFrame9x9);

// The largest board of the shipped campaign (the first of the largest) with two colour bombs side by side
// in its middle row, on two plain cells: tapping one sets off the widest combination a player can make there.
struct BusyLevel {
  std::string json;
  int id = 0;
  int x = 0, y = 0;
};

BusyLevel LargestShippedBoardWithTwoColourBombs() {
  BusyLevel busy;
  nlohmann::json largest;
  for (int id = 1;; ++id) {
    const auto text = Brixel::Engine::Resources::LoadText("Levels/" + std::to_string(id));
    if (!text) break;
    auto level = nlohmann::json::parse(*text);
    if (largest.is_null() || level["width"].get<int>() * level["height"].get<int>() >
                                 largest["width"].get<int>() * largest["height"].get<int>()) {
      largest = std::move(level);
      busy.id = id;
    }
  }
  const int width = largest["width"].get<int>(), height = largest["height"].get<int>();
  auto& tiles = largest["tiles"];
  const auto plain = [&](int x, int y) {
    const auto& tile = tiles[static_cast<size_t>(x + y * width)];
    return tile["type"] == "RandomBlock" && tile["blockerType"] == "None";
  };
  busy.y = height / 2;
  for (int x = width / 2; x + 1 < width; ++x)
    if (plain(x, busy.y) && plain(x + 1, busy.y)) {
      busy.x = x;
      break;
    }
  for (int x : {busy.x, busy.x + 1})
    tiles[static_cast<size_t>(x + busy.y * width)] = {
        {"$type", "Brixel.Game.Common.BoosterTile"}, {"blockerType", "None"}, {"type", "ColorBomb"}};
  busy.json = largest.dump();
  return busy;
}

// The busiest frame of the campaign: the frame after the colour bombs' tap that draws the most (the blocks
// falling into the emptied board, with the bursts of the broken ones), played on the shipped configuration.
// Each iteration starts the level afresh (a few milliseconds, untimed) and times that one frame, so the
// iterations are fixed.
void BM_BusyFrame(benchmark::State& state) {
  Brixel::Engine::LogCapture quiet;
  const BusyLevel busy = LargestShippedBoardWithTwoColourBombs();
  const std::string configuration = Brixel::Engine::Resources::LoadText("game_configuration").value();
  const auto tapBombs = [&] {
    auto game = RenderedGame(busy.json, busy.id, configuration);
    const auto point = game->ScreenPointOf(busy.x, busy.y);
    game->TapScreen(point.x, point.y);
    return game;
  };
  // Which frame that is: counted in draw commands, so it is the same frame on every machine.
  int busiest = 0;
  size_t mostDraws = 0;
  {
    auto game = tapBombs();
    for (int frame = 0; frame < 180; ++frame) {
      game->world->Step();
      if (const size_t draws = game->backend.LastDrawList().Commands().size(); draws > mostDraws) {
        mostDraws = draws;
        busiest = frame;
      }
    }
  }
  for (auto _ : state) {
    auto game = tapBombs();
    for (int frame = 0; frame < busiest; ++frame) game->world->Step();
    const auto start = std::chrono::steady_clock::now();
    game->world->Step();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["frame"] = busiest + 1;
  state.counters["draws"] = static_cast<double>(mostDraws);
}
BENCHMARK(BM_BusyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// The burst a destroyed colour block plays, as the tap plays it; cleared again so the list stays short.
void BM_ParticleBurst(benchmark::State& state) {
  Brixel::Engine::LogCapture quiet;
  GameHarness game(RandomBoard(9));
  Brixel::Engine::GameObject* effect =
      game.world->Instantiate(Brixel::Game::Common::TileTemplates::EffectPath("Block1Particles"));
  auto* system = effect->GetComponent<Brixel::Engine::ParticleSystem>();
  for (auto _ : state) {
    Brixel::Engine::PlayAll(effect);
    benchmark::DoNotOptimize(system->Particles().data());
    system->Stop();
  }
  state.SetItemsProcessed(state.iterations() * system->burstCount);
}
BENCHMARK(BM_ParticleBurst);

}  // namespace

BENCHMARK_MAIN();
