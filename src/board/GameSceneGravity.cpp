// Gravity and refill after a turn: falls past locks and through Empty markers, new blocks, collectables.
#include <memory>

#include "board/Blocks.h"
#include "board/GamePools.h"
#include "board/GameScene.h"
#include "board/TileEntity.h"
#include "board/TileTemplates.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"

namespace Brixel::Game::Scenes {

using Common::TileEntity;
using Engine::GameObject;
using Engine::Vec2;
using Engine::Vec3;

// Runs one settling round: fall and refill after the first wait, collectables after the second.
// CheckForCollectables starts a further round whenever it took something, so rounds repeat until
// no column offers a free collectable at its bottom.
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

// Moves only the picture; the caller has already written the object into its new cell. onLanded
// may be empty.
void GameScene::FallTo(GameObject* object, Vec2 target, std::function<void()> onLanded) {
  auto& tweens = gameObject->GetWorld().Tweens();
  // The newest fall wins over one still running on the same object.
  tweens.CancelTarget(object);
  // The tween can outlast the object, so the callback looks it up again through a reference.
  // onLanded runs even if the object is gone or inactive, which keeps the refill's landing count
  // right.
  Engine::ObjectRef ref = object->Ref();
  auto tween = tweens.Create();
  tween->SetEase(Engine::Ease::InQuad).Move(object, {target.x, target.y, 0}, blockFallSpeed);
  tween->OnComplete([ref, onLanded = std::move(onLanded)] {
    if (GameObject* landed = ref.Get(); landed && landed->ActiveInHierarchy())
      if (auto* animator = landed->GetComponent<Engine::Animator>())
        animator->SetTrigger(Common::TileTemplates::kFallingState);
    if (onLanded) onLanded();
  });
}

// Cells are stored row by row as x + y * width, with row 0 at the top and larger y further down.
// All falls are settled in the grid first, then the remaining holes are filled from above.
void GameScene::ApplyGravity() {
  const int width = level.width;
  const int height = level.height;
  if (tileEntities.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
  auto at = [&](int x, int y) -> GameObject*& { return tileEntities[static_cast<size_t>(x + y * width)]; };
  auto locked = [&](int x, int y) {
    return TileEntity::IsGravityLocked(at(x, y)) || HasGravityLockedBlocker(x + y * width);
  };

  // Falls: bottom-up, so the tiles below have settled before those above look for their landing rows.
  for (int x = 0; x < width; ++x)
    for (int n = height - 1; n >= 0; --n) {
      GameObject* tile = at(x, n);
      if (!tile || TileEntity::IsEmptyBlock(tile) || locked(x, n)) continue;
      int landing = -1;
      // The scan passes over other tiles and Empty markers and keeps the lowest hole found before
      // a lock. With holes in rows 1 and 3, an unlocked Empty marker in row 2 and a block in row
      // 4, a tile in row 0 lands in row 3.
      for (int r = n; r < height; ++r) {
        if (!at(x, r))
          landing = r;
        else if (locked(x, r))
          break;
      }
      if (landing < 0) continue;
      // The grid changes at once while the tween is still to run, so tiles higher up and the
      // refill already see the final layout.
      at(x, landing) = tile;
      at(x, n) = nullptr;
      FallTo(tile, tilePositions[static_cast<size_t>(x + landing * width)]);
    }

  // Refill: the new blocks of a column start stacked above it and land together; Drop plays once all did.
  auto pending = std::make_shared<int>(0);
  Engine::Handle<GameScene> self = Ref<GameScene>();
  auto onLanded = [pending, self] {
    if (--*pending == 0)
      if (auto* scene = self.Get()) scene->PlaySound(Core::SoundId::Drop);
  };
  const float step = _blockHeight + verticalSpacing;
  for (int x = 0; x < width; ++x) {
    int k = 0;
    for (int y = 0; y < height; ++y) {
      if (!at(x, y))
        ++k;
      else if (TileEntity::IsGravityLocked(at(x, y)))
        break;
    }
    if (k == 0) continue;
    for (int y = 0; y < height; ++y) {
      GameObject* tile = at(x, y);
      if (tile && locked(x, y)) break;
      if (!tile) {
        GameObject* block = CreateNewBlock();
        if (block) {
          const Vec2 top = tilePositions[static_cast<size_t>(x)];
          block->GetWorld().Tweens().CancelTarget(block);
          // Three holes at the top of a column give k = 3, 2, 1 for rows 0, 1, 2: the blocks start
          // 3, 2 and 1 steps above the top row, and each falls three steps.
          block->transform.SetPosition({top.x, top.y + step * static_cast<float>(k), 0});
          ++*pending;
          FallTo(block, tilePositions[static_cast<size_t>(x + y * width)], onLanded);
        }
        // A null from CreateNewBlock leaves the hole open and adds nothing to the landing count.
        at(x, y) = block;
        --k;
      }
      // Sorting order follows the row, so tiles that fell need a new one as well as the new
      // blocks.
      if (at(x, y)) SetSortingOrder(at(x, y), y);
    }
  }
  if (*pending == 0) PlaySound(Core::SoundId::Drop);
}

// Searches each column upwards from the bottom, past holes and Empty markers, and looks only at
// the first real tile. At most one collectable per column leaves in a round; one lying above it
// has to fall first.
void GameScene::CheckForCollectables() {
  const int width = level.width;
  const int height = level.height;
  if (tileEntities.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
  std::vector<GameObject*> collected;
  for (int x = 0; x < width; ++x)
    for (int y = height - 1; y >= 0; --y) {
      const int i = x + y * width;
      GameObject* tile = tileEntities[static_cast<size_t>(i)];
      if (!tile || TileEntity::IsEmptyBlock(tile)) continue;
      if (TileEntity::IsCollectableBlock(tile) && !HasGravityLockedBlocker(i)) {
        collected.push_back(tile);
        // The slot is emptied here, while the object itself stays usable through the list until
        // its effects are done and it goes back to the pool.
        tileEntities[static_cast<size_t>(i)] = nullptr;
      }
      break;
    }
  if (collected.empty()) return;
  for (GameObject* object : collected) {
    auto* block = object->GetComponent<Common::Block>();
    _gameState.collectedBlocks[block->type] += 1;
    const Vec3 position = object->transform.Position();
    ShowScoreText(kCollectableScore, position);
    if (auto* pools = gamePools.Get()) PlayParticles(pools->GetParticles(block), position);
    PlaySound(Core::SoundId::Collectable);
    block->Explode();
    ReturnToPool(object);
  }
  // The turn's own goal update in PerformMove came before this count changed, so the display is
  // refreshed again here.
  if (!_currentlyAwardingBoosters && gameUi) gameUi->UpdateGoals(_gameState);
  StartCoroutine(ApplyGravityAsync());
}

}  // namespace Brixel::Game::Scenes
