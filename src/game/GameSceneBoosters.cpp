// The game scene's boosters: making them (from large groups, by kind, into a cell) and detonating a tapped
// one.
#include <optional>
#include <stdexcept>
#include <string>

#include "game/Booster.h"
#include "game/GamePools.h"
#include "game/GameScene.h"
#include "game/TileEntity.h"
#include "game/TileTemplates.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/World.h"
#include "platform/render/ParticleSystem.h"

namespace Brixel::Game::Scenes {

using Common::Booster;
using Common::BoosterType;
using Common::TileEntity;
using Engine::GameObject;

// Boosters are settled on the board model first and shown second: each CreateBooster overload
// makes or receives an object, and PresentBooster puts it in its cell. Detonation runs the same
// way: the board works out the turn, Present plays its events, then gravity starts. This overload
// lets the board pick the type from the size of the matched group. When the board gives none, the
// call ends with null before any object or sound.
GameObject* GameScene::CreateBooster(int numMatchedBlocks, int blockIdx, bool playSound) {
  const std::optional<BoosterType> type = _board.CreateBooster(numMatchedBlocks, blockIdx, GameRandom());
  if (!type) return nullptr;
  Core::ObjectPool* pool = gamePools.Get() ? gamePools->GetBoosterPool(*type) : nullptr;
  GameObject* booster = pool ? PresentBooster(pool->GetObject(), blockIdx) : nullptr;
  if (playSound) PlaySound(Core::SoundId::Booster);
  return booster;
}

GameObject* GameScene::CreateBooster(BoosterType type, int blockIdx) {
  if (!gamePools.Get()) return nullptr;
  // The board reports the type it placed, and the pool is looked up by that one, not by the type
  // asked for.
  const BoosterType placed = _board.CreateBooster(type, blockIdx, _boosterMode, GameRandom());
  Core::ObjectPool* pool = gamePools->GetBoosterPool(placed);
  if (!pool)
    throw std::out_of_range("GameScene.CreateBooster: no pool for booster type " +
                            std::to_string(static_cast<int>(placed)));
  return PresentBooster(TileEntity::CreateBlock(pool->GetObject()), blockIdx);
}

// For an object that already exists: the type comes from its Booster component. Null or an object
// without that component changes nothing on the board.
GameObject* GameScene::CreateBooster(GameObject* booster, int blockIdx) {
  auto* entity = booster ? booster->GetComponent<Booster>() : nullptr;
  if (!entity) return nullptr;
  _board.PlaceBooster(entity->type, blockIdx);
  return PresentBooster(booster, blockIdx);
}

// The scene's half only: the board must hold the booster already, since nothing here tells it. The
// cell's slot is overwritten, so a caller with a tile still there returns it to its pool first, as
// AwardBoosters does.
GameObject* GameScene::PresentBooster(GameObject* booster, int blockIdx) {
  if (!booster) return nullptr;
  const auto cell = static_cast<size_t>(blockIdx);
  const Engine::Vec2 position = tilePositions[cell];
  booster->transform.SetPosition({position.x, position.y, 0});
  tileEntities[cell] = booster;
  // Integer division gives the row: at width 7, cell 23 is in row 3.
  SetSortingOrder(booster, blockIdx / level.width);

  if (Common::GamePools* pools = gamePools.Get())
    if (Core::ObjectPool* pool = pools->EffectPool(Common::TileTemplates::kBoosterSpawnEffect).Get()) {
      GameObject* effect = pool->GetObject();
      // A pooled effect comes round again with its components, so the timer is added only the
      // first time.
      if (!effect->GetComponent<Core::AutoKillPooled>()) effect->AddComponent<Core::AutoKillPooled>();
      effect->transform.SetPosition(booster->transform.Position());
      Engine::PlayAll(effect);
    }
  return booster;
}

// The board's recursion works on cell indices, so both lists are turned into indices, passed in,
// and their new entries turned back into objects.
void GameScene::DestroyBoosterRecursive(GameObject* blockToDestroy, BlocksToDestroy& blocksToDestroy,
                                        std::vector<GameObject*>& usedBoosters) {
  const int idx = IndexOf(blockToDestroy);
  if (idx < 0 || !blockToDestroy->GetComponent<Booster>()) return;
  std::vector<std::pair<int, BoosterType>> cells;
  std::vector<int> used;
  for (const auto& [object, kind] : blocksToDestroy) cells.emplace_back(IndexOf(object), kind);
  for (GameObject* object : usedBoosters) used.push_back(IndexOf(object));
  Common::BoardEvents events;
  _board.DestroyBoosterRecursive(idx, cells, used, events, GameRandom());
  Present(events);
  // Relies on the board only appending: with 3 entries passed in and 5 afterwards, entries 3 and 4
  // are the new ones.
  for (size_t i = blocksToDestroy.size(); i < cells.size(); ++i)
    blocksToDestroy.emplace_back(tileEntities[static_cast<size_t>(cells[i].first)], cells[i].second);
  for (size_t i = usedBoosters.size(); i < used.size(); ++i)
    usedBoosters.push_back(tileEntities[static_cast<size_t>(used[i])]);
}

void GameScene::DestroyBooster(TileEntity* blockToDestroy) {
  GameObject* tapped = blockToDestroy ? blockToDestroy->gameObject : nullptr;
  const int idx = IndexOf(tapped);
  if (idx < 0) return;
  const Common::TurnResult turn = _board.DestroyBooster(idx, GameRandom());
  Present(turn.events);
  // The tapped booster keeps its position in its pool, so the text rises where it was.
  ShowScoreText(turn.score, tapped->transform.Position());
  ShowScore();
  ShowMove();
  // Runs on after this method returns; callers do not wait for the falls.
  StartCoroutine(ApplyGravityAsync());
}

}  // namespace Brixel::Game::Scenes
