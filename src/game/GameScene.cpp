// The game scene's start, presses turned into moves, the round's time, and what happened handed to the parts
// that show it.
#include "game/GameScene.h"

#include <algorithm>

#include "game/GameBackground.h"
#include "game/GamePools.h"
#include "game/TileEntity.h"
#include "game/TileTemplates.h"
#include "game/popups/LevelGoalsPopup.h"
#include "game/popups/RegenLevelPopup.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Physics2D.h"
#include "platform/sdk/ads/HouseAds.h"
#include "platform/ui/Ui.h"
#include "progress/FileUtils.h"
#include "progress/LevelOutcome.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Popup.h"
#include "screens/Sound.h"

namespace Brixel::Game::Scenes {

using Common::RoundEvent;
using Engine::GameObject;
using Engine::Vec3;

const Orvane::Helpers::LoggerHelper& GameScene::Logger() {
  static const Orvane::Helpers::LoggerHelper logger("GameScene");
  return logger;
}

// ---- Lifecycle ----

void GameScene::Start() {
  // Interface layout is brought up to date first, since the board has to fit boardArea, a
  // rectangle of that interface.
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
    // Shares the try block with the configuration, so a failure in either file ends the setup the
    // same way.
    level =
        Core::FileUtils::LoadJsonFile<Common::Level>("Levels/" + std::to_string(manager->lastSelectedLevel));
  } catch (const Core::DataFileError& error) {
    // A level that cannot be read leaves the scene without a board rather than half of one.
    Logger().Warning(std::string("cannot set up the board: ") + error.what());
    // Leaves _round unset, and Update, LateUpdate, StartGame and Continue all do nothing without a
    // round. The sounds are not added either.
    return;
  }
  ResetLevelData(true);
  CreateBackgroundTiles();
  // Once, with the first level of the scene.
  SetPurchasableBoostersData();
  if (auto* sound = Core::SoundManager::Instance) {
    sound->AddSounds(gameSounds);
    // Start can return before this point, so OnDestroy relies on the flag to remove the sounds
    // only if this scene added them.
    _soundsAdded = true;
  }
}

void GameScene::OnDestroy() {
  if (_soundsAdded)
    if (auto* sound = Core::SoundManager::Instance) sound->RemoveSounds(gameSounds);
  _soundsAdded = false;
}

const Common::GameState& GameScene::gameState() const {
  // A static default state lets the function return a reference that stays valid while there is no
  // round.
  static const Common::GameState kNone;
  return _round ? _round->State() : kNone;
}

bool GameScene::CoveredByAd() const {
  const auto* ads = Engine::Sdk::Ads::AdsService::Find(gameObject->GetWorld());
  return ads && ads->ShownAd() != nullptr;
}

int GameScene::PendingPopupRoutines() const {
  // A running award counts as one more step: one wait in progress plus an award gives 2.
  return _pendingPopupRoutines + (_round && _round->Awarding() ? 1 : 0);
}

// ---- Presses into moves ----

void GameScene::Update() {
  // Checked before the press is read, so a press made while an ad covers the game doesn't even
  // clear a hint.
  if (!_round || CoveredByAd()) return;
  auto& input = gameObject->GetWorld().GetInput();
  if (!input.GetMouseButtonDown()) return;
  // Any press, on the board or on a control, clears a hint that shows.
  Present(_round->Press());
  // A press during the award skips to its result.
  if (_round->Awarding() && !HasOpenPopups()) {
    // The return keeps the press that skips the award from also being handled as a move.
    Present(_round->SkipAward());
    return;
  }
  // Tested only after the hint was cleared above, so a press outside play or with a popup open
  // still does that much and nothing more.
  if (!_round->InPlay() || HasOpenPopups()) return;
  // In booster mode every press is aimed at the board, also one on the overlay.
  if (_boosterMode)
    HandleBoosterPress();
  else if (!input.PressTakenByUi())
    HandlePress();
}

