// The game scene's controls as a player meets them: booster buttons and booster mode through real taps, the
// settings button over popups, the level label, the development level buttons, praise texts, the score
// goal's tick and the hint on the blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/AnimText.h"
#include "game/BuyBoosterButton.h"
#include "game/GameSceneControls.h"
#include "game/GameUiBuilder.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "screens/Popup.h"

using namespace BrixelTest;
using Brixel::Core::GameSettings;
using Brixel::Engine::Animator;
using Brixel::Engine::Camera;
using Brixel::Engine::Canvas;
using Brixel::Engine::CanvasGroup;
using Brixel::Engine::GameObject;
using Brixel::Engine::RectTransform;
using Brixel::Engine::ScreenRect;
using Brixel::Engine::SpriteRenderer;
using Brixel::Game::Common::BoosterType;
using Brixel::Game::UI::BuyBoosterButton;
using Orvane::GUI::AnimText;

namespace {

// Three rows with a pair of Block3 at the top left; refills are Block5.
LevelLayout SmallLevel() {
  // Tiles are addressed column first, then row, both from 0: (0, 0) and (1, 0) are the pair, (3,
  // 1) is the lone Block4 and (2, 2) a lone Block1. Changing a row here shifts what the taps below
  // hit.
  LevelLayout def;
  def.rows = {"3 3 1 2", "2 1 2 4", "1 4 1 2"};
  return def;
}

// The object must carry a RectTransform, since the component is used directly. The rect is in
// screen pixels, so sizes in canvas units have to be scaled before they are compared with it.
ScreenRect RectOf(const GameObject* object) {
  return object->GetComponent<RectTransform>()->GetScreenRect();
}

// Searches the scene's own list, not the world, so a hidden button is found too. Emptied
// references are skipped, and an unknown name gives null.
BuyBoosterButton* ButtonNamed(GameHarness& h, const std::string& name) {
  for (const auto& ref : h.scene->boosterButtons)
    if (BuyBoosterButton* b = ref.Get(); b && b->gameObject->name == name) return b;
  return nullptr;
}

// The bar's n-th button, from 1.
BuyBoosterButton* Nth(GameHarness& h, int n) {
  const auto& buttons = h.scene->boosterButtons;
  // The range is checked before the cast to size_t, so 0, a negative number or one past the end
  // gives null instead of a wrapped index.
  return n >= 1 && n <= static_cast<int>(buttons.size()) ? buttons[static_cast<size_t>(n - 1)].Get()
                                                         : nullptr;
}

// The settings are a singleton outside the scene. The amount is written there first, and the scene
// call then makes the buttons show it; in the other order they would show the old stock.
void SetStock(GameHarness& h, BoosterType type, int amount) {
  GameSettings::Instance().SetNumBoosters(type, amount);
  h.scene->SetPurchasableBoostersData();
}

// 0 is a hidden overlay and 1 a fully shown one; values between them occur while it fades.
float OverlayAlpha(GameHarness& h) {
  return h.scene->inGameBoosterPanel->GetComponent<CanvasGroup>()->alpha;
}

}  // namespace

