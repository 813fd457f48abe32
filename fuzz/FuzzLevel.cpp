// Fuzz target: a level file's text through the level reader the game uses (FileUtils::ParseJsonText<Level>).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "board/Level.h"
#include "progress/FileUtils.h"

using namespace Brixel::Game::Common;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    Level level = Brixel::Core::FileUtils::ParseJsonText<Level>(text, "Levels/1");
    // What the reader lets through is what the board setup relies on without checking.
    BrixelFuzz::Check(level.FindProblems().empty(), "a level with problems was read");
    BrixelFuzz::Check(level.width >= 1 && level.width <= kMaxBoardSide && level.height >= 1 &&
                          level.height <= kMaxBoardSide,
                      "a board out of bounds was read");
    BrixelFuzz::Check(level.tiles.size() == static_cast<size_t>(level.width) * level.height,
                      "a level whose tiles do not fill the board was read");
    BrixelFuzz::Check(level.limit >= 1 && level.limit <= kMaxLimit, "a limit out of bounds was read");
    for (const auto& tile : level.tiles) BrixelFuzz::Check(tile != nullptr, "an empty cell entry was read");
    const Level copy = level;
    BrixelFuzz::Check(copy.tiles.size() == level.tiles.size() && copy.goals.size() == level.goals.size(),
                      "a copy differs");
  } catch (const Brixel::Core::DataFileError& e) {
    BrixelFuzz::CheckMessage(e.what());
  }
  return 0;
}
