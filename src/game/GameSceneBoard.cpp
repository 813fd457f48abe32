// The board view of the game scene: the objects of each cell, the level's layout and zoom, and the rules'
// events animated (breaks, detonations, falls, new blocks, collectables, hints, regeneration).
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

#include "game/Blocker.h"
#include "game/Blocks.h"
#include "game/Booster.h"
#include "game/GameBackground.h"
#include "game/GamePools.h"
#include "game/GameScene.h"
#include "game/ScoreText.h"
#include "game/TileEntity.h"
#include "game/TileParticles.h"
#include "game/TileTemplates.h"
#include "game/popups/LevelGoalsPopup.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteClip.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"
#include "screens/Sound.h"

namespace Brixel::Game::Scenes {

using Common::BlockerType;
using Common::BlockTile;
using Common::BlockType;
using Common::TileEntity;
using Engine::GameObject;
using Engine::Vec2;
using Engine::Vec3;

namespace {

// The board area in the world, for the camera as it is now; nullopt without either.
std::optional<Engine::Bounds> AreaInWorld(const Engine::RectTransform* area, const Engine::Camera* camera) {
  if (!area || !camera) return std::nullopt;
  auto corners = area->GetWorldCorners();
  Vec3 lo = camera->ScreenToWorldPoint({corners[0].x, corners[0].y, 0});
  Vec3 hi = camera->ScreenToWorldPoint({corners[2].x, corners[2].y, 0});
  return Engine::Bounds{{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f}, {hi.x - lo.x, hi.y - lo.y}};
}

// Keeps the sprites below the object inside the board area: tiles falling in from above the board would
// otherwise be drawn over the display.
void ClipToArea(GameObject* object, const std::optional<Engine::Bounds>& area) {
  if (!object || !area) return;
  auto* clip = object->GetComponent<Engine::SpriteClip>();
  if (!clip) clip = object->AddComponent<Engine::SpriteClip>();
  clip->area = *area;
}

}  // namespace

Vec3 GameScene::BoardAreaWorldCenter() const {
  auto area = AreaInWorld(boardArea.Get(), _mainCamera.Get());
  return area ? Vec3{area->center.x, area->center.y, 0} : Vec3{};
}

BoardPlacement GameScene::LevelLocation() const {
  BoardPlacement placement;
  placement.position = BoardAreaWorldCenter();
  if (Engine::RectTransform* area = boardArea.Get()) {
    placement.rotation = area->transform().Rotation();
    placement.scale = area->transform().LossyScale();
  }
  return placement;
}

// ---- Level reset and drawing ----

void GameScene::ResetLevelData(bool showPopup) {
  if (auto* text = textLevel.Get()) text->text = "Level " + std::to_string(level.id);
  if (auto* background = gameBackground.Get()) background->RequestBackground(level.id);
  // Hidden ice is inactive, which a pool reset passes over; hand it back first.
  for (auto& list : _blockers)
    if (list)
      for (GameObject* overlay : *list)
        if (overlay && !overlay->ActiveSelf())
          if (auto* pooled = overlay->GetComponent<Core::PooledObject>()) pooled->ReturnToPool();
  if (auto* pools = gamePools.Get())
    for (auto* pool : pools->gameObject->GetComponentsInChildren<Core::ObjectPool>(true)) pool->Reset();
  tileEntities.clear();
  tilePositions.clear();
  _blockers.clear();
  _hintObjects.clear();
  DrawLevel();
  // The display starts afresh, behind the goals popup too: the level's limit and goals, no stars and no
  // goal counts of an earlier round.
  if (gameUi) {
    gameUi->SetScoreText("0");
    gameUi->FillProgressBar(level.score1, level.score2, level.score3);
  }
  ShowLimitTitleAndGoals();
  UpdateLimitText();
  bool openGoalsPopup =
      showPopup && !playStartsAtOnce && gameObject->GetWorld().HasTemplate(kLevelGoalsPopup);
  if (openGoalsPopup)
    // The goals popup starts the game when it closes.
    OpenPopup<Popups::LevelGoalsPopup>(kLevelGoalsPopup,
                                       [scene = Ref<GameScene>()](Popups::LevelGoalsPopup* popup) {
                                         if (GameScene* s = scene.Get()) popup->SetGoals(s->level.goals);
                                       });
  else
    StartGame();
}

void GameScene::SetSortingOrder(GameObject* object, int row) {
  if (!object) return;
  if (auto* renderer = object->GetComponent<Engine::SpriteRenderer>())
    renderer->sortingOrder = level.height - row;
}

void GameScene::DrawLevel() {
  if (!gamePools.Get()) throw std::logic_error("GameScene: gamePools is not set");
  const int width = level.width;
  const int height = level.height;
  // The rules decide every cell (random colours included); the objects follow them. A replay goes on with
  // the game generator where the last round left it.
  Engine::Random game = _round ? _round->Generator() : gameObject->GetWorld().GameRandom();
  _round.emplace(level, _gameConfig, game);
  _shownPhase = _round->Phase();
  const Common::BoardModel& board = _round->Board();
  // Pass 1: the tiles; the size of the tile sprites spaces the cells.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      GameObject* object = NewTileObject(board.at(x + y * width).tile);
      // A fall of the previous board must not carry a reused object away.
      if (object) gameObject->GetWorld().Tweens().CancelTarget(object);
      if (object)
        if (auto* renderer = object->GetComponent<Engine::SpriteRenderer>()) {
          auto bounds = renderer->GetBounds();
          _blockWidth = bounds.size.x;
          _blockHeight = bounds.size.y;
        }
      tileEntities.push_back(object);
      SetSortingOrder(object, y);
    }
  // Pass 2: the cells centred on the board area.
  PlaceCells();
  for (size_t i = 0; i < tileEntities.size(); ++i)
    if (GameObject* object = tileEntities[i])
      object->transform.SetPosition({tilePositions[i].x, tilePositions[i].y, 0});
  // Pass 3: the overlays of each cell.
  for (int i = 0; i < width * height; ++i) _blockers.push_back(PlaceOverlays(i));
  // Every board object (tiles, overlays, their effects) lives under the pools.
  ClipToArea(gamePools->gameObject, AreaInWorld(boardArea.Get(), _mainCamera.Get()));
}

