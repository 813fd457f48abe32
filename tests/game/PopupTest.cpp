// The game scene's popups through their buttons: goals, out of moves or time, win, lose, replay, the booster
// purchase, regeneration, in-game settings and exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupFixture.h"
#include "game/BuyBoosterButton.h"
#include "game/popups/BuyBoostersPopup.h"
#include "game/popups/EndGamePopup.h"
#include "game/popups/ExitGamePopup.h"
#include "game/popups/InGameSettingsPopup.h"
#include "game/popups/LevelGoalsPopup.h"
#include "game/popups/NoMovesOrTimePopup.h"
#include "game/popups/RegenLevelPopup.h"
#include "platform/engine/Log.h"
#include "screens/UiBuild.h"
#include "screens/popups/AlertPopup.h"
#include "screens/popups/BuyLivesPopup.h"

using namespace BrixelTest;
using namespace Brixel::Game::Popups;
using Brixel::Core::GameSettings;
using Brixel::Engine::GameObject;
using Brixel::Engine::Sdk::Ads::AdKind;

namespace {

// Reads the balance from the game's settings and not from a popup's text, so the tests see what
// was really paid or spent.
int Coins() {
  return GameSettings::Instance().NumCoins();
}
int Lives() {
  return GameSettings::Instance().NumLives();
}

// A null object counts as hidden, so a reference the popup does not have reads the same as one
// that is switched off.
bool Shown(GameObject* object) {
  return object && object->ActiveInHierarchy();
}

// The marker for a missing key keeps it apart from a parameter that was sent with an empty value,
// which lets a test check that an event left a parameter out.
std::string Param(const EventRecorder::Event& e, const std::string& key) {
  auto it = e.params.find(key);
  return it == e.params.end() ? "<none>" : it->second;
}

// Four goals: a score goal between two collect goals and one blocker goal.
constexpr const char* kMixedGoals =
    R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block1", "amount": 2},
  {"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 5000},
  {"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block3", "amount": 4})";

}  // namespace

// The popups are built bare, without a scene or a template: the screen name and the banner mark
// belong to the class, so an instance is enough to read them.
TEST(GamePopupMarks, CategoriesAndBannersOfTheGamePopups) {
  struct Case {
    std::unique_ptr<Popup> popup;
    const char* screen;
    std::optional<Orvane::Ads::BannerSize> banner;
  };
  using Orvane::Ads::BannerSize;
  // Filled with push_back because a unique_ptr cannot be copied out of an initializer list.
  std::vector<Case> cases;
  cases.push_back({std::make_unique<LevelGoalsPopup>(), "popup_level_goals", std::nullopt});
  cases.push_back({std::make_unique<NoMovesOrTimePopup>(), "popup_revive", std::nullopt});
  cases.push_back({std::make_unique<EndGamePopup>(), "popup_end_game", std::nullopt});
  cases.push_back({std::make_unique<WinPopup>(), "popup_win", BannerSize::Banner});
  cases.push_back({std::make_unique<LosePopup>(), "popup_lose", BannerSize::Banner});
  cases.push_back({std::make_unique<RegenLevelPopup>(), "popup_regen_level", std::nullopt});
  cases.push_back({std::make_unique<BuyBoostersPopup>(), "popup_buy_booster", std::nullopt});
  cases.push_back({std::make_unique<InGameSettingsPopup>(), "popup_in_game_settings", std::nullopt});
  cases.push_back({std::make_unique<ExitGamePopup>(), "popup_exit", BannerSize::Rect});
  for (const auto& c : cases) {
    EXPECT_EQ(c.popup->ScreenName(), c.screen);
    // The pointer has the type of the base class, so the lookup must go by the object's real class
    // to find the mark of a win, lose or exit popup.
    const auto* banner =
        Orvane::Analytics::Utils::GetAttribute<Orvane::Ads::BannerAdAttribute>(c.popup.get());
    // Compares presence both ways: a banner that is missing and a banner that should not be there
    // both fail. Stopping here also keeps the size check below from reading an empty optional.
    ASSERT_EQ(banner != nullptr, c.banner.has_value()) << c.screen;
    if (banner) {
      EXPECT_EQ(banner->size, *c.banner) << c.screen;
    }
  }
}

