// The board model's operations: setup, the turn, booster areas and the chain reaction, gravity, the end.
#include "board/BoardModel.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/ScratchBuffer.h"

namespace Brixel::Game::Common {

namespace {

// The four neighbours, in the order every neighbour loop visits them: above, below, left, right.
constexpr int kDx[4] = {0, 0, -1, 1};
constexpr int kDy[4] = {-1, 1, 0, 0};

// An awarded line bomb keeps the configured direction this often; a placed one always does.
constexpr float kConfiguredDirectionChance = 0.55f;

using Line = BoardModel::BoosterKind::Line;

// The line of a booster tile; None for anything else.
Line LineOf(Tile tile) {
  return tile.IsBooster() ? BoardModel::KindOf(tile.booster()).line : Line::None;
}

// The cells of a booster's area on a board, each once, in the order they were added.
class AreaBuilder {
 public:
  explicit AreaBuilder(const BoardModel& board) : _board(board), _seen(board.cells.size(), 0) {}
  void Add(int idx) {
    if (_seen[static_cast<size_t>(idx)]) return;
    _seen[static_cast<size_t>(idx)] = 1;
    area.cells.push_back(idx);
  }
  Tile TileAt(int x, int y) const {
    return _board.IsValidTileEntity({x, y}) ? _board.at(_board.Index(x, y)).tile : Tile::None();
  }
  // The cell (x, y) when it is on the board and holds a tile that can be hit.
  void AddTile(int x, int y) {
    const Tile t = TileAt(x, y);
    if (!t.IsNone() && !t.IsEmptyMarker()) Add(_board.Index(x, y));
  }
  // A line from (x, y) towards 0, then towards the far edge; each half stops after the first stone, which is
  // itself hit. Nothing when the line's fixed coordinate is off the board.
  void AddLine(int x, int y, bool horizontal) {
    if (horizontal ? (y < 0 || y >= _board.height) : (x < 0 || x >= _board.width)) return;
    const int start = horizontal ? x : y;
    const int end = horizontal ? _board.width : _board.height;
    auto visit = [&](int i) {
      const int cx = horizontal ? i : x, cy = horizontal ? y : i;
      AddTile(cx, cy);
      return !TileAt(cx, cy).IsShockLocked();
    };
    for (int i = start; i >= 0; --i)
      if (!visit(i)) break;
    for (int i = start; i < end; ++i)
      if (!visit(i)) break;
  }
  BoosterArea area;