std::optional<GameScene::BlockerList> GameScene::PlaceOverlays(int idx) {
  const Common::Cell& cell = _round->Board().at(idx);
  const Vec2 at = tilePositions[static_cast<size_t>(idx)];
  BlockerList list;
  // Innermost first; the ice under a double ice shows only once the double layer is gone.
  for (int layer = 0; layer < cell.layers; ++layer) {
    const BlockerType type = cell.overlays[static_cast<size_t>(layer)];
    GameObject* overlay = gamePools->GetBlocker(type);
    if (!overlay) continue;
    overlay->transform.SetPosition({at.x, at.y, 0});
    if (auto* renderer = overlay->GetComponent<Engine::SpriteRenderer>())
      renderer->sortingOrder = 10 * static_cast<int>(type);
    const bool hidden = type == BlockerType::Ice && layer + 1 < cell.layers &&
                        cell.overlays[static_cast<size_t>(layer + 1)] == BlockerType::IceX2;
    if (hidden) overlay->SetActive(false);
    list.push_back(overlay);
  }
  if (list.empty()) return std::nullopt;
  return list;
}

void GameScene::PlaceCells() {
  const float totalWidth = (_blockWidth + horizontalSpacing) * static_cast<float>(level.width - 1);
  const float totalHeight = (_blockHeight + verticalSpacing) * static_cast<float>(level.height - 1);
  // The camera gets its size first, since the board area's world position depends on it.
  AdjustZoomLevel(totalWidth, totalHeight);
  const Vec3 areaCentre = BoardAreaWorldCenter();
  tilePositions.clear();
  for (int y = 0; y < level.height; ++y)
    for (int x = 0; x < level.width; ++x)
      tilePositions.push_back(
          {(_blockWidth + horizontalSpacing) * static_cast<float>(x) - totalWidth / 2 + areaCentre.x,
           -(_blockHeight + verticalSpacing) * static_cast<float>(y) + totalHeight / 2 + areaCentre.y});
  _placedFor = {gameObject->GetWorld().ScreenWidth(), gameObject->GetWorld().ScreenHeight()};
}