// The scripts press buttons by object name: every template carries its buttons under these names.
TEST(GamePopupTemplates, EveryTemplateHasItsNamedButtonsAndOpensAnimated) {
  struct Case {
    const char* path;
    std::vector<std::string> buttons;
  };
  // An empty list stands for a popup without buttons: the goals and the regeneration popup close
  // by themselves after a while.
  const std::vector<Case> cases = {
      {"Popups/LevelGoalsPopup", {}},
      {"Popups/NoMovesOrTimePopup", {"BuyButton", "WatchButton", "QuitButton", "CloseButton"}},
      {"Popups/WinPopup", {"ReplayButton", "MapButton", "RewardedAdButton"}},
      {"Popups/LosePopup", {"ReplayButton", "MapButton"}},
      {"Popups/RegenLevelPopup", {}},
      {"Popups/BuyBoostersPopup", {"BuyButton", "CloseButton"}},
      {"Popups/AlertPopup", {"OkButton", "CloseButton"}},
      {"Popups/BuyLivesPopup", {"RefillButton", "CloseButton"}},
      {"Popups/InGameSettingsPopup", {"SoundButton", "MusicButton", "ExitButton", "CloseButton"}},
      {"Popups/ExitGamePopup", {"ResumeButton", "ExitButton", "CloseButton"}},
  };
  PopupFixture f(PopupLevel(1, 20));
  for (const Case& c : cases) {
    // Opened through the base class, since the check needs nothing of the concrete popups and one
    // loop can then serve every template.
    Popup* popup = f.Open<Popup>(c.path);
    ASSERT_NE(popup, nullptr) << c.path;
    for (const std::string& name : c.buttons) {
      // The search finds inactive objects too, so it does not matter that some buttons are hidden
      // in this state, such as the quit button of the out-of-limit popup.
      GameObject* button = PopupFixture::FindNamed(popup->gameObject, name);
      ASSERT_NE(button, nullptr) << c.path << " " << name;
      EXPECT_NE(button->GetComponent<Orvane::GUI::AnimatedButton>(), nullptr) << c.path << " " << name;
    }
    auto* animator = popup->GetComponent<Brixel::Engine::Animator>();
    ASSERT_NE(animator, nullptr) << c.path;
    // The first state counts, not the current one: the open animation must be what the popup
    // starts with, whatever has played since.
    EXPECT_EQ(animator->PlayedStates().front(), Popup::kOpenState) << c.path;
    EXPECT_TRUE(animator->HasState(Popup::kCloseState)) << c.path;
    popup->Close();
    // Time for the close animation to end and the popup to leave the scene's list. Without it the
    // popups would pile up and the count after the loop would not be zero.
    f.World().Advance(0.6);
  }
  EXPECT_EQ(f.OpenPopups(), 0u);
}

TEST(LevelGoalsPopupTest, ShowsTheCollectItemsAndTheScoreHeadlineThenStartsPlayWhenItCloses) {
  LevelLayout def = PopupLevel(1, 20);
  def.goals = kMixedGoals;
  PopupFixture f(def);
  // With this left on, play would not wait for the goals popup and the checks of GameStarted below
  // would have nothing to show.
  f.Scene()->playStartsAtOnce = false;
  // As a replay does: the goals popup opens and play waits for it.
  f.Scene()->ResetLevelData(true);
  f.Scene()->CreateBackgroundTiles();
  f.World().RunFrames(2);
  auto* popup = f.Top<LevelGoalsPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(f.Scene()->GameStarted());

  std::vector<std::string> items;
  // Children without a goal element are passed over. Of the three goals just the two collect goals
  // get an item, with amounts 2 and 4; the score goal is told by the headline and its own text.
  for (GameObject* child : popup->goalGroup->Children())
    if (auto* item = child->GetComponent<Brixel::Game::UI::GoalUiElement>())
      items.push_back(item->amountText->text);
  EXPECT_EQ(items, (std::vector<std::string>{"2", "4"}));
  EXPECT_FALSE(popup->goalHeadline->ActiveSelf());
  EXPECT_TRUE(popup->scoreGoalHeadline->ActiveSelf());
  EXPECT_EQ(popup->scoreGoalAmountText->text, "5000");

  // The two advances put the closing between bounds: after 2.3 s the popup is still open and play
  // has not begun, and after another 0.15 s both have changed. Play must not start while the popup
  // is still listed.
  f.World().Advance(2.3);
  EXPECT_FALSE(f.Scene()->GameStarted()) << "2.4 s after it opened";
  EXPECT_EQ(f.OpenPopups(), 1u);
  f.World().Advance(0.15);
  EXPECT_TRUE(f.Scene()->GameStarted());
  EXPECT_EQ(f.OpenPopups(), 0u);
}

TEST(LevelGoalsPopupTest, WithoutAScoreGoalTheCollectHeadlineStays) {
  LevelLayout def = PopupLevel(1, 20);
  def.goals = R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block2", "amount": 3})";
  PopupFixture f(def);
  // The goals are set in the setup callback, which runs while the popup is being opened, so they
  // are in place before its first frames.
  auto* popup = f.Open<LevelGoalsPopup>(LevelGoalsPopup::kTemplate,
                                        [&](LevelGoalsPopup* p) { p->SetGoals(f.Scene()->level.goals); });
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->goalHeadline->ActiveSelf());
  EXPECT_FALSE(popup->scoreGoalHeadline->ActiveSelf());
}

