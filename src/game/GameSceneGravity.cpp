// Gravity and refill after a turn: falls past locks and through Empty markers, new blocks, collectables.
#include <memory>

#include "game/Blocks.h"
#include "game/GamePools.h"
#include "game/GameScene.h"
#include "game/TileEntity.h"
#include "game/TileTemplates.h"
#include "platform/engine/Recycler.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"

namespace Brixel::Game::Scenes {

using Common::TileEntity;
using Engine::GameObject;
using Engine::Vec2;
using Engine::Vec3;

// Settles the board after a turn, in rounds. The board model computes falls, refills and collected
// pieces at once, and the scene replays them as events on tileEntities, which runs parallel to the
// board's cells. If a round collects something, CheckForCollectables starts another of these
// routines, until a round collects nothing. _pendingGravity shows how many are still alive.
Engine::Routine GameScene::ApplyGravityAsync() {
  // Counted while the routine lives, including when it is stopped early (the frame is destroyed).
  struct Pending {
    int& count;
    explicit Pending(int& c) : count(c) { ++count; }
    ~Pending() { --count; }
  } pending(_pendingGravity);
  co_await Engine::WaitForSeconds(kGravityDelay);
  ApplyGravity();
  co_await Engine::WaitForSeconds(kCollectablesDelay);
  CheckForCollectables();
  CheckEndGame();
}

void GameScene::FallTo(GameObject* object, Vec2 target, std::shared_ptr<Landings> landings) {
  // The newest fall wins over one still running on the same object: the move stops the object's tweens.
  gameObject->GetWorld().Tweens().Move(object, {target.x, target.y, 0}, blockFallSpeed, Engine::Ease::InQuad,
                                       [landings = std::move(landings)](GameObject* landed) {
                                         if (landed->ActiveInHierarchy())
                                           if (auto* animator = landed->GetComponent<Engine::Animator>())
                                             animator->SetTrigger(Common::TileTemplates::kFallingState);
                                         if (landings && --landings->pending == 0)
                                           if (auto* scene = landings->scene.Get())
                                             scene->PlaySound(Core::SoundId::Drop);
                                       });
}

void GameScene::ApplyGravity() {
  if (tileEntities.size() != _board.cells.size() || _board.cells.empty()) return;
  _gravityEvents.clear();
  _board.ApplyGravity(GameRandom(), _gravityEvents);
  // The new blocks of a column start stacked above it and land together; Drop plays once all did.
  std::shared_ptr<Landings> landings;
  const float step = _blockHeight + verticalSpacing;
  for (const auto& event : _gravityEvents) {
    const auto to = static_cast<size_t>(event.cell);
    if (event.type == Common::BoardEvent::Type::Fell) {
      GameObject* tile = tileEntities[static_cast<size_t>(event.from)];
      tileEntities[static_cast<size_t>(event.from)] = nullptr;
      tileEntities[to] = tile;
      if (!tile) continue;
      FallTo(tile, tilePositions[to]);
      SetSortingOrder(tile, event.cell / level.width);
    } else if (event.type == Common::BoardEvent::Type::Spawned) {
      GameObject* block = NewTileObject(event.tile);
      tileEntities[to] = block;
      if (!block) continue;
      const Vec2 top = tilePositions[static_cast<size_t>(event.cell % level.width)];
      // FallTo cancels a tween the block may still have before it moves it again.
      block->transform.SetPosition({top.x, top.y + step * static_cast<float>(event.stack), 0});
      if (!landings)
        landings = std::allocate_shared<Landings>(Engine::RecyclingAllocator<Landings>{},
                                                  Landings{0, Ref<GameScene>()});
      ++landings->pending;
      FallTo(block, tilePositions[to], landings);
      SetSortingOrder(block, event.cell / level.width);
    }
  }
  if (!landings) PlaySound(Core::SoundId::Drop);
}

void GameScene::CheckForCollectables() {
  if (tileEntities.size() != _board.cells.size() || _board.cells.empty()) return;
  const Common::BoardEvents events = _board.CheckForCollectables();
  if (events.empty()) return;
  Present(events);
  if (!_board.awardingBoosters && gameUi) gameUi->UpdateGoals(_board.gameState);
  StartCoroutine(ApplyGravityAsync());
}

void GameScene::PresentCollected(const Common::BoardEvent& event) {
  GameObject* object = tileEntities[static_cast<size_t>(event.cell)];
  // The slot is cleared before the checks, so it ends up empty even if the object turns out not to
  // be a block.
  tileEntities[static_cast<size_t>(event.cell)] = nullptr;
  auto* block = object ? object->GetComponent<Common::Block>() : nullptr;
  if (!block) return;
  // Read before the object goes back to its pool, as the score text and the particles both appear
  // here.
  const Vec3 position = object->transform.Position();
  ShowScoreText(kCollectableScore, position);
  if (auto* pools = gamePools.Get()) PlayParticles(pools->GetParticles(block), position);
  PlaySound(Core::SoundId::Collectable);
  block->Explode();
  ReturnToPool(object);
}

}  // namespace Brixel::Game::Scenes