TEST(GameSceneControls, BuilderSetsEveryFieldTheSceneReads) {
  GameHarness h(SmallLevel());
  auto* scene = h.scene;

  // The expected order of the bar, so button n holds kinds[n - 1]: the third one is Dynamite.
  const BoosterType kinds[] = {BoosterType::HorizontalBomb, BoosterType::VerticalBomb, BoosterType::Dynamite,
                               BoosterType::ColorBomb};
  // Fatal, because a bar of another size would make the checks by number below meaningless.
  ASSERT_EQ(scene->boosterButtons.size(), 4u);
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    BuyBoosterButton* button = Nth(h, n);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->gameObject->name, "Booster" + std::to_string(n) + "Button");
    EXPECT_EQ(button->boosterType, kinds[n - 1]);
    // The lookup by kind must lead to the very object found by position, or the scene would update
    // one button while the player presses another.
    EXPECT_EQ(scene->BoosterButton(kinds[n - 1]), button);
    // Fatal, since the next line follows amountText and amountGroup.
    ASSERT_TRUE(button->amountGroup && button->moreGroup && button->amountText);
    EXPECT_TRUE(button->amountText->gameObject->IsDescendantOf(button->amountGroup));
    EXPECT_NE(button->gameObject->GetComponent<Brixel::Engine::Button>(), nullptr);
  }

  // The overlay starts invisible and lets presses through.
  ASSERT_TRUE(scene->inGameBoosterPanel && scene->inGameBoosterText);
  EXPECT_EQ(scene->inGameBoosterText->text, "Tap a block to place the booster");
  // The panel and its text carry separate canvas groups, so both have to start transparent and let
  // presses through.
  for (GameObject* part : {scene->inGameBoosterPanel->gameObject, scene->inGameBoosterText->gameObject}) {
    auto* group = part->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr) << part->name;
    EXPECT_EQ(group->alpha, 0) << part->name;
    EXPECT_FALSE(group->blocksRaycasts) << part->name;
  }

  // Praise texts: the three positive types and the negative one, inactive, scaled by the main camera.
  auto typesOf = [](const std::vector<Brixel::Engine::ObjectRef>& texts) {
    std::vector<AnimText::TextType> types;
    for (const auto& ref : texts) {
      GameObject* object = ref.Get();
      // Only EXPECT can be used in this lambda: a failing ASSERT returns without a value, which
      // does not compile in a function that returns a vector. The continue statements keep a
      // missing object or component from being used.
      EXPECT_NE(object, nullptr);
      if (!object) continue;
      EXPECT_FALSE(object->ActiveSelf()) << object->name;
      auto* text = object->GetComponent<AnimText>();
      EXPECT_NE(text, nullptr) << object->name;
      if (!text) continue;
      EXPECT_GT(text->scale, 0);
      EXPECT_EQ(text->mainCamera.Get(), Camera::Main(object->GetWorld()));
      // The trigger's name doubles as the name of an animator state, so a text type without a
      // state of that name would have nothing to play.
      EXPECT_TRUE(object->GetComponent<Animator>()->HasState(AnimText::Trigger(text->textType)));
      types.push_back(text->textType);
    }
    return types;
  };
  using T = AnimText::TextType;
  // Comparing whole vectors checks the order and the number of texts as well as their types.
  EXPECT_EQ(typesOf(scene->positiveTexts), (std::vector<T>{T::Awesome, T::Great, T::Magnificent}));
  EXPECT_EQ(typesOf(scene->negativeTexts), (std::vector<T>{T::Failed}));

  ASSERT_TRUE(scene->textLevel);
  EXPECT_EQ(scene->textLevel->text, "Level 1");
}

