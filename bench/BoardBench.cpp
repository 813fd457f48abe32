// Benchmarks of the board model against a bare kernel: a tap with its gravity and refill on a 9 x 9 board.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/Random.h"
#include "board/BoardModel.h"

namespace {

using Brixel::Game::Common::BlockTile;
using Brixel::Game::Common::BlockType;
using Brixel::Game::Common::BoardModel;
using Brixel::Game::Common::ColorBlockType;

constexpr int kSize = 9;
constexpr int kColors = 5;
constexpr uint8_t kGap = 0xFF;

// The floor: flood fill, removal, gravity and refill on a plain byte grid, with none of the rules.
struct Kernel {
  std::array<uint8_t, kSize * kSize> cells{};
  Brixel::Engine::Random random{1};

  Kernel() {
    for (auto& c : cells) c = static_cast<uint8_t>(random.Range(0, kColors));
  }

  int Tap(int idx) {
    const uint8_t color = cells[static_cast<size_t>(idx)];
    std::array<int, kSize * kSize> stack{};
    int top = 0, removed = 0;
    stack[static_cast<size_t>(top++)] = idx;
    cells[static_cast<size_t>(idx)] = kGap;
    while (top > 0) {
      const int i = stack[static_cast<size_t>(--top)];
      ++removed;
      const int x = i % kSize, y = i / kSize;
      const int next[4][2] = {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[0] >= kSize || n[1] < 0 || n[1] >= kSize) continue;
        const int j = n[0] + n[1] * kSize;
        if (cells[static_cast<size_t>(j)] != color) continue;
        cells[static_cast<size_t>(j)] = kGap;
        stack[static_cast<size_t>(top++)] = j;
      }
    }
    for (int x = 0; x < kSize; ++x) {
      int write = kSize - 1;
      for (int y = kSize - 1; y >= 0; --y)
        if (uint8_t c = cells[static_cast<size_t>(x + y * kSize)]; c != kGap)
          cells[static_cast<size_t>(x + (write--) * kSize)] = c;
      for (; write >= 0; --write)
        cells[static_cast<size_t>(x + write * kSize)] = static_cast<uint8_t>(random.Range(0, kColors));
    }
    return removed;
  }
};

// The first cell, row by row, with a neighbour of its colour to the right or below.
template <typename SameColor>
int FirstPair(SameColor same) {
  for (int i = 0; i < kSize * kSize; ++i) {
    const int x = i % kSize, y = i / kSize;
    if ((x + 1 < kSize && same(i, i + 1)) || (y + 1 < kSize && same(i, i + kSize))) return i;
  }
  return 0;
}

void BM_KernelTap9x9(benchmark::State& state) {
  Kernel kernel;
  for (auto _ : state) {
    const int idx = FirstPair([&](int a, int b) {
      return kernel.cells[static_cast<size_t>(a)] == kernel.cells[static_cast<size_t>(b)];
    });
    benchmark::DoNotOptimize(kernel.Tap(idx));
  }
}
BENCHMARK(BM_KernelTap9x9);

// A full 9 x 9 board of random blocks in five colours, with moves that never run out.
BoardModel Board9x9(Brixel::Engine::Random& random) {
  Brixel::Game::Common::Level level;
  level.id = 9;
  level.width = kSize;
  level.height = kSize;
  for (int i = 0; i < kSize * kSize; ++i)
    level.tiles.push_back(std::make_unique<BlockTile>(BlockType::RandomBlock));
  level.limit = 1000000;
  for (int c = 0; c < kColors; ++c) level.availableColors.push_back(static_cast<ColorBlockType>(c));
  for (const auto& entry : Brixel::Game::Common::kBoosterTypeNames)
    level.availableBoosters[entry.value] = true;
  Brixel::Game::Common::GameConfiguration config;
  config.defaultTileScore = 10;
  // Boosters out of reach, as in the kernel: every tap is a plain group.
  for (auto& [type, needed] : config.boosterNeededMatches) needed = 1000;
  return BoardModel(level, config, random);
}

void BM_BoardTap9x9(benchmark::State& state) {
  Brixel::Engine::Random random(1);
  BoardModel board = Board9x9(random);
  for (auto _ : state) {
    const int idx = FirstPair([&](int a, int b) { return board.at(a).tile == board.at(b).tile; });
    benchmark::DoNotOptimize(board.Tap(idx, random).score);
    benchmark::DoNotOptimize(board.Settle(random).size());
  }
}
BENCHMARK(BM_BoardTap9x9);

// The group search on the largest board, 50 x 50 in one colour: linear in the group's 2,500 cells.
void BM_GroupSearch50x50(benchmark::State& state) {
  Brixel::Engine::Random random(1);
  Brixel::Game::Common::Level level;
  level.id = 1;
  level.width = 50;
  level.height = 50;
  for (int i = 0; i < 50 * 50; ++i) level.tiles.push_back(std::make_unique<BlockTile>(BlockType::Block2));
  level.limit = 1;
  level.availableColors.push_back(ColorBlockType::ColorBlock2);
  for (const auto& entry : Brixel::Game::Common::kBoosterTypeNames)
    level.availableBoosters[entry.value] = true;
  const BoardModel board(level, Brixel::Game::Common::GameConfiguration{}, random);
  for (auto _ : state) benchmark::DoNotOptimize(board.GetMatches(1275).size());
}
BENCHMARK(BM_GroupSearch50x50);

}  // namespace
