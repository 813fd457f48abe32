// The game scene's start, its per-frame input check, board setup, layout, zoom and new blocks.
#include "board/GameScene.h"

#include <algorithm>
#include <stdexcept>

#include "board/Blocker.h"
#include "board/Blocks.h"
#include "board/FileUtils.h"
#include "board/GameBackground.h"
#include "board/GamePools.h"
#include "board/ObjectPool.h"
#include "board/TileEntity.h"
#include "board/TileParticles.h"
#include "board/TileTemplates.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"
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

// The logger is created on first use and then shared by all scenes, which avoids depending on the
// initialisation order of globals.
const Orvane::Helpers::LoggerHelper& GameScene::Logger() {
  static const Orvane::Helpers::LoggerHelper logger("GameScene");
  return logger;
}

// ---- Lifecycle ----

void GameScene::Start() {
  // Layout has to be current before the board is drawn, because the board area's corners decide
  // both the zoom and the vertical position of the tiles.
  Engine::Canvas::ForceUpdateCanvases();
  if (auto* camera = Engine::Camera::Main(gameObject->GetWorld())) _mainCamera = camera->Ref<Engine::Camera>();
  auto* manager = Core::PuzzleMatchManager::Instance();
  // The manager holds the number of the chosen level, so without it there is nothing to load.
  // _gameStarted is not set on this path, and Update stays idle.
  if (!manager) {
    Logger().Warning("no PuzzleMatchManager: the board is not set up");
    return;
  }
  // The configuration and the level are both loaded before anything is drawn. The catch covers
  // loading alone: exceptions that ResetLevelData throws for the level's content, such as a second
  // goal for one collectable, leave Start.
  try {
    _gameConfig = Core::FileUtils::LoadJsonFile<Common::GameConfiguration>("game_configuration");
    level = Core::FileUtils::LoadJsonFile<Common::Level>("Levels/" + std::to_string(manager->lastSelectedLevel));
  } catch (const Core::DataFileError& error) {
    // A level that cannot be read leaves the scene without a board rather than half of one.
    Logger().Warning(std::string("cannot set up the board: ") + error.what());
    return;
  }
  // Must run before CreateBackgroundTiles, which reads the tile positions, tile objects and block
  // size that DrawLevel produces here.
  ResetLevelData(true);
  CreateBackgroundTiles();
  SetUpBoosterButtons();
  if (auto* sound = Core::SoundManager::Instance) {
    sound->AddSounds(gameSounds);
    // Remembers that the sounds were really added, so OnDestroy does not remove sounds of a scene
    // that gave up early.
    _soundsAdded = true;
  }
}

void GameScene::OnDestroy() {
  // The manager is looked up again because it may no longer exist when the scene is torn down.
  if (_soundsAdded)
    if (auto* sound = Core::SoundManager::Instance) sound->RemoveSounds(gameSounds);
  _soundsAdded = false;
}

void GameScene::SetUpBoosterButtons() {
  // The stock shown on each button belongs to the booster bar; here only its presence follows the level.
  const std::pair<Engine::ObjectRef*, Common::BoosterType> buttons[] = {
      {&buyBooster1Button, Common::BoosterType::HorizontalBomb},
      {&buyBooster2Button, Common::BoosterType::VerticalBomb},
      {&buyBooster3Button, Common::BoosterType::Dynamite},
      {&buyBooster4Button, Common::BoosterType::ColorBomb},
  };
  for (const auto& [button, type] : buttons) {
    GameObject* object = button->Get();
    if (!object) continue;
    // Uses find instead of operator[], which would add a missing booster to the level's map. A
    // button shows only if its booster is listed and set to true; a missing entry counts as false.
    auto it = level.availableBoosters.find(type);
    object->SetActive(it != level.availableBoosters.end() && it->second);
  }
}