TEST(GameSceneControls, LayoutKeepsTheLabelAndButtonsClearOfEachOtherAndOfTheBannerOnPortraitScreens) {
  const std::pair<int, int> screens[] = {{540, 960}, {540, 1170}, {720, 1280}, {768, 1024}};
  for (const auto& [width, height] : screens) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    GameHarness h(SmallLevel());
    h.backend.Resize(width, height);
    h.world->Step();
    h.world->Step();
    // The canvases follow the width.
    const float unit = static_cast<float>(width) / 540;
    auto* hud = h.Hud();
    const ScreenRect level = RectOf(h.scene->textLevel->gameObject);
    const ScreenRect settings = RectOf(h.world->Find("SettingsButton"));
    // On the display, readable, and clear of the display's other parts.
    EXPECT_LE(level.y + level.h, Brixel::Game::UI::kGameUiHeight * unit + 0.5f);
    EXPECT_LE(settings.y + settings.h, Brixel::Game::UI::kGameUiHeight * unit + 0.5f);
    EXPECT_LE(settings.x + settings.w, static_cast<float>(width));
    // These minimums are fixed and not multiplied by the unit, so they are the same on each of the
    // listed screens.
    EXPECT_GE(h.scene->textLevel->fontSize, 16);
    EXPECT_GE(settings.w, 44);
    EXPECT_GE(settings.h, 44);
    for (const GameObject* other :
         {hud->limitText->gameObject, hud->scoreText->gameObject, hud->goalUi->gameObject,
          hud->progressBar->progressBarImage->gameObject, hud->progressBar->star3Image->gameObject}) {
      EXPECT_FALSE(level.Overlaps(RectOf(other))) << other->name;
      EXPECT_FALSE(settings.Overlaps(RectOf(other))) << other->name;
    }

    // Booster buttons: below the board area, held just above the banner at the bottom edge, large enough
    // for a thumb, side by side and centred.
    const ScreenRect board = h.scene->boardArea->GetScreenRect();
    // Guards against making room for the controls by squeezing the board.
    EXPECT_GT(board.h, 250 * unit);
    // In pixels, unlike the 80 units below. On 540x960 a button's bottom edge must therefore lie
    // between 880 and 910; on 768x1024 between about 910 and 974.
    constexpr float kBannerHeight = 50;
    std::vector<ScreenRect> buttons;
    for (int n = 1; n <= 4; ++n) {
      ScreenRect r = RectOf(Nth(h, n)->gameObject);
      EXPECT_GE(r.y, board.y + board.h) << n;
      EXPECT_LE(r.y + r.h, static_cast<float>(height) - kBannerHeight) << n;
      EXPECT_GE(r.y + r.h, static_cast<float>(height) - 80 * unit) << n;
      EXPECT_GE(r.w, 64) << n;
      EXPECT_GE(r.h, 64) << n;
      // Comparing with the buttons collected so far covers each pair once, not only neighbours.
      for (const ScreenRect& previous : buttons) EXPECT_FALSE(r.Overlaps(previous)) << n;
      buttons.push_back(r);
    }
    // The middle between the first button's left edge and the last one's right edge is the centre
    // of the row; one pixel is left for rounding.
    EXPECT_NEAR((buttons.front().x + buttons.back().x + buttons.back().w) / 2, static_cast<float>(width) / 2,
                1);
  }
}

// What a button shows for a stock.
struct StockCase {
  int stock;
  bool amountShown;
  bool moreShown;
  // Null where the number is hidden, and then the text is not compared.
  const char* text;
};

// The bar follows its list: a button per kind, numbered in the list's order, whose click names its kind.
TEST(GameSceneControls, TheBarHasAButtonPerListedKindAndAClickPassesItsKind) {
  // A bare world and canvas are enough here: the bar builder takes its kinds and its callback as
  // arguments and needs no scene.
  Brixel::Engine::World world;
  GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  std::vector<BoosterType> pressed;
  // The list is neither the game's usual four kinds nor in their order, so a builder with a fixed
  // set or order would fail here.
  const auto buttons =
      Brixel::Game::Scenes::BuildBoosterBar(world, canvas, {BoosterType::ColorBomb, BoosterType::Dynamite},
                                            [&pressed](BoosterType kind) { pressed.push_back(kind); });
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->gameObject->name, "Booster1Button");
  EXPECT_EQ(buttons[0]->boosterType, BoosterType::ColorBomb);
  EXPECT_EQ(buttons[1]->gameObject->name, "Booster2Button");
  EXPECT_EQ(buttons[1]->boosterType, BoosterType::Dynamite);
  // Clicked in reverse, so the recorded kinds show which button was pressed and not merely the
  // order of the list.
  buttons[1]->GetComponent<Brixel::Engine::Button>()->onClick.Invoke();
  buttons[0]->GetComponent<Brixel::Engine::Button>()->onClick.Invoke();
  EXPECT_EQ(pressed, (std::vector<BoosterType>{BoosterType::Dynamite, BoosterType::ColorBomb}));
}

