// The level flow: the round's end as the player meets it (the outcome saved, praise texts, the win,
// out-of-limit and lose popups with their ads), level navigation, the settings button and leaving the level.
#include <string>

#include "ads/AdManager.h"
#include "game/AnimText.h"
#include "game/GameScene.h"
#include "game/GameUi.h"
#include "game/TileEntity.h"
#include "game/popups/EndGamePopup.h"
#include "game/popups/NoMovesOrTimePopup.h"
#include "platform/engine/World.h"
#include "progress/FileUtils.h"
#include "progress/LevelOutcome.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Sound.h"
#include "screens/Transition.h"

namespace Brixel::Game::Scenes {

using Common::LimitType;
using Engine::GameObject;

namespace {
constexpr float kPraiseTime = 1.5f;
// Levels before this one show no interstitial at their end.
constexpr int kFirstLevelWithInterstitial = 5;
constexpr float kExitFadeTime = 1.0f;
constexpr const char* kInGameSettingsPopup = "Popups/InGameSettingsPopup";
constexpr const char* kGameCategory = "scene_game";

// Counts a routine while it lives, including when it is stopped early (its frame is destroyed).
struct PendingRoutine {
  // Refers to the owner's counter, which must outlive the routine. Copying is deleted because a
  // copy would count down without having counted up.
  int& count;
  explicit PendingRoutine(int& c) : count(c) { ++count; }
  ~PendingRoutine() { --count; }
  PendingRoutine(const PendingRoutine&) = delete;
  PendingRoutine& operator=(const PendingRoutine&) = delete;
};
}  // namespace

void GameScene::ShowPraiseText(const std::vector<Engine::ObjectRef>& texts) {
  if (texts.empty()) return;
  // A presentation pick: the effects' source, so the game's own draws stay those a bot makes.
  const auto pick =
      static_cast<size_t>(gameObject->GetWorld().FxRandom().Range(0, static_cast<int>(texts.size())));
  if (GameObject* text = texts[pick].Get()) text->SetActive(true);
}

void GameScene::OnPhase(Common::RoundPhase phase) {
  using Common::RoundPhase;
  const RoundPhase before = _shownPhase;
  _shownPhase = phase;
  switch (phase) {
    case RoundPhase::InPlay:
      // From here until the round is decided, leaving the game costs a life.
      Core::LevelOutcome::Began();
      break;
    case RoundPhase::Awarding:
      Core::LevelOutcome::Won(level.id);
      break;
    case RoundPhase::Won:
      // The whole result is saved now, before any ad or popup: a player who leaves meanwhile keeps it. After
      // an award the popup follows at once; a win without one waits a moment.
      if (before != RoundPhase::Awarding) Core::LevelOutcome::Won(level.id);
      Core::LevelOutcome::Rewarded(level.id, _round->Stars(), gameState().score);
      if (before == RoundPhase::Awarding)
        OpenWinPopup();
      else
        StartCoroutine(OpenWinPopupAsync());
      break;
    case RoundPhase::OutOfLimit:
      StartCoroutine(OpenNoMovesOrTimePopupAsync());
      break;
    case RoundPhase::GivenUp:
      Core::LevelOutcome::Lost();
      break;
    case RoundPhase::BeforeStart:
    case RoundPhase::Continued:
      break;
  }
}

Engine::Routine GameScene::OpenWinPopupAsync() {
  PendingRoutine pending(_pendingPopupRoutines);
  co_await Engine::WaitForSeconds(kEndGamePopupDelay);
  OpenWinPopup();
}

Engine::Routine GameScene::OpenNoMovesOrTimePopupAsync() {
  PendingRoutine pending(_pendingPopupRoutines);
  co_await Engine::WaitForSeconds(kEndGamePopupDelay);
  PlaySound(Core::SoundId::Failed);
  ShowPraiseText(negativeTexts);
  co_await Engine::WaitForSeconds(kPraiseTime);
  OpenNoMovesOrTimePopup();
}

void GameScene::OpenWinPopup() {
  auto open = [scene = Ref<GameScene>()] {
    GameScene* self = scene.Get();
    if (!self) return;
    self->OpenPopup<Popups::WinPopup>(Popups::WinPopup::kTemplate, [scene](Popups::WinPopup* popup) {
      GameScene* s = scene.Get();
      if (!s || !s->_round) return;
      const int id = s->level.id;
      const int score = s->gameState().score;
      const int stars = s->_round->Stars();
      popup->SetStars(stars);
      popup->SetLevel(id);
      popup->SetScore(score);
      popup->SetGoals(s->GoalGroup());
    });
  };
  auto* ads = Orvane::Ads::AdManager::Instance();
  if (level.id < kFirstLevelWithInterstitial || !ads) {
    open();
    return;
  }
  // The popup follows the interstitial whatever its result: a failed ad never blocks it.
  ads->ShowInterstitialAd(kGameCategory).Then([open](const auto&) { open(); });
}

void GameScene::OpenNoMovesOrTimePopup() {
  OpenPopup<Popups::NoMovesOrTimePopup>(Popups::NoMovesOrTimePopup::kTemplate,
                                        [scene = Ref<GameScene>()](Popups::NoMovesOrTimePopup* popup) {
                                          GameScene* s = scene.Get();
                                          if (s && s->_round) popup->SetGameScene(s, *s->_round);
                                        });
}

void GameScene::OpenLosePopup() {
  if (_round) Present(_round->GiveUp().events);
  OpenPopup<Popups::LosePopup>(Popups::LosePopup::kTemplate,
                               [scene = Ref<GameScene>()](Popups::LosePopup* popup) {
                                 GameScene* s = scene.Get();
                                 if (!s) return;
                                 popup->SetLevel(s->level.id);
                                 popup->SetScore(s->gameState().score);
                                 popup->SetGoals(s->GoalGroup());
                               });
}

void GameScene::OnNextLevel() {
  auto* manager = Core::PuzzleMatchManager::Instance();
  if (!manager) return;
  const int next = manager->lastSelectedLevel + 1;
  Common::Level nextLevel;
  try {
    nextLevel = Core::FileUtils::LoadJsonFile<Common::Level>("Levels/" + std::to_string(next));
  } catch (const Core::DataFileError& error) {
    // Past the last level file: stay on this level.
    Logger().Warning("there is no level " + std::to_string(next) + " to go to: " + error.what());
    return;
  }
  manager->lastSelectedLevel = next;
  Core::LevelOutcome::Reached(next);
  level = std::move(nextLevel);
  ResetLevelData(false);
  CreateBackgroundTiles();
}

void GameScene::OnBackLevel() {
  auto* manager = Core::PuzzleMatchManager::Instance();
  if (!manager) return;
  const int previous = std::max(1, manager->lastSelectedLevel - 1);
  Common::Level previousLevel;
  try {
    previousLevel = Core::FileUtils::LoadJsonFile<Common::Level>("Levels/" + std::to_string(previous));
  } catch (const Core::DataFileError& error) {
    Logger().Warning("there is no level " + std::to_string(previous) + " to go to: " + error.what());
    return;
  }
  manager->lastSelectedLevel = previous;
  level = std::move(previousLevel);
  ResetLevelData(false);
  CreateBackgroundTiles();
}

void GameScene::OnSettingsButtonPressed() {
  // The button also closes: any open popup goes first, not just the settings one, and a second
  // press is needed to open the settings.
  if (HasOpenPopups())
    CloseCurrentPopup();
  else
    OpenPopup<Popups::Popup>(kInGameSettingsPopup);
}

void GameScene::RestartGame(bool showPopup) {
  ResetLevelData(showPopup);
  CreateBackgroundTiles();
}

void GameScene::OnBack() {
  OnSettingsButtonPressed();
}

void GameScene::ExitLevel() {
  if (_round) Present(_round->GiveUp().events);
  if (exitScene.empty()) return;
  Transition::LoadLevel(exitScene, kExitFadeTime, Engine::Color::Black());
}

GameObject* GameScene::GoalGroup() const {
  return gameUi ? gameUi->GoalGroup() : nullptr;
}

}  // namespace Brixel::Game::Scenes