void GameScene::Update() {
  // While a popup is open, boosters are being awarded or the game is not running, neither time nor
  // presses count.
  if (!_gameStarted || _gameFinished || _currentlyAwardingBoosters || HasOpenPopups()) return;
  // Placing an in-game booster takes the press; the booster bar handles it.
  if (_boosterMode) return;
  _accTime += static_cast<float>(gameObject->GetWorld().DeltaTime());
  if (_accTime >= kTimeBetweenMatchSuggestions) _accTime = 0;
  auto& input = gameObject->GetWorld().GetInput();
  // A press on a button must not also hit the tile behind it.
  if (input.GetMouseButtonDown() && !input.PressTakenByUi()) HandlePress();
}

// Inactive objects are passed over: a suggested block may have gone back to its pool since, and
// has no animation to reset.
void GameScene::ClearSuggestion() {
  _accTime = 0;
  _suggestedMatch = false;
  for (GameObject* object : _suggestedMatchBlocks)
    if (object && object->ActiveInHierarchy())
      if (auto* animator = object->GetComponent<Engine::Animator>())
        animator->SetTrigger(Common::TileTemplates::kResetState);
}

// Follows one press from the screen to the board: screen point, world point, collider, cell index,
// overlays, and finally the turn itself. Each step that finds nothing ends the press without
// touching the board.
void GameScene::HandlePress() {
  ClearSuggestion();
  Engine::Camera* camera = _mainCamera.Get();
  if (!camera) return;
  Vec3 point = camera->ScreenToWorldPoint(gameObject->GetWorld().GetInput().MousePosition());
  Engine::Collider2D* hit = Engine::Physics2D::OverlapPoint(gameObject->GetWorld(), {point.x, point.y});
  if (!hit || hit->gameObject->tag != Common::TileTemplates::kTappableTag) return;
  // Being tappable is not enough: the object must also be in tileEntities, because the index is
  // needed to find its overlays. The lists are parallel, so i addresses the same cell in
  // _blockers.
  int i = IndexOf(hit->gameObject);
  if (i < 0) return;
  if (_blockers[i])
    for (GameObject* overlay : *_blockers[i]) {
      auto* blocker = overlay ? overlay->GetComponent<Common::Blocker>() : nullptr;
      // A chain holds its tile: the press does nothing, and costs nothing.
      if (blocker && overlay->ActiveSelf() && !blocker->Hittable()) return;
    }
  // Boosters and blocks take separate paths, and the choice is made by the entity on the tile, not
  // by the level data, since the cell may hold something else by now.
  TileEntity* entity = TileEntity::Of(hit->gameObject);
  if (TileEntity::IsBoosterBlock(entity))
    DestroyBooster(entity);
  else
    DestroyBlock(entity);
}

// ---- Queries ----

bool GameScene::IsValidTileEntity(Common::TileDef tile) const {
  // Needed before a cell is turned into x + y * width. On a board 5 wide, X 5 in row 0 would give
  // index 5, which is really the first cell of row 1.
  return tile.X >= 0 && tile.X < level.width && tile.Y >= 0 && tile.Y < level.height;
}

// Compares addresses in a linear search. Null is refused first because cells without a tile are
// stored as null, and the search would otherwise report the first of them.
int GameScene::IndexOf(const GameObject* object) const {
  if (!object) return -1;
  auto it = std::find(tileEntities.begin(), tileEntities.end(), object);
  return it == tileEntities.end() ? -1 : static_cast<int>(it - tileEntities.begin());
}

// Accepts any index, including the -1 of IndexOf. An overlay counts as soon as it is in the list,
// even while it is inactive.
bool GameScene::HasBlocker(int tileIndex) const {
  return tileIndex >= 0 && tileIndex < static_cast<int>(_blockers.size()) && _blockers[tileIndex] &&
         !_blockers[tileIndex]->empty();
}

// A single locking overlay is enough. The answer follows from the overlay's type and does not ask
// whether the overlay is active.
bool GameScene::HasGravityLockedBlocker(int tileIndex) const {
  if (!HasBlocker(tileIndex)) return false;
  for (GameObject* overlay : *_blockers[tileIndex]) {
    auto* blocker = overlay ? overlay->GetComponent<Common::Blocker>() : nullptr;
    if (blocker && Common::Blocker::IsGravityLocked(blocker->type)) return true;
  }
  return false;
}