TEST(NoMovesOrTimePopupTest, ThePriceGrowsAndABalanceOfExactlyThePriceBuysTheContinue) {
  PopupFixture f(PopupLevel(1, 1));
  // Exactly the price of the first continue, so this is the edge of the comparison: 90 coins must
  // be enough for a cost of 90 and leave 0.
  GameSettings::Instance().SetNumCoins(90);
  f.RunOutOfMoves();
  auto* popup = f.Top<NoMovesOrTimePopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->title1Text->text, "Out of moves!");
  EXPECT_EQ(popup->title2Text->text, "Add +5 extra moves to continue.");
  EXPECT_EQ(popup->numExtraMovesText->text, "+5");
  EXPECT_EQ(popup->costText->text, "90");
  // The first offer pairs the purchase with the rewarded ad, so the watch button is there and the
  // quit button is not. The second offer below swaps them.
  EXPECT_TRUE(Shown(popup->buttonWatch));
  EXPECT_FALSE(Shown(popup->buttonQuit));
  EXPECT_FALSE(Shown(popup->timeGroup));

  f.Tap(popup, "BuyButton");  // a real tap: nothing of the scene or the panels lies over the popup
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(popup->coinParticles->BurstsPlayed(), 1);
  EXPECT_EQ(f.events->Clicks("popup_revive"), (std::vector<std::string>{"button_buy"}));
  auto buys = f.events->Named("track_buy");
  // An assertion and not an expectation, because the lines after it index the first event and must
  // not run on an empty list.
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(Param(buys[0], "booster"), "move");
  EXPECT_EQ(Param(buys[0], "value"), "5");
  EXPECT_EQ(Param(buys[0], "result"), "true");
  EXPECT_EQ(Param(buys[0], "sink"), "sink_coin");
  EXPECT_EQ(Param(buys[0], "source"), "source_move");
  // Continuing is delayed after the purchase. About 0.2 s after the click is handled the level is
  // still over, and 0.15 s later it runs again with the five bought moves, which brackets the
  // delay of 0.3 s.
  f.World().Advance(0.2);
  EXPECT_TRUE(f.Scene()->GameFinished()) << "play goes on 0.3 s after the purchase";
  f.World().Advance(0.15);
  EXPECT_FALSE(f.Scene()->GameFinished());
  EXPECT_EQ(f.game->LimitText(), "5");
  f.World().Advance(0.6);
  EXPECT_EQ(f.OpenPopups(), 0u);

  // The second time in the same level: twice the price, and giving up instead of the ad.
  for (int i = 0; i < 5; ++i) {
    f.game->Tap(2, 0);
    f.game->Advance(0.8);
  }
  f.World().Advance(PopupFixture::kUntilOutOfLimitPopup);
  popup = f.Top<NoMovesOrTimePopup>();
  ASSERT_NE(popup, nullptr);
  // The price is the base cost times the number of times the limit was reached: 2 x 90 = 180.
  EXPECT_EQ(popup->Times(), 2);
  EXPECT_EQ(popup->costText->text, "180");
  EXPECT_FALSE(Shown(popup->buttonWatch));
  EXPECT_TRUE(Shown(popup->buttonQuit));
}

TEST(NoMovesOrTimePopupTest, TooFewCoinsSpendNothingAndTheLevelStaysOver) {
  // Sound is on because the test tells a refused purchase from a paid one by the clip that played.
  PopupFixture f(PopupLevel(1, 1), false, true);
  // One coin short of the price of 90, the other side of the edge the test above covers.
  GameSettings::Instance().SetNumCoins(89);
  f.RunOutOfMoves();
  auto* popup = f.Top<NoMovesOrTimePopup>();
  ASSERT_NE(popup, nullptr);
  f.Press(popup, "BuyButton");
  // Well past the 0.3 s after which a paid continue would resume play, so a continue that was
  // merely late would show up here.
  f.World().Advance(1.0);
  EXPECT_EQ(Coins(), 89);
  EXPECT_TRUE(f.Scene()->GameFinished());
  // The same object, not just one of the same type: the popup was neither closed nor opened anew,
  // and the player can still choose something else.
  EXPECT_EQ(f.Top<NoMovesOrTimePopup>(), popup);
  auto buys = f.events->Named("track_buy");
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(Param(buys[0], "result"), "false") << "reported whatever the outcome";
  auto played = f.game->PlayedSounds();
  // A refused purchase sounds like an ordinary button press, and the coin sound is kept for coins
  // that were really spent.
  EXPECT_NE(std::find(played.begin(), played.end(), "Button"), played.end());
  EXPECT_EQ(std::find(played.begin(), played.end(), "CoinsPopButton"), played.end());
}

TEST(NoMovesOrTimePopupTest, ATimeLevelOffersSecondsAtTheTimePrice) {
  PopupFixture f(PopupLevel(1, 1, "Time"));
  GameSettings::Instance().SetNumCoins(500);
  // The level's clock has to run out by itself, as no move ends a time level: 1.1 s covers the
  // one-second limit, and the rest is the wait for the popup.
  f.World().Advance(1.1 + PopupFixture::kUntilOutOfLimitPopup);
  auto* popup = f.Top<NoMovesOrTimePopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->title1Text->text, "Out of time!");
  EXPECT_EQ(popup->title2Text->text, "Add +15 extra seconds to continue.");
  EXPECT_EQ(popup->costText->text, "120");
  EXPECT_FALSE(Shown(popup->movesGroup));
  EXPECT_TRUE(Shown(popup->timeGroup));
  f.Press(popup, "BuyButton");
  f.World().Advance(0.3);
  // 500 - 120 = 380: a time level charges the price for time, not the 90 of extra moves.
  EXPECT_EQ(Coins(), 380);
  EXPECT_EQ(Param(f.events->Named("track_buy").at(0), "booster"), "time");
  EXPECT_EQ(Param(f.events->Named("track_buy").at(0), "source"), "source_time");
  EXPECT_FALSE(f.Scene()->GameFinished());
  // The 15 bought seconds are already running, and the clock shows whole seconds rounded down, so
  // 14.9 s left reads as 14.
  EXPECT_EQ(f.game->LimitText(), "00:14");
}