 private:
  const BoardModel& _board;
  std::vector<uint8_t> _seen;
};

// A cell's overlays as a level file's set gives them, innermost first; a double ice keeps a single ice under
// it.
void AddOverlays(Cell& c, BlockerType set) {
  auto add = [&c](BlockerType type) { c.overlays[c.layers++] = type; };
  if (HasLayer(set, BlockerType::Ice)) add(BlockerType::Ice);
  if (HasLayer(set, BlockerType::IceX2)) {
    add(BlockerType::Ice);
    add(BlockerType::IceX2);
  }
  if (HasLayer(set, BlockerType::Chain)) add(BlockerType::Chain);
}

// What the level and configuration fix for the whole play: scores, collectables asked for, booster tiers.
std::shared_ptr<const BoardModel::Rules> MakeRules(const Level& level, const GameConfiguration& config) {
  auto rules = std::make_shared<BoardModel::Rules>();
  rules->level = level;
  rules->config = config;
  for (const auto& kind : kBlockKinds)
    rules->blockScores[static_cast<size_t>(kind.type)] = config.GetScore(kind.type);
  for (const auto& kind : BoardModel::kBoosterKinds)
    rules->boosterScores[static_cast<size_t>(kind.type)] = config.GetScore(kind.type);
  for (const auto& entry : kBlockerTypeNames)
    rules->blockerScores[static_cast<size_t>(entry.value)] = config.GetBlockerScore(entry.value);
  for (const auto& goal : level.goals)
    if (auto* collect = dynamic_cast<const CollectBlockGoal*>(goal.get());
        collect && IsCollectableType(collect->blockType))
      rules->neededCollectables[collect->blockType] = collect->amount;
  for (const auto& [type, neededMatches] : config.boosterNeededMatches) {
    // A plain copy: a structured binding cannot be captured by every compiler the game is built with.
    const int needed = neededMatches;
    auto& tiers = rules->boosterTiers;
    auto tier =
        std::find_if(tiers.begin(), tiers.end(), [needed](const auto& t) { return t.needed >= needed; });
    if (tier == tiers.end() || tier->needed != needed) tier = tiers.insert(tier, {needed, {}});
    tier->kinds.push_back(type);
  }
  return rules;
}

void Record(const BoardModel& board, BoardEvents& events, const BoardEvent& event) {
  // Room for a typical pass at the first event; a board without gaps allocates nothing.
  if (events.capacity() == 0) events.reserve(2 * static_cast<size_t>(board.width));
  events.push_back(event);
}

// Gravity's falls in column x, with gaps as room for the column's queue of gaps; whether gaps stay for a
// refill.
bool FallInColumn(BoardModel& board, int x, int* gaps, BoardEvents& events) {
  const int width = board.width, height = board.height;
  // Bottom-up, so the tiles below have settled before those above look for their landing rows. Each tile
  // lands on the lowest empty cell it can reach (passing Empty markers, stopped by locks): the gaps met on
  // the way up are queued lowest first, and a tile that falls queues its own cell at the back.
  int head = 0, tail = 0;
  bool hasGap = false;
  Cell* column = board.cells.data() + x;
  // Below the lowest gap nothing falls, and a lock there has no gaps to close off: a column without a gap is
  // done after this look.
  int n = height - 1;
  Cell* cursor = column + static_cast<ptrdiff_t>(n) * width;
  while (n >= 0 && !cursor->tile.IsNone()) {
    --n;
    cursor -= width;
  }
  if (n < 0) return false;
  for (; n >= 0; --n, cursor -= width) {
    Cell& c = *cursor;
    if (c.tile.IsNone()) {
      gaps[tail++] = n;
      continue;
    }
    if (head == tail) continue;
    // A chain on an Empty marker locks it like any other cell: nothing falls past it.
    if (c.tile.IsEmptyMarker() && !c.HasGravityLockedBlocker()) continue;
    if (c.Locked()) {
      hasGap = hasGap || tail > head;
      head = tail = 0;
      continue;
    }
    const int landing = gaps[head++];
    gaps[tail++] = n;
    Cell& to = column[static_cast<ptrdiff_t>(landing) * width];
    to.tile = c.tile;
    to.damage = c.damage;
    c.tile = Tile::None();
    c.damage = 0;
    BoardEvent event;
    event.type = BoardEvent::Type::Fell;
    event.from = board.Index(x, n);
    event.cell = board.Index(x, landing);
    event.tile = to.tile;
    Record(board, events, event);
  }
  return hasGap || tail != head;
}

// New blocks into the gaps of column x that a refill reaches.
void RefillColumn(BoardModel& board, int x, Engine::Random& random, BoardEvents& events) {
  const int width = board.width, height = board.height;
  // The new blocks start stacked above the column, the first k cell heights above its top cell (k: the gaps
  // down to the first gravity-locked tile), so that they land together.
  int k = 0;
  Cell* cursor = board.cells.data() + x;
  for (int y = 0; y < height; ++y, cursor += width) {
    if (cursor->tile.IsNone())
      ++k;
    else if (cursor->tile.IsGravityLocked())
      break;
  }
  cursor = board.cells.data() + x;
  for (int y = 0; y < height && k > 0; ++y, cursor += width) {
    Cell& c = *cursor;
    if (!c.tile.IsNone()) {
      if (c.Locked()) break;
      continue;
    }
    c.tile = board.CreateNewBlock(random);
    c.damage = 0;
    BoardEvent event;
    event.type = BoardEvent::Type::Spawned;
    event.cell = board.Index(x, y);
    event.tile = c.tile;
    event.stack = k;
    Record(board, events, event);
    --k;
  }
}

}  // namespace

// ---- Booster kinds ----

constexpr std::array<BoardModel::BoosterKind, kBoosterTypeNames.size()> BoardModel::kBoosterKinds{{
    {BoosterType::HorizontalBomb, &BoardModel::ResolveBomb, Line::Row, false},
    {BoosterType::VerticalBomb, &BoardModel::ResolveBomb, Line::Column, false},
    {BoosterType::Dynamite, &BoardModel::ResolveDynamite, Line::None, false},
    {BoosterType::ColorBomb, &BoardModel::ResolveColorBomb, Line::None, true},
}};
// A row out of place or left out (its resolver null) fails the build rather than a tap.
static_assert([] {
  for (size_t i = 0; i < kBoosterTypeNames.size(); ++i)
    if (BoardModel::kBoosterKinds[i].type != kBoosterTypeNames[i].value ||
        !BoardModel::kBoosterKinds[i].resolve)
      return false;
  return true;
}());

const BoardModel::BoosterKind& BoardModel::KindOf(BoosterType type) {
  const auto value = static_cast<size_t>(type);
  if (value >= kBoosterKinds.size())
    throw std::out_of_range("BoosterType " + std::to_string(value) + " has no booster row");
  return kBoosterKinds[value];
}

// ---- Setup ----

BoardModel::BoardModel(const Level& level, const GameConfiguration& config, Engine::Random& random) {
  const auto problems = level.FindProblems();
  if (!problems.empty())
    throw std::invalid_argument("Levels/" + std::to_string(level.id) + ": " + problems.front().path + ": " +
                                problems.front().message);
  _rules = MakeRules(level, config);
  for (const auto& entry : _rules->neededCollectables) generatedCollectables[entry.first] = 0;

  width = level.width;
  height = level.height;
  cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Cell{});
  const auto& colors = level.availableColors;
  for (size_t i = 0; i < cells.size(); ++i) {
    const LevelTile* entry = level.tiles[i].get();
    Cell& c = cells[i];
    if (auto* block = dynamic_cast<const BlockTile*>(entry)) {
      BlockType type = block->type;
      if (type == BlockType::RandomBlock)
        type = BlockOfColor(colors[static_cast<size_t>(random.Range(0, static_cast<int>(colors.size())))]);
      c.tile = Tile::Of(type);
      if (IsCollectableType(type)) ++generatedCollectables[type];
    } else if (auto* booster = dynamic_cast<const BoosterTile*>(entry)) {
      c.tile = Tile::Of(booster->type);
    }
    AddOverlays(c, entry ? entry->blockerType : BlockerType::None);
  }
  gameState.Reset();
}