// Corners 0 and 2 lie diagonally opposite, so their average is the centre: (0, 200) and (1080,
// 1720) give (540, 960). That screen point goes through the camera, so the result changes with the
// camera's size and position. Without an area or a camera it is the origin.
Vec3 GameScene::BoardAreaWorldCenter() const {
  Engine::RectTransform* area = boardArea.Get();
  Engine::Camera* camera = _mainCamera.Get();
  if (!area || !camera) return {};
  auto corners = area->GetWorldCorners();
  Vec3 screen{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f, 0};
  Vec3 world = camera->ScreenToWorldPoint(screen);
  return {world.x, world.y, 0};
}

// Without a board area the rotation and scale keep the defaults of BoardPlacement.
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
  if (auto* text = textLevel.Get()) text->text = std::to_string(level.id);
  // With _gameStarted false, Update ignores presses until the game is started again.
  _reviveTimes = 0;
  _currentlyAwardingBoosters = false;
  _gameStarted = false;
  _gameFinished = false;
  _applyingPenalty = false;
  // Countdown and penalty are stopped before the pools are reset, so that neither runs on into the
  // new board.
  StopCountdown();
  StopCoroutine(_penaltyRoutine);
  // These two maps form the budget of collectables: needed is the goal's amount, generated counts
  // what has been put into play. They must be filled before DrawLevel, which counts the
  // collectables already on the board and throws for one without a goal.
  _neededCollectables.clear();
  _generatedCollectables.clear();
  if (auto* background = gameBackground.Get()) background->RequestBackground(level.id);
  for (size_t g = 0; g < level.goals.size(); ++g) {
    auto* goal = dynamic_cast<const Common::CollectBlockGoal*>(level.goals[g].get());
    if (!goal || !TileEntity::IsCollectableType(goal->blockType)) continue;
    // The maps hold one entry per kind, so a second goal would overwrite the first amount.
    if (_neededCollectables.count(goal->blockType))
      throw std::invalid_argument("Levels/" + std::to_string(level.id) + ": goals[" + std::to_string(g) +
                                  "]: a second goal for " + std::string(Common::ToString(goal->blockType)));
    _neededCollectables[goal->blockType] = goal->amount;
    _generatedCollectables[goal->blockType] = 0;
  }
  // Comes before the score text is set, which would otherwise show the score of the last game.
  _gameState.Reset();
  if (gameUi) {
    gameUi->SetLimitText("");
    gameUi->SetScoreText(std::to_string(_gameState.score));
    gameUi->FillProgressBar(level.score1, level.score2, level.score3);
  }
  // Hidden ice is inactive, which a pool reset passes over; hand it back first.
  for (auto& list : _blockers)
    if (list)
      for (GameObject* overlay : *list)
        if (overlay && !overlay->ActiveSelf())
          if (auto* pooled = overlay->GetComponent<Core::PooledObject>()) pooled->ReturnToPool();
  // The argument true includes inactive children. Pools are reached through the hierarchy, so one
  // that is not below the GamePools object is not reset.
  if (auto* pools = gamePools.Get())
    for (auto* pool : pools->gameObject->GetComponentsInChildren<Core::ObjectPool>(true)) pool->Reset();
  // DrawLevel appends to these lists, so leftovers would shift all indexes. They are cleared after
  // the loop above, which still needs _blockers to find the hidden overlays.
  tileEntities.clear();
  tilePositions.clear();
  _blockers.clear();
  _suggestedMatchBlocks.clear();
  _suggestedMatch = false;
  _accTime = 0;
  DrawLevel();
  // Without the popup's template the game starts directly, as nothing would be there to start it
  // on closing.
  bool openGoalsPopup = showPopup && !playStartsAtOnce && gameObject->GetWorld().HasTemplate(kLevelGoalsPopup);
  if (openGoalsPopup)
    // The goals popup starts the game when it closes.
    OpenPopup<Popups::Popup>(kLevelGoalsPopup);
  else
    StartGame();
}