TEST(NoMovesOrTimePopupTest, AWatchedAdContinuesAtOnceAndAClosedOneTellsThePlayer) {
  {
    PopupFixture f(PopupLevel(1, 1), true);
    // With no coins at all, the continue can only come from the ad.
    GameSettings::Instance().SetNumCoins(0);
    f.RunOutOfMoves();
    auto* popup = f.Top<NoMovesOrTimePopup>();
    ASSERT_NE(popup, nullptr);
    f.Press(popup, "WatchButton");
    ASSERT_EQ(f.ads->ShownKind(), AdKind::Rewarded);
    // The reward has to be granted before the ad closes. The second half leaves this step out, and
    // that alone turns the same press into a failed reward.
    f.ads->GrantReward();
    f.ads->Close();
    f.World().Advance(0.4);  // the ad's result comes after its grace time
    EXPECT_FALSE(f.Scene()->GameFinished());
    EXPECT_EQ(f.game->LimitText(), "5");
    EXPECT_EQ(Coins(), 0) << "no coins for an ad";
    EXPECT_EQ(f.Top<NoMovesOrTimePopup>(), nullptr);
  }
  {
    PopupFixture f(PopupLevel(1, 1), true);
    Brixel::Engine::LogCapture log;
    f.RunOutOfMoves();
    auto* popup = f.Top<NoMovesOrTimePopup>();
    ASSERT_NE(popup, nullptr);
    // Counted while the out-of-limit popup is open, so that the later comparisons show whether the
    // alert added a darkening panel or removed this one.
    const size_t panels = f.Scene()->OpenPanelCount();
    f.Press(popup, "WatchButton");
    f.ads->Close();  // closed before the reward
    f.World().Advance(0.5);
    auto* alert = f.Top<AlertPopup>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleText->text, "Reward Failed!");
    EXPECT_EQ(alert->bodyText->text, "No ad or you have cancelled it. Please try again later.");
    EXPECT_EQ(f.Scene()->OpenPanelCount(), panels) << "the alert opens without darkening";
    EXPECT_TRUE(log.Contains("The ad did not finish due to an error.", Brixel::Engine::LogLevel::Warning));
    EXPECT_TRUE(f.Scene()->GameFinished());

    // Closing the alert has to bring the player back to the earlier offer: the same popup object
    // on top and the same number of panels as before the ad.
    f.Press(alert, "OkButton");
    f.World().Advance(0.6);
    EXPECT_EQ(f.events->Clicks("popup_alert"), (std::vector<std::string>{"button_ok"}));
    EXPECT_EQ(f.Top<NoMovesOrTimePopup>(), popup) << "the out-of-limit popup stays, with its darkening";
    EXPECT_EQ(f.Scene()->OpenPanelCount(), panels);
  }
}

TEST(NoMovesOrTimePopupTest, GivingUpShowsAnInterstitialFirstFromLevelFiveOn) {
  struct Case {
    int level;
    bool interstitial;
  };
  // Levels 4 and 5 lie on either side of the threshold, so a shift by one in either direction
  // fails one of them.
  for (const Case& c : {Case{4, false}, Case{5, true}}) {
    PopupFixture f(PopupLevel(c.level, 1), true);
    f.RunOutOfMoves();
    f.RunOutOfMoves();  // the second time: the give-up button is offered
    auto* popup = f.Top<NoMovesOrTimePopup>();
    ASSERT_NE(popup, nullptr) << c.level;
    // From the first popup's close button: it gives up as well.
    f.Press(popup, "CloseButton");
    f.World().RunFrames(3);
    // The comparison gives a bool to hold against the expected one, so the same line checks that
    // the ad shows at level 5 and that none shows at level 4.
    EXPECT_EQ(f.ads->ShownKind() == AdKind::Interstitial, c.interstitial) << c.level;
    if (c.interstitial) {
      EXPECT_EQ(f.Top<LosePopup>(), nullptr) << "the lose popup waits for the ad";
      // Giving up goes on when the ad is closed. Level 4 skips this branch and has its lose popup
      // right after the press.
      f.ads->Close();
      f.World().RunFrames(3);
    }
    EXPECT_NE(f.Top<LosePopup>(), nullptr) << c.level;
    EXPECT_EQ(f.Top<NoMovesOrTimePopup>(), nullptr) << c.level;
    // The player starts with five lives, and the loss has been charged once, with or without an ad
    // in between.
    EXPECT_EQ(Lives(), 4) << "losing takes a life";
    // The close button of this popup is reported as an exit, since here closing means giving up.
    EXPECT_EQ(f.events->Clicks("popup_revive"), (std::vector<std::string>{"button_exit"}));
  }
}

TEST(NoMovesOrTimePopupTest, TheQuitButtonGivesUpTheSecondTime) {
  PopupFixture f(PopupLevel(2, 1));
  // Enough for one continue at 90 and nothing more. The quit button is shown from the second time
  // on, so the test first has to buy its way there.
  GameSettings::Instance().SetNumCoins(90);
  f.RunOutOfMoves();
  f.Press(f.Top<NoMovesOrTimePopup>(), "BuyButton");
  // Lets the delayed continue take effect and the popup close, so that the taps below reach the
  // board and the later lookup does not find the first popup.
  f.World().Advance(1.0);
  for (int i = 0; i < 5; ++i) {
    f.game->Tap(2, 0);
    f.game->Advance(0.8);
  }
  f.World().Advance(PopupFixture::kUntilOutOfLimitPopup);
  // Press fails on a hidden button, so this also proves that the quit button is on offer the
  // second time.
  f.Press(f.Top<NoMovesOrTimePopup>(), "QuitButton");
  f.World().RunFrames(3);
  EXPECT_NE(f.Top<LosePopup>(), nullptr);
}

