// The house ads in the window: timed loads from their own generator, banners drawn at the screen's edge, and
// full-screen ads that take every press, count down in game time and close from their close button.
#include <gtest/gtest.h>

#include <memory>

#include "ads/AdManager.h"
#include "ads/Wrappers/AdWrappers.h"
#include "analytics/AnalyticsManager.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/sdk/ads/HouseAds.h"
#include "platform/sdk/ads/ScriptedAds.h"
#include "platform/ui/Ui.h"

namespace Orvane::Ads::Testing {
namespace {

using namespace Brixel::Engine;
using namespace Brixel::Engine::Sdk::Ads;
using Wrappers::InterstitialAdWrapper;
using Wrappers::RewardedAdWrapper;

// Drives house ads through whole loads and shows in a headless world, and checks what is drawn,
// which presses reach the game and what the wrappers report. The fixture ties one backend and one
// world to the service installed there. Advance and Tap both go through Step, so time is counted
// in frames and not by a real clock. A typical test loads, advances past the half-second delay set
// here, shows, and then ends the ad by a tap or CloseShown. The install tests at the end build
// bare worlds without the fixture.
HouseAdsSettings QuickAds() {
  HouseAdsSettings s;
  s.loadDelay = 0.5;
  s.fillRate = 1;
  s.interstitialCountdown = 2;
  s.rewardedCountdown = 3;
  return s;
}

class HouseAdsTest : public ::testing::Test {
 protected:
  // The default argument gives TEST_F the argument-free constructor it needs, while a derived
  // fixture can pass other settings. Members are built before this body, so log is already there
  // during the install.
  explicit HouseAdsTest(HouseAdsSettings settings = QuickAds()) {
    world.SetBackend(&backend);
    service = &InstallHouseAds(world, settings);
  }
  ~HouseAdsTest() override { world.SetBackend(nullptr); }

  // Frames, each after the SDK's thread has been drained, so that what it raised is handed on in time.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      service->Flush();
      world.Step();
    }
    service->Flush();
  }
  // Rounds up to whole frames. The small subtraction absorbs division error: a quotient of
  // 30.0000000001 gives 30 frames, not 31.
  void Advance(double seconds) { Step(static_cast<int>(std::ceil(seconds / World::kFixedStep - 1e-6))); }

  // A full-screen UI button under everything, counting its clicks.
  void AddButtonUnderneath() {
    InstallUiSystem(world);
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* o = world.CreateObject("Button", canvas);
    auto* rt = o->AddComponent<RectTransform>();
    // Anchor and pivot share a corner and the size equals the backend's 540 by 960, so a tap
    // anywhere on the screen would hit the button.
    rt->SetAnchor({0, 1});
    rt->pivot = {0, 1};
    rt->sizeDelta = {540, 960};
    o->AddComponent<Image>();
    o->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
  }

  void Tap(ScreenRect r) {
    backend.PushTap(r.x + r.w / 2, r.y + r.h / 2);
    // These two frames also move game time on, so every tap uses up a little of a running
    // countdown.
    Step(2);
  }

  bool HasText(const std::string& text) {
    const DrawList list = world.BuildDrawList();
    // The whole text must match, so "X" is not found inside a longer label.
    for (const auto& c : list.Commands())
      if (c.kind == DrawCommand::Kind::Text && c.text == text) return true;
    return false;
  }

  HeadlessBackend backend{540, 960};
  World world{3};
  AdsService* service = nullptr;
  int clicks = 0;
  LogCapture log;
};

