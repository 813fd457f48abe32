// The saga map: buttons per level file, the avatar's place and walk, the start popup, the bars and the
// rewarded coins.
#include <gtest/gtest.h>

#include <cmath>

#include "MenuFixture.h"
#include "ads/AdManager.h"
#include "platform/engine/Log.h"
#include "progress/CoinsSystem.h"
#include "progress/LivesSystem.h"
#include "screens/map/EconomyBars.h"
#include "screens/map/LevelScene.h"
#include "screens/map/RewardedAdButton.h"
#include "screens/map/StartGamePopup.h"

using namespace Brixel::Engine;
using namespace Brixel::Game::Scenes;
using namespace Brixel::Game::Popups;
using BrixelTest::MenuWorld;
using Orvane::Ads::AdResult;

namespace {

// Rewarded ads that end as the test says.
class ScriptedRewarded : public Orvane::Ads::IAdManager {
 public:
  // The outcome handed to the next ad. Set it before the press, because it is read at the moment
  // the ad is requested.
  AdResult result = AdResult::Successful;
  int shown = 0;
  bool ShowBannerAd(std::string_view, Orvane::Ads::BannerSize) override { return false; }
  void HideBannerAd(Orvane::Ads::BannerSize) override {}
  // Gives the same outcome but does not raise the counter, so a test that expects one shown ad
  // counts rewarded ads only.
  LaterResult<AdResult> ShowInterstitialAd(std::string_view) override {
    return LaterResult<AdResult>::FromValue(result);
  }
  LaterResult<Orvane::Ads::RewardedInterstitialResult> ShowRewardedInterstitialAd(std::string_view) override {
    return {};
  }
  // The result is ready when the call returns, so no ad time passes in the tests. The category is
  // copied into a string, as the view may not outlive the call.
  LaterResult<AdResult> ShowRewardedAd(std::string_view category) override {
    ++shown;
    lastCategory = category;
    return LaterResult<AdResult>::FromValue(result);
  }
  LaterResult<bool> ShowAppOpenAd(std::string_view) override { return LaterResult<bool>::FromValue(false); }
  std::string lastCategory;
};

// Builds the object name from the number, so level 3 looks for "Level3Button". A missing object
// gives null, which lets a test check that a level has no button.
LevelButton* ButtonOf(MenuWorld& m, int level) {
  auto* object = m.Find("Level" + std::to_string(level) + "Button");
  return object ? object->GetComponent<LevelButton>() : nullptr;
}

// Stars count from 1 while the array counts from 0, so star must be 1, 2 or 3. The button must not
// be null.
std::string StarSprite(LevelButton* button, int star) {
  GameObject* stars[] = {button->star1, button->star2, button->star3};
  return stars[star - 1]->GetComponent<Image>()->sprite;
}

LevelScene* Map(MenuWorld& m) {
  return m.world->FindObjectOfType<LevelScene>();
}

// Where the avatar stands over a level's button, in screen pixels.
Vec3 StandPoint(MenuWorld& m, int level) {
  // The lift is given in map units and turned into pixels here, so the expected height follows the
  // scale of the screen. The sideways place stays that of the button.
  Vec3 p = ButtonOf(m, level)->gameObject->transform.Position();
  p.y += LevelScene::kAvatarLift * Map(m)->UnitPixels();
  return p;
}

// The pin stands at its level's lift; across, it may stand aside (see ThePinNeverCoversTheLevelAfterIt).
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
  // Only the height is held to the tolerance. Sideways the pin may be up to 120 pixels off,
  // because it can step aside for the next level's button.
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_LT(std::abs(actual.x - expected.x), 120);
}

