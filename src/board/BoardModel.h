// The rules of one level as a plain value: cells, the tap turn, boosters, gravity and refill, limit and
// goals. Every operation says what happened as data, so that a scene can animate it and a bot can ignore it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/Random.h"
#include "board/GameConfiguration.h"
#include "board/GameState.h"
#include "board/Level.h"
#include "board/TileKinds.h"
#include "board/TileTypes.h"

namespace Brixel::Game::Common {

// What stands in a cell: nothing (the cell waits for refill), a block of a kind, or a booster of a kind.
struct Tile {
  enum class Class : uint8_t { None, Block, Booster };
  Class cls = Class::None;
  uint8_t type = 0;

  static constexpr Tile None() { return {}; }
  static constexpr Tile Of(BlockType t) { return {Class::Block, static_cast<uint8_t>(t)}; }
  static constexpr Tile Of(BoosterType t) { return {Class::Booster, static_cast<uint8_t>(t)}; }

  constexpr bool IsNone() const { return cls == Class::None; }
  constexpr bool IsBlock() const { return cls == Class::Block; }
  constexpr bool IsBooster() const { return cls == Class::Booster; }
  constexpr bool IsBlock(BlockType t) const { return IsBlock() && block() == t; }
  // Only meaningful for the matching class.
  constexpr BlockType block() const { return static_cast<BlockType>(type); }
  constexpr BoosterType booster() const { return static_cast<BoosterType>(type); }

  constexpr bool IsColorBlock() const { return IsBlock() && IsColorType(block()); }
  constexpr bool IsEmptyMarker() const { return IsBlock(BlockType::Empty); }
  constexpr bool IsGravityLocked() const { return IsBlock() && IsGravityLockedType(block()); }
  constexpr bool IsDestroyableByConnected() const {
    return IsBlock() && IsDestroyableByConnectedType(block());
  }
  constexpr bool IsCollectable() const { return IsBlock() && IsCollectableType(block()); }
  constexpr bool IsShockLocked() const { return IsBlock() && IsShockLockedType(block()); }
  constexpr bool IsTappable() const { return IsBooster() || (IsBlock() && IsTappableType(block())); }
  constexpr bool IsCrackable() const { return IsBlock() && IsCrackableType(block()); }

  friend constexpr bool operator==(const Tile&, const Tile&) = default;
};

// One board cell: its tile, the hits a crackable tile has taken, and the overlays on the cell, innermost
// first (a double ice keeps a single ice under it, which shows once the double layer breaks).
struct Cell {
  static constexpr int kMaxOverlays = 3;
  Tile tile;
  uint8_t damage = 0;
  uint8_t layers = 0;
  std::array<BlockerType, kMaxOverlays> overlays{};

  bool HasBlocker() const { return layers > 0; }
  BlockerType Outermost() const { return layers ? overlays[layers - 1u] : BlockerType::None; }
  bool HasGravityLockedBlocker() const {
    for (int i = 0; i < layers; ++i)
      if (IsChainedBlocker(overlays[static_cast<size_t>(i)])) return true;
    return false;
  }
  // A chain on the cell: a press on it does nothing.
  bool HasUnhittableBlocker() const { return HasGravityLockedBlocker(); }
  // Falls and refills stop at this cell.
  bool Locked() const { return tile.IsGravityLocked() || HasGravityLockedBlocker(); }

  friend bool operator==(const Cell& a, const Cell& b) {
    if (a.tile != b.tile || a.damage != b.damage || a.layers != b.layers) return false;
    for (int i = 0; i < a.layers; ++i)
      if (a.overlays[static_cast<size_t>(i)] != b.overlays[static_cast<size_t>(i)]) return false;
    return true;
  }
};

// One thing that happened to the board, in the order it happened.
struct BoardEvent {
  enum class Type : uint8_t {
    OverlayBroken,    // cell: the outermost overlay `overlay` broke (an IceX2 uncovers the ice under it)
    TileHit,          // cell: `tile` took a hit; `destroyed` when it left the board, else it cracked
    BoosterResolved,  // cell: booster `tile` went off with `combo` (its effects and sound)
    Fell,             // `from` to cell: a tile fell
    Spawned,          // cell: a new `tile` dropped in from `stack` cell heights above the column's top
    Collected,        // cell: collectable `tile` reached the bottom and left the board
  };
  enum class Combo : uint8_t { None, Matching, NonMatching };

  Type type = Type::TileHit;
  int cell = -1;
  int from = -1;
  Tile tile;
  BlockerType overlay = BlockerType::None;
  bool destroyed = false;
  Combo combo = Combo::None;
  int stack = 0;
  int score = 0;