// Shows the win popup with a given number of stars and checks the picture, the animation and both
// particle effects of each star. The stars fill up from the first, so one star means first earned,
// second and third not.
TEST(WinPopupTest, UnearnedStarsShowTheDisabledPictureWithoutEffects) {
  struct Case {
    int stars;
    std::vector<bool> earned;
  };
  for (const Case& c :
       {Case{0, {false, false, false}}, Case{1, {true, false, false}}, Case{3, {true, true, true}}}) {
    PopupFixture f(PopupLevel(1, 20));
    auto* popup = f.Open<WinPopup>(WinPopup::kTemplate, [&](WinPopup* p) { p->SetStars(c.stars); });
    ASSERT_NE(popup, nullptr);
    // Pictures and effects are put in the same order, so one index reaches a star and the two
    // effects that belong to it.
    Brixel::Engine::Image* stars[] = {popup->star1, popup->star2, popup->star3};
    Orvane::GUI::UiParticles* effects[][2] = {{popup->star1Particles, popup->star1WhiteParticles},
                                              {popup->star2Particles, popup->star2WhiteParticles},
                                              {popup->star3Particles, popup->star3WhiteParticles}};
    // Long enough for the last star to have popped. Measured sooner, an earned star could still
    // show no played state and no burst.
    f.World().Advance(1.2);
    for (int i = 0; i < 3; ++i) {
      const bool earned = c.earned[static_cast<size_t>(i)];
      // The sprite is compared with the popup's own disabled one, so an earned star passes with
      // whatever other picture it has.
      EXPECT_EQ(stars[i]->sprite == popup->disabledStarSprite, !earned) << c.stars << " star " << i;
      const auto& popped = stars[i]->GetComponent<Brixel::Engine::Animator>()->PlayedStates();
      // One state for an earned star and none for the others: a star must not pop twice, and an
      // unearned one must not move at all.
      EXPECT_EQ(popped.size(), earned ? 1u : 0u) << c.stars << " star " << i;
      for (auto* effect : effects[i]) {
        EXPECT_EQ(effect->gameObject->ActiveInHierarchy(), earned) << c.stars << " star " << i;
        EXPECT_EQ(effect->BurstsPlayed(), earned ? 1 : 0) << c.stars << " star " << i;
      }
    }
  }
}

TEST(WinPopupTest, AWinPaysItsCoinsAndAWatchedAdPaysThemOnceMore) {
  LevelLayout def = PopupLevel(1, 20);
  // A pair of tiles at 10 points each gives 20, just the goal, so a single tap wins the level.
  def.goals = R"({"$type": "Brixel.Game.Common.ReachScoreGoal", "score": 20})";
  PopupFixture f(def, true);
  GameSettings::Instance().SetNumCoins(10);
  f.game->Tap(0, 0);  // the pair wins
  f.game->Advance(PopupFixture::kUntilWinPopup);
  auto* popup = f.Top<WinPopup>();
  ASSERT_NE(popup, nullptr);
  // The 10 coins from before plus 25 for the win make 35. They are paid without any button being
  // pressed.
  EXPECT_EQ(Coins(), 35);
  EXPECT_EQ(popup->rewardedAmountText->text, "25");
  auto ends = f.events->Named("track_play");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(Param(ends[0], "category"), "popup_win");
  EXPECT_EQ(Param(ends[0], "result"), "false");
  EXPECT_EQ(Param(ends[0], "level"), "1");

  // The watched ad pays the same 25 again: 35 + 25 = 60 coins, while the popup's text goes from 25
  // to 50 because it shows what this win has earned altogether.
  f.Press(popup, "RewardedAdButton");
  ASSERT_EQ(f.ads->ShownKind(), AdKind::Rewarded);
  f.ads->GrantReward();
  f.ads->Close();
  f.World().Advance(0.4);
  EXPECT_EQ(Coins(), 60);
  EXPECT_EQ(popup->rewardedAmountText->text, "50");
  EXPECT_EQ(popup->coinParticles->BurstsPlayed(), 1);
  // The button is spent after one reward, both for input and in its picture, so that the ad cannot
  // be used for the same win again.
  EXPECT_FALSE(popup->rewardedAdButton->interactable);
  EXPECT_EQ(popup->rewardedAdButtonSwapper->image->sprite, popup->rewardedAdButtonSwapper->disabledSprite);
  auto balance = f.events->Named("track_change_balance");
  // A single event, for the ad's 25 coins: the 25 paid for the win itself are not reported as a
  // change of balance.
  ASSERT_EQ(balance.size(), 1u);
  EXPECT_EQ(Param(balance[0], "category"), "popup_win");
  EXPECT_EQ(Param(balance[0], "booster"), "coin");
  EXPECT_EQ(Param(balance[0], "value"), "25");
  EXPECT_EQ(Param(balance[0], "description"), "received_by_rewarded_ad");

  popup->OnRewardReceived();  // a second reward notification pays nothing
  EXPECT_EQ(Coins(), 60);
  EXPECT_EQ(f.events->Named("track_change_balance").size(), 1u);
}