int BoardModel::ScoreOf(Tile tile) const {
  if (tile.IsBlock()) return _rules->blockScores[tile.type];
  if (tile.IsBooster()) return _rules->boosterScores[tile.type];
  return _rules->config.defaultTileScore;
}

// ---- The turn ----

TurnResult BoardModel::Tap(int idx, Engine::Random& random) {
  if (!InRange(idx)) return {};
  const Cell& c = at(idx);
  if (!c.tile.IsTappable() || c.HasUnhittableBlocker()) return {};
  return c.tile.IsBooster() ? DestroyBooster(idx, random) : DestroyBlock(idx, random);
}

std::vector<int> BoardModel::GetMatches(int idx) const {
  std::vector<int> matched;
  if (!InRange(idx) || !at(idx).tile.IsBlock()) return matched;
  const BlockType kind = at(idx).tile.block();
  auto same = [&](int x, int y) { return IsValidTileEntity({x, y}) && at(Index(x, y)).tile.IsBlock(kind); };
  const int x0 = idx % width, y0 = idx / width;
  bool hasMatch = false;
  for (int d = 0; d < 4; ++d) hasMatch = hasMatch || same(x0 + kDx[d], y0 + kDy[d]);
  if (!hasMatch) return matched;

  // Depth first with an explicit stack: the order of the recursive fill, without its depth limit. Boards up
  // to 32 x 32 keep the bookkeeping on the stack.
  struct Frame {
    int idx;
    int x, y;  // kept, so that no step divides
    int next;
  };
  constexpr size_t kInlineCells = 1024;
  ScratchBuffer<uint8_t, kInlineCells> inGroup(cells.size());
  ScratchBuffer<Frame, kInlineCells> frames(cells.size());
  std::fill(inGroup.begin(), inGroup.end(), uint8_t{0});
  size_t depth = 0;
  frames[depth++] = {idx, x0, y0, 0};
  inGroup[static_cast<size_t>(idx)] = 1;
  matched.reserve(16);
  matched.push_back(idx);
  while (depth > 0) {
    Frame& top = frames[depth - 1];
    if (top.next == 4) {
      --depth;
      continue;
    }
    const int d = top.next++;
    const int nx = top.x + kDx[d], ny = top.y + kDy[d];
    if (!same(nx, ny)) continue;
    const int n = Index(nx, ny);
    if (inGroup[static_cast<size_t>(n)]) continue;
    inGroup[static_cast<size_t>(n)] = 1;
    matched.push_back(n);
    frames[depth++] = {n, nx, ny, 0};
  }
  return matched;
}