TEST(LevelMap, FreshInstallShowsLevelOneCurrentWithShineAndTheRestLocked) {
  MenuWorld m(3);
  m.Enter(LevelScene::kSceneName);
  auto* first = ButtonOf(m, 1);
  auto* second = ButtonOf(m, 2);
  // Asserted together because all that follows dereferences these pointers.
  ASSERT_TRUE(first && second && ButtonOf(m, 3));
  EXPECT_EQ(ButtonOf(m, 4), nullptr) << "one button per level file";
  EXPECT_EQ(first->buttonImage->sprite, first->currentButtonSprite);
  EXPECT_TRUE(first->shineAnimation->ActiveSelf());
  // The current level shows three empty stars, while a locked one hides all three; the two cases
  // must not be mixed up when the button is set up.
  EXPECT_TRUE(first->star1->ActiveSelf() && first->star2->ActiveSelf() && first->star3->ActiveSelf());
  EXPECT_EQ(StarSprite(first, 1), "Sprites/UI/IconStarEmpty");
  EXPECT_EQ(second->buttonImage->sprite, second->lockedButtonSprite);
  EXPECT_FALSE(second->star1->ActiveSelf() || second->star2->ActiveSelf() || second->star3->ActiveSelf());
  EXPECT_FALSE(second->shineAnimation->ActiveSelf());
  EXPECT_EQ(first->numLevelText->text, "1");
}

TEST(LevelMap, PlayedLevelsShowTheirStars) {
  MenuWorld m(5);
  // Next level 4 of five splits the map into played levels 1 to 3, current level 4 and locked
  // level 5.
  m.Settings().SetNextLevel(4);
  m.Settings().SetLevelStars(2, 2);
  m.Enter(LevelScene::kSceneName);
  for (int level = 1; level <= 3; ++level)
    EXPECT_EQ(ButtonOf(m, level)->buttonImage->sprite, "Sprites/UI/LevelNode") << level;
  EXPECT_EQ(StarSprite(ButtonOf(m, 2), 1), "Sprites/UI/IconStar");
  EXPECT_EQ(StarSprite(ButtonOf(m, 2), 2), "Sprites/UI/IconStar");
  EXPECT_EQ(StarSprite(ButtonOf(m, 2), 3), "Sprites/UI/IconStarEmpty");
  // Level 3 counts as played because it lies below the next level, though no stars are saved for
  // it; it shows empty stars.
  EXPECT_EQ(StarSprite(ButtonOf(m, 3), 1), "Sprites/UI/IconStarEmpty");
  EXPECT_EQ(ButtonOf(m, 4)->buttonImage->sprite, "Sprites/UI/LevelNodeCurrent");
  EXPECT_EQ(ButtonOf(m, 5)->buttonImage->sprite, "Sprites/UI/LevelNodeLocked");
}

TEST(LevelMap, TheAvatarStandsOnTheNextLevelOrTheLastButtonAndFloats) {
  struct Case {
    int next;
    int standsOn;
  };
  // With three level files, next level 2 has a button of its own, but next level 9 has none and
  // falls back to the last button, 3.
  for (Case c : {Case{2, 2}, Case{9, 3}}) {
    SCOPED_TRACE(c.next);
    MenuWorld m(3);
    m.Settings().SetNextLevel(c.next);
    m.Enter(LevelScene::kSceneName);
    GameObject* avatar = Map(m)->Avatar();
    ASSERT_NE(avatar, nullptr);
    // The tolerance of 2 pixels leaves room for the floating that has already begun.
    ExpectNear(avatar->transform.Position(), StandPoint(m, c.standsOn), 2);
    EXPECT_TRUE(avatar->GetComponent<LevelAvatar>()->Floating());
    EXPECT_TRUE(Map(m)->scrollRect->vertical);
    // Floating moves it up and down by a few pixels and no more.
    float low = 1e9f, high = -1e9f;
    // The starting bounds lie far outside any screen position, so the first frame replaces both.
    // The spread must exceed 4 pixels to prove movement and stay under 30 to keep the pin at its
    // level.
    for (int frame = 0; frame < 240; ++frame) {
      m.world->Step();
      low = std::min(low, avatar->transform.Position().y);
      high = std::max(high, avatar->transform.Position().y);
    }
    EXPECT_GT(high - low, 4);
    EXPECT_LT(high - low, 30);
  }
}

