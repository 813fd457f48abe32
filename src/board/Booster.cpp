// Booster detonation: the area each kind destroys, how neighbouring boosters widen it, and the effects shown.
#include "board/Booster.h"

#include <algorithm>

#include "board/Blocks.h"
#include "board/GamePools.h"
#include "board/GameScene.h"
#include "board/ObjectPool.h"
#include "platform/render/ParticleSystem.h"
#include "screens/Sound.h"

namespace Brixel::Game::Common {

using Engine::GameObject;
using Engine::Vec3;
using Scenes::GameScene;

namespace {

// Both coordinates are tested separately because a flat index would hide a sideways miss: on a
// board 9 wide, (-1, 2) gives index 17, the last cell of the row above.
bool OnBoard(const GameScene& scene, int x, int y) {
  return x >= 0 && x < scene.level.width && y >= 0 && y < scene.level.height;
}

// The object in cell (x, y), or null for an off-board or empty cell.
GameObject* CellObject(const GameScene& scene, int x, int y) {
  if (!OnBoard(scene, x, y)) return nullptr;
  const auto idx = static_cast<size_t>(x + y * scene.level.width);
  // The second bound covers a tileEntities list shorter than width times height; such a cell
  // counts as empty.
  return idx < scene.tileEntities.size() ? scene.tileEntities[idx] : nullptr;
}

// Null covers three cases alike: an off-board cell, an empty one, and an object without a T. The
// combo checks can therefore probe neighbours at the board's edge without testing bounds first.
template <typename T>
T* CellComponent(const GameScene& scene, int x, int y) {
  GameObject* object = CellObject(scene, x, y);
  return object ? object->GetComponent<T>() : nullptr;
}

// The four neighbours in the board's fixed order: above, below, left, right.
constexpr int kNeighbourDx[4] = {0, 0, -1, 1};
// Read in pairs with kNeighbourDx by the same index; y grows downwards, so -1 is the row above.
constexpr int kNeighbourDy[4] = {-1, 1, 0, 0};

// Gives a pooled effect its timed return when its template lacks one, places it and starts every particle
// system on it.
void StartEffect(GameObject* effect, Vec3 position) {
  // Take returns null when there is no pool, so a missing effect is skipped while the detonation
  // goes on.
  if (!effect) return;
  // Pooled objects come round again, so the check keeps a reused effect from gaining a second
  // timer.
  if (!effect->GetComponent<Core::AutoKillPooled>()) effect->AddComponent<Core::AutoKillPooled>();
  effect->transform.SetPosition(position);
  Engine::PlayAll(effect);
}

GameObject* Take(const GamePools::PoolRef& pool) {
  Core::ObjectPool* p = pool.Get();
  return p ? p->GetObject() : nullptr;
}

void PlaySound(Core::SoundId sound) {
  if (Core::SoundManager::Instance) Core::SoundManager::Instance->PlaySound(sound);
}

}  // namespace

// ---- Booster ----

std::vector<GameObject*> Booster::Resolve(GameScene& /*scene*/, int /*idx*/) {
  // The three kinds below override this; a kind that did not would destroy nothing, not even
  // itself.
  return {};
}

void Booster::AddTile(std::vector<GameObject*>& tiles, GameScene& scene, int x, int y) {
  GameObject* object = CellObject(scene, x, y);
  if (!object || TileEntity::IsEmptyBlock(object)) return;
  // Areas overlap, since a line visits its start twice and crossed lines share a cell. This search
  // keeps each object in the list once, at the place where it was first added.
  if (std::find(tiles.begin(), tiles.end(), object) != tiles.end()) return;
  tiles.push_back(object);
}

bool Booster::IsShockLockedTile(GameScene& scene, int x, int y) {
  return TileEntity::IsShockLockedBlock(CellObject(scene, x, y));
}

// ---- Bomb ----

void Bomb::AddLine(std::vector<GameObject*>& tiles, GameScene& scene, int x, int y, Direction lineDirection) {
  const bool horizontal = lineDirection == Direction::Horizontal;
  // Only the fixed coordinate is tested here. A matching vertical combo in column 0 asks for
  // column -1 as well, and that line simply adds nothing.
  if (horizontal ? (y < 0 || y >= scene.level.height) : (x < 0 || x >= scene.level.width)) return;
  const int start = horizontal ? x : y;
  const int end = horizontal ? scene.level.width : scene.level.height;
  // Each half stops after the first stone, which is itself hit.
  auto visit = [&](int i) {
    const int cx = horizontal ? i : x;
    const int cy = horizontal ? y : i;
    AddTile(tiles, scene, cx, cy);
    // The cell is added before the stone test, so a stone ends the line but is still in the list.
    return !IsShockLockedTile(scene, cx, cy);
  };
  // Both halves begin at the start cell: with x = 3 on a board 9 wide they visit 3, 2, 1, 0 and
  // then 3 to 8. If the start cell itself holds a stone, both stop there and the line is that one
  // cell.
  for (int i = start; i >= 0; --i)
    if (!visit(i)) break;
  for (int i = start; i < end; ++i)
    if (!visit(i)) break;
}

bool Bomb::IsCombo(GameScene& scene, int x, int y) {
  return CellComponent<Bomb>(scene, x, y) != nullptr;
}

bool Bomb::IsMatchingCombo(GameScene& scene, int x, int y) {
  const Bomb* other = CellComponent<Bomb>(scene, x, y);
  return other && other->direction == direction;
}

// A matching neighbour is only remembered, because a later one may still cross. For a horizontal
// bomb with a horizontal one above and a vertical one to the right, the loop passes the first and
// returns NonMatching at the second.
Bomb::ComboType Bomb::GetCombo(GameScene& scene, int x, int y) {
  bool matching = false;
  for (int n = 0; n < 4; ++n) {
    const int nx = x + kNeighbourDx[n], ny = y + kNeighbourDy[n];
    if (!IsCombo(scene, nx, ny)) continue;
    // One bomb across wins over any number along.
    if (!IsMatchingCombo(scene, nx, ny)) return ComboType::NonMatching;
    matching = true;
  }
  return matching ? ComboType::Matching : ComboType::None;
}

// Reads the neighbours from the live board, so it has to run while they still stand in their
// cells. The bomb's own line goes in first, which puts the bomb at the head of the list.
std::vector<GameObject*> Bomb::Resolve(GameScene& scene, int idx) {
  std::vector<GameObject*> tiles;
  // Cleared on each call so that ShowFx cannot draw a combo left over from an earlier detonation
  // of the same object.
  _hasMatchingCombo = false;
  _hasNonMatchingCombo = false;
  const int x = idx % scene.level.width;
  const int y = idx / scene.level.width;
  AddLine(tiles, scene, x, y, direction);
  const ComboType combo = GetCombo(scene, x, y);
  if (combo == ComboType::NonMatching) {
    AddLine(tiles, scene, x, y,
            direction == Direction::Vertical ? Direction::Horizontal : Direction::Vertical);
    _hasNonMatchingCombo = true;
  } else if (combo == ComboType::Matching) {
    // The two extra lines run beside the first: a vertical bomb at x = 4 clears columns 3, 4 and
    // 5. Each line starts level with the bomb and meets its own stones.
    if (direction == Direction::Vertical) {
      AddLine(tiles, scene, x - 1, y, Direction::Vertical);
      AddLine(tiles, scene, x + 1, y, Direction::Vertical);
    } else {
      AddLine(tiles, scene, x, y - 1, Direction::Horizontal);
      AddLine(tiles, scene, x, y + 1, Direction::Horizontal);
    }
    _hasMatchingCombo = true;
  }
  return tiles;
}

void Bomb::ShowFx(GamePools& gamePools, GameScene& scene, int x, int y, Direction fxDirection) {
  // Guards the tilePositions lookup and drops the side effects of a combo at the edge, matching
  // the lines AddLine leaves out.
  if (!OnBoard(scene, x, y)) return;
  const Engine::Vec2 cell = scene.tilePositions[static_cast<size_t>(x + y * scene.level.width)];
  // The effect takes the bomb's row or column from the cell and its other coordinate from the
  // level's location, so it sits at the same place along the line wherever the bomb stood.
  const Vec3 area = scene.LevelLocation().position;
  if (fxDirection == Direction::Horizontal)
    StartEffect(Take(gamePools.horizontalBombParticlesPool), Vec3{area.x, cell.y, 0});
  else
    StartEffect(Take(gamePools.verticalBombParticlesPool), Vec3{cell.x, area.y, 0});
}

void Bomb::ShowFx(GamePools& gamePools, GameScene& scene, int idx) {
  const int x = idx % scene.level.width;
  const int y = idx / scene.level.width;
  // Depends on the flags of the last Resolve on this object; without that call only the single
  // line is shown.
  if (_hasMatchingCombo) {
    for (int d = -1; d <= 1; ++d) {
      if (direction == Direction::Vertical)
        ShowFx(gamePools, scene, x + d, y, direction);
      else
        ShowFx(gamePools, scene, x, y + d, direction);
    }
  } else if (_hasNonMatchingCombo) {
    ShowFx(gamePools, scene, x, y, Direction::Horizontal);
    ShowFx(gamePools, scene, x, y, Direction::Vertical);
  } else {
    ShowFx(gamePools, scene, x, y, direction);
  }
  // Played once, however many line effects were started.
  PlaySound(Core::SoundId::Bomb);
}

// ---- Dynamite ----

bool Dynamite::IsCombo(GameScene& scene, int x, int y) {
  return CellComponent<Dynamite>(scene, x, y) != nullptr;
}

bool Dynamite::GetCombo(GameScene& scene, int x, int y) {
  // Only the four side neighbours count; a dynamite touching at a corner does not widen the blast.
  for (int n = 0; n < 4; ++n)
    if (IsCombo(scene, x + kNeighbourDx[n], y + kNeighbourDy[n])) return true;
  return false;
}

std::vector<GameObject*> Dynamite::Resolve(GameScene& scene, int idx) {
  std::vector<GameObject*> tiles;
  const int x = idx % scene.level.width;
  const int y = idx / scene.level.width;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) AddTile(tiles, scene, x + dx, y + dy);
  // A lone dynamite ends here with at most 9 cells. With a combo and no stones the ring adds 16
  // more, making a full 5 by 5 square of 25.
  if (!GetCombo(scene, x, y)) return tiles;