TurnResult BoardModel::DestroyBlock(int idx, Engine::Random& random) {
  TurnResult result;
  result.cells = GetMatches(idx);
  if (result.cells.empty()) {
    result.kind = TurnResult::Kind::NoMatch;
    return result;
  }
  result.kind = TurnResult::Kind::Group;
  // Each member breaks at most its overlay, itself and its four neighbours.
  result.events.reserve(result.cells.size() * 6);
  int score = 0;
  for (int member : result.cells) {
    // A member may already be gone when a same-kind special neighbour took it earlier in this turn.
    if (at(member).tile.IsNone()) continue;
    bool shouldDestroyBlock = true;
    if (at(member).HasBlocker()) score += DestroyBlocker(member, shouldDestroyBlock, result.events);
    if (!shouldDestroyBlock) continue;
    score += DestroyConnectedBlocks(member, result.events);
    score += DestroyTileEntity(member, result.events);
  }
  result.score = score;
  UpdateScore(score);
  // A tapped block that survived its hit (it only cracked, or it is a collectable) keeps its cell.
  if (at(idx).tile.IsNone())
    result.boosterCreated = CreateBooster(static_cast<int>(result.cells.size()), idx, random);
  return result;
}

int BoardModel::DestroyConnectedBlocks(int idx, BoardEvents& events) {
  int score = 0;
  const int x = idx % width, y = idx / width;
  for (int d = 0; d < 4; ++d) {
    if (!IsValidTileEntity({x + kDx[d], y + kDy[d]})) continue;
    const int n = Index(x + kDx[d], y + kDy[d]);
    if (!at(n).tile.IsDestroyableByConnected()) continue;
    bool shouldDestroyBlock = true;
    if (at(n).HasBlocker()) score += DestroyBlocker(n, shouldDestroyBlock, events);
    if (shouldDestroyBlock) score += DestroyTileEntity(n, events);
  }
  return score;
}

int BoardModel::DestroyBlocker(int idx, bool& shouldDestroyBlock, BoardEvents& events) {
  shouldDestroyBlock = false;
  if (!HasBlocker(idx)) return 0;
  Cell& c = cell(idx);
  const BlockerType type = c.Outermost();
  const int score = _rules->blockerScores[static_cast<size_t>(type)];
  --c.layers;
  gameState.collectedBlockers[type] += 1;
  // Breaking the double layer counts the single ice it leaves behind as well.
  if (type == BlockerType::IceX2) gameState.collectedBlockers[BlockerType::Ice] += 1;
  BoardEvent event;
  event.type = BoardEvent::Type::OverlayBroken;
  event.cell = idx;
  event.tile = c.tile;
  event.overlay = type;
  event.score = score;
  events.push_back(event);
  shouldDestroyBlock = BreakingDestroysBlock(type);
  return score;
}

