// Booster objects: the area the rules give them, and the effects and sound each kind shows when it goes off.
#include "game/Booster.h"

#include "game/Blocks.h"
#include "game/GamePools.h"
#include "game/GameScene.h"
#include "game/TileTemplates.h"
#include "platform/engine/ObjectPool.h"
#include "platform/render/ParticleSystem.h"
#include "screens/Sound.h"

namespace Brixel::Game::Common {

using Engine::GameObject;
using Engine::Vec3;
using Scenes::GameScene;

namespace {

// Both coordinates are checked before a cell index is formed, because x + y * width can land on a
// wrong but existing cell: on a board 9 wide, (9, 2) gives 27, which is cell (0, 3).
bool OnBoard(const GameScene& scene, int x, int y) {
  return x >= 0 && x < scene.level.width && y >= 0 && y < scene.level.height;
}

// Gives a pooled effect its timed return when its template lacks one, places it and starts every particle
// system on it.
void StartEffect(GameObject* effect, Vec3 position) {
  if (!effect) return;
  if (!effect->GetComponent<Core::AutoKillPooled>()) effect->AddComponent<Core::AutoKillPooled>();
  effect->transform.SetPosition(position);
  Engine::PlayAll(effect);
}

// Null when the pool reference is empty or no longer live; StartEffect accepts that null, so a
// missing pool costs the picture but not the sound.
GameObject* Take(const GamePools::PoolRef& pool) {
  Core::ObjectPool* p = pool.Get();
  return p ? p->GetObject() : nullptr;
}

// The sound of the kind's row.
void PlaySound(BoosterType type) {
  if (Core::SoundManager::Instance)
    Core::SoundManager::Instance->PlaySound(TileTemplates::LookOf(type).sound);
}

}  // namespace

// ---- Booster ----

void Booster::ShowFx(GamePools& gamePools, GameScene& scene, int idx) {
  const Engine::Vec2 cell = scene.tilePositions[static_cast<size_t>(idx)];
  StartEffect(Take(gamePools.EffectPool(type)), Vec3{cell.x, cell.y, 0});
  PlaySound(type);
}

// ---- Bomb ----

void Bomb::SetCombo(BoardEvent::Combo combo) {
  // Both flags are rewritten on every call, so any other combo value clears what an earlier
  // detonation left set.
  _hasMatchingCombo = combo == BoardEvent::Combo::Matching;
  _hasNonMatchingCombo = combo == BoardEvent::Combo::NonMatching;
}

void Bomb::ShowFx(GamePools& gamePools, GameScene& scene, int x, int y, Direction fxDirection) {
  if (!OnBoard(scene, x, y)) return;
  const Engine::Vec2 cell = scene.tilePositions[static_cast<size_t>(x + y * scene.level.width)];
  // Along its length the line is centred on the board area, and only across it follows the cell,
  // so a bomb in a corner still covers its whole row or column.
  const Vec3 area = scene.LevelLocation().position;
  if (fxDirection == Direction::Horizontal)
    StartEffect(Take(gamePools.EffectPool(BoosterType::HorizontalBomb)), Vec3{area.x, cell.y, 0});
  else
    StartEffect(Take(gamePools.EffectPool(BoosterType::VerticalBomb)), Vec3{cell.x, area.y, 0});
}

void Bomb::ShowFx(GamePools& gamePools, GameScene& scene, int idx) {
  // Undoes x + y * width: on a board 9 wide, idx 23 gives x = 5, y = 2.
  const int x = idx % scene.level.width;
  const int y = idx / scene.level.width;
  if (_hasMatchingCombo) {
    // The lines sit side by side, so the offset runs across the bomb's direction. At an edge the
    // off-board line is dropped: a vertical bomb at x = 0 shows lines at 0 and 1 only.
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
  // Played here rather than per line, so three lines or a cross still sound once.
  PlaySound(type);
}

}  // namespace Brixel::Game::Common
