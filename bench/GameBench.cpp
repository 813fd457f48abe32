// Benchmarks of the board: the frame of a tap (the round's turn and its presentation), a tap until the board
// settles, one frame, and one block's break burst.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game/GameHarness.h"
#include "game/TileTemplates.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"
#include "platform/render/ParticleSystem.h"

namespace {

using BrixelTest::GameHarness;
using BrixelTest::LevelLayout;

// A full 9 x 9 board of random blocks in five colours.
LevelLayout Board9x9() {
  LevelLayout entry;
  entry.id = 9;
  entry.rows.assign(9, "R R R R R R R R R");
  entry.colors = R"("ColorBlock1", "ColorBlock2", "ColorBlock3", "ColorBlock4", "ColorBlock5")";
  entry.limit = 1000000;
  return entry;
}

// The first cell (scanning from the centre row) whose group can be destroyed, or -1.
int FirstGroup(GameHarness& game) {
  const auto& board = game.scene->Round()->Board();
  for (int y = 4; y < 9 + 4; ++y)
    for (int x = 0; x < 9; ++x)
      if (!board.GetMatches(board.Index(x, y % 9)).empty()) return board.Index(x, y % 9);
  return -1;
}

// A settled board (the last tap's falls, effects and texts are over) and a cell to tap; a board that the
// boosters left by large groups have filled up is drawn anew.
int PrepareTap(GameHarness& game) {
  game.world->Advance(1.5);
  if (const int cell = FirstGroup(game); cell >= 0) return cell;
  game.world->Tweens().CancelAll();
  game.scene->ResetLevelData(false);
  game.world->Step();
  return FirstGroup(game);
}

// The preparation between taps is left out by timing each tap with the steady clock: pausing the benchmark's
// own timer reads the thread's CPU clock, which costs several times the tap being measured.
template <typename Tap>
void TimeTaps(benchmark::State& state, Tap tap) {
  Brixel::Engine::LogCapture quiet;
  GameHarness game(Board9x9());
  for (auto _ : state) {
    const int cell = PrepareTap(game);
    const auto point = game.ScreenPointOf(cell % 9, cell / 9);
    game.backend.PushTap(point.x, point.y);
    const auto start = std::chrono::steady_clock::now();
    tap(game);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// The press frame: the round's turn, the group's objects broken, their effects and score text.
void BM_Tap9x9(benchmark::State& state) {
  TimeTaps(state, [](GameHarness& game) { game.world->Step(); });
}
BENCHMARK(BM_Tap9x9)->UseManualTime();

void BM_TapSettle9x9(benchmark::State& state) {
  TimeTaps(state, [](GameHarness& game) {
    game.world->Step();
    while (game.scene->PendingGravityRoutines() > 0) game.world->Step();
  });
}
BENCHMARK(BM_TapSettle9x9)->UseManualTime();

void BM_GameFrame9x9(benchmark::State& state) {
  Brixel::Engine::LogCapture quiet;
  GameHarness game(Board9x9());
  game.world->Advance(2.0);  // settled: nothing falls, nothing waits
  for (auto _ : state) game.world->Step();
}
BENCHMARK(BM_GameFrame9x9);

// The burst a destroyed colour block plays, as the tap plays it; cleared again so the list stays short.
void BM_ParticleBurst(benchmark::State& state) {
  Brixel::Engine::LogCapture quiet;
  GameHarness game(Board9x9());
  Brixel::Engine::GameObject* effect =
      game.world->Instantiate(Brixel::Game::Common::TileTemplates::EffectPath("Block1Particles"));
  auto* system = effect->GetComponent<Brixel::Engine::ParticleSystem>();
  for (auto _ : state) {
    Brixel::Engine::PlayAll(effect);
    benchmark::DoNotOptimize(system->Particles().Values(Brixel::Engine::ParticleList::kX));
    system->Stop();
  }
  state.SetItemsProcessed(state.iterations() * system->burstCount);
}
BENCHMARK(BM_ParticleBurst);

}  // namespace

BENCHMARK_MAIN();