int BoardModel::DestroyTileEntity(int idx, BoardEvents& events) {
  if (!InRange(idx)) return 0;
  Cell& c = cell(idx);
  const Tile tile = c.tile;
  // Collectables leave the board only at the bottom.
  if (tile.IsNone() || tile.IsCollectable()) return 0;
  const bool crackable = tile.IsCrackable();
  const int sustainability = tile.IsBlock() ? KindInfo(tile.block()).sustainability : 1;
  // A crackable block counts only at the hit that breaks it.
  if (tile.IsBlock() && (!crackable || c.damage + 1 == sustainability))
    gameState.collectedBlocks[tile.block()] += 1;
  const int score = ScoreOf(tile);
  bool destroyed = true;
  if (crackable) {
    c.damage = static_cast<uint8_t>(std::min(c.damage + 1, sustainability));
    destroyed = c.damage == sustainability;
  }
  if (destroyed) {
    c.tile = Tile::None();
    c.damage = 0;
  }
  BoardEvent event;
  event.type = BoardEvent::Type::TileHit;
  event.cell = idx;
  event.tile = tile;
  event.destroyed = destroyed;
  event.score = score;
  events.push_back(event);
  return score;
}

// ---- Boosters ----

std::optional<BoosterType> BoardModel::CreateBooster(int numMatchedBlocks, int idx, Engine::Random& random) {
  // The most demanding boosters the group reaches; equal thresholds share the chance.
  const Rules::BoosterTier* reached = nullptr;
  for (const auto& tier : _rules->boosterTiers) {
    if (tier.needed > numMatchedBlocks) break;
    reached = &tier;
  }
  if (!reached) return std::nullopt;
  const auto& candidates = reached->kinds;
  if (!InRange(idx) || !at(idx).tile.IsNone()) return std::nullopt;
  const BoosterType type =
      candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())))];
  PlaceBooster(type, idx);
  return type;
}

BoosterType BoardModel::CreateBooster(BoosterType type, int idx, bool boosterMode, Engine::Random& random) {
  if (!InRange(idx))
    throw std::out_of_range("CreateBooster: cell " + std::to_string(idx) + " is not on the board");
  BoosterType placed = type;
  const Line line = KindOf(type).line;
  if (line != Line::None && !boosterMode && random.Value() >= kConfiguredDirectionChance)
    // The line bomb across.
    for (const BoosterKind& other : kBoosterKinds)
      if (other.line != Line::None && other.line != line) placed = other.type;
  PlaceBooster(placed, idx);
  return placed;
}

void BoardModel::PlaceBooster(BoosterType type, int idx) {
  if (!InRange(idx))
    throw std::out_of_range("CreateBooster: cell " + std::to_string(idx) + " is not on the board");
  Cell& c = cell(idx);
  c.tile = Tile::Of(type);
  c.damage = 0;
}

BoosterArea BoardModel::Resolve(int idx, Engine::Random& random) const {
  if (!InRange(idx) || !at(idx).tile.IsBooster()) return {};
  const BoosterType type = at(idx).tile.booster();
  return (this->*KindOf(type).resolve)(idx % width, idx / width, type, random);
}