TEST_F(HouseAdsTest, ABannerIsDrawnAtTheBottomOnceLoadedAndLeavesWhenHidden) {
  auto banner = std::make_shared<BannerView>("house-banner-320x50", AdSize::Banner(), AdPosition::Bottom);
  banner->LoadAd(AdRequest::Builder().Build());
  auto top = std::make_shared<BannerView>("house-banner-300x250", AdSize::MediumRectangle(), AdPosition::Top);
  top->LoadAd(AdRequest::Builder().Build());
  Advance(0.4);
  EXPECT_TRUE(service->VisibleBanners().empty()) << "still loading";
  Advance(0.2);
  auto list = world.BuildDrawList();
  // Holds list by reference, so after list is rebuilt below the same lambda searches the new
  // drawing.
  auto drawn = [&](ScreenRect r) {
    for (const auto& c : list.Commands())
      if (c.kind == DrawCommand::Kind::Rect && c.rect == r) return true;
    return false;
  };
  // Centred on 540: (540 - 320) / 2 = 110, and the bottom edge gives 960 - 50 = 910. The top
  // banner starts at (540 - 300) / 2 = 120.
  EXPECT_TRUE(drawn({110, 910, 320, 50}));
  EXPECT_TRUE(drawn({120, 0, 300, 250}));

  banner->Hide();
  top->Destroy();
  list = world.BuildDrawList();
  EXPECT_FALSE(drawn({110, 910, 320, 50}));
  EXPECT_FALSE(drawn({120, 0, 300, 250}));
}

TEST_F(HouseAdsTest, AnInterstitialTakesEveryPressAndClosesAfterItsCountdown) {
  AddButtonUnderneath();
  Tap({0, 0, 10, 10});
  ASSERT_EQ(clicks, 1) << "the button under the ad works";

  InterstitialAdWrapper inter("house-interstitial");
  inter.Load();
  Advance(0.6);
  LaterResult<AdResult> result = inter.Show();
  // No frame has run since Show, so the ad and its countdown text must be up as soon as Show
  // returns.
  ASSERT_NE(service->ShownAd(), nullptr);
  EXPECT_TRUE(HasText("Advertisement"));
  EXPECT_TRUE(HasText("Close in 2"));
  EXPECT_FALSE(HasText("X")) << "no close button during the countdown";

  // The rectangles are worked out once and reused after the countdown, so the early tap and the
  // closing tap hit the same spot.
  const FullScreenLayout layout = service->LayoutFullScreen(540, 960);
  Tap(layout.closeButton);
  Tap(layout.body);
  EXPECT_EQ(clicks, 1) << "presses on the ad never reach the game";
  EXPECT_NE(service->ShownAd(), nullptr);

  Advance(2);
  EXPECT_TRUE(HasText("X"));
  Tap(layout.closeButton);
  EXPECT_EQ(service->ShownAd(), nullptr);
  ASSERT_TRUE(result.IsDone());
  EXPECT_EQ(result.Result(), AdResult::Successful);
  EXPECT_EQ(clicks, 1);
  Tap({0, 0, 10, 10});
  EXPECT_EQ(clicks, 2) << "once the ad has gone, presses reach the game again";
}

TEST_F(HouseAdsTest, ARewardedAdClosedEarlyEarnsNothingAndOneWatchedToTheEndDoes) {
  RewardedAdWrapper rewarded("house-rewarded-video");
  rewarded.Load();
  Advance(0.6);
  const FullScreenLayout layout = service->LayoutFullScreen(540, 960);

  LaterResult<AdResult> early = rewarded.Show();
  EXPECT_TRUE(HasText("Reward in 3"));
  Advance(1);
  Tap(layout.closeButton);  // a rewarded ad can always be closed
  // The wrapper holds back a closed ad's result for a short grace time, so the test lets half a
  // second pass before reading it.
  Advance(0.5);
  ASSERT_TRUE(early.IsDone());
  EXPECT_EQ(early.Result(), AdResult::Canceled);

  Advance(0.6);  // the next ad loads
  // There is no second Load call: the wrapper asked for its next ad itself once the first show
  // ended.
  LaterResult<AdResult> watched = rewarded.Show();
  Advance(3.1);
  EXPECT_TRUE(HasText("Reward earned"));
  // Checked before the close tap, because the reward is raised when the three seconds run out and
  // not when the ad closes.
  EXPECT_TRUE(log.Contains("OnUserEarnedReward: coins x 1"));
  Tap(layout.closeButton);
  Advance(0.5);
  ASSERT_TRUE(watched.IsDone());
  EXPECT_EQ(watched.Result(), AdResult::Successful);
}