TEST(EndGamePopupTest, TheGoalsAreCopiedWithTheirFinalMarks) {
  LevelLayout def = PopupLevel(1, 1);
  def.goals = R"({"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block1", "amount": 2},
    {"$type": "Brixel.Game.Common.CollectBlockGoal", "blockType": "Block3", "amount": 4})";
  PopupFixture f(def);
  f.game->Tap(0, 0);  // the two Block1: the first goal is met, the second is not, and the moves are gone
  f.World().Advance(PopupFixture::kUntilOutOfLimitPopup);
  // The close button gives up here, which is what brings the lose popup with its copy of the
  // goals.
  f.Press(f.Top<NoMovesOrTimePopup>(), "CloseButton");
  f.World().RunFrames(3);
  auto* lose = f.Top<LosePopup>();
  ASSERT_NE(lose, nullptr);
  std::vector<std::pair<bool, bool>> marks;  // tick, cross
  for (GameObject* child : lose->goalGroup->Children()) {
    // Every child of the copied group must be a goal item, so a stray object in it fails instead
    // of being skipped.
    auto* item = child->GetComponent<Brixel::Game::UI::GoalUiElement>();
    ASSERT_NE(item, nullptr);
    marks.emplace_back(item->tickImage->gameObject->ActiveSelf(), item->crossImage->gameObject->ActiveSelf());
  }
  // The marks come in the order of the level's goals. The tap took the two Block1, which meets the
  // first goal and gets the tick; the four Block3 are still missing and get the cross.
  EXPECT_EQ(marks, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
  EXPECT_EQ(lose->levelText->text, "Level 1");
  EXPECT_EQ(Param(f.events->Named("track_play").back(), "category"), "popup_lose");
}

TEST(EndGamePopupTest, ReplayRestartsTheLevelWithALifeAndOpensTheLivesPopupWithout) {
  {
    PopupFixture f(PopupLevel(3, 20));
    f.Scene()->playStartsAtOnce = false;
    // The popup is opened directly, without a lost level before it, so no life has been taken and
    // the five lives checked below are those of the start.
    auto* popup = f.Open<LosePopup>(LosePopup::kTemplate);
    f.game->Tap(0, 0);  // no tap reaches the board while a popup is open
    f.Press(popup, "ReplayButton");
    f.World().RunFrames(2);
    EXPECT_EQ(f.Top<LosePopup>(), nullptr);
    EXPECT_NE(f.Top<LevelGoalsPopup>(), nullptr) << "the level restarts with its goals popup";
    EXPECT_EQ(Lives(), 5) << "replaying takes no life";
    EXPECT_EQ(f.events->Clicks("popup_lose"), (std::vector<std::string>{"button_replay"}));
    auto plays = f.events->Named("track_play");
    // Opening an end popup already reports the end of the level, so the replay adds the second
    // event, the start of the new attempt.
    ASSERT_EQ(plays.size(), 2u) << "the level end, then the level start";
    // A start has no score to report, and this is how the test tells it from the end event before
    // it.
    EXPECT_EQ(Param(plays[1], "score"), "<none>");
    EXPECT_EQ(Param(plays[1], "level"), "3");
    EXPECT_EQ(Param(plays[1], "game_mode"), "game_mode_saga");
  }
  {
    PopupFixture f(PopupLevel(3, 20));
    // The level needs a life to be played again. With none left the press has to open the lives
    // popup and leave everything else as it was.
    GameSettings::Instance().SetNumLives(0);
    auto* popup = f.Open<WinPopup>(WinPopup::kTemplate);
    const int score = f.Scene()->gameState().score;
    f.Press(popup, "ReplayButton");
    f.World().RunFrames(2);
    EXPECT_NE(f.Top<BuyLivesPopup>(), nullptr);
    EXPECT_EQ(f.Top<WinPopup>(), popup) << "the win popup stays under the lives popup";
    // One panel belongs to the win popup and one to the lives popup on top of it, unlike the alert
    // after a failed ad, which opens without its own.
    EXPECT_EQ(f.Scene()->OpenPanelCount(), 2u) << "the lives popup darkens the scene again";
    EXPECT_EQ(f.Scene()->gameState().score, score);
    EXPECT_EQ(f.events->Named("track_play").size(), 1u) << "no level start";
  }
}

TEST(EndGamePopupTest, TheMapButtonLeavesTheLevel) {
  // Both popups are opened through their common base class, since the map button has to work the
  // same after a win and after a loss.
  for (const char* path : {WinPopup::kTemplate, LosePopup::kTemplate}) {
    PopupFixture f(PopupLevel(1, 20));
    f.Scene()->exitScene = "Map";
    // A stand-alone scene under the name the exit leads to, with one object in it, so the scene
    // change has somewhere to go.
    f.World().RegisterScene("Map", [](Brixel::Engine::World& w) { w.CreateObject("map-root"); });
    auto* popup = f.Open<EndGamePopup>(path);
    f.Press(popup, "MapButton");
    // The level counts as finished as soon as the button is handled, while the change to the map
    // still needs its transition, hence the 1.1 s after it.
    EXPECT_TRUE(f.Scene()->GameFinished()) << path;
    f.World().Advance(1.1);
    EXPECT_EQ(f.World().ActiveScene(), "Map") << path;
  }
}

