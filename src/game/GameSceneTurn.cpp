// The turn of a tap on a block: the group by flood fill, its overlays and special neighbours, score and
// texts.
#include <algorithm>
#include <string>

#include "game/Blocker.h"
#include "game/Blocks.h"
#include "game/Booster.h"
#include "game/GamePools.h"
#include "game/GameScene.h"
#include "game/ScoreText.h"
#include "game/TileEntity.h"
#include "game/TileTemplates.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"

namespace Brixel::Game::Scenes {

using Common::Block;
using Common::BlockerType;
using Common::TileEntity;
using Engine::GameObject;
using Engine::Vec3;

// Hands an object back through its PooledObject component, or only deactivates it when it has
// none, so nothing is destroyed here. Null is accepted because callers pass list entries without
// checking them.
void GameScene::ReturnToPool(GameObject* object) {
  if (!object) return;
  // A fall still running would move the object again once the pool hands it out elsewhere.
  object->GetWorld().Tweens().CancelTarget(object);
  if (auto* pooled = object->GetComponent<Core::PooledObject>())
    pooled->ReturnToPool();
  else
    object->SetActive(false);
}

// Plays a whole turn for one tap. The board resolves it first, and the scene then replays the
// recorded events, shows the score and any new booster, counts the move and starts gravity. A tap
// without a match ends early with the error animation, sound and penalty, and neither ShowMove nor
// gravity runs.
void GameScene::DestroyBlock(TileEntity* blockToDestroy) {
  if (!blockToDestroy) return;
  GameObject* tappedObject = blockToDestroy->gameObject;
  const int tapped = IndexOf(tappedObject);
  // An object that stands in no cell is ignored without a penalty, since the board can only be
  // asked about cells.
  if (tapped < 0) return;
  // The result takes the room of the last turn's lists; it is held locally, so a turn presented inside
  // this one cannot overwrite it.
  Common::TurnResult turn = std::move(_turnRoom);
  _board.DestroyBlock(tapped, GameRandom(), turn);
  if (turn.kind == Common::TurnResult::Kind::NoMatch) {
    if (auto* animator = tappedObject->GetComponent<Engine::Animator>())
      animator->SetTrigger(Common::TileTemplates::kNoMatchesState);
    PlaySound(Core::SoundId::CubePressError);
    ApplyPenalty();
    return;
  }
  Present(turn.events);
  // The tapped object keeps its position in its pool, so the text rises where it was.
  ShowScoreText(turn.score, tappedObject->transform.Position());
  // The display takes the total from the board's state, while the floating text above carries only
  // the points of this turn.
  ShowScore();
  if (turn.boosterCreated) {
    Core::ObjectPool* pool = gamePools->GetBoosterPool(*turn.boosterCreated);
    // This has to follow Present: hit events look up their object by cell, so a booster already
    // standing in the tapped cell would be taken for the block that was hit.
    if (pool) PresentBooster(pool->GetObject(), tapped);
    PlaySound(Core::SoundId::Booster);
  }
  ShowMove();
  // Present has set the destroyed cells to null by now, so the gravity pass starts from a grid
  // that shows the gaps.
  StartCoroutine(ApplyGravityAsync());
  // Moving the result back keeps the capacity of its lists for the next turn.
  _turnRoom = std::move(turn);
}

// Translates the board's matching cells into objects and appends them. The caller's list is not
// cleared and an object already in it is skipped: with A in the list and matches A and B, the
// result is A, B.
void GameScene::GetMatches(GameObject* go, std::vector<GameObject*>& matchedTiles) {
  for (int idx : _board.GetMatches(IndexOf(go))) {
    GameObject* object = tileEntities[static_cast<size_t>(idx)];
    if (std::find(matchedTiles.begin(), matchedTiles.end(), object) == matchedTiles.end())
      matchedTiles.push_back(object);
  }
}

// The board changes first and the scene then follows its events. The points are only returned; the
// score display is not refreshed here.
int GameScene::DestroyConnectedBlocks(int idx) {
  Common::BoardEvents events;
  const int score = _board.DestroyConnectedBlocks(idx, events);
  Present(events);
  return score;
}

// The cell index alone selects the blocker, and the object argument is unused. The board receives
// shouldDestroyBlock by reference, so its answer reaches the caller directly.
int GameScene::DestroyBlocker(GameObject* /*block*/, int idx, bool& shouldDestroyBlock) {
  Common::BoardEvents events;
  const int score = _board.DestroyBlocker(idx, shouldDestroyBlock, events);
  Present(events);
  return score;
}

// An entity paired with the wrong cell or an index out of range scores 0 and changes nothing.
int GameScene::DestroyTileEntity(TileEntity* tileEntity, int tileIndex) {
  // Only the entity that stands in the cell can take its hit.
  if (!tileEntity || tileIndex < 0 || static_cast<size_t>(tileIndex) >= tileEntities.size() ||
      tileEntities[static_cast<size_t>(tileIndex)] != tileEntity->gameObject)
    return 0;
  Common::BoardEvents events;
  const int score = _board.DestroyTileEntity(tileIndex, events);
  Present(events);
  return score;
}

// Replays events strictly in the order of the list. Order matters because handlers find objects by
// cell: a hit that destroys empties its cell, so a booster's BoosterResolved event must come
// before that hit or its effect is skipped.
void GameScene::Present(const Common::BoardEvents& events) {
  using Type = Common::BoardEvent::Type;
  for (const auto& event : events) switch (event.type) {
      case Type::OverlayBroken:
        PresentOverlayBroken(event);
        break;
      case Type::TileHit:
        PresentTileHit(event);
        break;
      case Type::BoosterResolved: {
        GameObject* object = tileEntities[static_cast<size_t>(event.cell)];
        auto* booster = object ? object->GetComponent<Common::Booster>() : nullptr;
        if (!booster) break;
        // The combo goes in first because ShowFx receives no combo argument of its own.
        booster->SetCombo(event.combo);
        if (Common::GamePools* pools = gamePools.Get()) booster->ShowFx(*pools, *this, event.cell);
        break;
      }
      case Type::Collected:
        PresentCollected(event);
        break;
      // Falls and new blocks are animated by the gravity pass, which knows the column's timing.
      case Type::Fell:
      case Type::Spawned:
        break;
    }
}

void GameScene::PresentOverlayBroken(const Common::BoardEvent& event) {
  const auto idx = static_cast<size_t>(event.cell);
  // A list that exists has at least one entry, which back() and pop_back() below depend on.
  if (!_blockers[idx]) return;
  BlockerList& list = *_blockers[idx];
  ReturnToPool(list.back());
  list.pop_back();
  // With Ice below IceX2 in the list, the pop leaves Ice last, and it is switched on here.
  if (event.overlay == BlockerType::IceX2)
    // The hidden single ice under the double layer shows now.
    for (GameObject* rest : list) {
      auto* under = rest ? rest->GetComponent<Common::Blocker>() : nullptr;
      if (under && under->type == BlockerType::Ice) {
        rest->SetActive(true);
        break;
      }
    }
  // Dropping the empty list keeps the rule that an existing list is never empty.
  if (list.empty()) _blockers[idx].reset();
  if (auto* pools = gamePools.Get())
    if (GameObject* effect = pools->GetParticles(event.overlay)) {
      GameObject* block = tileEntities[idx];
      PlayParticles(
          effect, block ? block->transform.Position() : Vec3{tilePositions[idx].x, tilePositions[idx].y, 0});
    }
  PlaySound(Common::Blocker::GetBreakSound(event.overlay));
}

void GameScene::PresentTileHit(const Common::BoardEvent& event) {
  const auto idx = static_cast<size_t>(event.cell);
  GameObject* object = tileEntities[idx];
  TileEntity* entity = TileEntity::Of(object);
  if (!entity) return;
  if (auto* pools = gamePools.Get())
    if (GameObject* effect = pools->GetParticles(entity)) PlayParticles(effect, object->transform.Position());
  if (auto* block = Engine::ComponentCast<Block>(entity)) PlaySound(Block::GetBreakSound(block->type));
  entity->Explode();
  if (event.destroyed) {
    // The cell is cleared before the object goes back, so no cell keeps pointing at something the
    // pool may hand out again.
    tileEntities[idx] = nullptr;
    ReturnToPool(object);
  }
}

void GameScene::ShowScore() {
  if (!gameUi) return;
  gameUi->SetScoreText(std::to_string(_board.gameState.score));
  gameUi->UpdateProgressBar(_board.gameState.score);
}

void GameScene::UpdateScore(int score) {
  _board.UpdateScore(score);
  ShowScore();
}

void GameScene::ShowScoreText(int score, Vec3 position) {
  Core::ObjectPool* pool = scoreTextPool.Get();
  GameObject* canvasObject = canvas.Get();
  Engine::Camera* camera = _mainCamera.Get();
  if (!pool || !canvasObject || !camera) return;
  GameObject* object = pool->GetObject();
  if (!object) return;
  object->SetParent(canvasObject, false);
  // A pooled object still carries the transform of its last use, so position, scale and rotation
  // are all reset.
  object->transform.localPosition = {};
  object->transform.localScale = {1, 1, 1};
  object->transform.localRotation = 0;
  auto* scoreText = object->GetComponent<UI::ScoreText>();
  if (!scoreText) return;
  if (auto* text = scoreText->text.Get()) text->text = "+" + std::to_string(score);
  Vec3 v = camera->WorldToViewportPoint({position.x, position.y, 0});
  // Without a RectTransform on the canvas the size stays zero, and the text lands at offset 0, 0.
  Engine::Vec2 size{0, 0};
  if (auto* canvasRect = canvasObject->GetComponent<Engine::RectTransform>())
    size = canvasRect->Rect().Size();
  // Viewport fractions become offsets from the canvas's middle. On a canvas 540 wide, v.x = 0.75
  // gives 405 - 270 = 135, and v.x = 0.5 gives 0.
  if (auto* rect = scoreText->rect.Get())
    rect->anchoredPosition = {v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f};
  scoreText->StartAnimation();
}

}  // namespace Brixel::Game::Scenes
