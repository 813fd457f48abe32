// Scene data of the game scene's popups: layouts, pictures, effects, and which button calls which handler.
#include "game/popups/GamePopups.h"

#include <string>

#include "game/GameScene.h"
#include "game/GameUiBuilder.h"
#include "game/TileTemplates.h"
#include "game/popups/BuyBoostersPopup.h"
#include "game/popups/EndGamePopup.h"
#include "game/popups/ExitGamePopup.h"
#include "game/popups/InGameSettingsPopup.h"
#include "game/popups/LevelGoalsPopup.h"
#include "game/popups/NoMovesOrTimePopup.h"
#include "game/popups/RegenLevelPopup.h"
#include "platform/render/AnimationClips.h"
#include "platform/render/Animator.h"
#include "screens/popups/PopupLayout.h"
#include "screens/popups/ScreenPopups.h"
#include "screens/popups/UiParticles.h"

namespace Brixel::Game::Popups {
using namespace Brixel::Engine;
using namespace Brixel::Game::UI;
using Orvane::GUI::AnimatedButton;
using Orvane::GUI::UiParticles;

namespace {

// Builds the game scene's popups in code and registers them with the world. Each builder opens a
// build, makes the popup's root, adds the popup's component, lays out texts, pictures and buttons,
// and stores pointers to the parts that the popup changes later. Buttons are tied to the popup's
// handlers through Bind, so a press goes from the button to the popup, which finds its game scene
// through GameSceneOf or a handle of its own. RegisterGamePopups ties every builder to its class's
// template path. Rectangles are x, y, width and height from the parent's top left corner.
constexpr float kWidth = 480;
// Goal items are made for the head-up display; popups show them this much larger.
constexpr float kGoalScale = 1.5f;
// Size of the middle star of the win popup; the outer two are 14 smaller, so 110.
constexpr float kStarSize = 124;
const Color kGold = Color::FromHex(0xFFD23F);
const Color kCoinGold = Color::FromHex(0xFFC21A);

// Binds a button to a handler of the popup, for as long as the popup lives.
template <typename P>
void Bind(AnimatedButton* button, P* popup, void (P::*handler)()) {
  // The listener keeps a handle and not the bare pointer, so a press that arrives after the popup
  // is gone finds null and does nothing. P is deduced from the popup and from the handler, and
  // both must agree: a handler declared in a base class needs a pointer to that base, as in
  // MakeEndGameParts.
  button->OnClick.AddListener([self = popup->template Ref<P>(), handler] {
    if (P* p = self.Get()) (p->*handler)();
  });
}

// A row for goal items, centred on its rectangle and drawn kGoalScale times larger.
GameObject* MakeGoalGroup(World& world, GameObject* parent, float top) {
  // Unscaled width. Drawn 1.5 times larger it covers 450 of the popup's 480, which leaves 15 on
  // each side; a wider row would reach past the panel. The centring uses kWidth, so the group fits
  // only popups of that width.
  const float width = 300;
  GameObject* group =
      MakeElement(world, "GoalGroup", parent, {(kWidth - width) / 2, top, width, kGoalUiElementHeight});
  auto* rect = group->GetComponent<RectTransform>();
  // Scaled about its centre.
  rect->pivot = {0.5f, 0.5f};
  // With the pivot in the centre, the position has to name the centre too, or the row would shift
  // by half its size. Across, that is 90 + 150 = 240, the middle of the popup; down, it is half a
  // row below top, negative because y grows upward.
  rect->anchoredPosition = {(kWidth - width) / 2 + width / 2, -top - kGoalUiElementHeight / 2};
  // The scale also applies to the height, so the row reaches a quarter of its unscaled height
  // above top and as much below its rectangle. Leave room for that when placing neighbours.
  group->transform.localScale = {kGoalScale, kGoalScale, 1};
  auto* layout = group->AddComponent<HorizontalLayoutGroup>();
  layout->childAlignment = TextAnchor::MiddleCenter;
  // Scaled along with the items: 8 here shows as 12 on the popup.
  layout->spacing = 8;
  // Without forced expansion the items stay together in the middle, however few there are, and are
  // not spread over the whole row.
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  return group;
}

// Adds a particle burst that covers rect inside parent and returns it, so that the caller can
// still set sprite, gravity, sizes or a delayed start. The speed given is the upper limit: 260
// makes particles of 130 to 260.
UiParticles* MakeBurst(World& world, std::string name, GameObject* parent, ScreenRect rect, Color color,
                       int count, float speed) {
  auto* burst = MakeElement(world, std::move(name), parent, rect)->AddComponent<UiParticles>();
  burst->burstCount = count;
  burst->startColor = color;
  // Same colour with zero alpha, so the particles fade out without changing hue.
  burst->endColor = Color{color.r, color.g, color.b, 0};
  burst->speed = {speed * 0.5f, speed};
  return burst;
}

// Builds the goals popup with two headlines in the same rectangle, one for goals to collect and
// one for a score to reach. Showing both at once would draw one over the other. No button is made,
// so there is nothing here for the player to press.
GameObject* MakeLevelGoalsPopup(World& world) {
  constexpr float h = 330;
  world.BeginBuild();
  GameObject* root = MakePopupRoot(world, "LevelGoalsPopup", kWidth, h);
  auto* popup = root->AddComponent<LevelGoalsPopup>();
  MakePopupTitle(world, root, "Goals");
  popup->goalItemTemplate = std::string(kGoalUiElementTemplate);
  popup->goalAmountColor = kPopupBodyTextColor;
  auto* headline = MakeBodyText(world, "GoalHeadline", root, {40, 80, kWidth - 80, 44}, "Collect these:", 28);
  headline->bold = true;
  popup->goalHeadline = headline->gameObject;
  GameObject* scoreHeadline = MakeElement(world, "ScoreGoalHeadline", root, {40, 80, kWidth - 80, 44});
  // Half of the 400 wide headline, so 200. "Reach" ends at 196 and the amount starts at 204; with
  // the texts aligned towards each other, the gap of 8 stays the same however many digits the
  // amount has.
  const float half = (kWidth - 80) / 2;
  auto* reach = MakeText(world, "Title", scoreHeadline, {0, 0, half - 4, 44}, "Reach", 28,
                         kPopupBodyTextColor, HAlign::Right);
  reach->bold = true;
  popup->scoreGoalAmountText = MakeText(world, "AmountText", scoreHeadline, {half + 4, 0, half - 4, 44}, "0",
                                        30, kPopupHighlightColor, HAlign::Left);
  popup->scoreGoalAmountText->bold = true;
  popup->scoreGoalHeadline = scoreHeadline;
  // Left empty here: the items are to come from goalItemTemplate, in the colour set above.
  popup->goalGroup = MakeGoalGroup(world, root, 170);
  world.EndBuild();
  return root;
}

// Builds one popup for both limits, with a group for moves and one for time. SetGameScene hides
// the group that does not apply and writes the title, the explanation and the price, so the texts
// given here last only until then.
GameObject* MakeNoMovesOrTimePopup(World& world) {
  constexpr float h = 580;
  world.BeginBuild();
  GameObject* root = MakePopupRoot(world, "NoMovesOrTimePopup", kWidth, h);
  auto* popup = root->AddComponent<NoMovesOrTimePopup>();
  popup->title1Text = MakePopupTitle(world, root, "Out of moves!", "Title1Text");
  popup->title2Text = MakeBodyText(world, "Title2Text", root, {40, 70, kWidth - 80, 84}, "");

  // Centred for its own width: (480 - 220) / 2 = 130. The clock group below has no number beside
  // it, is 110 wide and so starts at 185.
  GameObject* moves = MakeElement(world, "MovesGroup", root, {130, 160, 220, 110});
  MakeImage(world, "Icon", moves, {0, 0, 110, 110}, "Sprites/UI/IconMoves")->preserveAspect = true;
  popup->numExtraMovesText = MakeText(world, "NumExtraMovesText", moves, {116, 0, 104, 110}, "", 52,
                                      kPopupHighlightColor, HAlign::Left);
  popup->numExtraMovesText->bold = true;
  popup->movesGroup = moves;
  GameObject* time = MakeElement(world, "TimeGroup", root, {185, 160, 110, 110});
  MakeImage(world, "Icon", time, {0, 0, 110, 110}, "Sprites/UI/IconClock")->preserveAspect = true;
  popup->timeGroup = time;

  AnimatedButton* buy =
      MakePopupButton(world, "BuyButton", root, {90, 290, 300, 100}, "Sprites/UI/ButtonGreen");
  MakeText(world, "Label", buy->gameObject, {14, 10, 150, 72}, "Continue", 28)->bold = true;
  popup->costText = MakeCoinAmount(world, buy->gameObject, {166, 26, 124, 46}, "0", 30);
  // Covers the left end of the price, at the same x and y as the coin amount. It is started by
  // OnBuyButtonPressed once the coins are spent.
  popup->coinParticles =
      MakeBurst(world, "CoinParticles", buy->gameObject, {166, 26, 46, 46}, kCoinGold, 14, 260);
  popup->coinParticles->sprite = "Sprites/UI/IconCoin";
  popup->coinParticles->gravity = 600;

  AnimatedButton* watch =
      MakePopupButton(world, "WatchButton", root, {90, 406, 300, 96}, "Sprites/UI/ButtonBlue");
  // The icon lies on top of the button; as no raycast target, it lets the press through to the
  // button.
  MakeImage(world, "Icon", watch->gameObject, {22, 14, 60, 60}, "Sprites/UI/IconPlay")->raycastTarget = false;
  MakeText(world, "Label", watch->gameObject, {86, 8, 200, 72}, "Watch ad", 30)->bold = true;
  popup->buttonWatch = watch->gameObject;
  // Takes exactly the rectangle of the watch button. SetGameScene shows one of the two: watching
  // at 0 or 1 revives, giving up from 2 on. Move or resize both together.
  AnimatedButton* quit =
      MakePopupButton(world, "QuitButton", root, {90, 406, 300, 96}, "Sprites/UI/ButtonRed", "Give up");
  popup->buttonQuit = quit->gameObject;
  MakeCoinBalance(world, root, {40, 514, kWidth - 80, 40});

  Bind(buy, popup, &NoMovesOrTimePopup::OnBuyButtonPressed);
  Bind(watch, popup, &NoMovesOrTimePopup::OnWatchButtonPressed);
  Bind(quit, popup, &NoMovesOrTimePopup::OnExitButtonPressed);
  // Closing the offer is giving up too, also while the watch button stands in the give-up button's place.
  Bind(MakeCloseButton(world, root), popup, &NoMovesOrTimePopup::OnExitButtonPressed);
  world.EndBuild();
  return root;
}

// The parts both end-of-level popups share: level on the ribbon, score, goals; replay and map buttons at
// buttonsTop.
void MakeEndGameParts(World& world, GameObject* root, EndGamePopup* popup, float scoreTop, float goalsTop,
                      float buttonsTop) {
  // Opens no build of its own, so it has to be called between the caller's BeginBuild and
  // EndBuild. The popup comes as an EndGamePopup pointer, which lets the win and the lose popup
  // share this code and the handlers bound below.
  popup->levelText = MakePopupTitle(world, root, "Level", "LevelText");
  MakeBodyText(world, "ScoreTitle", root, {40, scoreTop, kWidth - 80, 30}, "Score", 24);
  popup->scoreText =
      MakeText(world, "ScoreText", root, {40, scoreTop + 30, kWidth - 80, 52}, "0", 44, kPopupHighlightColor);
  popup->scoreText->bold = true;
  popup->goalItemTemplate = std::string(kGoalUiElementTemplate);
  popup->goalAmountColor = kPopupBodyTextColor;
  popup->goalGroup = MakeGoalGroup(world, root, goalsTop);
  AnimatedButton* replay = MakePopupButton(world, "ReplayButton", root, {36, buttonsTop, 196, 92},
                                           "Sprites/UI/ButtonOrange", "Replay");
  // Mirrors the replay button: that one covers 36 to 232, this one 248 to 444, with a gap of 16
  // between them.
  AnimatedButton* map = MakePopupButton(world, "MapButton", root, {kWidth - 36 - 196, buttonsTop, 196, 92},
                                        "Sprites/UI/ButtonGreen", "Map");
  Bind(replay, popup, &EndGamePopup::OnReplayButtonPressed);
  Bind(map, popup, &EndGamePopup::OnMapButtonPressed);
}

// Builds the win popup: the shared parts, then three stars with two bursts each, then the coins
// won with the button for the rewarded ad.
GameObject* MakeWinPopup(World& world) {
  constexpr float h = 660;
  world.BeginBuild();
  GameObject* root = MakePopupRoot(world, "WinPopup", kWidth, h);
  auto* popup = root->AddComponent<WinPopup>();
  MakeEndGameParts(world, root, popup, 206, 300, 530);

  // Addresses of the popup's own pointers, so that one loop can make every star and still fill
  // star1 to star3 and their bursts. Index 0 is the left star; the three tables must keep the same
  // order.
  Image** stars[] = {&popup->star1, &popup->star2, &popup->star3};
  UiParticles** bursts[][2] = {{&popup->star1Particles, &popup->star1WhiteParticles},
                               {&popup->star2Particles, &popup->star2WhiteParticles},
                               {&popup->star3Particles, &popup->star3WhiteParticles}};
  // The middle star stands higher and larger, as on a podium.
  const ScreenRect places[] = {{52, 84, kStarSize - 14, kStarSize - 14},
                               {kWidth / 2 - kStarSize / 2, 56, kStarSize, kStarSize},
                               {kWidth - 52 - (kStarSize - 14), 84, kStarSize - 14, kStarSize - 14}};
  // Across the popup the stars cover 52 to 162, 178 to 302 and 318 to 428, so the gaps are 16 and
  // the margins 52 on both sides.
  for (int i = 0; i < 3; ++i) {
    const ScreenRect place = places[i];
    Image* star = MakeImage(world, "Star" + std::to_string(i + 1), root, place, "Sprites/UI/IconStar");
    star->preserveAspect = true;
    star->raycastTarget = false;
    // The pop that goes with the star's burst.
    star->gameObject->AddComponent<Animator>()->AddState(WinPopup::kStarEarnedState,
                                                         AnimationClips::GoalAchieved(0.45f, 1.35f));
    *stars[i] = star;
    // The bursts are children of the star, so their rectangle starts at 0, 0 of the star and not
    // at its place on the popup.
    const ScreenRect inside{0, 0, place.w, place.h};
    UiParticles* gold = MakeBurst(world, "Star" + std::to_string(i + 1) + "Particles", star->gameObject,
                                  inside, kGold, 16, 280);
    // Fewer and slower than the gold burst, with a top speed of 160 against 280, so the white
    // stays closer to the star.
    UiParticles* white = MakeBurst(world, "Star" + std::to_string(i + 1) + "WhiteParticles", star->gameObject,
                                   inside, Color::White(), 10, 160);
    white->startSize = {10, 18};
    // Both bursts start by themselves, after the same delay, so gold and white go off together.
    // The delay is one kStarStep for the first star, two for the second and three for the third,
    // which lights them from left to right.
    for (UiParticles* burst : {gold, white}) {
      burst->playOnStart = true;
      burst->startDelay = WinPopup::kStarStep * static_cast<float>(i + 1);
    }
    *bursts[i][0] = gold;
    *bursts[i][1] = white;
  }
  // All three stars are built with the full picture; the popup gets the path of the empty one.
  popup->disabledStarSprite = "Sprites/UI/IconStarEmpty";

  // The coins of the win, and the ad that doubles them.
  popup->rewardedAmountText = MakeCoinAmount(world, root, {96, 428, 140, 56}, "0", 38, kPopupHighlightColor);
  popup->coinParticles = MakeBurst(world, "CoinParticles", root, {96, 428, 56, 56}, kCoinGold, 16, 280);
  popup->coinParticles->sprite = "Sprites/UI/IconCoin";
  popup->coinParticles->gravity = 600;
  // The button is made without a label so that the play icon and "x2" can share its face.
  AnimatedButton* rewarded =
      MakePopupButton(world, "RewardedAdButton", root, {250, 414, 190, 88}, "Sprites/UI/ButtonBlue");
  MakeImage(world, "Icon", rewarded->gameObject, {18, 14, 58, 58}, "Sprites/UI/IconPlay")->raycastTarget =
      false;
  MakeText(world, "Label", rewarded->gameObject, {78, 6, 100, 72}, "x2", 36)->bold = true;
  // Swaps the button's own background, where MakeSwitch swaps an icon. The enabled sprite repeats
  // the one the button is made with, so enabling it again restores the first look.
  auto* swapper = rewarded->gameObject->AddComponent<Orvane::GUI::SpriteSwapper>();
  swapper->enabledSprite = "Sprites/UI/ButtonBlue";
  swapper->disabledSprite = "Sprites/UI/ButtonGrey";
  swapper->image = rewarded->gameObject->GetComponent<Image>();
  popup->rewardedAdButton = rewarded;
  popup->rewardedAdButtonSwapper = swapper;
  Bind(rewarded, popup, &WinPopup::OnRewardedAdButtonPressed);
  world.EndBuild();
  return root;
}

// Builds the lose popup. The heart and two lines of text take the upper part, down to 218 + 36 =
// 254, so the shared parts start at 262 here, against 206 in the win popup.
GameObject* MakeLosePopup(World& world) {
  constexpr float h = 580;
  world.BeginBuild();
  GameObject* root = MakePopupRoot(world, "LosePopup", kWidth, h);
  auto* popup = root->AddComponent<LosePopup>();
  MakeImage(world, "BrokenHeart", root, {kWidth / 2 - 50, 70, 100, 100}, "Sprites/UI/IconHeartBroken")
      ->preserveAspect = true;
  auto* failed = MakeBodyText(world, "FailedText", root, {40, 172, kWidth - 80, 44}, "Level failed", 32);
  failed->bold = true;
  // The loss took a life: the player is told here, where it happened.
  MakeBodyText(world, "LifeLostText", root, {40, 218, kWidth - 80, 36}, "You lost a life.", 26);
  MakeEndGameParts(world, root, popup, 262, 358, 460);
  world.EndBuild();
  return root;
}

// Builds a notice with a single line of text. It has its own width, and neither a title nor a
// button, so it gives the player no way to dismiss it.
GameObject* MakeRegenLevelPopup(World& world) {
  constexpr float w = 500;
  constexpr float h = 170;
  world.BeginBuild();
  GameObject* root = MakePopupRoot(world, "RegenLevelPopup", w, h);
  auto* popup = root->AddComponent<RegenLevelPopup>();
  // Left-aligned so that the growing dots do not push the words about.
  popup->text = MakeText(world, "Text", root, {74, 44, w - 100, 80},
                         std::string(RegenLevelPopup::kText) + ".", 32, kPopupBodyTextColor, HAlign::Left);
  popup->text->bold = true;
  world.EndBuild();
  return root;
}

// Builds one layout for every kind of booster: name, picture, amount, description and cost are all
// reachable through the popup's pointers. The horizontal bomb is only the picture it is built
// with.
GameObject* MakeBuyBoostersPopup(World& world) {
  constexpr float h = 520;
  world.BeginBuild();
  GameObject* root = MakePopupRoot(world, "BuyBoostersPopup", kWidth, h);
  auto* popup = root->AddComponent<BuyBoostersPopup>();
  popup->boosterNameText = MakePopupTitle(world, root, "", "BoosterNameText");
  popup->boosterImage = MakeImage(world, "BoosterImage", root, {kWidth / 2 - 70, 70, 140, 140},
                                  Common::TileTemplates::SpriteOf(Common::BoosterType::HorizontalBomb));
  popup->boosterImage->preserveAspect = true;
  // Sits at the lower right of the picture: it starts at 304, just inside the picture's right edge
  // at 310, and both end at 210. The "x" is aligned right and the number left, so they read as
  // one, such as "x3".
  GameObject* pack = MakeElement(world, "Pack", root, {kWidth / 2 + 64, 160, 90, 50});
  MakeText(world, "Times", pack, {0, 0, 26, 50}, "x", 30, kPopupBodyTextColor, HAlign::Right)->bold = true;
  popup->boosterAmountText = MakeText(world, "BoosterAmountText", pack, {28, 0, 62, 50}, "0", 38,
                                      kPopupHighlightColor, HAlign::Left);
  popup->boosterAmountText->bold = true;
  popup->boosterDescriptionText =
      MakeBodyText(world, "BoosterDescriptionText", root, {40, 218, kWidth - 80, 100}, "", 26);
  AnimatedButton* buy =
      MakePopupButton(world, "BuyButton", root, {90, 340, 300, 100}, "Sprites/UI/ButtonGreen");
  MakeText(world, "Label", buy->gameObject, {14, 10, 130, 72}, "Buy", 32)->bold = true;
  popup->boosterCostText = MakeCoinAmount(world, buy->gameObject, {150, 26, 136, 46}, "0", 30);
  MakeCoinBalance(world, root, {40, 452, kWidth - 80, 40});
  Bind(buy, popup, &BuyBoostersPopup::OnBuyButtonPressed);
  Bind(MakeCloseButton(world, root), popup, &BuyBoostersPopup::OnCloseButtonPressed);
  world.EndBuild();
  return root;
}

// A round switch with an icon that shows the setting, and its name below it.
Orvane::GUI::SpriteSwapper* MakeSwitch(World& world, GameObject* root, std::string name, float x,
                                       std::string on, std::string off, std::string label,
                                       AnimatedButton** buttonOut) {
  // The caller needs two things from here: the swapper, which the popup keeps to show the setting,
  // and the button, which is needed for Bind. Hence one is returned and the other goes out through
  // buttonOut, which must not be null.
  AnimatedButton* button =
      MakePopupButton(world, std::move(name), root, {x, 84, 116, 116}, "Sprites/UI/ButtonRound");
  // The path is passed without a move because enabledSprite still needs it; only its last use may
  // move it.
  Image* icon = MakeImage(world, "Icon", button->gameObject, {20, 16, 76, 76}, on);
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  auto* swapper = button->gameObject->AddComponent<Orvane::GUI::SpriteSwapper>();
  swapper->enabledSprite = std::move(on);
  swapper->disabledSprite = std::move(off);
  swapper->image = icon;
  // A child of the root and not of the button, since it stands below it: the button ends at 200
  // and the label starts at 204. It is 10 wider on each side, which keeps it centred under the
  // button.
  MakeBodyText(world, "Label", root, {x - 10, 204, 136, 36}, std::move(label), 26)->bold = true;
  *buttonOut = button;
  return swapper;
}

// Builds the settings popup, narrower than kWidth, so its places are worked out from its own w.
// The switches cover 86 to 202 and 238 to 354, which leaves the same margin of 86 on both sides.
GameObject* MakeInGameSettingsPopup(World& world) {
  constexpr float w = 440;
  constexpr float h = 390;
  world.BeginBuild();
  GameObject* root = MakePopupRoot(world, "InGameSettingsPopup", w, h);
  auto* popup = root->AddComponent<InGameSettingsPopup>();
  MakePopupTitle(world, root, "Settings");
  // Needed only until the handlers are bound; the popup itself keeps the swappers.
  AnimatedButton* sound = nullptr;
  AnimatedButton* music = nullptr;
  popup->soundButton = MakeSwitch(world, root, "SoundButton", 86, "Sprites/UI/IconSoundOn",
                                  "Sprites/UI/IconSoundOff", "Sound", &sound);
  popup->musicButton = MakeSwitch(world, root, "MusicButton", w - 86 - 116, "Sprites/UI/IconMusicOn",
                                  "Sprites/UI/IconMusicOff", "Music", &music);
  AnimatedButton* exit = MakePopupButton(world, "ExitButton", root, {(w - 260) / 2, 264, 260, 92},
                                         "Sprites/UI/ButtonRed", "Exit level");
  Bind(sound, popup, &InGameSettingsPopup::OnSoundButtonPressed);
  Bind(music, popup, &InGameSettingsPopup::OnMusicButtonPressed);
  Bind(exit, popup, &InGameSettingsPopup::OnExitButtonPressed);
  Bind(MakeCloseButton(world, root), popup, &InGameSettingsPopup::OnCloseButtonPressed);
  world.EndBuild();
  return root;
}

// Builds the confirmation. Resume and the close button both just close the popup and differ only
// in the click they report; the exit button is the one that leaves the level. The two large
// buttons stand at the same x as replay and map on the end-of-level popups.
GameObject* MakeExitGamePopup(World& world) {
  constexpr float h = 420;
  world.BeginBuild();
  GameObject* root = MakePopupRoot(world, "ExitGamePopup", kWidth, h);
  auto* popup = root->AddComponent<ExitGamePopup>();
  MakePopupTitle(world, root, "Exit level?");
  MakeBodyText(world, "BodyText", root, {40, 76, kWidth - 80, 80}, "Leaving the level costs you a life.", 28);
  MakeImage(world, "BrokenHeart", root, {kWidth / 2 - 45, 164, 90, 90}, "Sprites/UI/IconHeartBroken")
      ->preserveAspect = true;
  AnimatedButton* resume =
      MakePopupButton(world, "ResumeButton", root, {36, 290, 196, 92}, "Sprites/UI/ButtonGreen", "Resume");
  AnimatedButton* exit = MakePopupButton(world, "ExitButton", root, {kWidth - 36 - 196, 290, 196, 92},
                                         "Sprites/UI/ButtonRed", "Exit");
  Bind(resume, popup, &ExitGamePopup::OnResumeButtonPressed);
  Bind(exit, popup, &ExitGamePopup::OnExitButtonPressed);
  Bind(MakeCloseButton(world, root), popup, &ExitGamePopup::OnCloseButtonPressed);
  world.EndBuild();
  return root;
}

}  // namespace

// The cast turns null into null, so a scene that is gone and a scene of another type give the same
// answer. Callers have to check for it, as OnExitButtonPressed of the exit popup does.
Scenes::GameScene* GameSceneOf(const Popup& popup) {
  return dynamic_cast<Scenes::GameScene*>(popup.parentScene.Get());
}

void RegisterGamePopups(World& world) {
  RegisterScreenPopups(world);
  // The goal item the goal lists copy; the head-up display registers the same one.
  if (!world.HasTemplate(kGoalUiElementTemplate)) RegisterGoalUiElementTemplate(world);
  // Each path is the kTemplate constant of the popup's class, the same one handed to OpenPopup, so
  // the two cannot drift apart. A new popup needs its builder above and its line here.
  // EndGamePopup has none, as only its win and lose forms are built.
  world.RegisterTemplate(LevelGoalsPopup::kTemplate, MakeLevelGoalsPopup);
  world.RegisterTemplate(NoMovesOrTimePopup::kTemplate, MakeNoMovesOrTimePopup);
  world.RegisterTemplate(WinPopup::kTemplate, MakeWinPopup);
  world.RegisterTemplate(LosePopup::kTemplate, MakeLosePopup);
  world.RegisterTemplate(RegenLevelPopup::kTemplate, MakeRegenLevelPopup);
  world.RegisterTemplate(BuyBoostersPopup::kTemplate, MakeBuyBoostersPopup);
  world.RegisterTemplate(InGameSettingsPopup::kTemplate, MakeInGameSettingsPopup);
  world.RegisterTemplate(ExitGamePopup::kTemplate, MakeExitGamePopup);
}

}  // namespace Brixel::Game::Popups