// Googletest creates a new object of this class for each test, so every test gets its own scene,
// already built when SetUp adds the buttons to it.
class BuyBoostersPopupTest : public ::testing::Test {
 protected:
  // The scene's four booster buttons, as its layout would set them up.
  void SetUp() override {
    using Brixel::Game::Common::BoosterType;
    auto* scene = f.Scene();
    const BoosterType kinds[] = {BoosterType::HorizontalBomb, BoosterType::VerticalBomb,
                                 BoosterType::Dynamite, BoosterType::ColorBomb};
    for (int i = 0; i < 4; ++i) {
      GameObject* object = f.World().CreateObject("BoosterButton" + std::to_string(i + 1));
      auto* button = object->AddComponent<Brixel::Game::UI::BuyBoosterButton>();
      // The kind is what ties a button to a booster: the scene's lookup by kind has to find it
      // when a purchase changes the stock.
      button->boosterType = kinds[i];
      button->amountGroup = f.World().CreateObject("Amount", object);
      button->moreGroup = f.World().CreateObject("More", object);
      button->amountText = button->amountGroup->AddComponent<Brixel::Engine::Text>();
      // Called after both groups and the text are assigned, because it brings them in line with
      // the stock. Zero is the state in which a press leads to the purchase popup.
      button->UpdateAmount(0);
      // The scene keeps a reference, while the button itself stays with its object in the world.
      scene->boosterButtons.push_back(button->Ref<Brixel::Game::UI::BuyBoosterButton>());
    }
  }

  PopupFixture f{PopupLevel(1, 20)};
};

TEST_F(BuyBoostersPopupTest, StockZeroOpensThePurchaseWithTheKindsTexts) {
  struct Case {
    Brixel::Game::Common::BoosterType kind;
    const char* name;
    const char* description;
    const char* sprite;
  };
  const std::vector<Case> cases = {
      {Brixel::Game::Common::BoosterType::HorizontalBomb, "Horizontal bomb",
       "Destroys all the blocks in the same row.", "Sprites/Game/HorizontalBomb"},
      {Brixel::Game::Common::BoosterType::VerticalBomb, "Vertical bomb",
       "Destroys all the blocks in the same column.", "Sprites/Game/VerticalBomb"},
      {Brixel::Game::Common::BoosterType::Dynamite, "Dynamite", "Destroys all the adjacent blocks.",
       "Sprites/Game/Dynamite"},
      {Brixel::Game::Common::BoosterType::ColorBomb, "Color bomb",
       "Destroys all the blocks of the same random color.", "Sprites/Game/ColorBomb"},
  };
  for (const Case& c : cases) {
    // The settings hold no booster of any kind, so a press opens the purchase instead of booster
    // mode, as the check of BoosterMode below confirms.
    f.Scene()->OnBoosterButtonPressed(c.kind);
    f.World().RunFrames(2);
    auto* popup = f.Top<BuyBoostersPopup>();
    ASSERT_NE(popup, nullptr) << c.name;
    EXPECT_EQ(popup->boosterNameText->text, c.name);
    EXPECT_EQ(popup->boosterDescriptionText->text, c.description);
    EXPECT_EQ(popup->boosterImage->sprite, c.sprite);
    EXPECT_EQ(popup->boosterAmountText->text, "1");
    EXPECT_EQ(popup->boosterCostText->text, "100");
    EXPECT_FALSE(f.Scene()->BoosterMode());
    f.Press(popup, "CloseButton");
    // The closed popup has to be gone before the next kind is pressed, or the lookup of the
    // topmost one could meet the wrong popup.
    f.World().Advance(0.6);
  }
}

TEST_F(BuyBoostersPopupTest, BuyingWithExactlyThePriceLeavesNoCoinsAndReportsSuccess) {
  // The price of one booster is 100, so this tests the edge: the balance just covers it and drops
  // to 0.
  GameSettings::Instance().SetNumCoins(100);
  auto* dynamite = f.Scene()->BoosterButton(Brixel::Game::Common::BoosterType::Dynamite);
  f.Scene()->OnBoosterButtonPressed(Brixel::Game::Common::BoosterType::Dynamite);
  f.World().RunFrames(2);
  f.Press(f.Top<BuyBoostersPopup>(), "BuyButton");
  f.World().Advance(0.6);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(GameSettings::Instance().GetNumBoosters(Brixel::Game::Common::BoosterType::Dynamite), 1);
  // The popup has to update the scene's button too: the group with the amount replaces the offer
  // to buy more, and its text shows the new stock of 1.
  EXPECT_TRUE(dynamite->amountGroup->ActiveSelf());
  EXPECT_EQ(dynamite->amountText->text, "1");
  EXPECT_EQ(f.OpenPopups(), 0u);
  EXPECT_FALSE(f.Scene()->BoosterMode()) << "buying does not enter booster mode";
  EXPECT_EQ(f.events->Clicks("popup_buy_booster"), (std::vector<std::string>{"button_buy"}));
  auto buys = f.events->Named("track_buy");
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(Param(buys[0], "booster"), "dynamite");
  EXPECT_EQ(Param(buys[0], "value"), "0") << "the stock before the purchase";
  EXPECT_EQ(Param(buys[0], "result"), "true");
  EXPECT_EQ(Param(buys[0], "source"), "source_booster");

  // Now with too few coins: nothing is bought.
  f.Scene()->OnBoosterButtonPressed(Brixel::Game::Common::BoosterType::ColorBomb);
  f.World().RunFrames(2);
  // The first purchase left 0 coins, so this one is refused. It is reported all the same, with the
  // result false.
  f.Press(f.Top<BuyBoostersPopup>(), "BuyButton");
  EXPECT_EQ(GameSettings::Instance().GetNumBoosters(Brixel::Game::Common::BoosterType::ColorBomb), 0);
  EXPECT_EQ(Param(f.events->Named("track_buy").back(), "result"), "false");
  EXPECT_EQ(Param(f.events->Named("track_buy").back(), "booster"), "colorbomb");
}