TEST(GameSceneControls, BoosterButtonShowsTheStoredStockOrTheBuyBadge) {
  // The middle case swaps the number for the buy badge; 12 shows that a stock of two digits is
  // written out in full.
  const StockCase cases[] = {{2, true, false, "2"}, {0, false, true, nullptr}, {12, true, false, "12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stock);
    GameHarness h(SmallLevel());
    // Must come before the groups are read, because it also refreshes the button.
    SetStock(h, BoosterType::Dynamite, c.stock);
    BuyBoosterButton* button = ButtonNamed(h, "Booster3Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->amountGroup->ActiveSelf(), c.amountShown);
    EXPECT_EQ(button->moreGroup->ActiveSelf(), c.moreShown);
    if (c.text) {
      EXPECT_EQ(button->amountText->text, c.text);
    }
  }
}

TEST(GameSceneControls, AKindTheLevelDoesNotOfferHidesItsButtonAndTheRestStayCentred) {
  std::string json = LevelJson(SmallLevel());
  const std::string available = "\"ColorBomb\": true";
  // The replacement below relies on this text being there: with npos as its position,
  // std::string::replace throws out_of_range.
  ASSERT_NE(json.find(available), std::string::npos);
  json.replace(json.find(available), available.size(), "\"ColorBomb\": false");
  GameHarness h(json, 1, kBoardConfiguration, 0, 11);
  h.world->Step();
  // The scene's list keeps the hidden button, so Nth still returns it, while the world's search by
  // name passes over inactive objects and gives null.
  EXPECT_FALSE(Nth(h, 4)->gameObject->ActiveSelf());
  EXPECT_EQ(h.world->Find("Booster4Button"), nullptr);
  const ScreenRect first = RectOf(h.world->Find("Booster1Button"));
  const ScreenRect third = RectOf(h.world->Find("Booster3Button"));
  // Three buttons remain, so the first and third are the ends of the row, and 270 is the middle of
  // the 540 pixel wide screen. A gap left for the fourth would shift this centre to the left.
  EXPECT_NEAR((first.x + third.x + third.w) / 2, 270, 1);
}

// Each button, pressed with stock, then a block pressed: that button's kind replaces the block.
TEST(GameSceneControls, EachButtonPlacesItsKindOnThePressedBlockWithoutAMove) {
  const std::pair<int, const char*> cases[] = {
      {1, "HorizontalBomb"}, {2, "VerticalBomb"}, {3, "Dynamite"}, {4, "ColorBomb"}};
  const BoosterType kinds[] = {BoosterType::HorizontalBomb, BoosterType::VerticalBomb, BoosterType::Dynamite,
                               BoosterType::ColorBomb};
  for (const auto& [n, kind] : cases) {
    SCOPED_TRACE(kind);
    GameHarness h(SmallLevel());
    // Two in stock, so that one is left after the placement and the button still shows a number
    // instead of the buy badge.
    SetStock(h, kinds[n - 1], 2);
    h.TapElement("Booster" + std::to_string(n) + "Button");
    EXPECT_TRUE(h.scene->BoosterMode());
    // Leaves the overlay time to fade in; booster mode itself is already on right after the tap.
    h.Advance(0.5);
    EXPECT_FLOAT_EQ(OverlayAlpha(h), 1);
    EXPECT_TRUE(h.scene->inGameBoosterPanel->GetComponent<CanvasGroup>()->blocksRaycasts);

    // The lone Block4. Outside booster mode it belongs to no group, so the change of kind can only
    // come from the placement.
    h.Tap(3, 1);
    EXPECT_EQ(h.Kind(3, 1), kind);
    EXPECT_FALSE(h.scene->BoosterMode());
    EXPECT_EQ(GameSettings::Instance().GetNumBoosters(kinds[n - 1]), 1);
    EXPECT_EQ(Nth(h, n)->amountText->text, "1");
    // Both the label and the scene's counter must keep the full 20 moves, as either could go wrong
    // without the other.
    EXPECT_EQ(h.LimitText(), "20");
    EXPECT_EQ(h.scene->CurrentLimit(), 20);
    // The mode ended with the placement, but the overlay needs this time to fade out.
    h.Advance(0.3);
    EXPECT_FLOAT_EQ(OverlayAlpha(h), 0);
    // The placed booster stays: no gravity pass, nothing detonated.
    EXPECT_EQ(h.Kind(3, 1), kind);
  }
}

// A damaged stock reads as none: the button offers to buy, and no press places a booster from it.
TEST(GameSceneControls, ABoosterComesOnlyFromAStockAboveZero) {
  // The middle value is the smallest int. It is written as a subtraction because 2147483648 does
  // not fit an int, so the minus sign would apply to a literal of a wider type.
  for (const int stock : {-1, -2147483647 - 1, 0}) {
    SCOPED_TRACE(stock);
    GameHarness h(SmallLevel());
    SetStock(h, BoosterType::Dynamite, stock);
    h.TapElement("Booster3Button");
    EXPECT_FALSE(h.scene->BoosterMode());
    EXPECT_TRUE(Nth(h, 3)->moreGroup->ActiveSelf()) << "the button shows the buy sign";
    // The popup does not have to be there in the frame of the press, so it gets a second to open.
    h.Advance(1.0);
    ASSERT_FALSE(h.scene->CurrentPopups.empty()) << "the buy popup opens";
    // The buy popup has to be gone before the board is pressed, or the tap at (3, 1) would test
    // the popup and not the empty stock.
    h.scene->CurrentPopups.back().Get()->GetComponent<Brixel::Game::Popups::Popup>()->Close();
    h.Advance(1.0);
    h.Tap(3, 1);
    h.Advance(1.0);
    EXPECT_NE(h.Kind(3, 1), "Dynamite");
    // Checked for the negative amounts as well: reading gives 0, whatever negative number was set.
    EXPECT_EQ(GameSettings::Instance().GetNumBoosters(BoosterType::Dynamite), 0);
  }
  // A stock that runs out while the board waits for the block: the press places nothing.
  GameHarness h(SmallLevel());
  SetStock(h, BoosterType::Dynamite, 1);
  h.TapElement("Booster3Button");
  ASSERT_TRUE(h.scene->BoosterMode());
  h.Advance(0.5);
  // Written straight to the settings and not through SetStock, so the bar is not refreshed and the
  // scene still waits in booster mode when the stock is gone.
  GameSettings::Instance().SetNumBoosters(BoosterType::Dynamite, -1);
  h.Tap(3, 1);
  EXPECT_NE(h.Kind(3, 1), "Dynamite");
  // The mode must end although nothing was placed, or the player would be stuck under the overlay
  // with no booster to put down.
  EXPECT_FALSE(h.scene->BoosterMode());
  EXPECT_EQ(GameSettings::Instance().GetNumBoosters(BoosterType::Dynamite), 0);
  EXPECT_TRUE(Nth(h, 3)->moreGroup->ActiveSelf());
}

TEST(GameSceneControls, BoosterButtonsStayPressableAboveTheOverlay) {
  GameHarness h(SmallLevel());
  SetStock(h, BoosterType::Dynamite, 2);
  // Different amounts for the two kinds, so the counts at the end tell which one was spent:
  // VerticalBomb goes from 1 to 0 and Dynamite stays at 2.
  SetStock(h, BoosterType::VerticalBomb, 1);
  h.TapElement("Booster3Button");
  h.Advance(0.5);
  // Without a blocking overlay the next tap would prove nothing about the drawing order.
  ASSERT_TRUE(h.scene->inGameBoosterPanel->GetComponent<CanvasGroup>()->blocksRaycasts);
  // The overlay covers the screen; the second button is drawn above it and takes the click.
  h.TapElement("Booster2Button");
  EXPECT_TRUE(h.scene->BoosterMode());
  h.Advance(0.5);
  // The second choice replaces the first: a VerticalBomb appears, and the Dynamite chosen earlier
  // costs nothing.
  h.Tap(2, 2);
  EXPECT_EQ(h.Kind(2, 2), "VerticalBomb");
  EXPECT_EQ(GameSettings::Instance().GetNumBoosters(BoosterType::VerticalBomb), 0);
  EXPECT_EQ(GameSettings::Instance().GetNumBoosters(BoosterType::Dynamite), 2);
  EXPECT_TRUE(Nth(h, 2)->moreGroup->ActiveSelf());
}

TEST(GameSceneControls, SettingsButtonOpensTheSettingsAndClosesThemFromAboveTheirPanel) {
  GameHarness h(SmallLevel());
  GameObject* canvas = h.scene->canvas.Get();
  // The position among the canvas's children stands for the drawing order, later ones on top. An
  // object that is not a child gives the number of children, so a comparison only means something
  // between siblings.
  auto index = [&](const GameObject* o) {
    const auto& children = canvas->Children();
    return std::find(children.begin(), children.end(), o) - children.begin();
  };
  GameObject* button = h.world->Find("SettingsButton");
  ASSERT_NE(button, nullptr);
  // The index comparisons below need the button directly under the canvas.
  ASSERT_EQ(button->Parent(), canvas);

  h.TapElement("SettingsButton");
  h.Advance(0.1);
  ASSERT_TRUE(h.scene->HasOpenPopups());
  EXPECT_EQ(h.scene->OpenPanelCount(), 1u);
  GameObject* settings = h.scene->CurrentPopups.back().Get();
  ASSERT_NE(settings, nullptr);
  EXPECT_GT(index(button), index(settings)) << "lifted above the settings popup";
  // The popup's darkening panel takes every press on the scene's canvas, but not this one.
  h.TapElement("SettingsButton");
  // The list of open popups empties with the press, while the popup's object may live on for its
  // closing; it has to be gone a second later.
  EXPECT_FALSE(h.scene->HasOpenPopups());
  h.Advance(1.0);
  EXPECT_EQ(h.world->Find("InGameSettingsPopup"), nullptr);

  // Any other popup draws above the button, so that its own close button is never covered.
  h.scene->OpenLosePopup();
  h.Advance(0.1);
  ASSERT_TRUE(h.scene->HasOpenPopups());
  EXPECT_LT(index(button), index(h.scene->CurrentPopups.back().Get()));
}

TEST(GameSceneControls, LevelButtonsExistOnlyInADevelopmentBuildAndMoveBetweenLevels) {
  for (bool development : {false, true}) {
    SCOPED_TRACE(development);
    LevelLayout second = SmallLevel();
    // The id and the limit differ from the first level's, so the label, the counter and the
    // scene's level all show whether the jump really loaded it.
    second.id = 2;
    second.limit = 9;
    GameHarness h(SmallLevel(), kBoardConfiguration, 0, 11, false, development);
    // Has to be set before the next button is tapped, since that press loads the level's text.
    Brixel::Engine::Resources::OverrideText("Levels/2", LevelJson(second));
    EXPECT_EQ(h.world->Find("NextLevelButton") != nullptr, development);
    EXPECT_EQ(h.world->Find("BackLevelButton") != nullptr, development);
    // Without the buttons there is nothing to tap; the checks above are the whole case.
    if (!development) continue;
    h.TapElement("NextLevelButton");
    EXPECT_EQ(h.scene->level.id, 2);
    EXPECT_EQ(h.scene->textLevel->text, "Level 2");
    EXPECT_EQ(h.LimitText(), "9");
    h.TapElement("BackLevelButton");
    EXPECT_EQ(h.scene->level.id, 1);
    EXPECT_EQ(h.scene->textLevel->text, "Level 1");
  }
}

TEST(GameSceneControls, PraiseTextPopsOverTheBoardAndHidesAfterItsTimeOfGameTime) {
  GameHarness h(SmallLevel());
  // A copy, so that the negative text can be appended without changing the scene's own list.
  std::vector<Brixel::Engine::ObjectRef> texts = h.scene->positiveTexts;
  texts.insert(texts.end(), h.scene->negativeTexts.begin(), h.scene->negativeTexts.end());
  auto* camera = Camera::Main(*h.world);
  for (const auto& ref : texts) {
    GameObject* object = ref.Get();
    auto* text = object->GetComponent<AnimText>();
    const std::string trigger(AnimText::Trigger(text->textType));
    SCOPED_TRACE(trigger);
    // Activation alone starts the text: after one step the animator is already in the state named
    // by the trigger.
    object->SetActive(true);
    h.world->Step();
    auto* animator = object->GetComponent<Animator>();
    EXPECT_EQ(animator->CurrentState(), trigger);

    h.Advance(1.0);
    ASSERT_TRUE(object->ActiveSelf());
    // Settled over the board's centre, above the tiles, and within the screen's width.
    const float unit = text->scale * camera->orthographicSize / 5;
    const auto centre = h.scene->LevelLocation().position;
    EXPECT_NEAR(object->transform.Position().x, centre.x, 0.1f * unit);
    EXPECT_NEAR(object->transform.Position().y, centre.y, 0.1f * unit);
    auto* sprite = object->GetComponent<SpriteRenderer>();
    EXPECT_GT(sprite->sortingLayer, Brixel::Engine::SortingLayers::kEffects);
    const auto bounds = sprite->GetBounds();
    // Only the horizontal extent matters here, so y and z are left at 0.
    const auto left = camera->WorldToScreenPoint({bounds.Min().x, 0, 0});
    const auto right = camera->WorldToScreenPoint({bounds.Max().x, 0, 0});
    EXPECT_GT(right.x - left.x, 300);
    EXPECT_LT(right.x - left.x, 540);

    // With the single step and the second before it, this is about 1.42 s after activation, still
    // inside the text's 1.5 s. The next 0.12 s brings it to about 1.54 s, when it must be hidden.
    h.Advance(0.4);
    EXPECT_TRUE(object->ActiveSelf());
    h.Advance(0.12);
    EXPECT_FALSE(object->ActiveSelf());
  }
}

TEST(GameSceneControls, ReachedScoreGoalShowsItsTickOnTheDisplay) {
  LevelLayout def = SmallLevel();
  // The pair gives at least 40 points, so one tap passes 30, while the tick is still checked as
  // hidden beforehand.
  def.goals = R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 30})";
  GameHarness h(def);
  auto* tick = h.Hud()->scoreGoalTickImage;
  ASSERT_NE(tick, nullptr);
  EXPECT_FALSE(tick->gameObject->ActiveSelf());
  h.Tap(0, 0);  // the pair of Block3, 20 points each
  EXPECT_GE(h.scene->gameState().score, 30);
  EXPECT_TRUE(tick->gameObject->ActiveSelf());
  // An active tick under an inactive parent would stay unseen, so the parents count too.
  EXPECT_TRUE(tick->gameObject->ActiveInHierarchy());
}