BoosterArea BoardModel::ResolveBomb(int x, int y, BoosterType type, Engine::Random& /*random*/) const {
  AreaBuilder area(*this);
  const Line line = KindOf(type).line;
  const bool horizontal = line == Line::Row;
  area.AddLine(x, y, horizontal);
  // One bomb across wins over any number along.
  bool matching = false, nonMatching = false;
  for (int d = 0; d < 4 && !nonMatching; ++d) {
    const Line neighbour = LineOf(TileAt(x + kDx[d], y + kDy[d]));
    if (neighbour == Line::None) continue;
    if (neighbour == line)
      matching = true;
    else
      nonMatching = true;
  }
  if (nonMatching) {
    area.AddLine(x, y, !horizontal);
    area.area.combo = BoardEvent::Combo::NonMatching;
  } else if (matching) {
    // The two parallel lines beside the bomb's own.
    area.AddLine(horizontal ? x : x - 1, horizontal ? y - 1 : y, horizontal);
    area.AddLine(horizontal ? x : x + 1, horizontal ? y + 1 : y, horizontal);
    area.area.combo = BoardEvent::Combo::Matching;
  }
  return std::move(area.area);
}

BoosterArea BoardModel::ResolveDynamite(int x, int y, BoosterType type, Engine::Random& /*random*/) const {
  AreaBuilder area(*this);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) area.AddTile(x + dx, y + dy);
  bool combo = false;
  for (int d = 0; d < 4; ++d) combo = combo || TileAt(x + kDx[d], y + kDy[d]) == Tile::Of(type);
  if (!combo) return std::move(area.area);
  area.area.combo = BoardEvent::Combo::Matching;
  // The outer ring, reached only past an inner cell that is not a stone; clockwise from the top left.
  struct Reach {
    int innerDx, innerDy;
    int count;
    int outer[3][2];
  };
  static constexpr Reach kRing[] = {
      {-1, -1, 3, {{-2, -2}, {-1, -2}, {-2, -1}}}, {0, -1, 1, {{0, -2}, {0, 0}, {0, 0}}},
      {1, -1, 3, {{1, -2}, {2, -2}, {2, -1}}},     {1, 0, 1, {{2, 0}, {0, 0}, {0, 0}}},
      {1, 1, 3, {{2, 1}, {2, 2}, {1, 2}}},         {0, 1, 1, {{0, 2}, {0, 0}, {0, 0}}},
      {-1, 1, 3, {{-2, 1}, {-2, 2}, {-1, 2}}},     {-1, 0, 1, {{-2, 0}, {0, 0}, {0, 0}}},
  };
  for (const Reach& r : kRing) {
    if (TileAt(x + r.innerDx, y + r.innerDy).IsShockLocked()) continue;
    for (int i = 0; i < r.count; ++i) area.AddTile(x + r.outer[i][0], y + r.outer[i][1]);
  }
  return std::move(area.area);
}

BoosterArea BoardModel::ResolveColorBomb(int x, int y, BoosterType type, Engine::Random& random) const {
  AreaBuilder area(*this);
  const Tile colorBomb = Tile::Of(type);
  bool combo = false;
  for (int d = 0; d < 4; ++d) combo = combo || TileAt(x + kDx[d], y + kDy[d]) == colorBomb;
  if (combo) {
    area.area.combo = BoardEvent::Combo::Matching;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
      if (at(i).tile.IsColorBlock()) area.Add(i);
    area.Add(Index(x, y));
    for (int d = 0; d < 4; ++d)
      if (TileAt(x + kDx[d], y + kDy[d]) == colorBomb) area.Add(Index(x + kDx[d], y + kDy[d]));
    return std::move(area.area);
  }
  // The colour comes from the level's palette, so it may have no block on the board. An empty palette (which
  // a valid level never has) leaves nothing to draw: the bomb takes only itself.
  const auto& colors = _rules->level.availableColors;
  if (!colors.empty()) {
    const BlockType target =
        BlockOfColor(colors[static_cast<size_t>(random.Range(0, static_cast<int>(colors.size())))]);
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
      if (at(i).tile.IsBlock(target)) area.Add(i);
  }
  area.Add(Index(x, y));
  return std::move(area.area);
}

BoardModel::BoosterChain BoardModel::ChainReaction(int idx, Engine::Random& random) const {
  BoosterChain chain;
  std::vector<uint8_t> recorded(cells.size(), 0);
  ChainStep(idx, chain, recorded, random);
  return chain;
}