// Higher rows are drawn in front: on a board of height 9, row 0 gets order 9 and row 8 gets order
// 1. The lowest value is 1, which stays above the backdrop squares.
void GameScene::SetSortingOrder(GameObject* object, int row) {
  if (!object) return;
  if (auto* renderer = object->GetComponent<Engine::SpriteRenderer>()) renderer->sortingOrder = level.height - row;
}

// Builds tileEntities, tilePositions and _blockers as parallel lists, one entry per cell in row
// order, with cell (x, y) at x + y * width. All three must be empty on entry. The positions of the
// first pass are provisional, because the board can be centred only once the block size is known.
void GameScene::DrawLevel() {
  Common::GamePools* pools = gamePools.Get();
  if (!pools) throw std::logic_error("GameScene: gamePools is not set");
  const int width = level.width;
  const int height = level.height;
  // The factors are widened before multiplying, so the product is not computed in int. Surplus
  // entries in tiles are ignored; too few are refused before any object is taken from a pool.
  const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (level.tiles.size() < cells)
    throw std::out_of_range("Levels/" + std::to_string(level.id) + ": tiles has " +
                            std::to_string(level.tiles.size()) + " entries for " + std::to_string(cells) + " cells");
  // Pass 1: the tiles, spaced by the size of the tile sprites.
  std::vector<Vec3> positions;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Common::LevelTile* tile = level.tiles.at(static_cast<size_t>(x + y * width)).get();
      TileEntity* entity = pools->GetTileEntity(level, tile);
      GameObject* object = entity ? TileEntity::CreateBlock(entity->gameObject) : nullptr;
      // A fall of the previous board must not carry a reused object away.
      if (object) gameObject->GetWorld().Tweens().CancelTarget(object);
      if (object)
        if (auto* renderer = object->GetComponent<Engine::SpriteRenderer>()) {
          auto bounds = renderer->GetBounds();
          // The last measured size stays in effect: a cell without a sprite is spaced by it, and
          // the totals and the backdrop squares use it later.
          _blockWidth = bounds.size.x;
          _blockHeight = bounds.size.y;
        }
      // Rows run downwards, hence the minus. With a block size of 1.0 and a spacing of 0.1, cell
      // (3, 2) lies at (3.3, -2.2).
      Vec3 position{(_blockWidth + horizontalSpacing) * static_cast<float>(x),
                    -(_blockHeight + verticalSpacing) * static_cast<float>(y), 0};
      if (object) object->transform.SetPosition(position);
      positions.push_back(position);
      // Null is stored too, so that the index keeps matching the cell.
      tileEntities.push_back(object);
      SetSortingOrder(object, y);
      if (TileEntity::IsCollectableBlock(entity)) {
        auto kind = static_cast<const Common::Block*>(entity)->type;
        auto it = _generatedCollectables.find(kind);
        if (it == _generatedCollectables.end())
          throw std::invalid_argument("Levels/" + std::to_string(level.id) + ": tiles[" +
                                      std::to_string(x + y * width) + "]: " + std::string(Common::ToString(kind)) +
                                      " without a goal that collects it");
        // Collectables placed by the level use up the budget from which CreateNewBlock draws. With
        // a goal of 3 and one on the board, two more can appear.
        ++it->second;
      }
    }
  // Pass 2: centre the board horizontally on the origin and vertically on the board area. The camera gets
  // its size first, since the board area's world position depends on it.
  const float totalWidth = (_blockWidth + horizontalSpacing) * static_cast<float>(width - 1);
  const float totalHeight = (_blockHeight + verticalSpacing) * static_cast<float>(height - 1);
  if (auto* camera = _mainCamera.Get()) camera->orthographicSize = ZoomedOrthographicSize(totalWidth, totalHeight);
  const float areaY = BoardAreaWorldCenter().y;
  for (size_t i = 0; i < tileEntities.size(); ++i) {
    Vec3 p = positions[i];
    // The first row ends up half the total height above areaY and the last row equally far below
    // it.
    Vec3 centred{p.x - totalWidth / 2, p.y + totalHeight / 2 + areaY, p.z};
    if (GameObject* object = tileEntities[i]) object->transform.SetPosition(centred);
    tilePositions.push_back({centred.x, centred.y});
  }
  // Pass 3: the overlays of each cell, innermost first.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The value is read as bits, and each set bit adds its layers. A value of 6, for example,
      // yields a hidden Ice, an IceX2 and a Chain, in that order.
      const int i = x + y * width;
      const int bits = static_cast<int>(level.tiles[static_cast<size_t>(i)]->blockerType);
      BlockerList list;
      auto add = [&](BlockerType type, bool hidden) {
        GameObject* overlay = pools->GetBlocker(type);
        if (!overlay) return;
        overlay->transform.SetPosition({tilePositions[static_cast<size_t>(i)].x,
                                        tilePositions[static_cast<size_t>(i)].y, 0});
        // Scaling by the type's value puts a layer with a higher value in front of the lower ones
        // in the same cell.
        if (auto* renderer = overlay->GetComponent<Engine::SpriteRenderer>())
          renderer->sortingOrder = 10 * static_cast<int>(type);
        if (hidden) overlay->SetActive(false);
        list.push_back(overlay);
      };
      if (bits & 1) add(BlockerType::Ice, false);
      // Double ice is two overlays from the start. The plain ice lies ready but inactive under the
      // IceX2, and HandlePress leaves inactive overlays out of its check.
      if (bits & 2) {
        add(BlockerType::Ice, true);
        add(BlockerType::IceX2, false);
      }
      if (bits & 4) add(BlockerType::Chain, false);
      // Cells without overlays get an empty entry, which keeps _blockers as long as the other two
      // lists.
      if (list.empty())
        _blockers.emplace_back(std::nullopt);
      else
        _blockers.emplace_back(std::move(list));
    }
  AdjustZoomLevel(totalWidth, totalHeight);
}