TEST(RegenLevelPopupTest, TheDotsGrowEveryFourTenthsAndThePopupClosesAfterThreeSeconds) {
  PopupFixture f(PopupLevel(1, 20));
  auto* popup = f.Open<RegenLevelPopup>(RegenLevelPopup::kTemplate);
  ASSERT_NE(popup, nullptr);
  // The text right after opening comes first, and the loop adds one sample for every 0.4 s, which
  // gives five in all.
  std::vector<std::string> seen{popup->text->text};
  for (int i = 0; i < 4; ++i) {
    f.World().Advance(0.4);
    seen.push_back(popup->text->text);
  }
  // The dots run in a cycle of three and start again at one: 1, 2, 3, 1, 2.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"Regenerating level.", "Regenerating level..", "Regenerating level...",
                                      "Regenerating level.", "Regenerating level.."}));
  f.World().Advance(1.35);  // 2.95 s after it opened
  EXPECT_EQ(f.OpenPopups(), 1u);
  // Passes the three seconds: 4 x 0.4 + 1.35 + 0.1 = 3.05 s. The popup has no button, so its own
  // timer must have closed it.
  f.World().Advance(0.1);
  EXPECT_EQ(f.OpenPopups(), 0u);
}

TEST(InGameSettingsPopupTest, SwitchesFollowTheSettingsAndExitLeadsThroughTheConfirmation) {
  PopupFixture f(PopupLevel(2, 20), false, true);
  f.Scene()->exitScene = "Map";
  f.World().RegisterScene("Map", [](Brixel::Engine::World& w) { w.CreateObject("map-root"); });
  f.Scene()->OnSettingsButtonPressed();
  f.World().RunFrames(2);
  auto* popup = f.Top<InGameSettingsPopup>();
  ASSERT_NE(popup, nullptr);
  // Sound starts switched on, so the button must show its enabled picture before anything is
  // pressed. A popup that drew its switches from the first click on would fail here.
  EXPECT_EQ(popup->soundButton->image->sprite, popup->soundButton->enabledSprite);

  f.Press(popup, "SoundButton");
  // The setting and the picture are checked apart, since one could change without the other.
  EXPECT_FALSE(GameSettings::Instance().SoundEnabled());
  EXPECT_EQ(popup->soundButton->image->sprite, popup->soundButton->disabledSprite);
  f.Press(popup, "MusicButton");
  EXPECT_FALSE(GameSettings::Instance().MusicEnabled());
  EXPECT_EQ(popup->musicButton->image->sprite, popup->musicButton->disabledSprite);

  f.Press(popup, "ExitButton");
  f.World().RunFrames(2);
  // The exit button does not leave the level by itself. It replaces the settings popup with the
  // confirmation, and no life has been charged at this point.
  EXPECT_EQ(f.Top<InGameSettingsPopup>(), nullptr);
  auto* exit = f.Top<ExitGamePopup>();
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(f.events->Clicks("popup_in_game_settings"),
            (std::vector<std::string>{"button_sound", "button_music", "button_exit"}));

  f.Press(exit, "ExitButton");
  // Checked straight after the press: the life is taken when the player confirms, not when the map
  // has loaded.
  EXPECT_EQ(Lives(), 4) << "leaving a level costs a life";
  EXPECT_TRUE(f.Scene()->GameFinished());
  f.World().Advance(1.1);
  EXPECT_EQ(f.World().ActiveScene(), "Map");
}

TEST(ExitGamePopupTest, ResumeAndCloseCostNothing) {
  for (const char* button : {"ResumeButton", "CloseButton"}) {
    PopupFixture f(PopupLevel(1, 20));
    auto* exit = f.Open<ExitGamePopup>(ExitGamePopup::kTemplate);
    f.Press(exit, button);
    f.World().Advance(0.6);
    EXPECT_EQ(f.OpenPopups(), 0u) << button;
    EXPECT_EQ(Lives(), 5) << button;
    EXPECT_FALSE(f.Scene()->GameFinished()) << button;
  }
  // One fixture for both presses this time, so that one recorder holds both clicks and their order
  // can be compared. The second popup is opened without waiting for the first to finish closing.
  PopupFixture f(PopupLevel(1, 20));
  f.Press(f.Open<ExitGamePopup>(ExitGamePopup::kTemplate), "ResumeButton");
  f.Press(f.Open<ExitGamePopup>(ExitGamePopup::kTemplate), "CloseButton");
  EXPECT_EQ(f.events->Clicks("popup_exit"), (std::vector<std::string>{"button_resume", "button_close"}));
}

TEST(ExitGamePopupTest, FromLevelFiveOnLeavingShowsAnInterstitialWithoutWaitingForIt) {
  // Levels 4 and 5 again lie on either side of the threshold for the interstitial.
  for (int level : {4, 5}) {
    PopupFixture f(PopupLevel(level, 20), true);
    auto* exit = f.Open<ExitGamePopup>(ExitGamePopup::kTemplate);
    f.Press(exit, "ExitButton");
    f.World().RunFrames(2);
    EXPECT_EQ(f.ads->ShownKind() == AdKind::Interstitial, level >= 5) << level;
    // The ad is still open here, as nothing has closed it, and yet the level is finished and the
    // life is gone. Giving up in the out-of-limit popup is different: there the next step waits
    // for the ad to close.
    EXPECT_TRUE(f.Scene()->GameFinished()) << level;
    EXPECT_EQ(Lives(), 4) << level;
  }
}
