// The level's end: leftover moves into boosters, the win, out-of-limit and lose popups, praise texts, level
// navigation, the settings button and leaving the level.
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
#include "progress/GameSettings.h"
#include "progress/LivesSystem.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Sound.h"
#include "screens/Transition.h"

namespace Brixel::Game::Scenes {

using Common::LimitType;
using Engine::GameObject;

namespace {
// Paces and presents the end of a level. A win goes through AwardBoosters or a short delay to the
// win popup; running out of the limit goes to the popup that OpenNoMovesOrTimePopup numbers. The
// delayed routines count themselves in _pendingPopupRoutines while they live. Popups are filled by
// callbacks that hold a handle to the scene and do nothing once it is gone. Both level jumps load
// the new level before they end the running one.
constexpr float kAwardStartDelay = 1.0f;
constexpr float kPraiseTime = 1.5f;
constexpr float kAwardStep = 0.25f;
constexpr float kDetonationStep = 0.5f;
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

// Each comparison adds 0 or 1: with thresholds 100, 200 and 300, a score of 250 gives 1 + 1 + 0 =
// 2 stars.
int StarsFor(const Common::Level& level, int score) {
  return (score >= level.score1) + (score >= level.score2) + (score >= level.score3);
}
}  // namespace

void GameScene::ShowPraiseText(const std::vector<Engine::ObjectRef>& texts) {
  if (texts.empty()) return;
  // A presentation pick: the effects' source, so the game's own draws stay those a bot makes.
  const auto pick =
      static_cast<size_t>(gameObject->GetWorld().FxRandom().Range(0, static_cast<int>(texts.size())));
  if (GameObject* text = texts[pick].Get()) text->SetActive(true);
}

// Works in phases: a pause and a praise text, then one booster for each move left, then
// detonations until the board holds no booster, and last the win popup.
Engine::Routine GameScene::AwardBoosters() {
  PendingRoutine pending(_pendingPopupRoutines);
  co_await Engine::WaitForSeconds(kAwardStartDelay);
  ShowPraiseText(positiveTexts);
  co_await Engine::WaitForSeconds(kPraiseTime);
  // While this is set, CheckForCollectables leaves the goal display alone, so it has to come
  // before the first detonation.
  _board.awardingBoosters = true;
  while (_board.currentLimit > 0) {
    const std::optional<int> cell = _board.PickAwardCell(GameRandom());
    // No cell left for a booster: the moves left go unused and the detonations follow.
    if (!cell) break;
    // PresentBooster overwrites the slot, so the old tile must go back to its pool first or its
    // reference would be lost. Clearing the slot as well keeps it from pointing at a pooled object
    // if no booster gets made.
    if (GameObject* old = tileEntities[static_cast<size_t>(*cell)]) ReturnToPool(old);
    tileEntities[static_cast<size_t>(*cell)] = nullptr;
    CreateBooster(level.awardedBoosterType, *cell);
    PlaySound(Core::SoundId::BoosterAward);
    // Each booster costs one move, which is what ends the loop: 7 moves left give up to 7
    // boosters, a quarter of a second apart.
    --_board.currentLimit;
    UpdateLimitText();
    co_await Engine::WaitForSeconds(kAwardStep);
  }
  while (true) {
    GameObject* next = nullptr;
    // Searched afresh from the first cell every time: a blast can set off other boosters, and
    // gravity moves tiles during the wait, so a remembered position could be out of date.
    for (GameObject* object : tileEntities)
      if (object && Common::TileEntity::IsBoosterBlock(Common::TileEntity::Of(object))) {
        next = object;
        break;
      }
    if (!next) break;
    // Starts its own gravity routine. Only the fixed step below separates one detonation from the
    // next; the loop does not wait for the falls.
    DestroyBooster(Common::TileEntity::Of(next));
    co_await Engine::WaitForSeconds(kDetonationStep);
  }
  OpenWinPopup();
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

// The opening step is kept in a closure so that it can run at once or after an ad. Level 4 opens
// directly; level 5 asks for an ad first, if there is an ad manager. The scene may be gone by the
// time the ad ends, hence the handle.
void GameScene::OpenWinPopup() {
  auto open = [scene = Ref<GameScene>()] {
    GameScene* self = scene.Get();
    if (!self) return;
    self->OpenPopup<Popups::WinPopup>(Popups::WinPopup::kTemplate, [scene](Popups::WinPopup* popup) {
      GameScene* s = scene.Get();
      if (!s) return;
      const int id = s->level.id;
      const int score = s->gameState().score;
      const int stars = StarsFor(s->level, score);
      popup->SetStars(stars);
      auto& settings = Core::GameSettings::Instance();
      // Only a better result is kept.
      if (settings.GetLevelStars(id) < stars) settings.SetLevelStars(id, stars);
      popup->SetLevel(id);
      // Stars and score are compared separately, so a replay can raise the stored score while the
      // stars stay as they were.
      if (settings.GetLevelScore(id) < score) settings.SetLevelScore(id, score);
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
  // Counts the openings of this popup. The count is captured by value, so the popup gets the
  // number of its own opening.
  ++_reviveTimes;
  OpenPopup<Popups::NoMovesOrTimePopup>(
      Popups::NoMovesOrTimePopup::kTemplate,
      [scene = Ref<GameScene>(), times = _reviveTimes](Popups::NoMovesOrTimePopup* popup) {
        if (GameScene* s = scene.Get()) popup->SetGameScene(s, times);
      });
}

void GameScene::OpenLosePopup() {
  // The life is taken here, once per call, so call this only when the level is really lost.
  // Without a manager or a lives system the popup still opens.
  if (auto* manager = Core::PuzzleMatchManager::Instance())
    if (manager->livesSystem) manager->livesSystem->RemoveLife();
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
    // Loaded into a local before anything is ended, so a missing file leaves the running level
    // untouched.
    nextLevel = Core::FileUtils::LoadJsonFile<Common::Level>("Levels/" + std::to_string(next));
  } catch (const Core::DataFileError& error) {
    // Past the last level file: stay on this level.
    Logger().Warning("there is no level " + std::to_string(next) + " to go to: " + error.what());
    return;
  }
  // Ends the old level while its data is still in place; the reset and the background tiles then
  // need the new level, so they come after the move.
  EndGame();
  manager->lastSelectedLevel = next;
  // Jumping ahead may raise the frontier, never lower it.
  auto& settings = Core::GameSettings::Instance();
  if (settings.NextLevel() < next) settings.SetNextLevel(next);
  level = std::move(nextLevel);
  ResetLevelData(false);
  CreateBackgroundTiles();
}

void GameScene::OnBackLevel() {
  auto* manager = Core::PuzzleMatchManager::Instance();
  if (!manager) return;
  // Stops at level 1: going back from there loads level 1 again and restarts it.
  const int previous = std::max(1, manager->lastSelectedLevel - 1);
  Common::Level previousLevel;
  try {
    previousLevel = Core::FileUtils::LoadJsonFile<Common::Level>("Levels/" + std::to_string(previous));
  } catch (const Core::DataFileError& error) {
    Logger().Warning("there is no level " + std::to_string(previous) + " to go to: " + error.what());
    return;
  }
  EndGame();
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

void GameScene::ExitLevel() {
  // The game ends even when no exit scene is set; only the transition is skipped then.
  EndGame();
  if (exitScene.empty()) return;
  Transition::LoadLevel(exitScene, kExitFadeTime, Engine::Color::Black());
}

GameObject* GameScene::GoalGroup() const {
  return gameUi ? gameUi->GoalGroup() : nullptr;
}

}  // namespace Brixel::Game::Scenes