// Gives half the height of the view in world units, so that the board fits the board area. At zoom
// 1, a board of 8 x 6 in an area of 1000 x 1000 on a screen of 1000 x 2000 has a fit of 0.008 and
// an aspect of 2, so the size is 1000 * 0.008 * 2 * 0.5 = 8. Such a view is 16 high and 8 wide,
// exactly the board's width.
float GameScene::ZoomedOrthographicSize(float totalWidth, float totalHeight) const {
  const float zoom = _gameConfig.GetZoomLevel();
  Engine::RectTransform* area = boardArea.Get();
  const auto& world = gameObject->GetWorld();
  float areaWidth = static_cast<float>(world.ScreenWidth());
  float areaHeight = static_cast<float>(world.ScreenHeight());
  // Without a board area the whole screen counts as the area.
  if (area) {
    auto corners = area->GetWorldCorners();
    areaWidth = corners[2].x - corners[0].x;
    areaHeight = corners[2].y - corners[0].y;
  }
  // Both sides are divisors below, so an area without extent gets the fixed size instead.
  if (areaWidth <= 0 || areaHeight <= 0) return 5;
  // The side that is tighter in proportion decides; the smaller ratio would cut the board off on
  // the other side.
  const float fit = std::max(totalWidth / areaWidth, totalHeight / areaHeight);
  const float aspect = static_cast<float>(world.ScreenHeight()) / static_cast<float>(world.ScreenWidth());
  const float size = zoom * areaWidth * fit * aspect * 0.5f;
  // A one-cell board has no extent; keep a sensible view rather than a zero-sized one.
  return size > 0 ? size : 5;
}

// Moves no tile, only the camera's size. The extents must be measured as in DrawLevel, between the
// centres of the outer tiles.
void GameScene::AdjustZoomLevel(float totalWidth, float totalHeight) {
  if (auto* camera = _mainCamera.Get()) camera->orthographicSize = ZoomedOrthographicSize(totalWidth, totalHeight);
}