  friend bool operator==(const BoardEvent&, const BoardEvent&) = default;
};

using BoardEvents = std::vector<BoardEvent>;

// The outcome of a tap's turn (a group or a booster), before gravity.
struct TurnResult {
  enum class Kind : uint8_t { Ignored, NoMatch, Group, Booster };
  Kind kind = Kind::Ignored;
  // Cells of the group, in the order they were found; the cells a detonation recorded, in its order.
  std::vector<int> cells;
  BoardEvents events;
  int score = 0;
  // The booster a large group left in the tapped cell.
  std::optional<BoosterType> boosterCreated;
};

// The cells one booster hits, and the combo that widened them.
struct BoosterArea {
  std::vector<int> cells;
  BoardEvent::Combo combo = BoardEvent::Combo::None;
};

class BoardModel {
 public:
  // What does not change while the level is played.
  struct Rules {
    Level level;
    GameConfiguration config;
    // Score of one hit by kind, and of one broken layer by BlockerType value.
    std::array<int, kBlockKinds.size()> blockScores{};
    std::array<int, kBoosterTypeNames.size()> boosterScores{};
    std::array<int, 7> blockerScores{};
    // Collectables the goals ask for, by kind.
    std::map<BlockType, int> neededCollectables;
    // The booster kinds by the group size they need, smallest first; kinds that need the same size share a
    // tier, in the configuration's order.
    struct BoosterTier {
      int needed;
      std::vector<BoosterType> kinds;
    };
    std::vector<BoosterTier> boosterTiers;
  };

  // What each booster kind is to the rules: one row per kind, read by every booster rule.
  struct BoosterKind {
    BoosterType type;
    // The cells a booster of the kind in cell (x, y) hits, against the board as it is.
    BoosterArea (BoardModel::*resolve)(int x, int y, BoosterType type, Engine::Random& random) const;
    // A line bomb clears its row or its column; line bombs side by side widen each other.
    enum class Line : uint8_t { None, Row, Column };
    Line line;
    // The blocks it takes break their special neighbours, as a matched group's members do.
    bool hitsNeighbours;
  };
  // Indexed by the BoosterType value.
  static const std::array<BoosterKind, kBoosterTypeNames.size()> kBoosterKinds;
  // The row of a kind; throws std::out_of_range for a value without one.
  static const BoosterKind& KindOf(BoosterType type);

  // ---- The state (public: a value that tools read and compare) ----
  int width = 0;
  int height = 0;
  std::vector<Cell> cells;
  GameState gameState;
  // Leftover moves are being cashed in: boosters inside an area are destroyed like any tile, without
  // going off.
  bool awardingBoosters = false;
  // Collectables put on the board so far (from the file and from refills), by kind a goal asks for.
  std::map<BlockType, int> generatedCollectables;

  BoardModel() = default;
  // The board of a level as its file sets it up; RandomBlock cells draw their colours, row by row. Throws
  // std::invalid_argument when the level breaks a rule of the level format.
  BoardModel(const Level& level, const GameConfiguration& config, Engine::Random& random);

  const Rules& rules() const { return *_rules; }
  const Level& level() const { return _rules->level; }
  int Index(int x, int y) const { return x + y * width; }
  bool IsValidTileEntity(TileDef tile) const {
    return tile.X >= 0 && tile.X < width && tile.Y >= 0 && tile.Y < height;
  }
  const Cell& at(int idx) const { return cells[static_cast<size_t>(idx)]; }
  bool HasBlocker(int idx) const { return InRange(idx) && at(idx).HasBlocker(); }
  bool HasGravityLockedBlocker(int idx) const { return InRange(idx) && at(idx).HasGravityLockedBlocker(); }