// On a zigzag the next button may be right above the one to play: the pin stands aside then, on the map.
TEST(LevelMap, ThePinNeverCoversTheLevelAfterIt) {
  int movedAside = 0;
  // Stops at 7 because the check needs a button for the level after it, and the map has eight.
  for (int next = 1; next < 8; ++next) {
    SCOPED_TRACE(next);
    MenuWorld m(8);
    m.Settings().SetNextLevel(next);
    m.Enter(LevelScene::kSceneName);
    GameObject* avatar = Map(m)->Avatar();
    ASSERT_NE(avatar, nullptr);
    const ScreenRect pin = avatar->GetComponent<RectTransform>()->GetScreenRect();
    const ScreenRect after = ButtonOf(m, next + 1)->GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_FALSE(pin.Overlaps(after));
    // Stepping aside must not push the pin off the screen, which is 540 pixels wide.
    EXPECT_GE(pin.x, 0);
    EXPECT_LE(pin.x + pin.w, 540);
    // More than one pixel of sideways distance counts as standing aside; smaller differences are
    // taken as rounding.
    if (std::abs(avatar->transform.Position().x - ButtonOf(m, next)->transform().Position().x) > 1)
      ++movedAside;
  }
  EXPECT_GT(movedAside, 0) << "no case of this map needs the pin aside: the test shows nothing";
}

TEST(LevelMap, TheAvatarShowsTheSavedChoice) {
  MenuWorld m(3);
  // Saved before the scene is entered, since the avatar picks its picture when the map is built.
  // Choice 1 is the boy.
  m.Settings().SetAvatarSelected(1);
  m.Enter(LevelScene::kSceneName);
  auto* avatar = Map(m)->Avatar()->GetComponent<LevelAvatar>();
  EXPECT_EQ(avatar->avatarImage->sprite, avatar->boyAvatarSprite);
}

TEST(LevelMap, AfterAFirstWinTheAvatarWalksFromThePlayedLevelToTheNewOne) {
  MenuWorld m(8);
  // These three lines rebuild the state after winning level 5 for the first time: level 6 is next,
  // 5 was played last, and the flag says that the win opened a new level. Without the flag the
  // avatar would simply stand on level 6.
  m.Settings().SetNextLevel(6);
  m.Manager()->lastSelectedLevel = 5;
  m.Manager()->unlockedNextLevel = true;
  m.Enter(LevelScene::kSceneName);
  GameObject* avatar = Map(m)->Avatar();
  ExpectNear(avatar->transform.Position(), StandPoint(m, 5), 1);
  EXPECT_FALSE(Map(m)->scrollRect->vertical) << "no scrolling while the avatar walks";
  m.world->Advance(0.4);
  ExpectNear(avatar->transform.Position(), StandPoint(m, 5), 1);  // it waits half a second first
  // The times add up: at 0.4 seconds the avatar still waits, at 0.9 it is under way, and at 1.35
  // it has arrived and scrolling is free again. A change to the wait or the walk time has to be
  // matched here.
  m.world->Advance(0.5);
  EXPECT_GT(avatar->transform.Position().y, StandPoint(m, 5).y + 1) << "on its way";
  m.world->Advance(0.45);
  ExpectNear(avatar->transform.Position(), StandPoint(m, 6), 2);
  EXPECT_TRUE(avatar->GetComponent<LevelAvatar>()->Floating());
  EXPECT_TRUE(Map(m)->scrollRect->vertical);
  EXPECT_TRUE(m.Manager()->unlockedNextLevel) << "the map leaves the flag alone";
}

TEST(LevelMap, TheMapScrollsSoThatAHighNextLevelIsInView) {
  MenuWorld m(20);
  m.Settings().SetNextLevel(15);
  m.Enter(LevelScene::kSceneName);
  // Positions are screen pixels, so a height between 0 and 960 puts the button in view.
  float y = ButtonOf(m, 15)->gameObject->transform.Position().y;
  EXPECT_GT(y, 0);
  EXPECT_LT(y, 960);
}

TEST(LevelMap, ALockedLevelDoesNothingAndSendsNoEvent) {
  MenuWorld m(3);
  m.Enter(LevelScene::kSceneName);
  // Cleared after entering the map, so whatever is found later comes from the press alone.
  m.recorder->events.clear();
  m.Press("Level3Button");
  EXPECT_TRUE(Map(m)->CurrentPopups.empty());
  EXPECT_TRUE(m.recorder->Clicks().empty());
}