// Needs a drawn board. All squares hang below one parent, so a repeated call can remove the
// previous set as a whole before building the new one.
void GameScene::CreateBackgroundTiles() {
  auto& world = gameObject->GetWorld();
  if (GameObject* previous = _backgroundTiles.Get()) world.Destroy(previous);
  GameObject* parent = world.CreateObject("BackgroundTiles");
  _backgroundTiles = parent->Ref();
  Engine::Color tint = Engine::Color::White();
  if (auto* background = gameBackground.Get()) tint = background->GetTileBackgroundColor();
  for (int y = 0; y < level.height; ++y)
    for (int x = 0; x < level.width; ++x) {
      const size_t i = static_cast<size_t>(x + y * level.width);
      auto* blockTile = dynamic_cast<const BlockTile*>(level.tiles[i].get());
      // Cells of kind Empty are holes in the board and show no square; boosters are not BlockTile
      // entries and do get one.
      if (blockTile && blockTile->type == BlockType::Empty) continue;
      GameObject* tile = world.CreateObject("Background", parent);
      auto* renderer = tile->AddComponent<Engine::SpriteRenderer>(backgroundSprite);
      renderer->color = tint;
      renderer->sortingLayer = Engine::SortingLayers::kGame;
      // Tiles start at order 1, so the squares stay behind them.
      renderer->sortingOrder = -2;
      // One backdrop square per cell, the gaps included, so the board reads as one surface.
      renderer->SetSize({_blockWidth + horizontalSpacing, _blockHeight + verticalSpacing});
      Vec3 position{tilePositions[i].x, tilePositions[i].y, 0};
      // The tile's actual position is preferred; the stored cell position serves cells without an
      // object.
      if (GameObject* entity = tileEntities[i]) position = entity->transform.Position();
      tile->transform.SetPosition(position);
    }
}

// ---- New blocks ----

GameObject* GameScene::NewBlockOfType(BlockType type) {
  BlockTile tile(type);
  TileEntity* entity = gamePools.Get() ? gamePools->GetTileEntity(level, &tile) : nullptr;
  return entity ? TileEntity::CreateBlock(entity->gameObject) : nullptr;
}

GameObject* GameScene::CreateNewBlock() {
  auto& random = gameObject->GetWorld().GameRandom();
  // With a collectableChance of 10, the draws 0 to 9 out of 0 to 99 try for a collectable; 0 never
  // does and 100 does each time.
  const int r = random.Range(0, 100);
  if (r < level.collectableChance) {
    std::vector<BlockType> kinds;
    for (const auto& [kind, amount] : _neededCollectables) kinds.push_back(kind);
    // Picks a kind at random and drops it if its budget is used up, so the list shrinks until a
    // kind fits or none is left. With 3 of 3 and 1 of 2 generated, the second kind is chosen,
    // whichever is drawn first.
    while (!kinds.empty()) {
      const int j = random.Range(0, static_cast<int>(kinds.size()));
      const BlockType kind = kinds[static_cast<size_t>(j)];
      if (_generatedCollectables[kind] < _neededCollectables[kind]) {
        ++_generatedCollectables[kind];
        return NewBlockOfType(kind);
      }
      kinds.erase(kinds.begin() + j);
    }
  }
  // Reached when the draw misses and also when no collectable is still needed.
  return NewBlockOfType(BlockType::RandomBlock);
}

// ---- Shared helpers of the turn ----

void GameScene::PlayParticles(GameObject* effect, Vec3 position) {
  // Null is an expected input, since GamePools::GetParticles has no effect for some kinds.
  if (!effect) return;
  effect->transform.SetPosition(position);
  // An effect with its own fragment system is started through that system; any other object has
  // its particle systems started together.
  auto* particles = effect->GetComponent<Common::TileParticles>();
  if (auto* system = particles ? particles->fragmentParticles.Get() : nullptr)
    system->Play(true);
  else
    Engine::PlayAll(effect);
}

// Does nothing without a sound manager, so the turn's code can call it unconditionally.
void GameScene::PlaySound(Core::SoundId sound) {
  if (auto* manager = Core::SoundManager::Instance) manager->PlaySound(sound);
}

}  // namespace Brixel::Game::Scenes