void GameScene::RefitBoard() {
  if (tileEntities.empty() || !gamePools.Get()) return;
  Engine::Canvas::ForceUpdateCanvases();
  PlaceCells();
  // Falls in flight land at once: their targets were cells of the old layout.
  auto& tweens = gameObject->GetWorld().Tweens();
  for (size_t i = 0; i < tileEntities.size(); ++i) {
    const Vec3 at{tilePositions[i].x, tilePositions[i].y, 0};
    if (GameObject* object = tileEntities[i]) {
      tweens.CancelTarget(object);
      object->transform.SetPosition(at);
      if (auto* clip = object->GetComponent<Engine::SpriteClip>(); clip && clip->Enabled())
        ClipToPlayableColumn(object, static_cast<int>(i) % level.width);
    }
    if (_blockers[i])
      for (GameObject* overlay : *_blockers[i])
        if (overlay) overlay->transform.SetPosition(at);
  }
  ClipToArea(gamePools->gameObject, AreaInWorld(boardArea.Get(), _mainCamera.Get()));
  CreateBackgroundTiles();
}

float GameScene::ZoomedOrthographicSize(float totalWidth, float totalHeight) const {
  const auto& world = gameObject->GetWorld();
  const float screenWidth = static_cast<float>(world.ScreenWidth());
  const float screenHeight = static_cast<float>(world.ScreenHeight());
  const float zoom = _gameConfig.GetZoomLevel(world.ScreenWidth(), world.ScreenHeight());
  float areaWidth = screenWidth, areaHeight = screenHeight;
  if (Engine::RectTransform* area = boardArea.Get()) {
    auto corners = area->GetWorldCorners();
    areaWidth = corners[2].x - corners[0].x;
    areaHeight = corners[2].y - corners[0].y;
  }
  if (areaWidth <= 0 || areaHeight <= 0 || screenHeight <= 0) return 5;
  // What the board covers: from the outer cells' centres half a cell (with its gap) further, as the
  // backdrop squares do.
  const float extentWidth = totalWidth + _blockWidth + horizontalSpacing;
  const float extentHeight = totalHeight + _blockHeight + verticalSpacing;
  if (extentWidth <= 0 || extentHeight <= 0) return 5;
  // The zoom: the board, centre to centre, spans 1/zoom of the screen's width when its width is what
  // limits it (a one-cell board by its whole cell).
  float fit = std::max(totalWidth / areaWidth, totalHeight / areaHeight);
  if (fit <= 0) fit = std::max(extentWidth / areaWidth, extentHeight / areaHeight);
  float pixelsPerUnit = zoom > 0 ? screenWidth / (zoom * areaWidth * fit) : std::numeric_limits<float>::max();
  // Whatever the zoom and the screen's shape, the whole board stays inside the area: on a screen wider
  // than tall its height decides.
  pixelsPerUnit = std::min({pixelsPerUnit, areaWidth / extentWidth, areaHeight / extentHeight});
  return screenHeight / (2 * pixelsPerUnit);
}

void GameScene::AdjustZoomLevel(float totalWidth, float totalHeight) {
  if (auto* camera = _mainCamera.Get())
    camera->orthographicSize = ZoomedOrthographicSize(totalWidth, totalHeight);
}

void GameScene::CreateBackgroundTiles() {
  auto& world = gameObject->GetWorld();
  if (GameObject* previous = _backgroundTiles.Get()) world.Destroy(previous);
  GameObject* parent = world.CreateObject("BackgroundTiles");
  _backgroundTiles = parent->Ref();
  ClipToArea(parent, AreaInWorld(boardArea.Get(), _mainCamera.Get()));
  Engine::Color tint = Engine::Color::White();
  if (auto* background = gameBackground.Get()) tint = background->GetTileBackgroundColor();
  for (int y = 0; y < level.height; ++y)
    for (int x = 0; x < level.width; ++x) {
      const size_t i = static_cast<size_t>(x + y * level.width);
      auto* blockTile = dynamic_cast<const BlockTile*>(level.tiles[i].get());
      if (blockTile && blockTile->type == BlockType::Empty) continue;
      GameObject* tile = world.CreateObject("Background", parent);
      auto* renderer = tile->AddComponent<Engine::SpriteRenderer>(backgroundSprite);
      renderer->color = tint;
      renderer->sortingLayer = Engine::SortingLayers::kGame;
      renderer->sortingOrder = -2;
      // One backdrop square per cell, the gaps included, so the board reads as one surface.
      renderer->SetSize({_blockWidth + horizontalSpacing, _blockHeight + verticalSpacing});
      Vec3 position{tilePositions[i].x, tilePositions[i].y, 0};
      if (GameObject* entity = tileEntities[i]) position = entity->transform.Position();
      tile->transform.SetPosition(position);
    }
}