TEST_F(HouseAdsTest, FullScreenAdsWaitTheirTurn) {
  InterstitialAdWrapper inter("house-interstitial");
  RewardedAdWrapper rewarded("house-rewarded-video");
  inter.Load();
  rewarded.Load();
  Advance(0.6);
  auto first = inter.Show();
  // Asked for while the interstitial is up, so this show is kept waiting; after the close and one
  // Step it takes the screen.
  auto second = rewarded.Show();
  ASSERT_NE(service->ShownAd(), nullptr);
  EXPECT_EQ(service->ShownAd()->Kind(), AdKind::Interstitial);
  Advance(2);
  service->CloseShown();
  Step();
  ASSERT_NE(service->ShownAd(), nullptr);
  EXPECT_EQ(service->ShownAd()->Kind(), AdKind::Rewarded);
  EXPECT_EQ(first.Result(), AdResult::Successful);
  EXPECT_FALSE(second.IsDone());
}

class HalfFillTest : public HouseAdsTest {
 protected:
  // Static because it runs to make the base class's argument, before any part of the fixture
  // exists.
  static HouseAdsSettings Settings() {
    HouseAdsSettings s = QuickAds();
    s.fillRate = 0.5f;
    return s;
  }
  HalfFillTest() : HouseAdsTest(Settings()) {}
};

TEST_F(HalfFillTest, FillsComeFromTheSdksOwnGeneratorNeverTheGames) {
  // A copy of the generator's state. If loading drew even one number from the game's generator,
  // the two Next calls at the end would differ.
  Random before = world.GameRandom();
  std::vector<std::shared_ptr<InterstitialAd>> loads;
  for (int i = 0; i < 40; ++i) {
    loads.push_back(std::make_shared<InterstitialAd>("house-interstitial"));
    loads.back()->LoadAd(AdRequest::Builder().Build());
  }
  Advance(0.6);
  int filled = 0, failed = 0;
  for (const auto& ad : loads) {
    filled += ad->IsLoaded();
    failed += ad->GetState() == AdObject::State::FailedToLoad;
  }
  EXPECT_EQ(filled + failed, 40);
  // About 20 of 40 loads should fill. With independent even draws, five or fewer on one side comes
  // up less than once in a million runs.
  EXPECT_GT(filled, 5);
  EXPECT_GT(failed, 5);
  EXPECT_EQ(before.Next(), world.GameRandom().Next()) << "the game's generator was not drawn from";
}

TEST(HouseAdsInstallTest, AManagerInAWorldWithoutAnSdkBringsTheHouseAds) {
  Orvane::Analytics::AnalyticsManager::ResetForTesting();
  World world;
  EXPECT_EQ(AdsService::Find(world), nullptr);
  // Adding the manager is what installs the service, since the world has none yet.
  world.CreateObject("__app")->AddComponent<AdManager>();
  ASSERT_NE(AdsService::Find(world), nullptr);
  EXPECT_FALSE(AdsService::Find(world)->IsScripted());
  EXPECT_EQ(&InstallHouseAds(world), AdsService::Find(world)) << "installing twice keeps the one service";
  // A world keeps the SDK it got first; asking for the other kind throws instead of replacing it.
  EXPECT_THROW(InstallScriptedAds(world), std::logic_error);
}

TEST(HouseAdsInstallTest, WithoutAServiceLoadsFailAndEventsStillComeThroughTheMainThread) {
  World world;
  // Current takes no world, so a service left running by an earlier test would show up here and
  // spoil the case.
  ASSERT_EQ(AdsService::Current(), nullptr);
  LogCapture log;
  InterstitialAdWrapper inter("house-interstitial");
  inter.Load();
  // The failure is already decided but waits for the main thread's turn, so it is logged in the
  // next world step and not inside Load.
  EXPECT_FALSE(log.Contains("OnAdFailedToLoad"));
  world.Step();
  EXPECT_TRUE(log.Contains(
      "Ad Type[Interstitial] ID[house-interstitial] OnAdFailedToLoad: The ads SDK is not running."));
}

}  // namespace
}  // namespace Orvane::Ads::Testing
