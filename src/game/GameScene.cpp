// The game scene's start, its per-frame input check, board setup, layout, zoom and new blocks.
#include "game/GameScene.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

#include "game/Blocker.h"
#include "game/Blocks.h"
#include "game/GameBackground.h"
#include "game/GamePools.h"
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
#include "platform/render/Physics2D.h"
#include "platform/render/SpriteClip.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"
#include "progress/FileUtils.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Popup.h"
#include "screens/Sound.h"

namespace Brixel::Game::Scenes {

using Common::BlockerType;
using Common::BlockTile;
using Common::BlockType;
using Common::TileEntity;
using Engine::GameObject;
using Engine::Vec2;
using Engine::Vec3;

const Orvane::Helpers::LoggerHelper& GameScene::Logger() {
  static const Orvane::Helpers::LoggerHelper logger("GameScene");
  return logger;
}

// ---- Lifecycle ----

void GameScene::Start() {
  Engine::Canvas::ForceUpdateCanvases();
  if (auto* camera = Engine::Camera::Main(gameObject->GetWorld()))
    _mainCamera = camera->Ref<Engine::Camera>();
  auto* manager = Core::PuzzleMatchManager::Instance();
  if (!manager) {
    Logger().Warning("no PuzzleMatchManager: the board is not set up");
    return;
  }
  try {
    _gameConfig = Core::FileUtils::LoadJsonFile<Common::GameConfiguration>("game_configuration");
    level =
        Core::FileUtils::LoadJsonFile<Common::Level>("Levels/" + std::to_string(manager->lastSelectedLevel));
  } catch (const Core::DataFileError& error) {
    // A level that cannot be read leaves the scene without a board rather than half of one.
    Logger().Warning(std::string("cannot set up the board: ") + error.what());
    return;
  }
  ResetLevelData(true);
  CreateBackgroundTiles();
  // Once, with the first level of the scene.
  SetPurchasableBoostersData();
  if (auto* sound = Core::SoundManager::Instance) {
    sound->AddSounds(gameSounds);
    _soundsAdded = true;
  }
}

void GameScene::OnDestroy() {
  if (_soundsAdded)
    if (auto* sound = Core::SoundManager::Instance) sound->RemoveSounds(gameSounds);
  _soundsAdded = false;
}

void GameScene::Update() {
  if (!_board.gameStarted || _board.gameFinished || _board.awardingBoosters || HasOpenPopups()) return;
  auto& input = gameObject->GetWorld().GetInput();
  // In booster mode every press is aimed at the board, also one on the overlay; the idle timer rests.
  if (_boosterMode) {
    if (input.GetMouseButtonDown()) HandleBoosterPress();
    return;
  }
  _accTime += static_cast<float>(gameObject->GetWorld().DeltaTime());
  if (_accTime >= kTimeBetweenMatchSuggestions) {
    _accTime = 0;
    HighlightRandomMatch();
  }
  if (input.GetMouseButtonDown() && !input.PressTakenByUi()) HandlePress();
}

void GameScene::ClearSuggestion() {
  _accTime = 0;
  _suggestedMatch = false;
  for (GameObject* object : _suggestedMatchBlocks)
    if (object && object->ActiveInHierarchy())
      if (auto* animator = object->GetComponent<Engine::Animator>())
        animator->SetTrigger(Common::TileTemplates::kResetState);
}

void GameScene::HandlePress() {
  ClearSuggestion();
  // The last move is still falling: no further move once the limit is used up.
  if (_board.currentLimit <= 0) return;
  Engine::Camera* camera = _mainCamera.Get();
  if (!camera) return;
  Vec3 point = camera->ScreenToWorldPoint(gameObject->GetWorld().GetInput().MousePosition());
  Engine::Collider2D* hit = Engine::Physics2D::OverlapPoint(gameObject->GetWorld(), {point.x, point.y});
  if (!hit || hit->gameObject->tag != Common::TileTemplates::kTappableTag) return;
  int i = IndexOf(hit->gameObject);
  if (i < 0) return;
  // A chain holds its tile: the press does nothing, and costs nothing.
  if (_board.at(i).HasUnhittableBlocker()) return;
  TileEntity* entity = TileEntity::Of(hit->gameObject);
  if (TileEntity::IsBoosterBlock(entity))
    DestroyBooster(entity);
  else
    DestroyBlock(entity);
}

// ---- Queries ----

bool GameScene::IsValidTileEntity(Common::TileDef tile) const {
  return _board.IsValidTileEntity(tile);
}

int GameScene::IndexOf(const GameObject* object) const {
  if (!object) return -1;
  auto it = std::find(tileEntities.begin(), tileEntities.end(), object);
  return it == tileEntities.end() ? -1 : static_cast<int>(it - tileEntities.begin());
}

bool GameScene::HasBlocker(int tileIndex) const {
  return _board.HasBlocker(tileIndex);
}

bool GameScene::HasGravityLockedBlocker(int tileIndex) const {
  return _board.HasGravityLockedBlocker(tileIndex);
}

const std::map<BlockType, int>& GameScene::NeededCollectables() const {
  static const std::map<BlockType, int> kNone;
  return _board.cells.empty() ? kNone : _board.rules().neededCollectables;
}

Engine::Random& GameScene::GameRandom() {
  return gameObject->GetWorld().GameRandom();
}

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
  _reviveTimes = 0;
  // A gravity sequence of the previous board may still end on the new one: it must find play stopped.
  _board.awardingBoosters = false;
  _board.gameStarted = false;
  _board.gameFinished = false;
  _applyingPenalty = false;
  StopCountdown();
  StopCoroutine(_penaltyRoutine);
  if (auto* background = gameBackground.Get()) background->RequestBackground(level.id);
  if (gameUi) {
    gameUi->SetLimitText("");
    gameUi->SetScoreText("0");
    gameUi->FillProgressBar(level.score1, level.score2, level.score3);
  }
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
  _suggestedMatchBlocks.clear();
  _suggestedMatch = false;
  _accTime = 0;
  DrawLevel();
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
  // The rules decide every cell (random colours included); the objects follow them.
  _board = Common::BoardModel(level, _gameConfig, GameRandom());
  // Pass 1: the tiles, spaced by the size of the tile sprites.
  std::vector<Vec3> positions;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      GameObject* object = NewTileObject(_board.at(x + y * width).tile);
      // A fall of the previous board must not carry a reused object away.
      if (object) gameObject->GetWorld().Tweens().CancelTarget(object);
      if (object)
        if (auto* renderer = object->GetComponent<Engine::SpriteRenderer>()) {
          auto bounds = renderer->GetBounds();
          _blockWidth = bounds.size.x;
          _blockHeight = bounds.size.y;
        }
      Vec3 position{(_blockWidth + horizontalSpacing) * static_cast<float>(x),
                    -(_blockHeight + verticalSpacing) * static_cast<float>(y), 0};
      if (object) object->transform.SetPosition(position);
      positions.push_back(position);
      tileEntities.push_back(object);
      SetSortingOrder(object, y);
    }
  // Pass 2: centre the board on the board area. The camera gets its size first, since the board area's
  // world position depends on it.
  const float totalWidth = (_blockWidth + horizontalSpacing) * static_cast<float>(width - 1);
  const float totalHeight = (_blockHeight + verticalSpacing) * static_cast<float>(height - 1);
  AdjustZoomLevel(totalWidth, totalHeight);
  const Vec3 areaCentre = BoardAreaWorldCenter();
  for (size_t i = 0; i < tileEntities.size(); ++i) {
    Vec3 p = positions[i];
    Vec3 centred{p.x - totalWidth / 2 + areaCentre.x, p.y + totalHeight / 2 + areaCentre.y, p.z};
    if (GameObject* object = tileEntities[i]) object->transform.SetPosition(centred);
    tilePositions.push_back({centred.x, centred.y});
  }
  // Pass 3: the overlays of each cell, innermost first; the ice under a double ice shows only once the double
  // layer is gone.
  Common::GamePools* pools = gamePools.Get();
  for (int i = 0; i < width * height; ++i) {
    const Common::Cell& cell = _board.at(i);
    BlockerList list;
    for (int layer = 0; layer < cell.layers; ++layer) {
      const BlockerType type = cell.overlays[static_cast<size_t>(layer)];
      GameObject* overlay = pools->GetBlocker(type);
      if (!overlay) continue;
      overlay->transform.SetPosition(
          {tilePositions[static_cast<size_t>(i)].x, tilePositions[static_cast<size_t>(i)].y, 0});
      if (auto* renderer = overlay->GetComponent<Engine::SpriteRenderer>())
        renderer->sortingOrder = 10 * static_cast<int>(type);
      const bool hidden = type == BlockerType::Ice && layer + 1 < cell.layers &&
                          cell.overlays[static_cast<size_t>(layer + 1)] == BlockerType::IceX2;
      if (hidden) overlay->SetActive(false);
      list.push_back(overlay);
    }
    if (list.empty())
      _blockers.emplace_back(std::nullopt);
    else
      _blockers.emplace_back(std::move(list));
  }
  // Every board object (tiles, overlays, their effects) lives under the pools.
  ClipToArea(pools->gameObject, AreaInWorld(boardArea.Get(), _mainCamera.Get()));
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
  if (tile.IsBooster()) {
    Core::ObjectPool* pool = pools->GetBoosterPool(tile.booster());
    return pool ? TileEntity::CreateBlock(pool->GetObject()) : nullptr;
  }
  TileEntity* entity = pools->GetBlock(level, tile.block());
  if (!entity) return nullptr;
  entity->Spawn();
  return entity->gameObject;
}

GameObject* GameScene::CreateNewBlock() {
  return NewTileObject(_board.CreateNewBlock(GameRandom()));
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