// ---- New blocks ----

GameObject* GameScene::NewTileObject(Common::Tile tile) {
  Common::GamePools* pools = gamePools.Get();
  if (!pools || tile.IsNone()) return nullptr;
  GameObject* object = nullptr;
  if (tile.IsBooster()) {
    Core::ObjectPool* pool = pools->GetBoosterPool(tile.booster());
    object = pool ? TileEntity::CreateBlock(pool->GetObject()) : nullptr;
  } else if (TileEntity* entity = pools->GetBlock(level, tile.block())) {
    entity->Spawn();
    object = entity->gameObject;
  }
  // A pooled object may come back from a column of a shaped board: its window there does not apply here.
  if (object)
    if (auto* clip = object->GetComponent<Engine::SpriteClip>()) clip->SetEnabled(false);
  return object;
}

void GameScene::ClipToPlayableColumn(GameObject* block, int column) {
  // The column's first cell that is not an Empty marker: above it the board has no cells to fall through.
  const Common::BoardModel& board = _round->Board();
  int first = 0;
  while (first < level.height && board.at(column + first * level.width).tile.IsEmptyMarker()) ++first;
  if (first == 0 || first == level.height) return;
  const Vec2 top = tilePositions[static_cast<size_t>(column + first * level.width)];
  const float cellWidth = _blockWidth + horizontalSpacing;
  const float cellHeight = _blockHeight + verticalSpacing;
  // Down to well below the board: only the top edge cuts.
  const float height = cellHeight * static_cast<float>(2 * level.height);
  auto* clip = block->GetComponent<Engine::SpriteClip>();
  if (!clip) clip = block->AddComponent<Engine::SpriteClip>();
  clip->area = Engine::Bounds{{top.x, top.y + cellHeight / 2 - height / 2}, {cellWidth, height}};
  clip->SetEnabled(true);
}

// ---- What the rules did, animated ----

void GameScene::PresentTurn(const Common::RoundEvent& event) {
  const Common::TurnResult& turn = event.turn;
  GameObject* tapped = tileEntities[static_cast<size_t>(event.cell)];
  if (turn.kind == Common::TurnResult::Kind::NoMatch) {
    if (tapped)
      if (auto* animator = tapped->GetComponent<Engine::Animator>())
        animator->SetTrigger(Common::TileTemplates::kNoMatchesState);
    PlaySound(Core::SoundId::CubePressError);
    return;
  }
  // The tapped object keeps its position in its pool, so the text rises where it was.
  const Vec3 where = tapped ? tapped->transform.Position()
                            : Vec3{tilePositions[static_cast<size_t>(event.cell)].x,
                                   tilePositions[static_cast<size_t>(event.cell)].y, 0};
  PresentBoard(turn.events);
  ShowScoreText(turn.score, where);
  ShowScore();
  if (turn.boosterCreated) {
    Core::ObjectPool* pool = gamePools->GetBoosterPool(*turn.boosterCreated);
    if (pool) PresentBooster(pool->GetObject(), event.cell);
    PlaySound(Core::SoundId::Booster);
  }
  ShowGoals();
}