  // ---- The turn ----
  // A press on cell idx: nothing for a cell that is not tappable or is chained; a booster goes off, a
  // block's group is destroyed (or, alone, matches nothing). Scores and leaves a booster; the move, the
  // limit and gravity are the round's.
  TurnResult Tap(int idx, Engine::Random& random);
  // The group of the block in cell idx: the block first, then depth first (above, below, left, right);
  // empty for a lone block. Linear in the group's size.
  std::vector<int> GetMatches(int idx) const;
  TurnResult DestroyBlock(int idx, Engine::Random& random);
  int DestroyConnectedBlocks(int idx, BoardEvents& events);
  int DestroyBlocker(int idx, bool& shouldDestroyBlock, BoardEvents& events);
  int DestroyTileEntity(int idx, BoardEvents& events);
  // Adds a turn's score; a level played long enough stops at the largest score instead of wrapping round.
  void UpdateScore(int score) {
    const long long total = static_cast<long long>(gameState.score) + score;
    gameState.score = static_cast<int>(
        std::clamp<long long>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }

  // ---- Boosters ----
  // The booster a destroyed group of numMatchedBlocks leaves in the (empty) cell idx, or none.
  std::optional<BoosterType> CreateBooster(int numMatchedBlocks, int idx, Engine::Random& random);
  // A booster of a kind in cell idx; a line bomb outside booster mode keeps its direction with chance 0.55.
  // Returns the kind placed. Throws std::out_of_range for a cell off the board.
  BoosterType CreateBooster(BoosterType type, int idx, bool boosterMode, Engine::Random& random);
  // Puts a booster into cell idx, overwriting the cell's tile.
  void PlaceBooster(BoosterType type, int idx);
  // The cells the booster in cell idx hits, against the board as it is.
  BoosterArea Resolve(int idx, Engine::Random& random) const;
  // The chain reaction of the booster in cell idx, against the board of the tap (nothing changes): the
  // ordered record of cells to destroy (each with the kind of the booster that recorded it first), the
  // boosters that went off, and a BoosterResolved event per booster.
  struct BoosterChain {
    std::vector<std::pair<int, BoosterType>> cells;
    std::vector<int> usedBoosters;
    BoardEvents events;
  };
  BoosterChain ChainReaction(int idx, Engine::Random& random) const;
  TurnResult DestroyBooster(int idx, Engine::Random& random);

  // ---- Gravity and refill ----
  // One pass: falls past locks and through Empty markers, then new blocks into what stays empty.
  BoardEvents ApplyGravity(Engine::Random& random);
  // A new block's tile for a refill: a collectable a goal still needs (with the level's chance), else a
  // colour of the palette.
  Tile CreateNewBlock(Engine::Random& random);
  // Collectables resting on the bottom of their columns leave the board and count.
  BoardEvents CheckForCollectables();
  // Gravity, then collection, until nothing is collected any more: what a turn's falls end in.
  BoardEvents Settle(Engine::Random& random);

  // ---- Leftover moves, hints and regeneration ----
  // A cell for an awarded booster: cells drawn at random until one holds nothing or a colour block. Null
  // when no cell does (a board of special blocks and boosters), without drawing.
  std::optional<int> PickAwardCell(Engine::Random& random) const;
  // One playable group found from random cells (at most kHintAttempts examined): a colour group of two or
  // more with at least one block free of overlays. Empty when the search found none.
  static constexpr int kHintAttempts = 99;
  std::vector<int> FindHint(Engine::Random& random) const;
  // Every colour block replaced by a new block, column by column from the top; overlays, special blocks
  // and boosters stay. One Spawned event per replaced cell.
  BoardEvents RegenerateBlocks(Engine::Random& random);

  // ---- Goals ----
  bool AllGoalsComplete() const;

  // Everything a player can see and the level's progress, cell by cell.
  friend bool operator==(const BoardModel& a, const BoardModel& b) {
    return a.width == b.width && a.height == b.height && a.cells == b.cells &&
           a.gameState.score == b.gameState.score &&
           a.gameState.collectedBlocks == b.gameState.collectedBlocks &&
           a.gameState.collectedBlockers == b.gameState.collectedBlockers &&
           a.awardingBoosters == b.awardingBoosters && a.generatedCollectables == b.generatedCollectables;
  }

 private:
  bool InRange(int idx) const { return idx >= 0 && idx < static_cast<int>(cells.size()); }
  Cell& cell(int idx) { return cells[static_cast<size_t>(idx)]; }
  Tile TileAt(int x, int y) const { return IsValidTileEntity({x, y}) ? at(Index(x, y)).tile : Tile::None(); }
  int ScoreOf(Tile tile) const;
  // The resolvers of the booster rows.
  BoosterArea ResolveBomb(int x, int y, BoosterType type, Engine::Random& random) const;
  BoosterArea ResolveDynamite(int x, int y, BoosterType type, Engine::Random& random) const;
  BoosterArea ResolveColorBomb(int x, int y, BoosterType type, Engine::Random& random) const;
  // One booster of a chain and the boosters its area reaches, with the record's cells marked.
  void ChainStep(int idx, BoosterChain& chain, std::vector<uint8_t>& recorded, Engine::Random& random) const;

  std::shared_ptr<const Rules> _rules;
};

}  // namespace Brixel::Game::Common