void BoardModel::ChainStep(int idx, BoosterChain& chain, std::vector<uint8_t>& recorded,
                           Engine::Random& random) const {
  if (!InRange(idx) || !at(idx).tile.IsBooster()) return;
  std::vector<int>& usedBoosters = chain.usedBoosters;
  auto used = [&usedBoosters](int cell) {
    return std::find(usedBoosters.begin(), usedBoosters.end(), cell) != usedBoosters.end();
  };
  // Nothing on the board changes until the whole chain is known, so every booster sees the board of the tap.
  const BoosterArea area = Resolve(idx, random);
  if (!used(idx)) usedBoosters.push_back(idx);
  BoardEvent event;
  event.type = BoardEvent::Type::BoosterResolved;
  event.cell = idx;
  event.tile = at(idx).tile;
  event.combo = area.combo;
  chain.events.push_back(event);

  // While leftover moves are cashed in, boosters inside an area are destroyed like any other tile. A chained
  // booster's chain takes the hit: it goes off only when it is free, so it can never go off twice.
  if (!awardingBoosters)
    for (int tile : area.cells)
      if (at(tile).tile.IsBooster() && !at(tile).HasUnhittableBlocker() && !used(tile)) {
        usedBoosters.push_back(tile);
        ChainStep(tile, chain, recorded, random);
      }

  // Chained areas went in first, so a cell hit by several boosters keeps the innermost one's kind.
  for (int tile : area.cells)
    if (!recorded[static_cast<size_t>(tile)]) {
      recorded[static_cast<size_t>(tile)] = 1;
      chain.cells.emplace_back(tile, at(idx).tile.booster());
    }
}

TurnResult BoardModel::DestroyBooster(int idx, Engine::Random& random) {
  TurnResult result;
  if (!InRange(idx) || !at(idx).tile.IsBooster()) return result;
  result.kind = TurnResult::Kind::Booster;
  BoosterChain chain = ChainReaction(idx, random);
  result.events = std::move(chain.events);

  int score = 0;
  for (const auto& [cellIdx, kind] : chain.cells) {
    result.cells.push_back(cellIdx);
    // A special block hit earlier in this pass as a colour bomb's neighbour may be gone already.
    if (at(cellIdx).tile.IsNone()) continue;
    if (at(cellIdx).HasBlocker()) {
      bool shouldDestroyBlock = false;
      score += DestroyBlocker(cellIdx, shouldDestroyBlock, result.events);
      if (!shouldDestroyBlock) continue;
    }
    // Blocks taken by a kind that hits neighbours (the colour bomb) break their special neighbours as a
    // matched group does.
    if (KindOf(kind).hitsNeighbours && !at(cellIdx).tile.IsBooster())
      score += DestroyConnectedBlocks(cellIdx, result.events);
    score += DestroyTileEntity(cellIdx, result.events);
  }
  result.score = score;
  UpdateScore(score);
  return result;
}

// ---- Gravity and refill ----

Tile BoardModel::CreateNewBlock(Engine::Random& random) {
  const Level& level = _rules->level;
  if (random.Range(0, 100) < level.collectableChance) {
    std::vector<BlockType> kinds;
    for (const auto& entry : _rules->neededCollectables) kinds.push_back(entry.first);
    while (!kinds.empty()) {
      const int j = random.Range(0, static_cast<int>(kinds.size()));
      const BlockType kind = kinds[static_cast<size_t>(j)];
      if (generatedCollectables[kind] < _rules->neededCollectables.at(kind)) {
        ++generatedCollectables[kind];
        return Tile::Of(kind);
      }
      kinds.erase(kinds.begin() + j);
    }
  }
  const auto& colors = level.availableColors;
  return Tile::Of(
      BlockOfColor(colors[static_cast<size_t>(random.Range(0, static_cast<int>(colors.size())))]));
}