void GameScene::PresentBoard(const Common::BoardEvents& events) {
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
  if (!_blockers[idx]) return;
  BlockerList& list = *_blockers[idx];
  ReturnToPool(list.back());
  list.pop_back();
  if (event.overlay == BlockerType::IceX2)
    // The hidden single ice under the double layer shows now.
    for (GameObject* rest : list) {
      auto* under = rest ? rest->GetComponent<Common::Blocker>() : nullptr;
      if (under && under->type == BlockerType::Ice) {
        rest->SetActive(true);
        break;
      }
    }
  if (list.empty()) _blockers[idx].reset();
  if (auto* pools = gamePools.Get())
    if (GameObject* effect = pools->GetParticles(event.overlay)) {
      GameObject* block = tileEntities[idx];
      PlayParticles(
          effect, block ? block->transform.Position() : Vec3{tilePositions[idx].x, tilePositions[idx].y, 0});
    }
  PlaySound(Common::TileTemplates::LookOf(event.overlay).sound);
}

void GameScene::PresentTileHit(const Common::BoardEvent& event) {
  const auto idx = static_cast<size_t>(event.cell);
  GameObject* object = tileEntities[idx];
  TileEntity* entity = TileEntity::Of(object);
  if (!entity) return;
  if (auto* pools = gamePools.Get())
    if (GameObject* effect = pools->GetParticles(entity)) PlayParticles(effect, object->transform.Position());
  if (auto* block = dynamic_cast<Common::Block*>(entity))
    PlaySound(Common::TileTemplates::LookOf(block->type).sound);
  entity->Explode();
  if (event.destroyed) {
    tileEntities[idx] = nullptr;
    ReturnToPool(object);
  }
}

void GameScene::PresentCollected(const Common::BoardEvent& event) {
  GameObject* object = tileEntities[static_cast<size_t>(event.cell)];
  tileEntities[static_cast<size_t>(event.cell)] = nullptr;
  auto* block = object ? object->GetComponent<Common::Block>() : nullptr;
  if (!block) return;
  const Vec3 position = object->transform.Position();
  ShowScoreText(kCollectableScore, position);
  if (auto* pools = gamePools.Get()) PlayParticles(pools->GetParticles(block), position);
  PlaySound(Core::SoundId::Collectable);
  block->Explode();
  ReturnToPool(object);
}

void GameScene::FallTo(GameObject* object, Vec2 target, std::shared_ptr<Landings> landings) {
  Engine::TweenManager& tweens = gameObject->GetWorld().Tweens();
  // The newest fall wins over one still running on the same object: its landing never comes.
  tweens.CancelTarget(object);
  tweens.Create()
      ->SetEase(Engine::Ease::InQuad)
      .Move(object, {target.x, target.y, 0}, blockFallSpeed)
      .OnComplete([tile = object->Ref(), landings = std::move(landings)] {
        GameObject* landed = tile.Get();
        if (landed && landed->ActiveInHierarchy())
          if (auto* animator = landed->GetComponent<Engine::Animator>())
            animator->SetTrigger(Common::TileTemplates::kFallingState);
        if (landings && --landings->pending == 0)
          if (auto* scene = landings->scene.Get()) scene->PlaySound(Core::SoundId::Drop);
      });
}

void GameScene::PresentGravity(const Common::BoardEvents& events) {
  if (tileEntities.empty()) return;
  // The new blocks of a column start stacked above it and land together; Drop plays once all did.
  std::shared_ptr<Landings> landings;
  const float step = _blockHeight + verticalSpacing;
  for (const auto& event : events) {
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
      // Where the board's shape leaves the column's top cells out, the block shows only from its first cell.
      ClipToPlayableColumn(block, event.cell % level.width);
      if (!landings) landings = std::make_shared<Landings>(Landings{0, Ref<GameScene>()});
      ++landings->pending;
      FallTo(block, tilePositions[to], landings);
      SetSortingOrder(block, event.cell / level.width);
    }
  }
  if (!landings) PlaySound(Core::SoundId::Drop);
}

void GameScene::PresentNewBooster(Common::Tile tile, int cell) {
  if (GameObject* old = tileEntities[static_cast<size_t>(cell)]) ReturnToPool(old);
  tileEntities[static_cast<size_t>(cell)] = nullptr;
  Common::GamePools* pools = gamePools.Get();
  Core::ObjectPool* pool = pools ? pools->GetBoosterPool(tile.booster()) : nullptr;
  if (!pool) return;
  PresentBooster(TileEntity::CreateBlock(pool->GetObject()), cell);
}