TEST(GameSceneControls, HintVisiblyMovesTheGroupUntilThePressResetsIt) {
  GameHarness h(SmallLevel());
  GameObject* block = h.At(0, 0);
  // The rest pose is taken before the hint starts; the later checks compare with it and do not
  // assume a scale of 1 or no rotation.
  const auto restScale = block->transform.localScale;
  const float restRotation = block->transform.localRotation;
  // Just past the five idle seconds after which a hint appears.
  h.Advance(5.1);
  const auto& hinted = h.scene->Round()->Hint();
  ASSERT_NE(std::find(hinted.begin(), hinted.end(), h.Index(0, 0)), hinted.end());

  float maxScale = 0, maxTurn = 0;
  // The block swings, so one frame could catch it near its rest pose. The largest deviation over
  // 60 frames is kept instead.
  for (int frame = 0; frame < 60; ++frame) {
    h.world->Step();
    // Relative to the rest scale: a block resting at 0.5 and growing to 0.56 counts as 0.12.
    maxScale = std::max(maxScale, std::abs(block->transform.localScale.x / restScale.x - 1));
    maxTurn = std::max(maxTurn, std::abs(block->transform.localRotation - restRotation));
  }
  EXPECT_GT(maxScale, 0.1f);
  EXPECT_GT(maxTurn, 3.0f);

  // A press anywhere (here between the display and the board) ends the hint: the block is back at rest.
  h.TapScreen(270, 226);
  EXPECT_TRUE(h.scene->Round()->Hint().empty());
  h.Advance(0.5);
  EXPECT_FLOAT_EQ(block->transform.localScale.x, restScale.x);
  EXPECT_FLOAT_EQ(block->transform.localRotation, restRotation);

  // A press on a control ends it too: here the dynamite button, into booster mode.
  Brixel::Core::GameSettings::Instance().SetNumBoosters(Brixel::Game::Common::BoosterType::Dynamite, 1);
  // The press above restarted the idle time, so a new hint needs the full five seconds again.
  h.Advance(5.1);
  ASSERT_FALSE(h.scene->Round()->Hint().empty());
  const auto button = Nth(h, 3)->gameObject->GetComponent<Brixel::Engine::RectTransform>()->GetScreenRect();
  h.TapScreen(button.x + button.w / 2, button.y + button.h / 2);
  ASSERT_TRUE(h.scene->BoosterMode());
  EXPECT_TRUE(h.scene->Round()->Hint().empty());
  h.Advance(0.5);
  EXPECT_FLOAT_EQ(block->transform.localScale.x, restScale.x) << "no wobble under the overlay";
  EXPECT_FLOAT_EQ(block->transform.localRotation, restRotation);
}