  // The outer ring, reached only past an inner cell that is not a stone; clockwise from the top left.
  struct Reach {
    int innerDx, innerDy;
    // Number of entries in outer that are used; the {0, 0} pairs after them are padding and are
    // not read.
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
    // The stone itself was already taken by the inner square; it only shields what lies behind it.
    // One at a corner spares three outer cells, one at a side spares one, so a single stone
    // directly to the right leaves 24 of the 25.
    if (IsShockLockedTile(scene, x + r.innerDx, y + r.innerDy)) continue;
    for (int i = 0; i < r.count; ++i) AddTile(tiles, scene, x + r.outer[i][0], y + r.outer[i][1]);
  }
  return tiles;
}

void Dynamite::ShowFx(GamePools& gamePools, GameScene& scene, int idx) {
  const Engine::Vec2 cell = scene.tilePositions[static_cast<size_t>(idx)];
  StartEffect(Take(gamePools.dynamiteParticlesPool), Vec3{cell.x, cell.y, 0});
  PlaySound(Core::SoundId::Dynamite);
}

// ---- ColorBomb ----

bool ColorBomb::IsCombo(GameScene& scene, int x, int y) {
  return CellComponent<ColorBomb>(scene, x, y) != nullptr;
}

bool ColorBomb::GetCombo(GameScene& scene, int x, int y) {
  for (int n = 0; n < 4; ++n)
    if (IsCombo(scene, x + kNeighbourDx[n], y + kNeighbourDy[n])) return true;
  return false;
}

