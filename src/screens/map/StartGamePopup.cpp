// The level start popup's behaviour and its templates.
#include "screens/map/StartGamePopup.h"

#include <exception>

#include "analytics/AnalyticsManager.h"
#include "analytics/Constants.h"
#include "analytics/Events.h"
#include "board/Level.h"
#include "platform/engine/Log.h"
#include "platform/resources/Resources.h"
#include "progress/FileUtils.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Transition.h"
#include "screens/UiBuild.h"
#include "screens/menus/MenuUi.h"

namespace Brixel::Game::Popups {
using namespace Brixel::Engine;
using namespace Brixel::Game::UI;
using namespace Brixel::Game::Common;
using Orvane::Analytics::AnalyticsManager;
using Orvane::Constants::Buttons;

namespace {

// Builds the level start popup and its goal entries in code, then fills them for one level. Build
// wires the created elements into StartGamePopup's fields, which LoadLevelData uses without null
// checks for the texts and stars. LoadLevelData reads the level file, lights the earned stars and
// instantiates one goal entry per collect goal. Play stores the level number in PuzzleMatchManager
// and starts the scene transition. Both templates have to be registered before they are
// instantiated.
constexpr float kWidth = 480;
constexpr float kHeight = 600;
constexpr float kStarSize = 92;
constexpr float kGoalSize = 84;
constexpr float kGoalRowTop = 232;
constexpr float kFadeTime = 1.0f;

// Lays out one entry 84 wide and 118 high: a square slot with a 34 high strip under it for the
// amount. The picture is inset by 10 on each side, so it measures 64 by 64.
GameObject* BuildGoal(World& world) {
  GameObject* root = MakeElement(world, "Goal", nullptr, {0, 0, kGoalSize, kGoalSize + 34});
  auto* goal = root->AddComponent<StartGameGoal>();
  auto* slot = MakeImage(world, "Slot", root, {0, 0, kGoalSize, kGoalSize}, "Sprites/UI/GoalSlot");
  slot->raycastTarget = false;
  goal->image =
      MakeImage(world, "Picture", root, {10, 10, kGoalSize - 20, kGoalSize - 20}, "Sprites/Game/None");
  goal->image->preserveAspect = true;
  goal->image->raycastTarget = false;
  goal->amountText = MakeText(world, "Amount", root, {0, kGoalSize, kGoalSize, 34}, "", 26, kMenuInk);
  goal->amountText->bold = true;
  goal->amountText->raycastTarget = false;
  return root;
}

GameObject* Build(World& world) {
  Text* title = nullptr;
  GameObject* root = MakePopupFrame(world, "StartGamePopup", kWidth, kHeight, "Level", &title);
  Image* stars[3];
  // Centres three stars with gaps of 8: (480 - 276 - 16) / 2 = 94, so they start at 94, 194 and
  // 294, and the last ends at 386, again 94 from the edge.
  const float left = (kWidth - 3 * kStarSize - 16) / 2;
  for (int i = 0; i < 3; ++i) {
    // The middle star gets y 66 and the outer two 80, which bends the row into a shallow arc.
    float y = 66 + (i == 1 ? 0.0f : 14.0f);
    stars[i] = MakeImage(world, "Star" + std::to_string(i + 1), root,
                         {left + i * (kStarSize + 8), y, kStarSize, kStarSize}, "Sprites/UI/IconStarEmpty");
    stars[i]->raycastTarget = false;
  }
  Text* goals = MakeText(world, "GoalText", root, {30, 180, kWidth - 60, 44}, "Collect", 30, kMenuInk);
  goals->bold = true;
  // The group is 400 wide. With entries of 84 and the spacing of 14 below, four take 378 and fit,
  // while five would need 476.
  GameObject* group = MakeElement(world, "Goals", root, {40, kGoalRowTop, kWidth - 80, kGoalSize + 34});
  auto* layout = group->AddComponent<HorizontalLayoutGroup>();
  layout->childAlignment = TextAnchor::UpperCenter;
  layout->spacing = 14;
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  // The template holds both the collect heading and the score texts; LoadLevelData switches off
  // whichever the level does not use.
  Text* scoreTitle =
      MakeText(world, "ScoreGoalTitle", root, {30, 360, kWidth - 60, 40}, "Reach the score", 28, kMenuInk);
  scoreTitle->bold = true;
  Text* scoreAmount =
      MakeText(world, "ScoreGoalAmount", root, {30, 400, kWidth - 60, 44}, "", 36, kMenuBodyText);
  scoreAmount->bold = true;
  auto* play = MakeAnimatedButton(world, "PlayButton", root, {(kWidth - 260) / 2, 470, 260, 100},
                                  "Sprites/UI/ButtonGreen", "Play", 40);
  auto* close = MakeCloseButton(world, root);
  // The transition sits on the same object as the popup because OnPlayButtonPressed looks it up
  // with GetComponent.
  auto* transition = root->AddComponent<Scenes::SceneTransition>();
  transition->scene = StartGamePopup::kGameScene;
  transition->duration = kFadeTime;

  auto* popup = root->AddComponent<StartGamePopup>();
  popup->levelText = title;
  popup->star1Image = stars[0];
  popup->star2Image = stars[1];
  popup->star3Image = stars[2];
  popup->goalGroup = group;
  popup->goalText = goals;
  popup->scoreGoalTitleText = scoreTitle;
  popup->scoreGoalAmountText = scoreAmount;
  play->OnClick.AddListener([popup] { popup->OnPlayButtonPressed(); });
  close->OnClick.AddListener([popup] { popup->OnCloseButtonPressed(); });
  return root;
}

}  // namespace

// Finds the goal's kind by dynamic_cast and joins the folder with the type's name to get the
// picture. Other kinds, such as a score goal, return early and leave the entry as the template
// built it.
void StartGameGoal::Fill(const Goal& goal) {
  std::string picture;
  int amount = 0;
  if (auto* block = dynamic_cast<const CollectBlockGoal*>(&goal)) {
    picture = kPictureFolder + std::string(ToString(block->blockType));
    amount = block->amount;
  } else if (auto* blocker = dynamic_cast<const CollectBlockerGoal*>(&goal)) {
    picture = kPictureFolder + std::string(ToString(blocker->blockerType));
    amount = blocker->amount;
  } else {
    return;
  }
  // A kind without a picture keeps the template's empty one.
  if (image && Resources::Sprite(picture)) image->sprite = picture;
  if (amountText) amountText->text = std::to_string(amount);
}

void StartGamePopup::Start() {
  Popup::Start();
}

// Meant for one call per popup instance: it adds goal entries and lights stars but never removes
// or dims earlier ones. The number is stored before the file is read, so NumLevel() gives the
// requested level even when this returns false.
bool StartGamePopup::LoadLevelData(int levelNum) {
  _numLevel = levelNum;
  Level level;
  try {
    // Level 12, for example, is read from "Levels/12". Everything shown is changed after this
    // succeeds, so a failed read leaves the template's texts and stars as they were.
    level = Brixel::Core::FileUtils::LoadJsonFile<Level>("Levels/" + std::to_string(levelNum));
  } catch (const std::exception& e) {
    Log::Warning(e.what());
    return false;
  }
  levelText->text = "Level " + std::to_string(levelNum);
  const int stars = Brixel::Core::GameSettings::Instance().GetLevelStars(levelNum);
  Image* images[] = {star1Image, star2Image, star3Image};
  // Two earned stars light the first two images; the i < 3 bound keeps a larger stored count
  // inside the array.
  for (int i = 0; i < stars && i < 3; ++i) images[i]->sprite = enabledStarSprite;

  World& world = gameObject->GetWorld();
  // Points into level.goals, so it is valid just while the local level lives. The first score goal
  // wins and later ones are ignored.
  const ReachScoreGoal* scoreGoal = nullptr;
  for (const auto& goal : level.goals) {
    if (dynamic_cast<const CollectBlockGoal*>(goal.get()) ||
        dynamic_cast<const CollectBlockerGoal*>(goal.get())) {
      if (GameObject* row = world.Instantiate(goalTemplate, goalGroup))
        if (auto* item = row->GetComponent<StartGameGoal>()) item->Fill(*goal);
    } else if (auto* score = dynamic_cast<const ReachScoreGoal*>(goal.get()); score && !scoreGoal) {
      scoreGoal = score;
    }
  }
  if (scoreGoal) {
    goalText->gameObject->SetActive(false);
    scoreGoalAmountText->text = std::to_string(scoreGoal->score);
  } else {
    scoreGoalTitleText->gameObject->SetActive(false);
    scoreGoalAmountText->gameObject->SetActive(false);
  }
  return true;
}

void StartGamePopup::OnPlayButtonPressed() {
  const std::string category = ScreenName();
  AnalyticsManager::TrackEvent(Orvane::Analytics::Events::ClickEvent(category, Buttons::Play));
  AnalyticsManager::TrackEvent(
      Orvane::Analytics::Events::LevelStartEvent(category, Orvane::Constants::GameModes::Saga, _numLevel));
  // The transition is given just a scene name and a duration, so the chosen level travels through
  // lastSelectedLevel and is stored before the transition starts.
  if (auto* manager = Brixel::Core::PuzzleMatchManager::Instance()) manager->lastSelectedLevel = _numLevel;
  if (auto* transition = GetComponent<Scenes::SceneTransition>()) transition->PerformTransition();
}

void StartGamePopup::OnCloseButtonPressed() {
  // The click is tracked before Close(), while the popup is still open to supply its screen name.
  AnalyticsManager::TrackEvent(Orvane::Analytics::Events::ClickEvent(ScreenName(), Buttons::Close));
  Close();
}

// Registers the goal template too, since LoadLevelData instantiates it by name through
// goalTemplate.
void RegisterStartGamePopup(World& world) {
  world.RegisterTemplate(StartGamePopup::kTemplate, Build);
  world.RegisterTemplate(StartGamePopup::kGoalTemplate, BuildGoal);
}

}  // namespace Brixel::Game::Popups