// The scene's own use of the lists: a praise text at the start of the award, the failed text before the
// out-of-moves popup; each one shown alone and gone again 1.5 s later.
TEST(GameSceneControls, LevelEndShowsOneTextOfTheRightListForItsTime) {
  struct Case {
    const char* label;
    // One tap on the pair decides both cases: with 5 moves the goal of 30 is reached and 4 are
    // left, with 1 move the goal of 100000 stays out of reach and none is left.
    int limit;
    int goalScore;
    bool positive;
    // A tenth of a second after the text is due: 0.6 + 1 + 0.1 = 1.7 for the win, 0.6 + 0.75 + 0.1
    // = 1.45 for the loss.
    double shownAfter;  // game seconds after the tap
  };
  // Win: 0.6 s of gravity, then 1 s before the award's text. Out of moves: 0.6 s, then 0.75 s.
  const Case cases[] = {{"won with moves left", 5, 30, true, 1.7}, {"out of moves", 1, 100000, false, 1.45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LevelLayout def = SmallLevel();
    def.limit = c.limit;
    def.goals =
        R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": )" + std::to_string(c.goalScore) + "}";
    std::string json = LevelJson(def);
    const std::string award = "\"awardBoostersWithRemainingMoves\": false";
    ASSERT_NE(json.find(award), std::string::npos);
    json.replace(json.find(award), award.size(), "\"awardBoostersWithRemainingMoves\": true");
    GameHarness h(json, 1, kBoardConfiguration, 0, 11);
    // A bare popup under the name the scene opens is enough here: the test only asks whether a
    // popup is open.
    h.world->RegisterTemplate("Popups/NoMovesOrTimePopup", [](Brixel::Engine::World& w) {
      GameObject* popup = w.CreateObject("NoMovesOrTimePopup");
      popup->AddComponent<RectTransform>();
      popup->AddComponent<Brixel::Game::Popups::Popup>();
      return popup;
    });
    const auto& shown = c.positive ? h.scene->positiveTexts : h.scene->negativeTexts;
    const auto& other = c.positive ? h.scene->negativeTexts : h.scene->positiveTexts;
    auto activeCount = [](const std::vector<Brixel::Engine::ObjectRef>& texts) {
      return std::count_if(texts.begin(), texts.end(),
                           [](const auto& ref) { return ref.Get()->ActiveSelf(); });
    };

    h.Tap(0, 0);
    h.Advance(c.shownAfter);
    // Exactly one, since the positive list holds three texts and showing several would stack them
    // over the board.
    EXPECT_EQ(activeCount(shown), 1);
    EXPECT_EQ(activeCount(other), 0);
    EXPECT_FALSE(h.scene->HasOpenPopups());
    // More than the text's 1.5 s. In the won case the leftover moves are still being turned into
    // boosters at this point, so no popup is open yet.
    h.Advance(1.6);
    EXPECT_EQ(activeCount(shown), 0);
    // The out-of-moves popup follows its text.
    EXPECT_EQ(h.scene->HasOpenPopups(), !c.positive);
  }
}
