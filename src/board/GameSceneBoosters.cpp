// The game scene's boosters: making them (from large groups, by kind, into a cell) and detonating a tapped
// one.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "board/Booster.h"
#include "board/GamePools.h"
#include "board/GameScene.h"
#include "board/ObjectPool.h"
#include "board/TileEntity.h"
#include "platform/engine/World.h"
#include "platform/render/ParticleSystem.h"

namespace Brixel::Game::Scenes {

using Common::Booster;
using Common::BoosterType;
using Common::TileEntity;
using Engine::GameObject;

namespace {

// An awarded line bomb keeps the configured direction this often; a placed one always does.
constexpr float kConfiguredDirectionChance = 0.55f;

bool Contains(const std::vector<GameObject*>& list, const GameObject* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

bool Contains(const GameScene::BlocksToDestroy& map, const GameObject* object) {
  return std::any_of(map.begin(), map.end(), [object](const auto& entry) { return entry.first == object; });
}

}  // namespace

GameObject* GameScene::CreateBooster(int numMatchedBlocks, int blockIdx, bool playSound) {
  // The most demanding boosters the group reaches; equal thresholds share the chance.
  std::vector<BoosterType> candidates;
  int best = 0;
  for (const auto& [type, needed] : _gameConfig.boosterNeededMatches) {
    if (needed > numMatchedBlocks) continue;
    if (candidates.empty() || needed > best) {
      candidates.clear();
      best = needed;
    }
    if (needed == best) candidates.push_back(type);
  }
  if (candidates.empty()) return nullptr;

  // A tapped object that survived its own hit (a block that only cracked, a collectable) keeps its cell.
  if (blockIdx < 0 || static_cast<size_t>(blockIdx) >= tileEntities.size() ||
      tileEntities[static_cast<size_t>(blockIdx)] != nullptr)
    return nullptr;

  const int pick = gameObject->GetWorld().GameRandom().Range(0, static_cast<int>(candidates.size()));
  Common::GamePools* pools = gamePools.Get();
  Core::ObjectPool* pool = pools ? pools->GetBoosterPool(candidates[static_cast<size_t>(pick)]) : nullptr;
  if (!pool) return nullptr;
  GameObject* booster = CreateBooster(pool->GetObject(), blockIdx);
  if (playSound) PlaySound(Core::SoundId::Booster);
  return booster;
}

GameObject* GameScene::CreateBooster(BoosterType type, int blockIdx) {
  Common::GamePools* pools = gamePools.Get();
  if (!pools) return nullptr;
  Engine::Random& random = gameObject->GetWorld().GameRandom();
  Core::ObjectPool* pool = nullptr;
  switch (type) {
    case BoosterType::HorizontalBomb:
      pool = (_boosterMode || random.Value() < kConfiguredDirectionChance) ? pools->horizontalBombPool.Get()
                                                                           : pools->verticalBombPool.Get();
      break;
    case BoosterType::VerticalBomb:
      pool = (_boosterMode || random.Value() < kConfiguredDirectionChance) ? pools->verticalBombPool.Get()
                                                                           : pools->horizontalBombPool.Get();
      break;
    case BoosterType::Dynamite:
    case BoosterType::ColorBomb:
      pool = pools->GetBoosterPool(type);
      break;
  }
  if (!pool)
    throw std::out_of_range("GameScene.CreateBooster: no pool for booster type " +
                            std::to_string(static_cast<int>(type)));
  return CreateBooster(TileEntity::CreateBlock(pool->GetObject()), blockIdx);
}

GameObject* GameScene::CreateBooster(GameObject* booster, int blockIdx) {
  if (!booster) return nullptr;
  if (blockIdx < 0 || static_cast<size_t>(blockIdx) >= tileEntities.size() ||
      static_cast<size_t>(blockIdx) >= tilePositions.size())
    throw std::out_of_range("GameScene.CreateBooster: cell " + std::to_string(blockIdx) +
                            " is not on the board");
  const auto cell = static_cast<size_t>(blockIdx);
  const Engine::Vec2 position = tilePositions[cell];
  booster->transform.SetPosition({position.x, position.y, 0});
  tileEntities[cell] = booster;
  SetSortingOrder(booster, blockIdx / level.width);

  if (Common::GamePools* pools = gamePools.Get())
    if (Core::ObjectPool* pool = pools->boosterSpawnParticlesPool.Get()) {
      GameObject* effect = pool->GetObject();
      if (!effect->GetComponent<Core::AutoKillPooled>()) effect->AddComponent<Core::AutoKillPooled>();
      effect->transform.SetPosition(booster->transform.Position());
      Engine::PlayAll(effect);
    }
  return booster;
}

void GameScene::DestroyBoosterRecursive(GameObject* blockToDestroy, BlocksToDestroy& blocksToDestroy,
                                        std::vector<GameObject*>& usedBoosters) {
  auto* booster = blockToDestroy ? blockToDestroy->GetComponent<Booster>() : nullptr;
  if (!booster) return;
  const int idx = IndexOf(blockToDestroy);
  if (idx < 0) return;

  // Nothing on the board changes until the whole chain is known, so every booster sees the board of the tap.
  const std::vector<GameObject*> tiles = booster->Resolve(*this, idx);
  if (!Contains(usedBoosters, blockToDestroy)) usedBoosters.push_back(blockToDestroy);
  if (Common::GamePools* pools = gamePools.Get()) booster->ShowFx(*pools, *this, idx);

  // While leftover moves are being cashed in, boosters inside an area are destroyed like any other tile.
  if (!_currentlyAwardingBoosters)
    for (GameObject* tile : tiles)
      if (TileEntity::IsBoosterBlock(tile) && !Contains(usedBoosters, tile)) {
        usedBoosters.push_back(tile);
        DestroyBoosterRecursive(tile, blocksToDestroy, usedBoosters);
      }

  // Chained areas went in first, so an object hit by several boosters keeps the innermost one's kind.
  for (GameObject* tile : tiles)
    if (!Contains(blocksToDestroy, tile)) blocksToDestroy.emplace_back(tile, booster->type);
}

void GameScene::DestroyBooster(TileEntity* blockToDestroy) {
  GameObject* tapped = blockToDestroy ? blockToDestroy->gameObject : nullptr;
  if (!tapped || IndexOf(tapped) < 0) return;

  BlocksToDestroy blocksToDestroy;
  std::vector<GameObject*> usedBoosters;
  DestroyBoosterRecursive(tapped, blocksToDestroy, usedBoosters);

  int score = 0;
  for (const auto& [object, kind] : blocksToDestroy) {
    // A special block hit earlier in this pass as a colour bomb's neighbour may be gone already.
    const int idx = IndexOf(object);
    if (idx < 0) continue;
    if (HasBlocker(idx)) {
      bool shouldDestroyBlock = false;
      score += DestroyBlocker(object, idx, shouldDestroyBlock);
      if (!shouldDestroyBlock) continue;
    }
    // Blocks taken by a colour bomb break their special neighbours as a matched group does.
    if (kind == BoosterType::ColorBomb && !TileEntity::IsBoosterBlock(object))
      score += DestroyConnectedBlocks(idx);
    score += DestroyTileEntity(TileEntity::Of(object), idx);
  }

  // The tapped booster keeps its position in its pool, so the text rises where it was.
  ShowScoreText(score, tapped->transform.Position());
  UpdateScore(score);
  PerformMove(true);
  StartCoroutine(ApplyGravityAsync());
}

}  // namespace Brixel::Game::Scenes