void GameScene::LateUpdate() {
  if (!_round) return;
  const auto& world = gameObject->GetWorld();
  // Comes before the ad check, so a screen that changes size under an ad is refitted at once.
  if (std::pair{world.ScreenWidth(), world.ScreenHeight()} != _placedFor) RefitBoard();
  if (CoveredByAd()) return;
  // The idle clock of the hint counts only while the player sees the bare board.
  const bool idle = !HasOpenPopups() && !_boosterMode;
  // Time advances under an open popup or in booster mode too; those only make idle false. The ad
  // check above is what stops it.
  Present(_round->AdvanceFrames(1, idle));
}

// Turns the pointer into a world point, finds the collider there and looks its object up on the
// board. A missing camera, no collider, another tag or an object that is in no cell all give -1.
int GameScene::PressedCell() const {
  Engine::Camera* camera = _mainCamera.Get();
  if (!camera) return -1;
  Vec3 point = camera->ScreenToWorldPoint(gameObject->GetWorld().GetInput().MousePosition());
  Engine::Collider2D* hit = Engine::Physics2D::OverlapPoint(gameObject->GetWorld(), {point.x, point.y});
  if (!hit || hit->gameObject->tag != Common::TileTemplates::kTappableTag) return -1;
  return IndexOf(hit->gameObject);
}

void GameScene::HandlePress() {
  const int cell = PressedCell();
  if (cell < 0) return;
  Present(_round->Tap(cell).events);
}

void GameScene::StartGame() {
  if (!_round) return;
  Present(_round->Start().events);
}

void GameScene::Continue() {
  if (!_round) return;
  Present(_round->Continue().events);
}

// ---- Queries ----

int GameScene::IndexOf(const GameObject* object) const {
  // Cells waiting for refill hold null, so a search for null would find the first of them instead
  // of reporting -1.
  if (!object) return -1;
  auto it = std::find(tileEntities.begin(), tileEntities.end(), object);
  return it == tileEntities.end() ? -1 : static_cast<int>(it - tileEntities.begin());
}

// ---- What happened, presented ----

void GameScene::Present(const Common::RoundEvents& events) {
  // Keeps the order of the list, as each event is drawn on the board view the previous ones left.
  for (const RoundEvent& event : events) Present(event);
}

void GameScene::Present(const RoundEvent& event) {
  using Type = RoundEvent::Type;
  // There is no default case: a type not listed here shows nothing.
  switch (event.type) {
    case Type::Turn:
      PresentTurn(event);
      break;
    case Type::BoosterPlaced:
      PresentNewBooster(event.tile, event.cell);
      break;
    case Type::Gravity:
      PresentGravity(event.board);
      break;
    case Type::Collected:
      PresentBoard(event.board);
      ShowGoals();
      break;
    case Type::Limit:
      // The sound needs both a countdown and a limit of 10 or less, so 11 is silent and 10 ticks;
      // the text is refreshed in either case.
      if (event.countdown && event.limit <= 10) PlaySound(Core::SoundId::Tick);
      UpdateLimitText();
      break;
    case Type::Phase:
      OnPhase(event.phase);
      break;
    case Type::AwardStarted:
      ShowPraiseText(positiveTexts);
      break;
    case Type::AwardBooster:
      // Placed just as a booster made in play is; only the sound that follows sets the award
      // apart.
      PresentNewBooster(event.tile, event.cell);
      PlaySound(Core::SoundId::BoosterAward);
      break;
    case Type::AwardDetonation:
      // An award's detonation carries the same data as a tap's turn and is drawn by the same code.
      PresentTurn(event);
      break;
    case Type::HintShown:
      PresentHint(event.cells);
      break;
    case Type::HintCleared:
      ClearHintAnimations();
      break;
    case Type::RegenerationStarted:
      OpenPopup<Popups::RegenLevelPopup>(Popups::RegenLevelPopup::kTemplate);
      break;
    case Type::Regenerated:
      PresentRegenerated(event.board);
      break;
  }
}

}  // namespace Brixel::Game::Scenes