TEST(LevelMap, WithNoLivesAnUnlockedLevelOpensTheLivesPopup) {
  MenuWorld m(3);
  m.Settings().SetNumLives(0);
  m.Enter(LevelScene::kSceneName);
  m.Press("Level1Button");
  ASSERT_EQ(Map(m)->CurrentPopups.size(), 1u);
  EXPECT_NE(Map(m)->CurrentPopups.back().Get()->GetComponent<BuyLivesPopup>(), nullptr);
  // The press is reported even though the level cannot start, unlike a press on a locked level,
  // which reports nothing.
  EXPECT_EQ(m.recorder->Clicks(), std::vector<std::string>{"scene_map/button_level"});
}

TEST(LevelMap, AButtonWhoseLevelFileWentOpensTheAlert) {
  MenuWorld m(3);
  m.Settings().SetNextLevel(3);
  m.Enter(LevelScene::kSceneName);
  // The file goes after the buttons are built, so button 3 is still there. The press has to notice
  // the missing file by itself and show the alert instead of the start popup.
  m.RemoveLevel(3);
  m.Press("Level3Button");
  ASSERT_EQ(Map(m)->CurrentPopups.size(), 1u);
  EXPECT_NE(Map(m)->CurrentPopups.back().Get()->GetComponent<AlertPopup>(), nullptr);
  EXPECT_EQ(m.Top<StartGamePopup>(), nullptr);
}

TEST(StartGame, ShowsTheLevelItsStarsAndGoalsAndPlaysIt) {
  MenuWorld m(3);
  m.Settings().SetNextLevel(3);
  m.Settings().SetLevelStars(2, 2);
  m.Enter(LevelScene::kSceneName);
  m.Tap("Level2Button");  // through the real input path, past the scroll view
  auto* popup = m.Top<StartGamePopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->levelText->text, "Level 2");
  EXPECT_EQ(popup->star1Image->sprite, "Sprites/UI/IconStar");
  EXPECT_EQ(popup->star2Image->sprite, "Sprites/UI/IconStar");
  EXPECT_EQ(popup->star3Image->sprite, "Sprites/UI/IconStarEmpty");
  // One row per goal in the level file, in file order, with amounts 12 and 4. The separate goal
  // text is hidden while rows are shown.
  auto rows = popup->goalGroup->GetComponentsInChildren<StartGameGoal>();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->amountText->text, "12");
  EXPECT_EQ(rows[1]->amountText->text, "4");
  EXPECT_FALSE(popup->goalText->gameObject->ActiveSelf());
  EXPECT_EQ(popup->scoreGoalAmountText->text, "1500");

  // Drops the events of opening the popup, so that exactly two remain after the play press: the
  // click first, then the play event.
  m.recorder->events.clear();
  m.Tap("PlayButton");
  // Read before any further time passes: the level is chosen at the press itself, ahead of the
  // fade to the game scene.
  EXPECT_EQ(m.Manager()->lastSelectedLevel, 2);
  ASSERT_EQ(m.recorder->events.size(), 2u);
  EXPECT_EQ(m.recorder->Clicks(), std::vector<std::string>{"popup_start_game/button_play"});
  EXPECT_EQ(m.recorder->events[1].name, "track_play");
  EXPECT_EQ(m.recorder->events[1].Text("game_mode"), "game_mode_saga");
  EXPECT_EQ(m.recorder->events[1].Text("level"), "2");
  m.world->Advance(1.0);
  EXPECT_EQ(m.world->ActiveScene(), "GameScene");
}

TEST(StartGame, AScoreOnlyLevelShowsTheTargetAndNoGoalRows) {
  MenuWorld m(3);
  // The false gives a level file without goals. It replaces level 1 before the map is entered, and
  // the target score of 1500 is unchanged.
  m.WriteLevel(1, BrixelTest::MenuLevelJson(1, false));
  m.Enter(LevelScene::kSceneName);
  m.Press("Level1Button");
  auto* popup = m.Top<StartGamePopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->goalGroup->GetComponentsInChildren<StartGameGoal>().empty());
  EXPECT_EQ(popup->scoreGoalAmountText->text, "1500");
  m.Press("CloseButton");
  EXPECT_EQ(m.Top<StartGamePopup>(), nullptr);
  EXPECT_EQ(m.recorder->Clicks().back(), "popup_start_game/button_close");
}

