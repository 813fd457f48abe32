// Scene data of the head-up display: layout, sprites, animations and effects of the HUD and its goal items.
#include "game/GameUiBuilder.h"

#include <string>

#include "platform/render/AnimationClips.h"
#include "platform/render/Animator.h"
#include "screens/UiBuild.h"
#include "screens/map/EconomyBars.h"

namespace Brixel::Game::UI {
using namespace Brixel::Engine;

namespace {

constexpr float kScreenWidth = 540;
constexpr float kTopBarHeight = 160;
// The three panels drawn into the top bar picture: limit, goals, score.
constexpr float kPanelWidth = 150;
constexpr float kPanelTop = 26;
constexpr float kLimitPanelX = 15;
constexpr float kGoalsPanelX = 195;
constexpr float kScorePanelX = 375;
// The goal items may overhang the middle panel into the gaps beside it, so that four fit.
constexpr float kGoalsX = 172;
constexpr float kGoalsWidth = kScreenWidth - 2 * kGoalsX;
constexpr float kTitleHeight = 22;
// The row below the top bar: the level label, the score bar, the coin balance, and room for the settings
// button on the right.
constexpr ScreenRect kLevelLabel{10, 168, 108, 40};
constexpr float kBarX = 128;
constexpr float kBarWidth = 196;
constexpr ScreenRect kCoinBalance{354, 168, 112, 40};
constexpr float kCoinIconInset = 4;
constexpr float kBarHeight = 32;
constexpr float kBarTop = 172;
constexpr float kStarSize = 44;
constexpr float kScoreGoalTickSize = 22;
constexpr ScreenRect kSettingsButton{474, 162, 56, 56};
constexpr float kSettingsIconInset = 11;

const Color kTitleColor = Color::FromHex(0xDCD8FF);
const Color kAmountColor = Color::FromHex(0xFFE066);

// The quick pop of a completed goal, on SetTrigger("GoalAchieved").
void AddGoalAchieved(GameObject* object) {
  // State and trigger share one name, so whoever fires kGoalAchievedTrigger needs no second name
  // for the clip.
  auto* animator = object->AddComponent<Animator>();
  const std::string trigger(GoalUiElement::kGoalAchievedTrigger);
  animator->AddState(trigger, AnimationClips::GoalAchieved());
  animator->AddTrigger(trigger, trigger);
}

// One burst from the square of the slot. Each particle starts at between half and all of speed, so
// 120 gives 60 to 120. The end colour repeats the start colour with alpha 0, so the sparks fade
// out without changing hue.
ParticleSystem* AddSparkle(World& world, std::string name, GameObject* parent, int count, float speed) {
  GameObject* object =
      MakeElement(world, std::move(name), parent, {0, 0, kGoalUiElementWidth, kGoalUiElementWidth});
  auto* particles = object->AddComponent<ParticleSystem>();
  particles->burstCount = count;
  particles->sprite = "Sprites/Game/Spark";
  particles->lifetime = {0.4f, 0.7f};
  particles->startSpeed = {speed * 0.5f, speed};
  particles->startSize = {14, 22};
  particles->endSize = {4, 8};
  particles->startColor = Color::FromHex(0xFFF4B0);
  particles->endColor = Color::FromHex(0xFFF4B0, 0);
  particles->rotationSpeed = {-180, 180};
  return particles;
}

// A title over a big number, for the limit and the score.
Text* MakeCounter(World& world, GameObject* bar, const std::string& prefix, float x, const std::string& title,
                  Text** titleOut) {
  // The title takes 30 to 52 and the value 54 to 112 from the top of the bar. titleOut may be
  // null: GameUi keeps no pointer to the score's title, while the limit's title has to switch
  // between "Moves" and "Time".
  Text* titleText = MakeText(world, prefix + "Title", bar, {x, kPanelTop + 4, kPanelWidth, kTitleHeight},
                             title, 18, kTitleColor);
  titleText->bold = true;
  if (titleOut) *titleOut = titleText;
  Text* value = MakeText(world, prefix + "Text", bar, {x, kPanelTop + 28, kPanelWidth, 58}, "0", 38);
  value->bold = true;
  return value;
}

}  // namespace

// Every pointer of GoalUiElement is set before EndBuild, so code that runs on the finished item
// finds its texts, marks and effects wired. A new part belongs between the two calls as well.
GameObject* MakeGoalUiElement(World& world) {
  world.BeginBuild();
  GameObject* root = world.CreateObject("GoalUiElement");
  auto* rect = root->AddComponent<RectTransform>();
  rect->sizeDelta = {kGoalUiElementWidth, kGoalUiElementHeight};
  auto* item = root->AddComponent<GoalUiElement>();

  // The slot is a square of 44 at the top, and the amount gets the remaining 64 - 44 = 20 units
  // below it.
  const float w = kGoalUiElementWidth;
  MakeImage(world, "Slot", root, {0, 0, w, w}, "Sprites/UI/GoalSlot");
  // The sprite is a placeholder until Fill shows the goal's own picture. The inset of 4 on each
  // side leaves 36 x 36, and preserveAspect keeps pictures of other proportions from being
  // stretched to that square.
  item->image = MakeImage(world, "Image", root, {4, 4, w - 8, w - 8}, "Sprites/Game/None");
  item->image->preserveAspect = true;
  item->image->raycastTarget = false;
  AddGoalAchieved(item->image->gameObject);

  item->amountText = MakeText(world, "AmountText", root, {0, w, w, kGoalUiElementHeight - w}, "0", 18);
  item->amountText->bold = true;
  AddGoalAchieved(item->amountText->gameObject);

  const float mark = 24;
  // Tick and cross share one place because an item ends with one or the other. 44 - 24 + 4 = 24,
  // so a mark spans 24 to 48 and overhangs the slot's lower right corner by 4 units.
  item->tickImage =
      MakeImage(world, "TickImage", root, {w - mark + 4, w - mark + 4, mark, mark}, "Sprites/UI/IconCheck");
  AddGoalAchieved(item->tickImage->gameObject);
  item->crossImage = MakeImage(world, "CrossImage", root, {w - mark + 4, w - mark + 4, mark, mark},
                               "Sprites/UI/ButtonClose");

  item->shineParticles = AddSparkle(world, "ShineParticles", root, 10, 120);
  // A child of the shine object at offset 0, 0, so both bursts start from the same square. Its
  // fewer sparks fly at 110 to 220 and spread beyond the shine's.
  item->starParticles = AddSparkle(world, "StarParticles", item->shineParticles->gameObject, 6, 220);
  world.EndBuild();
  return root;
}

void RegisterGoalUiElementTemplate(World& world) {
  world.RegisterTemplate(std::string(kGoalUiElementTemplate), MakeGoalUiElement);
}

GameUi* BuildGameUi(World& world, GameObject* parent) {
  if (!world.HasTemplate(kGoalUiElementTemplate)) RegisterGoalUiElementTemplate(world);
  world.BeginBuild();
  // A column of the reference's width down the middle of the canvas: on a window wider than the reference
  // the display stays over the board instead of in the top-left corner.
  GameObject* root = MakeStretched(world, "GameUi", parent);
  auto* column = root->GetComponent<RectTransform>();
  column->anchorMin = {0.5f, 0};
  column->anchorMax = {0.5f, 1};
  column->pivot = {0.5f, 0.5f};
  column->anchoredPosition = {0, 0};
  column->sizeDelta = {kScreenWidth, 0};
  auto* ui = root->AddComponent<GameUi>();

  // Top bar: limit | goals | score.
  GameObject* bar =
      MakeImage(world, "TopBar", root, {0, 0, kScreenWidth, kTopBarHeight}, "Sprites/UI/TopBar")->gameObject;
  ui->limitText =
      MakeCounter(world, bar, "Limit", kLimitPanelX, std::string(GameUi::kMovesTitle), &ui->limitTitleText);
  ui->scoreText = MakeCounter(world, bar, "Score", kScorePanelX, "Score", nullptr);

  GameObject* goals = MakeElement(world, "Goals", bar, {kGoalsX, kPanelTop, kGoalsWidth, 92});
  auto* headline =
      MakeText(world, "GoalHeadline", goals, {0, 4, kGoalsWidth, kTitleHeight}, "Goals", 18, kTitleColor);
  headline->bold = true;
  ui->goalHeadline = headline->gameObject;

  // "Reach" and the target score side by side, a little left of the panel's centre so that the tick fits
  // inside the panel on their right.
  GameObject* scoreHeadline =
      MakeElement(world, "ScoreGoalHeadline", goals, {0, 4, kGoalsWidth, kTitleHeight});
  const float half = kGoalsWidth / 2;
  auto* reach = MakeText(world, "Title", scoreHeadline, {0, 0, half - 14, kTitleHeight}, "Reach", 18,
                         kTitleColor, HAlign::Right);
  reach->bold = true;
  ui->scoreGoalAmountText = MakeText(world, "AmountText", scoreHeadline, {half - 8, 0, 64, kTitleHeight}, "0",
                                     19, kAmountColor, HAlign::Left);
  ui->scoreGoalAmountText->bold = true;
  ui->scoreGoalTickImage =
      MakeImage(world, "TickImage", scoreHeadline,
                {kGoalsPanelX + kPanelWidth - kGoalsX - kScoreGoalTickSize - 4,
                 (kTitleHeight - kScoreGoalTickSize) / 2, kScoreGoalTickSize, kScoreGoalTickSize},
                "Sprites/UI/IconCheck");
  ui->scoreGoalTickImage->raycastTarget = false;
  AddGoalAchieved(ui->scoreGoalTickImage->gameObject);
  ui->scoreGoalHeadline = scoreHeadline;

  GameObject* group = MakeElement(world, "GoalGroup", goals, {0, 26, kGoalsWidth, kGoalUiElementHeight});
  auto* layout = group->AddComponent<HorizontalLayoutGroup>();
  layout->childAlignment = TextAnchor::MiddleCenter;
  layout->spacing = 4;
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  ui->goalUi = group->AddComponent<GoalUi>();
  ui->goalUi->group = group;

  // The level label left of the score bar.
  GameObject* levelLabel =
      MakeImage(world, "LevelLabel", root, kLevelLabel, "Sprites/UI/LevelLabel")->gameObject;
  ui->levelText = MakeText(world, "LevelText", levelLabel, {0, 0, kLevelLabel.w, kLevelLabel.h}, "", 19);
  ui->levelText->bold = true;

  // The coin balance, so that a player sees what a continue or a booster would leave.
  GameObject* coins =
      MakeImage(world, "CoinBalance", root, kCoinBalance, "Sprites/UI/LevelLabel")->gameObject;
  const float icon = kCoinBalance.h - 2 * kCoinIconInset;
  MakeImage(world, "Coin", coins, {kCoinIconInset, kCoinIconInset, icon, icon}, "Sprites/UI/IconCoin")
      ->raycastTarget = false;
  Text* balance =
      MakeText(world, "NumCoins", coins, {icon + 8, 0, kCoinBalance.w - icon - 14, kCoinBalance.h}, "", 19);
  balance->bold = true;
  coins->AddComponent<Scenes::BuyCoinsBar>()->numCoinsText = balance;

  // Score bar below the top bar; the stars are the fill's siblings, so they share its local space.
  GameObject* progress = MakeElement(world, "ProgressBar", root, {kBarX, kBarTop, kBarWidth, kBarHeight});
  ui->progressBar = progress->AddComponent<ProgressBar>();
  MakeImage(world, "Back", progress, {0, 0, kBarWidth, kBarHeight}, "Sprites/UI/ProgressBarBack");
  Image* fill =
      MakeImage(world, "Fill", progress, {0, 0, kBarWidth, kBarHeight}, "Sprites/UI/ProgressBarFill");
  fill->type = Image::Type::Filled;
  fill->fillAmount = 0;
  // Pivot at the left end of the bar's middle line: the stars are placed from there.
  RectTransform* fillRect = fill->rectTransform();
  fillRect->pivot = {0, 0.5f};
  fillRect->anchoredPosition = {0, -kBarHeight / 2};
  ui->progressBar->progressBarImage = fill;

  ProgressStar** stars[] = {&ui->progressBar->star1Image, &ui->progressBar->star2Image,
                            &ui->progressBar->star3Image};
  for (int i = 0; i < 3; ++i) {
    Image* image = MakeImage(world, "Star" + std::to_string(i + 1), progress, {0, 0, kStarSize, kStarSize},
                             std::string(kProgressStarOffSprite));
    image->rectTransform()->pivot = {0.5f, 0.5f};
    auto* star = image->gameObject->AddComponent<ProgressStar>();
    star->image = image;
    star->onSprite = kProgressStarOnSprite;
    star->offSprite = kProgressStarOffSprite;
    *stars[i] = star;
  }
  world.EndBuild();
  return ui;
}

Button* BuildSettingsButton(World& world, GameObject* canvas, std::function<void()> onClick) {
  Button* button = MakeButton(world, std::string(kSettingsButtonName), canvas, kSettingsButton,
                              "Sprites/UI/ButtonRound", "", std::move(onClick));
  // At the right of the display's column, which sits in the middle of the canvas.
  auto* rect = button->gameObject->GetComponent<RectTransform>();
  rect->SetAnchor({0.5f, 1});
  rect->anchoredPosition = {kSettingsButton.x - kScreenWidth / 2, -kSettingsButton.y};
  const float icon = kSettingsButton.w - 2 * kSettingsIconInset;
  Image* gear =
      MakeImage(world, "Icon", button->gameObject, {kSettingsIconInset, kSettingsIconInset - 2, icon, icon},
                "Sprites/UI/IconSettings");
  gear->raycastTarget = false;
  return button;
}

}  // namespace Brixel::Game::UI