GameObject* GameScene::PresentBooster(GameObject* booster, int blockIdx) {
  if (!booster) return nullptr;
  const auto cell = static_cast<size_t>(blockIdx);
  const Vec2 position = tilePositions[cell];
  booster->transform.SetPosition({position.x, position.y, 0});
  tileEntities[cell] = booster;
  SetSortingOrder(booster, blockIdx / level.width);
  if (Common::GamePools* pools = gamePools.Get())
    if (Core::ObjectPool* pool = pools->EffectPool(Common::TileTemplates::kBoosterSpawnEffect).Get()) {
      GameObject* effect = pool->GetObject();
      if (!effect->GetComponent<Core::AutoKillPooled>()) effect->AddComponent<Core::AutoKillPooled>();
      effect->transform.SetPosition(booster->transform.Position());
      Engine::PlayAll(effect);
    }
  return booster;
}

void GameScene::PresentHint(const std::vector<int>& cells) {
  _hintObjects.clear();
  for (int cell : cells)
    if (GameObject* object = tileEntities[static_cast<size_t>(cell)]) {
      _hintObjects.push_back(object->Ref());
      if (auto* animator = object->GetComponent<Engine::Animator>())
        animator->SetTrigger(Common::TileTemplates::kSuggestedMatchState);
    }
}

void GameScene::ClearHintAnimations() {
  for (const Engine::ObjectRef& ref : _hintObjects)
    if (GameObject* object = ref.Get(); object && object->ActiveInHierarchy())
      if (auto* animator = object->GetComponent<Engine::Animator>())
        animator->SetTrigger(Common::TileTemplates::kResetState);
  _hintObjects.clear();
}

void GameScene::PresentRegenerated(const Common::BoardEvents& events) {
  for (const Common::BoardEvent& event : events) {
    const auto cell = static_cast<size_t>(event.cell);
    if (GameObject* old = tileEntities[cell]) ReturnToPool(old);
    GameObject* block = NewTileObject(event.tile);
    tileEntities[cell] = block;
    if (!block) continue;
    const Vec2 position = tilePositions[cell];
    block->transform.SetPosition({position.x, position.y, 0});
    SetSortingOrder(block, event.cell / level.width);
  }
}

void GameScene::ReturnToPool(GameObject* object) {
  if (!object) return;
  // A fall still running would move the object again once the pool hands it out elsewhere.
  object->GetWorld().Tweens().CancelTarget(object);
  if (auto* pooled = object->GetComponent<Core::PooledObject>())
    pooled->ReturnToPool();
  else
    object->SetActive(false);
}

void GameScene::ShowScoreText(int score, Vec3 position) {
  Core::ObjectPool* pool = scoreTextPool.Get();
  GameObject* canvasObject = canvas.Get();
  Engine::Camera* camera = _mainCamera.Get();
  if (!pool || !canvasObject || !camera) return;
  GameObject* object = pool->GetObject();
  if (!object) return;
  object->SetParent(canvasObject, false);
  object->transform.localPosition = {};
  object->transform.localScale = {1, 1, 1};
  object->transform.localRotation = 0;
  auto* scoreText = object->GetComponent<UI::ScoreText>();
  if (!scoreText) return;
  if (auto* text = scoreText->text.Get()) text->text = "+" + std::to_string(score);
  Vec3 v = camera->WorldToViewportPoint({position.x, position.y, 0});
  Engine::Vec2 size{0, 0};
  if (auto* canvasRect = canvasObject->GetComponent<Engine::RectTransform>())
    size = canvasRect->Rect().Size();
  if (auto* rect = scoreText->rect.Get())
    rect->anchoredPosition = {v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f};
  scoreText->StartAnimation();
}

// ---- Shared helpers of the turn ----

void GameScene::PlayParticles(GameObject* effect, Vec3 position) {
  if (!effect) return;
  effect->transform.SetPosition(position);
  auto* particles = effect->GetComponent<Common::TileParticles>();
  if (auto* system = particles ? particles->fragmentParticles.Get() : nullptr)
    system->Play(true);
  else
    Engine::PlayAll(effect);
}

void GameScene::PlaySound(Core::SoundId sound) {
  if (auto* manager = Core::SoundManager::Instance) manager->PlaySound(sound);
}

}  // namespace Brixel::Game::Scenes
