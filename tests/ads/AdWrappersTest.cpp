// The ad wrappers: results of each format, the reward's grace time, shows that overlap, loads that are not
// retried, the callbacks' log lines, and SDK events that reach the game only through the main thread.
#include <atomic>
#include <thread>

#include "ads/AdsTestKit.h"

namespace Orvane::Ads::Testing {
namespace {

using Wrappers::AppOpenAdWrapper;
using Wrappers::BannerAdWrapper;
using Wrappers::InterstitialAdWrapper;
using Wrappers::RewardedAdWrapper;
using Wrappers::RewardedInterstitialAdWrapper;

// Maps a wrapper type to the SDK's kind of ad at compile time. AppOpen is the fall-through for any
// type not listed, so a further wrapper type needs a line of its own.
template <typename W>
constexpr AdKind KindOf() {
  if constexpr (std::is_same_v<W, InterstitialAdWrapper>) return AdKind::Interstitial;
  if constexpr (std::is_same_v<W, RewardedAdWrapper>) return AdKind::Rewarded;
  if constexpr (std::is_same_v<W, RewardedInterstitialAdWrapper>) return AdKind::RewardedInterstitial;
  return AdKind::AppOpen;
}

// Tests here drive the wrappers directly, without a manager, so no start-up loads or focus
// handling mix into the request counts.
class AdWrappersTest : public AdsTest {
 protected:
  // A wrapper holding a loaded ad.
  template <typename W>
  std::unique_ptr<W> Loaded(const std::string& id) {
    // Load, fill and one frame, in this order. The request made here counts, so a test that begins
    // with Loaded starts from one load request of that kind.
    auto wrapper = std::make_unique<W>(id);
    wrapper->Load();
    // Names the kind, so that a waiting load of another wrapper in the same test is not answered
    // instead.
    ads->FillNextLoad(KindOf<W>());
    // Delivers the loaded event to the main thread; without it the event would turn up in the
    // middle of the test.
    Step();
    return wrapper;
  }
};

// ---- Rewarded video: the reward and the 0.3 s after the close ----

struct RewardCase {
  // Used as the end of the test's name and, through PrintTo, in failure messages.
  const char* name;
  double rewardAt;  // seconds after the close (negative: before it); NaN: never
  bool failShow;
  AdResult expected;
};

void PrintTo(const RewardCase& c, std::ostream* os) {
  *os << c.name;
}

// The parameter comes through WithParamInterface because AdWrappersTest already derives from
// GoogleTest's Test; TestWithParam would bring in that base a second time.
class RewardTimingTest : public AdWrappersTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTimingTest, ResultFollowsWhenTheRewardCame) {
  const RewardCase& c = GetParam();
  auto wrapper = Loaded<RewardedAdWrapper>("rewarded");
  // Has to come before Show, as it decides how the next show ends.
  if (c.failShow) ads->FailNextShow("Video broke.");
  auto result = Await(wrapper->Show());
  if (!c.failShow) {
    ASSERT_EQ(ads->ShownKind(), AdKind::Rewarded);
    // NaN is neither below zero nor at least zero, so the "Never" case passes by both branches and
    // grants nothing.
    if (c.rewardAt < 0) {
      ads->GrantReward();
      // Brings the reward to the wrapper before the close is raised, so that the two do not arrive
      // in the same frame.
      Step();
    }
    ads->Close();
    const double closedAt = world->Time() + World::kFixedStep;  // the close reaches the wrapper next frame
    // Steps until the reward is due. For 0.25 that is the first frame at or after closedAt + 0.25;
    // the 1e-9 keeps rounding in the summed frame times from costing an extra frame.
    if (c.rewardAt >= 0) {
      while (world->Time() < closedAt + c.rewardAt - 1e-9) Step();
      ads->GrantReward();
    }
  }
  // Long enough for the grace time to run out in every case, so a result must exist by now.
  world->Advance(1.0);
  ASSERT_TRUE(result->has_value());
  EXPECT_EQ(**result, c.expected);
  // The first request is the one in Loaded, the second belongs to the end of the show. A show that
  // failed asks for a new ad too.
  EXPECT_EQ(ads->LoadRequests(AdKind::Rewarded), 2) << "a new ad is requested when the show ends";
  EXPECT_FALSE(wrapper->IsShowing());
}

// 0.25 and 0.4 lie on either side of the 0.3 s grace time: the first still counts as Successful,
// the second comes too late and the show is Canceled. A show that fails is an Error, which keeps
// it apart from an ad closed without a reward.
INSTANTIATE_TEST_SUITE_P(Rewarded, RewardTimingTest,
                         ::testing::Values(RewardCase{"BeforeClose", -1, false, AdResult::Successful},
                                           RewardCase{"JustAfterClose", 0.0, false, AdResult::Successful},
                                           RewardCase{"WithinGrace", 0.25, false, AdResult::Successful},
                                           RewardCase{"AfterGrace", 0.4, false, AdResult::Canceled},
                                           RewardCase{"Never", std::nan(""), false, AdResult::Canceled},
                                           RewardCase{"ShowFails", std::nan(""), true, AdResult::Error}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdWrappersTest, RewardedCloseWaitsTheGraceTimeInGameTime) {
  auto wrapper = Loaded<RewardedAdWrapper>("rewarded");
  auto result = Await(wrapper->Show());
  ads->Close();
  Step();  // the close arrives; the grace time starts
  // The clock is read after the close has arrived, since the grace time starts there. The loop
  // gives up after one second, so a result that never comes fails the check instead of hanging the
  // test.
  const double closedAt = world->Time();
  while (!result->has_value() && world->Time() < closedAt + 1) Step();
  // Time moves in whole frames, so the result can be noticed up to one frame late.
  EXPECT_NEAR(world->Time() - closedAt, RewardedAdWrapper::kRewardGraceSeconds, World::kFixedStep + 1e-9);
  EXPECT_TRUE(log.Contains("Rewarded Ad Closed."));
  EXPECT_TRUE(log.Contains("Ad Type[RewardedVideo] ID[rewarded] OnAdClosed"));
}

TEST_F(AdWrappersTest, ALateRewardOfAnEndedShowDoesNotCountForTheNextShow) {
  auto wrapper = Loaded<RewardedAdWrapper>("rewarded");
  auto first = Await(wrapper->Show());
  ads->Close();
  // Longer than the grace time, so the show has ended as Canceled before the reward is granted.
  world->Advance(0.5);
  ASSERT_EQ(*first, AdResult::Canceled);
  // Asserted, because the test would prove nothing if the reward had not been raised at all.
  ASSERT_TRUE(ads->GrantReward());  // the old ad's reward, long after its show ended
  Step();
  EXPECT_FALSE(log.Contains("Received Reward."));

  // Fills the ad requested when the first show ended; the second show needs it.
  ads->FillNextLoad(AdKind::Rewarded);
  Step();
  auto second = Await(wrapper->Show());
  ads->Close();
  world->Advance(0.5);
  // Were the late reward remembered by the wrapper, this show would end as Successful without one
  // of its own.
  EXPECT_EQ(*second, AdResult::Canceled);
}

// ---- Shows that overlap, shows without an ad ----

TEST_F(AdWrappersTest, ASecondShowAnswersAtOnceAndTheFirstStillCompletes) {
  // The four formats go through the same steps: two shows in a row, the second done at once with a
  // refusal, the first still completed by the close.
  auto inter = Loaded<InterstitialAdWrapper>("inter");
  auto rewarded = Loaded<RewardedAdWrapper>("rewarded");
  auto rewardedInter = Loaded<RewardedInterstitialAdWrapper>("rewarded-inter");
  auto appOpen = Loaded<AppOpenAdWrapper>("app-open");

  auto inter1 = inter->Show();
  auto inter2 = inter->Show();
  ASSERT_TRUE(inter2.IsDone());
  EXPECT_EQ(inter2.Result(), AdResult::Error);
  EXPECT_TRUE(log.Contains("InterstitialAd have been displaying..."));
  ads->Close();
  Step();
  ASSERT_TRUE(inter1.IsDone());
  EXPECT_EQ(inter1.Result(), AdResult::Successful);

  auto rewarded1 = rewarded->Show();
  auto rewarded2 = rewarded->Show();
  ASSERT_TRUE(rewarded2.IsDone());
  EXPECT_EQ(rewarded2.Result(), AdResult::Error);
  EXPECT_TRUE(log.Contains("RewardedAd have been displaying..."));
  ads->GrantReward();
  ads->Close();
  // Rewarded video gets half a second, which covers its grace time; the other three formats end
  // with the frame that brings the close.
  world->Advance(0.5);
  EXPECT_EQ(rewarded1.Result(), AdResult::Successful);

  auto ri1 = rewardedInter->Show();
  auto ri2 = rewardedInter->Show();
  ASSERT_TRUE(ri2.IsDone());
  EXPECT_EQ(ri2.Result().first, AdResult::Error);
  EXPECT_TRUE(log.Contains("[RewardedInterstitialAdWrapper] - Previous Show() is not completed."));
  ads->Close();
  Step();
  ASSERT_TRUE(ri1.IsDone());
  // Closing without a reward is Successful here, with an empty reward, while rewarded video
  // answers Canceled. Callers have to look at the second value to know whether to pay out.
  EXPECT_EQ(ri1.Result(), (RewardedInterstitialResult{AdResult::Successful, std::nullopt}))
      << "dismissed without a reward";

  auto open1 = appOpen->Show();
  auto open2 = appOpen->Show();
  ASSERT_TRUE(open2.IsDone());
  // App-open answers with a bool, so the result alone does not tell an overlapping show from a
  // failed one; the log line does.
  EXPECT_FALSE(open2.Result());
  EXPECT_TRUE(log.Contains("[AppOpenAdWrapper] - Previous Show() is not completed."));
  ads->Close();
  Step();
  ASSERT_TRUE(open1.IsDone());
  EXPECT_TRUE(open1.Result());
}

TEST_F(AdWrappersTest, AShowWithoutAnAdAnswersNotLoadedAndRequestsOnce) {
  InterstitialAdWrapper inter("inter");
  auto r = inter.Show();
  // The answer is there without a frame having passed, so the shows below can read Result()
  // directly.
  ASSERT_TRUE(r.IsDone());
  EXPECT_EQ(r.Result(), AdResult::NotLoaded);
  // The show makes the request itself; no Load was called before it.
  EXPECT_EQ(ads->LoadRequests(AdKind::Interstitial), 1);

  RewardedInterstitialAdWrapper rewardedInter("ri");
  EXPECT_EQ(rewardedInter.Show().Result().first, AdResult::NotLoaded);
  AppOpenAdWrapper appOpen("open");
  EXPECT_FALSE(appOpen.Show().Result());
  EXPECT_EQ(ads->LoadRequests(AdKind::RewardedInterstitial), 1);
  EXPECT_EQ(ads->LoadRequests(AdKind::AppOpen), 1);
}

TEST_F(AdWrappersTest, ShowsThatFailToPresentEndAndRequestAgain) {
  auto rewardedInter = Loaded<RewardedInterstitialAdWrapper>("ri");
  ads->FailNextShow("No window.");
  auto ri = Await(rewardedInter->Show());
  Step();
  // A rewarded interstitial that cannot be presented is Canceled, not the Error that rewarded
  // video gives for a failed show.
  EXPECT_EQ(ri->value(), (RewardedInterstitialResult{AdResult::Canceled, std::nullopt}));
  EXPECT_TRUE(log.Contains("OnAdFailedToPresentFullScreenContent => No window."));
  EXPECT_EQ(rewardedInter->Ad(), nullptr) << "the rewarded interstitial drops its ad when it requests";
  EXPECT_EQ(ads->LoadRequests(AdKind::RewardedInterstitial), 2);

  auto appOpen = Loaded<AppOpenAdWrapper>("open");
  // The same failure for the other format: it also ends the show and requests again, but treats
  // the held ad differently.
  ads->FailNextShow("No window.");
  auto open = Await(appOpen->Show());
  Step();
  EXPECT_EQ(*open, false);
  EXPECT_TRUE(log.Contains("OnAdFailedToPresentFullScreenContent No window."));
  EXPECT_NE(appOpen->Ad(), nullptr) << "the app-open wrapper keeps its ad until a new one loads";
  EXPECT_EQ(ads->LoadRequests(AdKind::AppOpen), 2);
}

TEST_F(AdWrappersTest, TheNextAdIsRequestedTheMomentAShowEnds) {
  auto inter = Loaded<InterstitialAdWrapper>("inter");
  // Keeps a reference of its own, so that the old ad can still be examined after the wrapper has
  // moved on to the next.
  auto shown = inter->Ad();
  auto result = inter->Show();
  ads->Close();
  // Close alone changes nothing in the wrapper yet: its event waits for the main thread, and the
  // new request comes with the Step.
  EXPECT_EQ(ads->LoadRequests(AdKind::Interstitial), 1);
  Step();
  EXPECT_EQ(result.Result(), AdResult::Successful);
  EXPECT_EQ(ads->LoadRequests(AdKind::Interstitial), 2);
  EXPECT_NE(inter->Ad(), shown);
  EXPECT_TRUE(shown->IsDestroyed()) << "the shown ad is destroyed when the next is requested";
}

// ---- Loads ----

TEST_F(AdWrappersTest, AFailedLoadIsNotRetriedUntilAShowOrLoad) {
  InterstitialAdWrapper inter("inter");
  inter.Load();
  ads->FailNextLoad(AdKind::Interstitial, "Nothing to show.");
  Step();
  EXPECT_TRUE(log.Contains("Ad Type[Interstitial] ID[inter] OnAdFailedToLoad: Nothing to show."));
  // Half a minute of game time, to catch a retry on a timer.
  world->Advance(30);
  EXPECT_EQ(ads->LoadRequests(AdKind::Interstitial), 1) << "nothing retries on its own";

  // An interstitial whose load failed still holds its ad object, so Load sees nothing to do. Show
  // notices that the object is not loaded, answers NotLoaded and requests a new one.
  inter.Load();
  EXPECT_EQ(ads->LoadRequests(AdKind::Interstitial), 1) << "Load does nothing while an ad object is held";
  EXPECT_EQ(inter.Show().Result(), AdResult::NotLoaded);
  EXPECT_EQ(ads->LoadRequests(AdKind::Interstitial), 2);
}

TEST_F(AdWrappersTest, LoadWithAHeldAdStartsNoRequest) {
  auto rewarded = Loaded<RewardedAdWrapper>("rewarded");
  rewarded->Load();
  EXPECT_EQ(ads->LoadRequests(AdKind::Rewarded), 1);
  // The rewarded interstitial differs from the interstitial: a failed load leaves it without an ad
  // object, so a plain Load is enough to try again.
  RewardedInterstitialAdWrapper failing("ri");
  failing.Load();
  ads->FailNextLoad(AdKind::RewardedInterstitial);
  Step();
  EXPECT_EQ(failing.Ad(), nullptr);
  failing.Load();
  EXPECT_EQ(ads->LoadRequests(AdKind::RewardedInterstitial), 2) << "without an ad, Load requests";
}

TEST_F(AdWrappersTest, ABannerRequestDestroysTheHeldView) {
  BannerAdWrapper banner("banner", BannerSize::Rect, BannerPosition::Bottom);
  // Before the first request there is no view to measure, and the size is zero instead of an
  // error.
  EXPECT_EQ(banner.GetSizeInPixels(), (std::pair<float, float>{0, 0}));
  // The first Show creates the view, which is why Ad() is set afterwards although the answer was
  // false.
  EXPECT_FALSE(banner.Show());
  auto first = banner.Ad();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Size(), AdSize::MediumRectangle());
  EXPECT_EQ(first->Position(), Brixel::Engine::Sdk::Ads::AdPosition::Bottom);
  EXPECT_EQ(banner.GetSizeInPixels(), (std::pair<float, float>{300, 250}));
  // Request replaces the view even though one is held, unlike Load on the full-screen wrappers,
  // which does nothing then.
  banner.Request();
  EXPECT_TRUE(first->IsDestroyed());
  EXPECT_NE(banner.Ad(), first);
  EXPECT_EQ(ads->LoadRequests(AdKind::Banner), 2);
}

// ---- Callbacks and threads ----

TEST_F(AdWrappersTest, CallbacksWriteTheirLinesWithoutATag) {
  auto rewarded = Loaded<RewardedAdWrapper>("unit-r");
  auto result = Await(rewarded->Show());
  ads->GrantReward({"coins", 10});
  ads->Close();
  world->Advance(0.5);
  // The lines are looked up one by one, so their order is not checked here.
  for (const char* line :
       {"Ad Type[RewardedVideo] ID[unit-r] OnAdLoaded", "Ad Type[RewardedVideo] ID[unit-r] OnAdOpening",
        "Ad Type[RewardedVideo] ID[unit-r] OnUserEarnedReward: coins x 10", "Received Reward.",
        "Ad Type[RewardedVideo] ID[unit-r] OnAdClosed", "Rewarded Ad Closed."})
    EXPECT_TRUE(log.Contains(line, LogLevel::Info)) << line;

  auto ri = Loaded<RewardedInterstitialAdWrapper>("unit-ri");
  auto riResult = Await(ri->Show());
  // Paid while the ad is still showing; the amount appears in the log exactly as given, 1234, with
  // the currency after it.
  ads->Pay({1234, "EUR"});
  ads->Close();
  Step();
  for (const char* line :
       {"OnAdDidPresentFullScreenContent", "OnPaidEvent => 1234 (EUR)", "OnAdDidDismissFullScreenContent"})
    EXPECT_TRUE(log.Contains(line, LogLevel::Info)) << line;

  BannerAdWrapper banner("unit-b", BannerSize::Banner, BannerPosition::Bottom);
  banner.Request();
  ads->FillNextLoad(AdKind::Banner);
  Step();
  // One click yields both an opening and a closing line. It is asserted because those lines depend
  // on the click having reached a banner.
  ASSERT_TRUE(ads->ClickBanner(AdSize::Banner()));
  Step();
  EXPECT_TRUE(log.Contains("Ad Type[Banner] ID[unit-b] OnAdOpening"));
  EXPECT_TRUE(log.Contains("Ad Type[Banner] ID[unit-b] OnAdClosed"));

  // Calls the callback object directly, with no wrapper or frame in between, so its lines are
  // there at once. Without an error text, the failure line ends after the colon.
  Callbacks::RewardedAdCallback callback("unit-x");
  callback.OnAdFailedToLoad(std::nullopt);
  callback.OnAdLeavingApplication();
  callback.OnAdFailedToShow("gone");
  EXPECT_TRUE(log.Contains("Ad Type[RewardedVideo] ID[unit-x] OnAdFailedToLoad: "));
  EXPECT_TRUE(log.Contains("Ad Type[RewardedVideo] ID[unit-x] OnAdLeavingApplication"));
  EXPECT_TRUE(log.Contains("Ad Type[RewardedVideo] ID[unit-x] OnAdFailedToShow: gone"));
}

TEST_F(AdWrappersTest, SdkEventsComeOnAnotherThreadAndReachTheGameOnTheNextFrame) {
  InterstitialAdWrapper inter("inter");
  inter.Load();
  // Starts as true, so that reading false later proves both that the handler ran and that it ran
  // on another thread. It is atomic because that thread writes it.
  std::atomic<bool> raisedOnMain{true};
  const auto mainThread = std::this_thread::get_id();
  // Attached after Load, which creates the ad object, and before the fill that raises the event.
  inter.Ad()->onAdLoaded += [&] { raisedOnMain = std::this_thread::get_id() == mainThread; };

  ads->FillNextLoad();
  EXPECT_FALSE(raisedOnMain) << "the SDK raises its events on its own thread";
  EXPECT_FALSE(log.Contains("Ad Type[Interstitial] ID[inter] OnAdLoaded")) << "not before the next frame";
  // The ad can be shown although the wrapper has not handled its loaded event yet: the show goes
  // by the state of the ad and not by the callback.
  auto result = inter.Show();
  EXPECT_EQ(ads->ShownKind(), AdKind::Interstitial);
  ads->Close();
  EXPECT_FALSE(result.IsDone());
  // One frame delivers what has gathered: the loaded event from before the show, and the close
  // that completes it.
  Step();
  EXPECT_TRUE(log.Contains("Ad Type[Interstitial] ID[inter] OnAdLoaded"));
  ASSERT_TRUE(result.IsDone());
  EXPECT_EQ(result.Result(), AdResult::Successful);
}

TEST_F(AdWrappersTest, EventsForADestroyedWrapperAreDropped) {
  auto rewarded = Loaded<RewardedAdWrapper>("rewarded");
  auto result = rewarded->Show();
  ads->Close();
  // Destroyed after the close was raised but before a frame delivered it, so an event for the
  // wrapper is still waiting. Handling it would touch a destroyed object.
  rewarded.reset();
  world->Advance(0.5);
  // The show is dropped along with its wrapper and its result never comes, so a wrapper has to
  // outlive its shows if someone waits for the answer.
  EXPECT_FALSE(result.IsDone());
  EXPECT_FALSE(log.Contains("Ad Type[RewardedVideo] ID[rewarded] OnAdClosed"));
}

}  // namespace
}  // namespace Orvane::Ads::Testing
