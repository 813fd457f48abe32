// The turn of a tap on a block: the group by flood fill, its overlays and special neighbours, score and texts.
#include <algorithm>
#include <string>

#include "board/Blocker.h"
#include "board/Blocks.h"
#include "board/GamePools.h"
#include "board/GameScene.h"
#include "board/ObjectPool.h"
#include "board/ScoreText.h"
#include "board/TileEntity.h"
#include "board/TileTemplates.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"

namespace Brixel::Game::Scenes {

using Common::Block;
using Common::BlockerType;
using Common::TileDef;
using Common::TileEntity;
using Engine::GameObject;
using Engine::Vec3;

namespace {

// The four neighbours of a cell, in the order every neighbour loop visits them: above, below, left, right.
std::vector<TileDef> GetSurroundTiles(int x, int y) {
  // The results may lie off the board: cell (0, 0) yields (0, -1) and (-1, 0). Callers filter them
  // with IsValidTileEntity before indexing.
  return {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
}

// Gives null for an empty cell and for an object without a Block, so neither can match a kind.
const Block* BlockOf(const GameObject* object) {
  return object ? object->GetComponent<Block>() : nullptr;
}

}  // namespace

// Does not touch tileEntities; the caller has to clear the cell, or the board would still point at
// an object that may be reused.
void GameScene::ReturnToPool(GameObject* object) {
  if (!object) return;
  // A fall still running would move the object again once the pool hands it out elsewhere.
  object->GetWorld().Tweens().CancelTarget(object);
  if (auto* pooled = object->GetComponent<Core::PooledObject>())
    pooled->ReturnToPool();
  else
    object->SetActive(false);
}

// Plays a whole turn: the group is collected before anything breaks, then hits, score, booster,
// move and gravity follow in that order. A tap without a group costs the penalty instead and
// starts neither a move nor gravity.
void GameScene::DestroyBlock(TileEntity* blockToDestroy) {
  if (!blockToDestroy) return;
  GameObject* tappedObject = blockToDestroy->gameObject;
  const int tapped = IndexOf(tappedObject);
  if (tapped < 0) return;
  std::vector<GameObject*> matched;
  GetMatches(tappedObject, matched);
  if (matched.empty()) {
    if (auto* animator = tappedObject->GetComponent<Engine::Animator>())
      animator->SetTrigger(Common::TileTemplates::kNoMatchesState);
    PlaySound(Core::SoundId::CubePressError);
    ApplyPenalty();
    return;
  }
  int score = 0;
  // The list is a snapshot taken before the first hit, so each member's cell is looked up again.
  for (GameObject* object : matched) {
    const int idx = IndexOf(object);
    // A member can already be gone when a same-kind special neighbour took it earlier in this turn.
    if (idx < 0) continue;
    // A bare block hits its neighbours and then goes itself. Under an overlay the top layer takes
    // the hit, and the block and its neighbours are affected only if DestroyBlocker says so.
    if (!_blockers[static_cast<size_t>(idx)]) {
      score += DestroyConnectedBlocks(idx);
      score += DestroyTileEntity(TileEntity::Of(object), idx);
    } else {
      bool shouldDestroyBlock = false;
      score += DestroyBlocker(object, idx, shouldDestroyBlock);
      if (shouldDestroyBlock) {
        score += DestroyConnectedBlocks(idx);
        score += DestroyTileEntity(TileEntity::Of(object), idx);
      }
    }
  }
  ShowScoreText(score, tappedObject->transform.Position());
  UpdateScore(score);
  // A tapped object that survived its hit (it only cracked, or it is a collectable) keeps its cell: no
  // booster is written over it.
  if (!tileEntities[static_cast<size_t>(tapped)]) CreateBooster(static_cast<int>(matched.size()), tapped, true);
  // The move is booked before gravity starts, because the end check at the close of that routine
  // reads the limit.
  PerformMove(true);
  StartCoroutine(ApplyGravityAsync());
}

// Depth-first flood fill in which matchedTiles is both the result and the visited set. Three equal
// blocks in a row give a group of three from whichever one is tapped.
void GameScene::GetMatches(GameObject* go, std::vector<GameObject*>& matchedTiles) {
  const int idx = IndexOf(go);
  const Block* block = BlockOf(go);
  if (idx < 0 || !block) return;
  const int x = idx % level.width;
  const int y = idx / level.width;
  const auto kind = block->type;
  std::vector<TileDef> neighbours;
  for (const TileDef& n : GetSurroundTiles(x, y))
    if (IsValidTileEntity(n)) neighbours.push_back(n);
  auto sameKind = [&](const TileDef& n) {
    const Block* other = BlockOf(tileEntities[static_cast<size_t>(n.X + n.Y * level.width)]);
    return other && other->type == kind;
  };
  // A lone block leaves the list empty, which DestroyBlock reads as a failed tap; a group
  // therefore has at least two members.
  if (std::none_of(neighbours.begin(), neighbours.end(), sameKind)) return;
  auto contains = [&](const GameObject* o) {
    return std::find(matchedTiles.begin(), matchedTiles.end(), o) != matchedTiles.end();
  };
  // Added before the recursion, so a neighbour looking back finds it listed and the calls end.
  if (!contains(go)) matchedTiles.push_back(go);
  for (const TileDef& n : neighbours) {
    GameObject* other = tileEntities[static_cast<size_t>(n.X + n.Y * level.width)];
    if (sameKind(n) && !contains(other)) GetMatches(other, matchedTiles);
  }
}

// Hits one ring of neighbours and does not spread from them. It runs once per broken group member,
// so a special tile that survives a hit and touches two of them is hit twice in one turn.
int GameScene::DestroyConnectedBlocks(int idx) {
  int score = 0;
  const int x = idx % level.width;
  const int y = idx / level.width;
  for (const TileDef& n : GetSurroundTiles(x, y)) {
    if (!IsValidTileEntity(n)) continue;
    const int ni = n.X + n.Y * level.width;
    GameObject* object = tileEntities[static_cast<size_t>(ni)];
    if (!TileEntity::IsDestroyableByConnected(object)) continue;
    if (HasBlocker(ni)) {
      bool shouldDestroyBlock = false;
      score += DestroyBlocker(object, ni, shouldDestroyBlock);
      if (shouldDestroyBlock) score += DestroyTileEntity(TileEntity::Of(object), ni);
    } else {
      score += DestroyTileEntity(TileEntity::Of(object), ni);
    }
  }
  return score;
}

// Takes off only the top overlay, the last in the list, and returns its score. The caller must act
// on shouldDestroyBlock, since the block itself is not touched here.
int GameScene::DestroyBlocker(GameObject* block, int idx, bool& shouldDestroyBlock) {
  shouldDestroyBlock = false;
  if (!HasBlocker(idx)) return 0;
  BlockerList& list = *_blockers[static_cast<size_t>(idx)];
  GameObject* overlay = list.back();
  auto* blocker = overlay ? overlay->GetComponent<Common::Blocker>() : nullptr;
  const BlockerType type = blocker ? blocker->type : BlockerType::None;
  const int result = _gameConfig.GetBlockerScore(type);
  ReturnToPool(overlay);
  _gameState.collectedBlockers[type] += 1;
  list.pop_back();
  // A double layer counts towards both kinds, IceX2 and Ice.
  if (type == BlockerType::IceX2) {
    _gameState.collectedBlockers[BlockerType::Ice] += 1;
    // The hidden single ice under the double layer shows now.
    for (GameObject* rest : list) {
      auto* under = rest ? rest->GetComponent<Common::Blocker>() : nullptr;
      if (under && under->type == BlockerType::Ice) {
        rest->SetActive(true);
        break;
      }
    }
  }
  // An emptied list is released, not kept: DestroyBlock takes a non-null pointer to mean that an
  // overlay is present. The reference list is invalid from here on.
  if (list.empty()) _blockers[static_cast<size_t>(idx)].reset();
  Engine::Log::Info("Blocker Type: " + std::string(Common::ToString(type)));
  if (auto* pools = gamePools.Get())
    if (GameObject* effect = pools->GetParticles(type)) {
      Vec3 at = block ? block->transform.Position()
                      : Vec3{tilePositions[static_cast<size_t>(idx)].x, tilePositions[static_cast<size_t>(idx)].y, 0};
      PlayParticles(effect, at);
    }
  PlaySound(Common::Blocker::GetBreakSound(type));
  // Breaking ice takes the block under it along; breaking a chain only frees it.
  shouldDestroyBlock = static_cast<int>(type) < 3;
  return result;
}

// Applies one hit and returns its score. A crackable block that survives still scores but keeps
// its cell and stays out of the pool.
int GameScene::DestroyTileEntity(TileEntity* tileEntity, int tileIndex) {
  if (!tileEntity) return 0;
  // Collectables leave the board only at the bottom.
  if (TileEntity::IsCollectableBlock(tileEntity)) return 0;
  auto* block = dynamic_cast<Block*>(tileEntity);
  auto* crackable = dynamic_cast<Common::CrackableBlock*>(tileEntity);
  // Asked before Explode, whereas IsDestroyed is asked after it. A block that merely cracks is not
  // counted towards the collected blocks.
  if (block && (!crackable || crackable->WillBeDestroyed())) _gameState.collectedBlocks[block->type] += 1;
  const int result = _gameConfig.GetScore(tileEntity);
  GameObject* object = tileEntity->gameObject;
  if (auto* pools = gamePools.Get())
    if (GameObject* effect = pools->GetParticles(tileEntity)) PlayParticles(effect, object->transform.Position());
  if (block) PlaySound(Block::GetBreakSound(block->type));
  tileEntity->Explode();
  if (!crackable || crackable->IsDestroyed()) {
    // The cell is cleared only if it still holds this very object, so a wrong or outdated index
    // cannot wipe out another tile.
    if (tileIndex >= 0 && tileIndex < static_cast<int>(tileEntities.size()) &&
        tileEntities[static_cast<size_t>(tileIndex)] == object)
      tileEntities[static_cast<size_t>(tileIndex)] = nullptr;
    ReturnToPool(object);
  }
  return result;
}

// Takes the gain of one turn but shows the running total.
void GameScene::UpdateScore(int score) {
  _gameState.score += score;
  if (gameUi) {
    gameUi->SetScoreText(std::to_string(_gameState.score));
    gameUi->UpdateProgressBar(_gameState.score);
  }
}

// Places a pooled text over a world position by going through viewport coordinates. If the pool,
// canvas or camera is missing, only the text is skipped; the score is booked separately by
// UpdateScore.
void GameScene::ShowScoreText(int score, Vec3 position) {
  Core::ObjectPool* pool = scoreTextPool.Get();
  GameObject* canvasObject = canvas.Get();
  Engine::Camera* camera = _mainCamera.Get();
  if (!pool || !canvasObject || !camera) return;
  GameObject* object = pool->GetObject();
  if (!object) return;
  object->SetParent(canvasObject, false);
  // A pooled object may still carry the transform of its last use.
  object->transform.localPosition = {};
  object->transform.localScale = {1, 1, 1};
  object->transform.localRotation = 0;
  auto* scoreText = object->GetComponent<UI::ScoreText>();
  if (!scoreText) return;
  if (auto* text = scoreText->text.Get()) text->text = "+" + std::to_string(score);
  Vec3 v = camera->WorldToViewportPoint({position.x, position.y, 0});
  Engine::Vec2 size{0, 0};
  if (auto* canvasRect = canvasObject->GetComponent<Engine::RectTransform>()) size = canvasRect->Rect().Size();
  // Viewport values run from 0 to 1 across the view, and subtracting half the size measures from
  // the centre: on a canvas 800 wide, v.x = 0.75 gives 600 - 400 = 200.
  if (auto* rect = scoreText->rect.Get())
    rect->anchoredPosition = {v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f};
  scoreText->StartAnimation();
}

}  // namespace Brixel::Game::Scenes
