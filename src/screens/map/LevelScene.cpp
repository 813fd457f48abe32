// The level map's classes and its scene data.
#include "screens/map/LevelScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "analytics/Constants.h"
#include "analytics/Events.h"
#include "platform/engine/Tween.h"
#include "platform/render/AnimationClips.h"
#include "platform/render/Camera.h"
#include "progress/CoinsSystem.h"
#include "progress/FileUtils.h"
#include "progress/GameSettings.h"
#include "progress/LivesSystem.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Transition.h"
#include "screens/UiBuild.h"
#include "screens/map/EconomyBars.h"
#include "screens/map/RewardedAdButton.h"
#include "screens/map/StartGamePopup.h"
#include "screens/menus/MenuUi.h"
#include "screens/popups/AlertPopup.h"

namespace Brixel::Game::Scenes {
using namespace Brixel::Engine;
using namespace Brixel::Game::UI;
using Brixel::Core::GameSettings;
using Brixel::Core::PuzzleMatchManager;
using Orvane::GUI::AnimatedButton;

namespace {

// Scene data: the map's layout in reference pixels of the 540 x 960 canvas.
constexpr float kButtonSize = 112;
constexpr float kLevelStep = 150;
// Leaves room for the avatar over the top button. That button's centre is at least 266 below the
// content's top, and at scale 1 the pin reaches 75 + 112 = 187 above the centre, so 79 remain.
constexpr float kMapTopMargin = 210;
constexpr float kMapBottomMargin = 120;
constexpr float kZigzag = 140;
constexpr float kZigzagPhase = 0.9f;
constexpr float kStarSize = 36;
constexpr int kPathDots = 3;
constexpr float kPathDotSize = 18;
constexpr float kBackgroundHeight = 960;
constexpr float kBarTop = 18;
constexpr float kBarHeight = 80;
constexpr float kBarEdge = 14;
constexpr float kBarGap = 14;
constexpr float kPlusSize = 56;
constexpr float kBottomControls = 104;
constexpr float kBottomLift = 12;
constexpr Vec2 kAvatarSize{92, 112};
constexpr float kPinGap = 6;
constexpr const char* kHomeScene = "HomeScene";
constexpr const char* kNoLevelText = "This level does not exist.";
const Color kBackdrop = Color::FromHex(0x7CC86B);
const Color kBarText = Color::FromHex(0xFFFFFF);

// A stored value of 0 counts as level 1, so a player without progress still gets an open button
// and a place for the avatar.
int NextLevelToPlay() {
  int next = GameSettings::Instance().NextLevel();
  return next == 0 ? 1 : next;
}

// Ten levels need 210 + 9 * 150 + 112 + 120 = 1792. Up to four levels need less than one
// background picture, so the height is held at 960. The inner max keeps a count of 0 from giving a
// negative number of steps.
float MapHeight(int levels) {
  return std::max(kBackgroundHeight, kMapTopMargin +
                                         static_cast<float>(std::max(levels - 1, 0)) * kLevelStep +
                                         kButtonSize + kMapBottomMargin);
}

// The centre of a level's button in the content, from its top-left corner; level 1 is at the bottom.
Vec2 ButtonCentre(int level, float mapHeight) {
  // The sine swings the centres between 130 and 410 around the middle of the 540 wide content.
  // Level 1 has phase 0 and stands at 270; level 2 stands at about 380.
  float x = 270 + kZigzag * std::sin(static_cast<float>(level - 1) * kZigzagPhase);
  // Measured downwards from the top: in a map 1792 high, level 1 is at 1792 - 120 - 56 = 1616 and
  // level 10 at 1616 - 1350 = 266.
  float y = mapHeight - kMapBottomMargin - kButtonSize / 2 - static_cast<float>(level - 1) * kLevelStep;
  return {x, y};
}

LevelButton* MakeLevelButton(World& world, GameObject* content, int level, Vec2 centre) {
  GameObject* root =
      MakeElement(world, "Level" + std::to_string(level) + "Button", content,
                  {centre.x - kButtonSize / 2, centre.y - kButtonSize / 2, kButtonSize, kButtonSize});
  // Placed by its centre, which is the button's position for the avatar.
  auto* rect = root->GetComponent<RectTransform>();
  rect->pivot = {0.5f, 0.5f};
  // The centre is measured down from the top edge while anchored positions grow upwards, hence the
  // minus sign.
  rect->anchoredPosition = {centre.x, -centre.y};
  // The whole square takes the press; the pictures under it do not.
  root->AddComponent<Image>()->color = Color::Clear();
  auto* animator = root->AddComponent<Animator>();
  animator->AddState("Pressed", AnimationClips::Press());
  animator->AddTrigger("Pressed", "Pressed");
  auto* press = root->AddComponent<AnimatedButton>();

  // The negative insets let the glow reach 44 beyond the button on each side, 200 across in all.
  // It stays inactive until LevelButton::Start finds that this is the next level to play.
  auto* shine = MakeStretched(world, "Shine", root, -44, -44, -44, -44)->AddComponent<Image>();
  shine->sprite = "Sprites/Map/Shine";
  shine->raycastTarget = false;
  shine->gameObject->AddComponent<ShineSpin>();
  shine->gameObject->SetActive(false);

  auto* image = MakeStretched(world, "Image", root)->AddComponent<Image>();
  // The same picture as the default lockedButtonSprite, so a press that comes before
  // LevelButton::Start has set the state is ignored as one on a locked level.
  image->sprite = "Sprites/UI/LevelNodeLocked";
  image->raycastTarget = false;
  auto* number = MakeStretched(world, "Number", root, 10, 14, 10, 20)->AddComponent<Text>();
  number->fontSize = 40;
  number->bold = true;
  number->color = kMenuLightText;
  number->raycastTarget = false;

  auto* button = root->AddComponent<LevelButton>();
  button->numLevel = level;
  button->buttonImage = image;
  button->numLevelText = number;
  button->shineAnimation = shine->gameObject;
  // Three stars in a shallow arc under the button.
  GameObject* stars[3];
  for (int i = 0; i < 3; ++i) {
    // The stars start at x = 0, 38 and 76, so the row exactly fills the button's 112. The middle
    // one sits 8 lower, at y = 106 against 98.
    float x = kButtonSize / 2 + static_cast<float>(i - 1) * (kStarSize + 2) - kStarSize / 2;
    float y = kButtonSize - 14 + (i == 1 ? 8.0f : 0.0f);
    auto* star = MakeImage(world, "Star" + std::to_string(i + 1), root, {x, y, kStarSize, kStarSize},
                           "Sprites/UI/IconStarEmpty");
    star->raycastTarget = false;
    stars[i] = star->gameObject;
  }
  button->star1 = stars[0];
  button->star2 = stars[1];
  button->star3 = stars[2];
  // The listener keeps a bare pointer to the LevelButton, which lives on the same object as the
  // AnimatedButton that calls it.
  press->OnClick.AddListener([button] { button->OnButtonPressed(); });
  return button;
}

// A bar on the top strip: a rounded frame with an icon on its left.
// A bar on the top strip: a rounded frame over one half of the strip's width, with an icon on its left.
GameObject* MakeBar(World& world, std::string name, GameObject* parent, bool rightHalf, const char* icon,
                    Image** iconImage) {
  auto* frame = MakeImage(world, std::move(name), parent, {0, kBarTop, 0, kBarHeight}, "Sprites/UI/BarFrame");
  auto* rect = frame->GetComponent<RectTransform>();
  // The anchors span half of the strip and the offsets cut the margins, so the zero width passed
  // above has no effect. On a 540 wide canvas the left bar covers 14 to 263 and the right one 277
  // to 526, which leaves kBarGap between them.
  rect->anchorMin = {rightHalf ? 0.5f : 0.0f, 1};
  rect->anchorMax = {rightHalf ? 1.0f : 0.5f, 1};
  rect->SetOffsetMin({rightHalf ? kBarGap / 2 : kBarEdge, -kBarTop - kBarHeight});
  rect->SetOffsetMax({rightHalf ? -kBarEdge : -kBarGap / 2, -kBarTop});
  auto* picture = MakeImage(world, "Icon", frame->gameObject, {-6, -4, kBarHeight + 8, kBarHeight + 8}, icon);
  picture->preserveAspect = true;
  picture->raycastTarget = false;
  *iconImage = picture;
  return frame->gameObject;
}

Text* BarText(World& world, std::string name, GameObject* parent, float left, float right, float size) {
  Text* text = MakeStretched(world, std::move(name), parent, left, 6, right, 6)->AddComponent<Text>();
  text->fontSize = size;
  text->color = kBarText;
  text->bold = true;
  text->raycastTarget = false;
  return text;
}

GameObject* BuildAvatar(World& world) {
  GameObject* root = MakeElement(world, "LevelAvatar", nullptr, {0, 0, kAvatarSize.x, kAvatarSize.y});
  auto* rect = root->GetComponent<RectTransform>();
  rect->SetAnchor({0.5f, 0.5f});
  // The pivot is the middle of the lower edge, so the avatar's position is the pin's foot. PinSpot
  // relies on this when it takes the pin to span from the spot up to its full height.
  rect->pivot = {0.5f, 0.0f};
  rect->anchoredPosition = {0, 0};
  auto* pin = root->AddComponent<Image>();
  pin->sprite = "Sprites/Map/AvatarPin";
  pin->raycastTarget = false;
  auto* face = MakeImage(world, "Face", root, {10, 8, 72, 72}, "Sprites/UI/AvatarGirl");
  face->raycastTarget = false;
  root->AddComponent<LevelAvatar>()->avatarImage = face;
  return root;
}

void Build(World& world) {
  GameObject* root = world.CreateObject(LevelScene::kSceneName);
  GameObject* cameraObject = world.CreateObject("Main Camera", root);
  cameraObject->tag = Camera::kMainCameraTag;
  cameraObject->AddComponent<Camera>()->backgroundColor = kBackdrop;
  GameObject* canvas = MakeCanvas(world, "Canvas");
  canvas->SetParent(root, false);

  // The scrolled map, between the top strip and the bottom controls, so that no level passes under them.
  GameObject* view =
      MakeStretched(world, "Map", canvas, 0, kBarTop * 2 + kBarHeight, 0, kBottomControls + kBottomLift);
  view->AddComponent<Image>()->color = kBackdrop;
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  // The number of level files fixes the map's height, the dots and the buttons together;
  // LevelScene::Start later finds the buttons again among the content's children.
  const int levels = CountLevelFiles();
  const float height = MapHeight(levels);
  GameObject* content = MakeElement(world, "Content", view, {0, 0, 540, height});
  auto* contentRect = content->GetComponent<RectTransform>();
  // The content hangs by its top edge: an anchored y of 0 shows the top of the map, and a larger y
  // moves the content up and shows what lies lower. LevelScene::Start counts on this when it picks
  // the scroll position.
  contentRect->anchorMin = {0.5f, 1};
  contentRect->anchorMax = {0.5f, 1};
  contentRect->pivot = {0.5f, 1};
  contentRect->anchoredPosition = {0, 0};
  scroll->content = contentRect->Ref<RectTransform>();
  scroll->viewport = view->GetComponent<RectTransform>()->Ref<RectTransform>();
  // The pictures are repeated at full height, so the last may reach past the content: a height of
  // 1792 takes two, which end at 1920.
  for (float y = 0; y < height; y += kBackgroundHeight) {
    auto* backdrop =
        MakeImage(world, "Background", content, {0, y, 540, kBackgroundHeight}, "Sprites/Map/Background");
    backdrop->raycastTarget = false;
  }
  // Stops one short of the last level because each pass joins a level to the one after it. The
  // three dots stand at 1/4, 1/2 and 3/4 of the way between the centres, and a map of one level
  // has none.
  for (int level = 1; level < levels; ++level) {
    Vec2 a = ButtonCentre(level, height), b = ButtonCentre(level + 1, height);
    for (int i = 1; i <= kPathDots; ++i) {
      float t = static_cast<float>(i) / (kPathDots + 1);
      auto* dot = MakeImage(world, "PathDot", content,
                            {a.x + (b.x - a.x) * t - kPathDotSize / 2,
                             a.y + (b.y - a.y) * t - kPathDotSize / 2, kPathDotSize, kPathDotSize},
                            "Sprites/Map/PathDot");
      dot->raycastTarget = false;
    }
  }
  for (int level = 1; level <= levels; ++level)
    MakeLevelButton(world, content, level, ButtonCentre(level, height));

  // The fixed strip on top: lives on the left, coins on the right.
  auto* strip = MakeStretched(world, "TopStrip", canvas)->AddComponent<Image>();
  auto* stripRect = strip->GetComponent<RectTransform>();
  stripRect->anchorMin = {0, 1};
  // The strip is 18 + 80 + 18 = 116 high, the same as the map view's top inset, so the two meet
  // without a gap. Change both together.
  stripRect->SetOffsetMin({0, -(kBarTop * 2 + kBarHeight)});
  strip->color = Color::FromHex(0x1D2340, 0.55f);
  strip->raycastTarget = false;
  Image* heart = nullptr;
  GameObject* livesBar = MakeBar(world, "LivesButton", canvas, false, "Sprites/UI/IconHeart", &heart);
  auto* livesPress = livesBar->AddComponent<AnimatedButton>();
  auto* lives = livesBar->AddComponent<BuyLivesBar>();
  lives->lifeImage = heart;
  lives->numLivesText = BarText(world, "NumLives", heart->gameObject, 0, 0, 30);
  lives->timeToNextLifeText = BarText(world, "TimeToNextLife", livesBar, kBarHeight + 4, kPlusSize + 10, 26);
  // The y of (80 - 56) / 2 = 12 centres the plus in the bar's height. It takes no presses itself;
  // the whole bar is the button.
  auto* plus = MakeImage(world, "Plus", livesBar, {0, (kBarHeight - kPlusSize) / 2, kPlusSize, kPlusSize},
                         "Sprites/UI/ButtonPlus");
  PinRight(plus->gameObject, 8);
  plus->raycastTarget = false;
  lives->buttonImage = plus;
  livesPress->OnClick.AddListener([lives] { lives->OnBuyButtonPressed(); });

  Image* coin = nullptr;
  GameObject* coinsBar = MakeBar(world, "CoinsButton", canvas, true, "Sprites/UI/IconCoin", &coin);
  auto* coins = coinsBar->AddComponent<BuyCoinsBar>();
  coins->numCoinsText = BarText(world, "NumCoins", coinsBar, kBarHeight + 2, 16, 26);

  // The bottom controls: home on the left, the rewarded coins on the right.
  GameObject* bottom = MakeElement(world, "BottomControls", canvas, {0, 0, 540, kBottomControls});
  auto* bottomRect = bottom->GetComponent<RectTransform>();
  bottomRect->anchorMin = {0, 0};
  bottomRect->anchorMax = {1, 0};
  bottomRect->pivot = {0.5f, 0};
  bottomRect->anchoredPosition = {0, kBottomLift};
  bottomRect->sizeDelta = {0, kBottomControls};
  auto* home = MakeAnimatedButton(world, "HomeButton", bottom, {20, 4, 88, 88}, "Sprites/UI/ButtonRound");
  AddIcon(world, home->gameObject, "Sprites/UI/IconHome", 18);
  auto* toHome = home->gameObject->AddComponent<SceneTransition>();
  toHome->scene = kHomeScene;
  home->OnClick.AddListener([toHome] { toHome->PerformTransition(); });

  auto* rewardedPress = MakeAnimatedButton(world, "RewardedAdButton", bottom, {540 - 20 - 232, 0, 232, 96},
                                           "Sprites/UI/ButtonOrange");
  PinRight(rewardedPress->gameObject, 20);
  auto* film = MakeImage(world, "Icon", rewardedPress->gameObject, {14, 14, 62, 62}, "Sprites/UI/IconVideo");
  film->raycastTarget = false;
  auto* reward =
      MakeText(world, "Amount", rewardedPress->gameObject, {78, 12, 88, 64}, "", 32, kMenuLightText);
  auto* rewardCoin =
      MakeImage(world, "Coin", rewardedPress->gameObject, {166, 16, 54, 54}, "Sprites/UI/IconCoin");
  rewardCoin->raycastTarget = false;
  reward->bold = true;
  reward->raycastTarget = false;
  // The row and the ad button share one object, and the row is given both the amount text and the
  // button it belongs to.
  auto* row = rewardedPress->gameObject->AddComponent<RewardedRow>();
  row->numCoinsText = reward;
  auto* rewarded = rewardedPress->gameObject->AddComponent<RewardedAdButton>();
  row->rewardedAdButton = rewarded;
  rewardedPress->OnClick.AddListener([rewarded] { rewarded->ShowRewardedAd(); });
  // The coin bar is the other way to the same offer: coins are earned, not bought, on this map.
  auto* coinsPress = coinsBar->AddComponent<AnimatedButton>();
  coinsPress->OnClick.AddListener([rewarded] { rewarded->ShowRewardedAd(); });

  GameObject* burstLayer = MakeStretched(world, "CoinBurst", canvas);
  auto* burst = burstLayer->AddComponent<CoinBurst>();
  // CoinBurst reads the positions of these two only when it plays, so it follows the layout of
  // that moment, not of the build.
  burst->from = rewardedPress->GetComponent<RectTransform>()->Ref<RectTransform>();
  burst->to = coin->GetComponent<RectTransform>()->Ref<RectTransform>();

  auto* scene = root->AddComponent<LevelScene>();
  scene->canvas = canvas->Ref();
  scene->scrollRect = scroll;
  scene->scrollView = content;
  scene->buttonRewardedAd = rewarded;
  scene->coinParticles = burst;
  scene->homeButton = home;
  // The ad button and the lives bar are built before the scene component exists, so their handles
  // to it are filled in last. Without its handle the lives bar could not open the refill popup.
  rewarded->currentScene = scene->Ref<BaseScene>();
  rewarded->onRewardEarned.AddListener([scene] { scene->OnReceivedReward(true); });
  lives->levelScene = scene->Ref<BaseScene>();
}

Vec3 Lifted(GameObject* object, float lift) {
  return object->transform.Position() + Vec3{0, lift, 0};
}

// Where the avatar's pin stands on a level's button: lifted above it, and moved aside when it would cover
// the button of the level after it (the map zigzags, so that one may be right above), to the side that
// stays on the map's content (which spans centreX +- halfWidth). UI space, pixels.
Vec3 PinSpot(LevelButton* at, LevelButton* after, float lift, float scale, float centreX, float halfWidth) {
  // At scale 1 with a lift of 75 the pin spans 75 to 187 above the centre, while the next button,
  // 150 up, starts at 94, so they overlap in height. They collide when their centres are less than
  // 46 + 56 = 102 apart sideways. The pin then goes 108 to one side of the next button: on level
  // 3, at about 406, with level 4 at about 330, it moves to about 438.
  Vec3 spot = Lifted(at->gameObject, lift);
  if (!after) return spot;
  const Vec3 next = after->transform().Position();
  const float halfPin = kAvatarSize.x / 2 * scale, pinHeight = kAvatarSize.y * scale;
  const float halfButton = kButtonSize / 2 * scale;
  const bool acrossX = std::abs(spot.x - next.x) < halfPin + halfButton;
  const bool acrossY = spot.y < next.y + halfButton && next.y - halfButton < spot.y + pinHeight;
  if (acrossX && acrossY) {
    const float away = halfPin + halfButton + kPinGap * scale;
    float side = spot.x >= next.x ? 1.0f : -1.0f;
    // Checks the pin's outer edge against the content's half width. At scale 1 a move to the right
    // is turned to the left when the next button is more than 116 right of the centre, as 116 +
    // 108 + 46 = 270.
    if (std::abs(next.x + side * away - centreX) + halfPin > halfWidth) side = -side;
    spot.x = next.x + side * away;
  }
  return spot;
}

// The map's button of a level, or null.
LevelButton* ButtonOfLevel(const std::vector<LevelButton*>& buttons, int number) {
  // Searches by level number, not by index, so the order of the children does not matter here. The
  // level after the last one gives null, which PinSpot takes as nothing to avoid.
  const auto it = std::find_if(buttons.begin(), buttons.end(),
                               [number](const LevelButton* button) { return button->numLevel == number; });
  return it == buttons.end() ? nullptr : *it;
}

}  // namespace

void LevelScene::Awake() {
  BaseScene::Awake();
  if (buttonRewardedAd) buttonRewardedAd->category = ScreenName();
}

// With no canvas the scale counts as 1. At a scale of 2 a map unit is 200 pixels, so the avatar's
// lift of 0.75 becomes 150.
float LevelScene::UnitPixels() const {
  auto* c = canvas.Get();
  auto* ui = c ? c->GetComponent<Canvas>() : nullptr;
  return kUnit * (ui ? ui->ScaleFactor() : 1.0f);
}

void LevelScene::Start() {
  // The layout has to be settled before sizes and world positions are read below; it is forced
  // again after each change of the scroll position for the same reason.
  Canvas::ForceUpdateCanvases();
  // Scrolling is locked while the map is placed and the avatar walks. Each way out of this method
  // has to unlock it again, or the map would stay stuck.
  scrollRect->vertical = false;
  World& world = gameObject->GetWorld();
  GameObject* avatar = world.Instantiate(avatarTemplate, scrollView);
  if (avatar) _avatar = avatar->Ref();

  const int next = NextLevelToPlay();
  std::vector<LevelButton*> buttons;
  for (GameObject* child : scrollView->Children())
    if (auto* button = child->GetComponent<LevelButton>()) buttons.push_back(button);
  LevelButton* target = ButtonOfLevel(buttons, next);
  // Once the next level is past the last button, the avatar goes to the last one. This relies on
  // Build adding the buttons in rising order.
  if (!target && !buttons.empty()) target = buttons.back();
  if (!target || !avatar) {
    scrollRect->vertical = true;
    return;
  }

  // The map opens at its bottom, where level 1 is, and scrolls up until the target is in the middle.
  auto* content = scrollView->GetComponent<RectTransform>();
  auto* view = scrollRect->GetComponent<RectTransform>();
  const float scale = UnitPixels() / kUnit;
  // The largest scroll offset, and 0 when the map fits its view. On a 540 x 960 canvas the view is
  // 960 - 116 - 116 = 728 high, so a map of 1792 gives 1064.
  const float bottom = std::max(0.0f, content->Rect().height - view->Rect().height);
  content->anchoredPosition.y = bottom;
  Canvas::ForceUpdateCanvases();
  auto corners = view->GetWorldCorners();
  const float viewCentre = (corners[0].y + corners[2].y) / 2;
  // World distances are in screen pixels and the scroll offset in reference pixels, hence the
  // division by scale. In that map of ten levels, level 5 lies 412 above the view's centre when
  // scrolled to the bottom, so the offset becomes 1064 - 412 = 652. Level 1 lies 188 below the
  // centre, and the clamp keeps the offset at 1064.
  const float wanted =
      std::clamp(bottom + (viewCentre - target->transform().Position().y) / scale, 0.0f, bottom);
  if (wanted < content->anchoredPosition.y) content->anchoredPosition.y = wanted;
  Canvas::ForceUpdateCanvases();

  const float lift = kAvatarLift * UnitPixels();
  const auto contentCorners = content->GetWorldCorners();
  const float centreX = (contentCorners[0].x + contentCorners[2].x) / 2;
  const float halfWidth = std::abs(contentCorners[2].x - contentCorners[0].x) / 2;
  // Captures the locals by reference, so it may be called only inside this method. The walk below
  // is given the resulting position, not the lambda.
  const auto spotOn = [&](LevelButton* button) {
    return PinSpot(button, ButtonOfLevel(buttons, button->numLevel + 1), lift, scale, centreX, halfWidth);
  };
  auto* walker = avatar->GetComponent<LevelAvatar>();
  auto* manager = PuzzleMatchManager::Instance();
  // Only a win that unlocked a level gives a start for the walk. If that level has no button, the
  // avatar is put straight on the target.
  LevelButton* played =
      manager && manager->unlockedNextLevel ? ButtonOfLevel(buttons, manager->lastSelectedLevel) : nullptr;
  if (played) {
    avatar->transform.SetPosition(spotOn(played));
    ScrollRect* scroll = scrollRect;
    auto walk = world.Tweens().Create();
    // Floating and scrolling begin only after the walk, 0.5 + 0.8 = 1.3 seconds in. The end point
    // is worked out once, so a scroll on the way would move the button away from it, and floating
    // would change the position that the walk is setting.
    walk->SetTarget(avatar->Ref())
        .AppendInterval(kWalkDelay)
        .Move(avatar, spotOn(target), kWalkTime)
        .AppendCallback([walker, scroll] {
          if (walker) walker->StartFloatingAnimation();
          scroll->vertical = true;
        });
  } else {
    avatar->transform.SetPosition(spotOn(target));
    if (walker) walker->StartFloatingAnimation();
    scrollRect->vertical = true;
  }
}

void LevelScene::OnBack() {
  // Goes through the button's click, so the back key runs the same listener as a press and the two
  // cannot drift apart.
  if (homeButton) ExecuteClick(homeButton->gameObject);
}

std::string LevelScene::RewardText(int coins) {
  return "You earned " + std::to_string(coins) + " coins!";
}

void LevelScene::OnReceivedReward(bool earned) {
  if (!earned) return;
  // The coins are paid before anything is shown, so the balance does not depend on the burst or
  // the popup. The popup comes after 0.5 seconds, while the last coins of a default burst are
  // still in the air.
  const int coins = PayRewardedAdCoins();
  if (coinParticles) coinParticles->Play();
  Invoke(
      [this, coins] {
        if (buttonRewardedAd) buttonRewardedAd->ShowPopup(kRewardTitle, RewardText(coins));
      },
      kRewardAlertDelay);
}

void LevelButton::Start() {
  numLevelText->text = std::to_string(numLevel);
  const int next = NextLevelToPlay();
  GameObject* stars[] = {star1, star2, star3};
  // Stars show on played levels and on the next one, where they stay empty; locked levels hide
  // them.
  for (auto* star : stars) star->SetActive(numLevel <= next);
  if (numLevel == next) {
    buttonImage->sprite = currentButtonSprite;
    shineAnimation->SetActive(true);
  } else if (numLevel < next) {
    buttonImage->sprite = playedButtonSprite;
    const int earned = GameSettings::Instance().GetLevelStars(numLevel);
    // The second bound keeps a stored count above 3 from running past the array. Stars that were
    // not earned keep the empty picture from the build.
    for (int i = 0; i < earned && i < 3; ++i)
      if (auto* image = stars[i]->GetComponent<Image>()) image->sprite = yellowStarSprite;
  } else {
    buttonImage->sprite = lockedButtonSprite;
  }
  // A locked level shows no number, only its padlock.
  numLevelText->gameObject->SetActive(numLevel <= next);
}

void LevelButton::OnButtonPressed() {
  // The sprite set by Start doubles as the locked state. Giving another state the same picture, or
  // changing lockedButtonSprite afterwards, would change which buttons react.
  if (buttonImage->sprite == lockedButtonSprite) return;
  GameObject* sceneObject = gameObject->GetWorld().Find(LevelScene::kSceneName);
  auto* scene = sceneObject ? sceneObject->GetComponent<LevelScene>() : nullptr;
  if (!scene) return;
  Orvane::Analytics::AnalyticsManager::TrackEvent(
      Orvane::Analytics::Events::ClickEvent(scene->ScreenName(), Orvane::Constants::Buttons::Level));
  // Copied so that the popup's setup callback holds the number and not this button.
  const int level = numLevel;
  // Lives are checked before the level file, so with none left the refill popup opens even for a
  // level that does not exist.
  if (GameSettings::Instance().NumLives() < 1) {
    scene->OpenPopup<Popups::Popup>(BuyLivesBar::kBuyLivesPopup);
  } else if (Brixel::Core::FileUtils::FileExists("Levels/" + std::to_string(level))) {
    scene->OpenPopup<Popups::StartGamePopup>(
        Popups::StartGamePopup::kTemplate,
        [level](Popups::StartGamePopup* popup) { popup->LoadLevelData(level); });
  } else {
    scene->OpenPopup<Popups::AlertPopup>(Popups::AlertPopup::kTemplate,
                                         [](Popups::AlertPopup* alert) { alert->SetText(kNoLevelText); });
  }
}

void LevelAvatar::Start() {
  // Only 0 selects the girl; any other stored value shows the boy.
  avatarImage->sprite = GameSettings::Instance().AvatarSelected() == 0 ? girlAvatarSprite : boyAvatarSprite;
}

void LevelAvatar::Update() {
  // Returns before counting, so no steps pile up during the walk to be played out at once when
  // floating starts.
  if (!_floating) return;
  World& world = gameObject->GetWorld();
  ++_unshownSteps;
  if (!world.AmbientFrameDue()) return;
  // The steps held back while resting are taken together, each as it would have been.
  const float dt = static_cast<float>(world.DeltaTime());
  auto* rect = GetComponent<RectTransform>();
  auto* canvas = rect ? rect->GetCanvas() : nullptr;
  const float unit = LevelScene::kUnit * (canvas ? canvas->ScaleFactor() : 1.0f);
  Vec3 position = transform().Position();
  // The moves are added to the current position, and the sine brings them back down. At scale 1 a
  // step is at most 0.2 pixels; at 60 steps a second the avatar rises about 12 pixels and returns
  // in about 3.1 seconds. The step is not scaled by dt, so the height depends on the frame rate.
  // The loop leaves the counter at 0.
  for (; _unshownSteps > 0; --_unshownSteps) {
    position.y += kFloatStep * unit * std::sin(_runningTime + dt);
    _runningTime += 2 * dt;
  }
  transform().SetPosition(position);
}

void ShineSpin::Update() {
  World& world = gameObject->GetWorld();
  ++_unshownSteps;
  if (!world.AmbientFrameDue()) return;
  // The turn is even, so the held steps can be multiplied instead of replayed one by one: three
  // steps of 1/60 second at 40 degrees a second give 2 degrees.
  transform().localRotation +=
      degreesPerSecond * static_cast<float>(world.DeltaTime()) * static_cast<float>(_unshownSteps);
  _unshownSteps = 0;
}

void CoinBurst::Play() {
  RectTransform* start = from.Get();
  RectTransform* end = to.Get();
  // With either end gone there is nowhere to fly, and no coins are made.
  if (!start || !end) return;
  World& world = gameObject->GetWorld();
  const Vec3 a = start->transform().Position();
  const Vec3 b = end->transform().Position();
  auto* canvas = start->GetCanvas();
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  for (int i = 0; i < count; ++i) {
    auto* coin = MakeImage(world, "Coin", gameObject, {0, 0, 44, 44}, "Sprites/UI/IconCoin");
    coin->raycastTarget = false;
    auto* rect = coin->GetComponent<RectTransform>();
    rect->pivot = {0.5f, 0.5f};
    Random& random = world.FxRandom();
    // Coins start scattered up to 60 reference pixels sideways and 30 up or down. The scale turns
    // this into screen pixels, which the world positions use.
    const Vec3 spread{(random.Value() - 0.5f) * 120 * scale, (random.Value() - 0.5f) * 60 * scale, 0};
    coin->transform().SetPosition(a + spread);
    GameObject* object = coin->gameObject;
    auto flight = world.Tweens().Create();
    // Starts are 0.04 seconds apart, so with the defaults the eighth coin leaves at 0.28 and lands
    // at 0.98 seconds. Each coin destroys itself on landing, and a second burst during the first
    // simply adds its own coins.
    flight->SetTarget(object->Ref())
        .AppendInterval(0.04f * static_cast<float>(i))
        .Move(object, b, flightTime)
        .AppendCallback([object] { object->GetWorld().Destroy(object); });
  }
}

// Both registrations belong together: LevelScene::Start creates the avatar by the template's name,
// and without an avatar it leaves the map at its top instead of scrolling to the player's level.
void RegisterLevelScene(World& world) {
  world.RegisterScene(LevelScene::kSceneName, Build);
  world.RegisterTemplate(LevelScene::kAvatarTemplate, BuildAvatar);
}

}  // namespace Brixel::Game::Scenes