std::vector<GameObject*> ColorBomb::Resolve(GameScene& scene, int idx) {
  std::vector<GameObject*> tiles;
  const int width = scene.level.width;
  const int height = scene.level.height;
  const int x = idx % width;
  const int y = idx / width;
  if (GetCombo(scene, x, y)) {
    // A combo takes blocks of every colour and returns before the draw below, so it uses no random
    // number.
    for (int cy = 0; cy < height; ++cy)
      for (int cx = 0; cx < width; ++cx)
        if (TileEntity::IsColorBlock(CellObject(scene, cx, cy))) AddTile(tiles, scene, cx, cy);
    // The sweep above gathers colour blocks only, so the bomb and its adjoining colour bombs are
    // added by hand. A colour bomb further along a chain, not touching this one, is not included.
    AddTile(tiles, scene, x, y);
    for (int n = 0; n < 4; ++n)
      if (IsCombo(scene, x + kNeighbourDx[n], y + kNeighbourDy[n]))
        AddTile(tiles, scene, x + kNeighbourDx[n], y + kNeighbourDy[n]);
    return tiles;
  }

  // The colour comes from the level's palette, so it may have no block on the board.
  // An empty palette (which a valid level never has) leaves nothing to draw: the bomb takes only itself.
  const auto& colors = scene.level.availableColors;
  if (!colors.empty()) {
    const int pick = scene.gameObject->GetWorld().GameRandom().Range(0, static_cast<int>(colors.size()));
    const int value = static_cast<int>(colors[static_cast<size_t>(pick)]);
    // The palette entry is matched to a block kind by its number; a value outside Block1 to
    // Block10 falls back to Block1.
    const BlockType target =
        value >= static_cast<int>(BlockType::Block1) && value <= static_cast<int>(BlockType::Block10)
            ? static_cast<BlockType>(value)
            : BlockType::Block1;
    for (int cy = 0; cy < height; ++cy)
      for (int cx = 0; cx < width; ++cx) {
        // Boosters and empty cells have no Block component and are passed over.
        const Block* block = CellComponent<Block>(scene, cx, cy);
        if (block && block->type == target) AddTile(tiles, scene, cx, cy);
      }
  }
  // Added after the search, so a colour with no block on the board still uses up the bomb.
  AddTile(tiles, scene, x, y);
  return tiles;
}

void ColorBomb::ShowFx(GamePools& gamePools, GameScene& scene, int idx) {
  const Engine::Vec2 cell = scene.tilePositions[static_cast<size_t>(idx)];
  StartEffect(Take(gamePools.colorBombParticlesPool), Vec3{cell.x, cell.y, 0});
  PlaySound(Core::SoundId::ColorBomb);
}

}  // namespace Brixel::Game::Common