TEST(RewardedCoins, ASkippedAdShowsTheFailureAndGrantsNothing) {
  MenuWorld m(3);
  m.Enter(LevelScene::kSceneName);
  ScriptedRewarded ads;
  ads.result = AdResult::Canceled;
  // The button keeps a plain pointer, so the scripted ads must stay alive for as long as a press
  // can reach it.
  Map(m)->buttonRewardedAd->adManager = &ads;
  const int coins = m.Settings().NumCoins();
  LogCapture log;
  m.Press("RewardedAdButton");
  EXPECT_EQ(ads.shown, 1);
  EXPECT_EQ(ads.lastCategory, "scene_map");
  EXPECT_EQ(m.Settings().NumCoins(), coins);
  ASSERT_EQ(Map(m)->CurrentPopups.size(), 1u);
  EXPECT_NE(Map(m)->CurrentPopups.back().Get()->GetComponent<AlertPopup>(), nullptr);
  bool warned = false;
  // The warning is compared through the button's own constant, so a change of wording does not
  // break the test.
  for (const auto& line : log.Lines())
    warned |= line.text.find(RewardedAdButton::kFailedWarning) != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST(RewardedCoins, TheCoinBarOffersTheSameAd) {
  MenuWorld m(3);
  m.Enter(LevelScene::kSceneName);
  ScriptedRewarded ads;
  Map(m)->buttonRewardedAd->adManager = &ads;
  const int coins = m.Settings().NumCoins();
  // The scripted ads are set on the rewarded button alone, so one shown ad proves that the coin
  // bar goes through that button and does not ask for ads by itself.
  m.Press("CoinsButton");
  EXPECT_EQ(ads.shown, 1);
  EXPECT_EQ(m.Settings().NumCoins(), coins + 25);
}

TEST(RewardedCoins, AWatchedAdGrantsTheCoinsAndTellsHalfASecondLater) {
  MenuWorld m(3);
  m.Enter(LevelScene::kSceneName);
  ScriptedRewarded ads;
  Map(m)->buttonRewardedAd->adManager = &ads;
  const int coins = m.Settings().NumCoins();
  // The click is sent directly and time is advanced by hand, because the order matters: after 0.15
  // seconds the coins are there but no popup is, and after 0.65 seconds the popup has opened.
  ExecuteClick(m.Find("RewardedAdButton"));
  m.world->Advance(0.15);
  EXPECT_EQ(m.Settings().NumCoins(), coins + 25);
  EXPECT_TRUE(Map(m)->CurrentPopups.empty());
  m.world->Advance(0.5);
  ASSERT_EQ(Map(m)->CurrentPopups.size(), 1u);
  EXPECT_EQ(LevelScene::RewardText(25), "You earned 25 coins!");
  // The coin bar counts up to the new balance.
  EXPECT_EQ(m.Find("CoinsButton")->GetComponent<BuyCoinsBar>()->numCoinsText->text,
            std::to_string(coins + 25));
}

TEST(Bars, TheCoinBarShowsTheBalanceWithSeparatorsAndRisesToEachChange) {
  MenuWorld m(3);
  m.Settings().SetNumCoins(1234567);
  m.Enter(LevelScene::kSceneName);
  auto* bar = m.Find("CoinsButton")->GetComponent<BuyCoinsBar>();
  EXPECT_EQ(bar->numCoinsText->text, "1,234,567");
  m.Manager()->coinsSystem->BuyCoins(1000);
  // The purchase takes the balance from 1,234,567 to 1,235,567 at once, but the bar shows a number
  // strictly between them after 0.2 seconds and reaches the end by 0.7.
  m.world->Advance(0.2);
  EXPECT_GT(bar->ShownCoins(), 1234567);
  EXPECT_LT(bar->ShownCoins(), 1235567);
  m.world->Advance(0.5);
  EXPECT_EQ(bar->numCoinsText->text, "1,235,567");
}

// A press on the counting number completes the count: the balance shows at once.
TEST(Bars, APressOnTheCountingCoinBarShowsTheBalanceAtOnce) {
  MenuWorld m(3);
  m.Settings().SetNumCoins(100);
  m.Enter(LevelScene::kSceneName);
  auto* bar = m.Find("CoinsButton")->GetComponent<BuyCoinsBar>();
  m.Manager()->coinsSystem->BuyCoins(5000);
  m.world->Advance(0.1);
  // 100 plus 5000 makes 5100. If the count were already over here, the press below would prove
  // nothing.
  ASSERT_LT(bar->ShownCoins(), 5100) << "still counting";
  // The press frame alone: the count would go on for half a second more.
  const auto rect = bar->gameObject->GetComponent<Brixel::Engine::RectTransform>()->GetScreenRect();
  m.backend.PushTap(rect.x + rect.w / 2, rect.y + rect.h / 2);
  m.world->Step();
  EXPECT_EQ(bar->ShownCoins(), 5100);
  EXPECT_EQ(bar->numCoinsText->text, "5,100");
}

TEST(Bars, TheLivesBarCountsDownShowsFullAndOpensTheRefillOnlyBelowTheCap) {
  MenuWorld m(3);
  m.Settings().SetNumLives(5);
  m.Enter(LevelScene::kSceneName);
  auto* bar = m.Find("LivesButton")->GetComponent<BuyLivesBar>();
  EXPECT_EQ(bar->timeToNextLifeText->text, "FULL");
  EXPECT_EQ(bar->numLivesText->text, "5");
  EXPECT_EQ(bar->buttonImage->sprite, bar->disabledButtonSprite);
  // With five lives the bar is at the cap, so the press must open nothing; the same press opens
  // the refill popup once a life is missing.
  m.Press("LivesButton");
  EXPECT_TRUE(Map(m)->CurrentPopups.empty()) << "nothing to refill";

  // No frame runs between losing the life and the checks, so the bar must be told directly. The
  // countdown starts at the full 1800 seconds, shown as 30:00.
  m.Manager()->livesSystem->RemoveLife();
  EXPECT_EQ(bar->timeToNextLifeText->text, "30:00");
  EXPECT_EQ(bar->numLivesText->text, "4");
  EXPECT_EQ(bar->buttonImage->sprite, bar->enabledButtonSprite);
  // Slightly over one second, so that exactly one tick has passed and the text reads 29:59.
  m.world->Advance(1.05);
  EXPECT_EQ(bar->timeToNextLifeText->text, "29:59");
  m.Press("LivesButton");
  ASSERT_EQ(Map(m)->CurrentPopups.size(), 1u);
  EXPECT_NE(Map(m)->CurrentPopups.back().Get()->GetComponent<BuyLivesPopup>(), nullptr);

  // Four lives are left at this point, so four removals bring the count to zero, where the heart
  // changes to its disabled picture.
  for (int i = 0; i < 4; ++i) m.Manager()->livesSystem->RemoveLife();
  m.world->Advance(1.05);  // the next tick tells the bar
  EXPECT_EQ(bar->lifeImage->sprite, bar->disabledLifeSprite);
}

TEST(Bars, TheRewardedRowOffersTheConfiguredCoins) {
  MenuWorld m(3);
  m.Enter(LevelScene::kSceneName);
  auto* row = m.Find("RewardedAdButton")->GetComponent<RewardedRow>();
  EXPECT_EQ(row->numCoinsText->text, "25");
  const int coins = m.Settings().NumCoins();
  // The handler is called directly, without an ad: false must leave the balance alone, and true
  // adds the same 25 coins that the row displays.
  row->OnReceivedReward(false);
  EXPECT_EQ(m.Settings().NumCoins(), coins);
  row->OnReceivedReward(true);
  EXPECT_EQ(m.Settings().NumCoins(), coins + 25);
}

}  // namespace