BoardEvents BoardModel::ApplyGravity(Engine::Random& random) {
  BoardEvents events;
  // Every cell enters a column's queue of gaps at most once, so a column's worth of room is enough; the
  // common board sizes need no allocation for it.
  ScratchBuffer<int, 64> gapRoom(static_cast<size_t>(height));
  // Columns are independent, so each one falls and is refilled before the next: the new blocks still take
  // their random numbers column by column, top to bottom.
  for (int x = 0; x < width; ++x)
    if (FallInColumn(*this, x, gapRoom.data(), events)) RefillColumn(*this, x, random, events);
  return events;
}

BoardEvents BoardModel::CheckForCollectables() {
  BoardEvents events;
  for (int x = 0; x < width; ++x)
    for (int y = height - 1; y >= 0; --y) {
      const int i = Index(x, y);
      Cell& c = cell(i);
      if (c.tile.IsEmptyMarker()) continue;
      // A gap below means the tile is still falling: it is collected once it rests on the bottom.
      if (c.tile.IsNone()) break;
      if (c.tile.IsCollectable() && !c.HasGravityLockedBlocker()) {
        BoardEvent event;
        event.type = BoardEvent::Type::Collected;
        event.cell = i;
        event.tile = c.tile;
        events.push_back(event);
        gameState.collectedBlocks[c.tile.block()] += 1;
        c.tile = Tile::None();
        c.damage = 0;
      }
      break;
    }
  return events;
}

BoardEvents BoardModel::Settle(Engine::Random& random) {
  BoardEvents events = ApplyGravity(random);
  while (true) {
    BoardEvents collected = CheckForCollectables();
    if (collected.empty()) break;
    events.insert(events.end(), collected.begin(), collected.end());
    const BoardEvents fell = ApplyGravity(random);
    events.insert(events.end(), fell.begin(), fell.end());
  }
  return events;
}

// ---- Limit, goals and the end ----

bool BoardModel::AllGoalsComplete() const {
  return std::all_of(_rules->level.goals.begin(), _rules->level.goals.end(),
                     [this](const auto& goal) { return goal->IsComplete(gameState); });
}

// ---- Leftover moves, hints and regeneration ----

std::optional<int> BoardModel::PickAwardCell(Engine::Random& random) const {
  auto takes = [](const Cell& c) { return c.tile.IsNone() || c.tile.IsColorBlock(); };
  // Looked at first so that a board without such a cell does not draw for ever; when one exists the draws
  // are the same as without the look.
  if (std::none_of(cells.begin(), cells.end(), takes)) return std::nullopt;
  const int count = static_cast<int>(cells.size());
  while (true) {
    const int idx = random.Range(0, count);
    if (takes(at(idx))) return idx;
  }
}

std::vector<int> BoardModel::FindHint(Engine::Random& random) const {
  std::vector<int> group;
  // Empty draws are not counted, so a board of gaps only would never end the search.
  if (std::all_of(cells.begin(), cells.end(), [](const Cell& c) { return c.tile.IsNone(); })) return group;
  const int count = static_cast<int>(cells.size());
  int attempts = 0;
  while (group.empty()) {
    const int idx = random.Range(0, count);
    if (at(idx).tile.IsNone()) continue;
    if (++attempts > kHintAttempts) break;
    if (!at(idx).tile.IsColorBlock()) continue;
    group = GetMatches(idx);
    if (std::none_of(group.begin(), group.end(), [&](int i) { return !at(i).HasBlocker(); })) group.clear();
  }
  return group;
}

BoardEvents BoardModel::RegenerateBlocks(Engine::Random& random) {
  BoardEvents events;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      Cell& c = cell(Index(x, y));
      if (!c.tile.IsColorBlock()) continue;
      c.tile = CreateNewBlock(random);
      c.damage = 0;
      BoardEvent event;
      event.type = BoardEvent::Type::Spawned;
      event.cell = Index(x, y);
      event.tile = c.tile;
      events.push_back(event);
    }
  return events;
}

}  // namespace Brixel::Game::Common
