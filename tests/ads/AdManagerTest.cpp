// The ad manager: start-up, banners by size, the master switch, the redirect mark and focus, the one
// instance.
#include "ads/AdsTestKit.h"

namespace Orvane::Ads::Testing {
namespace {

// Has an id for both banner sizes and for the four full-screen formats, so that a refused show can
// be put down to "enable" being false and not to a placement that is lacking.
constexpr const char* kDisabledConfig = R"({
  "enable": false,
  "bannerPlacements": [{"androidId": "b-320", "size": "Banner"}, {"androidId": "b-300", "size": "Rect"}],
  "fullscreenPlacements": [
    {"androidId": "inter", "format": "Interstitial"},
    {"androidId": "rewarded", "format": "RewardedVideo"},
    {"androidId": "rewarded-inter", "format": "RewardedInterstitial"},
    {"androidId": "app-open", "format": "AppOpen"}
  ]
})";

using AdManagerTest = AdsTest;

// Walks through start-up frame by frame: creation logs the device id, the first frame configures
// and starts the SDK, the second delivers the completion and requests the loads.
TEST_F(AdManagerTest, StartUpConfiguresTheSdkAndLoadsTheFullScreenFormatsInOrder) {
  AdManager* manager = CreateManager();
  // Set between creation and the first frame, in time for the configuration which that frame hands
  // to the SDK.
  manager->testDeviceIds = std::vector<std::string>{"0123456789abcdef0123456789abcdef"};
  EXPECT_TRUE(log.Contains("[AdManager] - DeviceId : 900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(ads->WaitingLoads(), 0) << "nothing loads before the SDK has started";

  Step();  // first frame: the SDK starts; its completion is on its way to the main thread
  EXPECT_TRUE(ads->Configuration().sameAppKeyEnabled);
  EXPECT_EQ(ads->Configuration().testDeviceIds, manager->testDeviceIds);
  EXPECT_TRUE(ads->AppPauseOnBackground());
  // One frame is not enough: the completion still waits for the main thread, and no load may be
  // requested before it arrives.
  EXPECT_EQ(ads->WaitingLoads(), 0);

  Step();
  EXPECT_TRUE(
      log.Contains("[AdManager] - Initialize Mobile Ads: ScriptedAds: Ready (ads under a test's control)"));
  // Exactly one request for each full-screen format; a second would mean that start-up asked again
  // for an ad already on its way.
  for (AdKind kind : {AdKind::AppOpen, AdKind::RewardedInterstitial, AdKind::Interstitial, AdKind::Rewarded})
    EXPECT_EQ(ads->LoadRequests(kind), 1) << ToString(kind);
  EXPECT_EQ(ads->LoadRequests(AdKind::Banner), 0) << "banners load at their first show";
  EXPECT_EQ(manager->RewardedWrapper()->Ad()->AdUnitId(), "house-rewarded-video");

  // Four fills answer the four waiting loads. The fills are raised outside the main thread, so the
  // log lines appear with the Step that follows.
  for (int i = 0; i < 4; ++i) ads->FillNextLoad();
  Step();
  auto lines = log.Lines();
  std::vector<std::string> loaded;
  for (const auto& l : lines)
    if (l.text.find("OnAdLoaded") != std::string::npos) loaded.push_back(l.text);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Ad Type[Interstitial] ID[house-interstitial] OnAdLoaded",
                                              "Ad Type[RewardedVideo] ID[house-rewarded-video] OnAdLoaded"}))
      << "the app-open and rewarded-interstitial callbacks have no loaded line";
  // These two formats write no line when they load, so the ad each wrapper holds shows that the
  // load came through.
  EXPECT_TRUE(manager->AppOpenWrapper()->Ad() != nullptr);
  EXPECT_TRUE(manager->RewardedInterstitialWrapper()->Ad() != nullptr);
}

// The manager's own list is not set here. Nothing may be registered as a test device by default.
TEST_F(AdManagerTest, WithoutTestDevicesTheSdkListIsLeftEmpty) {
  StartManager();
  EXPECT_TRUE(ads->Configuration().testDeviceIds.empty());
}

TEST_F(AdManagerTest, BeforeTheSdkHasStartedFullScreenShowsAnswerNotLoadedAndLoad) {
  // Called before the manager starts, as the SDK would otherwise complete its start within
  // StartManager.
  ads->DeferInitialization();
  AdManager* manager = StartManager();
  // Shows do not wait for the SDK. Each finds no ad, requests one and answers NotLoaded, which is
  // why the counts below are already 1.
  auto inter = Await(manager->ShowInterstitialAd("scene_game"));
  auto rewarded = Await(manager->ShowRewardedAd("popup_revive"));
  Step();
  EXPECT_EQ(*inter, AdResult::NotLoaded);
  EXPECT_EQ(*rewarded, AdResult::NotLoaded);
  EXPECT_EQ(ads->LoadRequests(AdKind::Interstitial), 1);
  EXPECT_EQ(ads->LoadRequests(AdKind::Rewarded), 1);

  ads->CompleteInitialization();
  Step();
  // The completion runs the start-up loads. Interstitial and rewarded already hold an ad from the
  // shows above, so their counts stay at 1, while app-open gets its first request.
  EXPECT_EQ(ads->LoadRequests(AdKind::Interstitial), 1) << "Load requests only when no ad is held";
  EXPECT_EQ(ads->LoadRequests(AdKind::AppOpen), 1);
}

TEST_F(AdManagerTest, FirstBannerShowLoadsAndLaterShowsFindTheView) {
  AdManager* manager = StartManager();
  // The first show of a size returns false: it creates the view and requests the load, and there
  // is nothing to display yet.
  EXPECT_FALSE(manager->ShowBannerAd("scene_menu", BannerSize::Banner));
  EXPECT_EQ(ads->LoadRequests(AdKind::Banner), 1);
  EXPECT_TRUE(log.Contains("[AdManager] - Show Banner Ad - Banner"));
  EXPECT_TRUE(log.Contains("[AdManager] - Banner Size: (320, 50)"));

  EXPECT_TRUE(manager->ShowBannerAd("scene_menu", BannerSize::Banner)) << "the view exists, loaded or not";
  // The earlier true meant that a view exists, not that something is on screen. Once the load is
  // filled, the banner appears without another show.
  EXPECT_FALSE(ads->IsBannerVisible(AdSize::Banner()));
  ads->FillNextLoad(AdKind::Banner);
  Step();
  EXPECT_TRUE(ads->IsBannerVisible(AdSize::Banner()));
  EXPECT_TRUE(log.Contains("Ad Type[Banner] ID[house-banner-320x50] OnAdLoaded"));
  EXPECT_TRUE(manager->ShowBannerAd("scene_map", BannerSize::Banner));
  EXPECT_EQ(ads->LoadRequests(AdKind::Banner), 1);
  // Each text is the place, the format and the result. The result follows the return value: false
  // gives NotLoaded and true gives Successful, even for the second show, whose ad had not arrived
  // yet.
  EXPECT_EQ(AdEvents("track_show_ad"),
            (std::vector<std::string>{"scene_menu/banner/NotLoaded", "scene_menu/banner/Successful",
                                      "scene_map/banner/Successful"}));
}

TEST_F(AdManagerTest, ShowingRectHidesBannerAndHidingBannerLeavesRect) {
  AdManager* manager = StartManager();
  manager->ShowBannerAd("scene_menu", BannerSize::Banner);
  ads->FillNextLoad(AdKind::Banner);
  Step();
  ASSERT_TRUE(ads->IsBannerVisible(AdSize::Banner()));

  // Each size has its own view and its own first load, hence false again. The Banner view goes
  // away at once, before the Rect ad has loaded, so for a while neither is visible.
  EXPECT_FALSE(manager->ShowBannerAd("popup_exit", BannerSize::Rect));
  EXPECT_TRUE(log.Contains("[AdManager] - Banner Size: (300, 250)"));
  EXPECT_FALSE(ads->IsBannerVisible(AdSize::Banner()));
  ads->FillNextLoad(AdKind::Banner);
  Step();
  EXPECT_TRUE(ads->IsBannerVisible(AdSize::MediumRectangle()));

  // Banner is already hidden here. Hiding it again must act on that size alone and leave the
  // visible Rect as it is.
  manager->HideBannerAd(BannerSize::Banner);
  EXPECT_TRUE(log.Contains("[AdManager] - Hide Banner Ad Banner"));
  EXPECT_TRUE(ads->IsBannerVisible(AdSize::MediumRectangle()));
  EXPECT_FALSE(ads->IsBannerVisible(AdSize::Banner()));

  manager->HideBannerAd(BannerSize::Rect);
  EXPECT_FALSE(ads->IsBannerVisible(AdSize::MediumRectangle()));
  EXPECT_TRUE(manager->ShowBannerAd("popup_exit", BannerSize::Rect))
      << "a hidden view shows again without a load";
  EXPECT_TRUE(ads->IsBannerVisible(AdSize::MediumRectangle()));
  // One load for each size. Hiding keeps the view, so showing Rect again adds no third request.
  EXPECT_EQ(ads->LoadRequests(AdKind::Banner), 2);

  // Taken just before the call, so that the comparison covers the lines of HideBannerAd without a
  // size and nothing else.
  const int lines = static_cast<int>(log.Lines().size());
  manager->HideBannerAd();
  EXPECT_FALSE(ads->IsBannerVisible(AdSize::MediumRectangle()));
  EXPECT_EQ(static_cast<int>(log.Lines().size()), lines) << "hiding every size logs nothing";
}

// The switch acts at once in both ways: it hides what is visible and refuses new shows until it is
// turned on again.
TEST_F(AdManagerTest, SwitchingAdsOffHidesTheVisibleBanner) {
  AdManager* manager = StartManager();
  manager->ShowBannerAd("scene_menu", BannerSize::Banner);
  ads->FillNextLoad(AdKind::Banner);
  Step();
  ASSERT_TRUE(manager->AdEnabled());
  manager->SetAdEnabled(false);
  EXPECT_FALSE(manager->AdEnabled());
  EXPECT_FALSE(ads->IsBannerVisible(AdSize::Banner()));
  EXPECT_FALSE(manager->ShowBannerAd("scene_menu", BannerSize::Banner));
  manager->SetAdEnabled(true);
  // True tells that the view outlived the switch. Had it been destroyed, this would count as a
  // first show and return false.
  EXPECT_TRUE(manager->ShowBannerAd("scene_menu", BannerSize::Banner));
}

TEST_F(AdManagerTest, DisabledConfigurationRefusesAllButRewardedVideo) {
  // The configuration has to be in place before the manager starts and reads it.
  UseConfig(kDisabledConfig);
  AdManager* manager = StartManager();
  // Ads are filled where they were requested, so the refusals below cannot come from an empty
  // wrapper.
  ads->SetDefaultLoadOutcome(LoadOutcome::Fill);
  FillAll();
  // Drops the start-up lines, so that the count of four below stands for the four refused shows:
  // banner, interstitial, rewarded interstitial and app-open.
  log.Clear();

  EXPECT_FALSE(manager->ShowBannerAd("scene_menu", BannerSize::Banner));
  auto inter = Await(manager->ShowInterstitialAd("scene_game"));
  auto rewardedInter = Await(manager->ShowRewardedInterstitialAd("scene_game"));
  auto appOpen = Await(manager->ShowAppOpenAd("ad_open_app"));
  Step();
  EXPECT_EQ(*inter, AdResult::Disabled);
  EXPECT_EQ(rewardedInter->value().first, AdResult::Disabled);
  EXPECT_FALSE(rewardedInter->value().second.has_value());
  EXPECT_EQ(*appOpen, false);
  EXPECT_EQ(log.Count("[AdManager] - Ad was disabled."), 4);
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_FALSE(manager->IsAppRedirected()) << "refused shows leave the mark alone";
  // The refusal happens in the manager: none of the three formats may reach the SDK as a show
  // request.
  EXPECT_EQ(ads->ShowRequests(AdKind::Interstitial) + ads->ShowRequests(AdKind::AppOpen) +
                ads->ShowRequests(AdKind::RewardedInterstitial),
            0);
  EXPECT_EQ(ads->LoadRequests(AdKind::Banner), 0);

  // Rewarded video is exempt from the switch; it is shown, pays its reward and reports as usual.
  auto rewarded = Await(manager->ShowRewardedAd("popup_revive"));
  EXPECT_EQ(ads->ShownKind(), AdKind::Rewarded);
  ads->GrantReward();
  ads->Close();
  // Half a second covers the 0.3 s during which a closed rewarded ad may still wait for its
  // reward.
  world->Advance(0.5);
  EXPECT_EQ(*rewarded, AdResult::Successful);
  EXPECT_EQ(AdEvents("track_watch_ad"), (std::vector<std::string>{"popup_revive/rewardedvideo/Successful"}));
}

TEST_F(AdManagerTest, FullScreenShowsReportTheirOutcome) {
  AdManager* manager = StartManager();
  // Gives the wrappers an ad each, so that the three shows below can succeed one after another.
  FillAll();
  auto inter = Await(manager->ShowInterstitialAd("scene_game"));
  ads->Close();
  Step();
  EXPECT_EQ(*inter, AdResult::Successful);

  // Needed for the next show as well: while the mark from the interstitial is set, an app-open ad
  // is refused.
  world->SendFocus(true);  // the regain after the interstitial only clears the mark
  auto appOpen = Await(manager->ShowAppOpenAd("ad_open_app"));
  EXPECT_EQ(ads->ShownKind(), AdKind::AppOpen);
  ads->Close();
  Step();
  EXPECT_EQ(*appOpen, true);
  EXPECT_FALSE(manager->IsAppRedirected()) << "an app-open show does not set the mark";

  auto rewardedInter = Await(manager->ShowRewardedInterstitialAd("popup_win"));
  // An amount that is not whole, so that rounding on the way to the caller would be noticed.
  ads->GrantReward({"gems", 2.5});
  ads->Close();
  Step();
  EXPECT_EQ(rewardedInter->value().first, AdResult::Successful);
  EXPECT_EQ(rewardedInter->value().second, (Reward{"gems", 2.5}));

  // Three shows but two events, compared as a whole list, so an added event for the rewarded
  // interstitial would fail the test.
  EXPECT_EQ(AdEvents("track_show_ad"), (std::vector<std::string>{"scene_game/interstitial/Successful",
                                                                 "ad_open_app/appopen/Successful"}))
      << "rewarded interstitials report nothing";
  EXPECT_TRUE(AdEvents("track_watch_ad").empty());
}

// The mark is set by the attempt and not by a shown ad. It stays until focus comes back, and that
// regain is used up by clearing it.
TEST_F(AdManagerTest, ANotReadyInterstitialStillSetsTheMarkSoTheNextRegainOnlyClearsIt) {
  AdManager* manager = StartManager();
  auto inter = Await(manager->ShowInterstitialAd("scene_game"));
  Step();
  EXPECT_EQ(*inter, AdResult::NotLoaded);
  EXPECT_EQ(AdEvents("track_show_ad"), (std::vector<std::string>{"scene_game/interstitial/NotLoaded"}));
  EXPECT_TRUE(manager->IsAppRedirected());

  world->SendFocus(false);
  EXPECT_TRUE(manager->IsAppRedirected()) << "losing focus changes nothing";
  world->SendFocus(true);
  EXPECT_FALSE(manager->IsAppRedirected());
  Step();
  // Both checks are needed: an attempt without a loaded ad never reaches the SDK, but it would
  // leave a NotLoaded event behind.
  EXPECT_EQ(ads->ShowRequests(AdKind::AppOpen), 0);
  EXPECT_EQ(AdEvents("track_show_ad").size(), 1u) << "no app-open attempt";
}

TEST_F(AdManagerTest, EveryRegainWithoutTheMarkTriesAnAppOpenAd) {
  AdManager* manager = StartManager();
  // Nothing is filled and no mark is set, so each of the two regains tries an app-open ad and
  // reports NotLoaded.
  world->SendFocus(true);
  Step();
  world->SendFocus(true);
  Step();
  EXPECT_EQ(AdEvents("track_show_ad"),
            (std::vector<std::string>{"ad_open_app/appopen/NotLoaded", "ad_open_app/appopen/NotLoaded"}));

  FillAll();
  // SendFocus shows the ad within the call; no frame has to pass before it is on screen.
  world->SendFocus(true);
  EXPECT_EQ(ads->ShownKind(), AdKind::AppOpen);
  ads->Close();
  Step();
  EXPECT_TRUE(log.Contains("OnAdDidDismissFullScreenContent"));
  EXPECT_FALSE(manager->IsAppRedirected());
  world->SendFocus(true);  // the app-open ad did not set the mark, so this one tries again
  Step();
  // The last attempt is NotLoaded because the show before it used up the ad, and the one requested
  // in its place has not been filled.
  EXPECT_EQ(AdEvents("track_show_ad"),
            (std::vector<std::string>{"ad_open_app/appopen/NotLoaded", "ad_open_app/appopen/NotLoaded",
                                      "ad_open_app/appopen/Successful", "ad_open_app/appopen/NotLoaded"}));
}

TEST_F(AdManagerTest, MarkAppRedirectedSwallowsTheNextRegainAndRefusesAppOpenMeanwhile) {
  AdManager* manager = StartManager();
  // An app-open ad is ready, so the refusal below is due to the mark.
  FillAll();
  manager->MarkAppRedirected();
  auto refused = Await(manager->ShowAppOpenAd("ad_open_app"));
  Step();
  EXPECT_EQ(*refused, false);
  EXPECT_TRUE(log.Contains("[AdManager] - Fullscreen ad was displayed."));
  // A refused show does not use up the mark; the next regain of focus still has to clear it.
  EXPECT_TRUE(manager->IsAppRedirected());

  // The first regain clears the mark and shows nothing; the second finds no mark and shows the ad.
  world->SendFocus(true);
  EXPECT_FALSE(manager->IsAppRedirected());
  EXPECT_FALSE(ads->ShownKind().has_value());
  world->SendFocus(true);
  EXPECT_EQ(ads->ShownKind(), AdKind::AppOpen);
  EXPECT_TRUE(analytics->events.empty()) << "the shown app-open ad reports when it ends";
}

// No ad is filled in this test, so both shows answer NotLoaded, and the mark is set all the same.
TEST_F(AdManagerTest, RewardedShowsSetTheMarkWhateverTheWrapperAnswers) {
  AdManager* manager = StartManager();
  auto rewarded = Await(manager->ShowRewardedAd("popup_revive"));
  Step();
  EXPECT_EQ(*rewarded, AdResult::NotLoaded);
  EXPECT_TRUE(manager->IsAppRedirected());
  // Clears the mark of the first show. Otherwise the last check would pass without the second show
  // having set anything.
  world->SendFocus(true);
  auto rewardedInter = Await(manager->ShowRewardedInterstitialAd("popup_win"));
  Step();
  EXPECT_EQ(rewardedInter->value().first, AdResult::NotLoaded);
  EXPECT_TRUE(manager->IsAppRedirected());
}

TEST_F(AdManagerTest, ASecondManagerDestroysItselfAndTheFirstStays) {
  AdManager* first = CreateManager();
  GameObject* second = world->CreateObject("__app2");
  // The first manager is the instance from its creation on, so adding a second component must not
  // replace it, not even until the next frame.
  second->AddComponent<AdManager>();
  EXPECT_EQ(AdManager::Instance(), first);
  Step();
  EXPECT_EQ(world->Find("__app2"), nullptr);
  EXPECT_EQ(AdManager::Instance(), first);
  // Still zero after one frame, since the SDK's completion arrives with the next one. Two managers
  // loading would make the count below 2.
  EXPECT_EQ(ads->LoadRequests(AdKind::Interstitial), 0);
  Step();
  EXPECT_EQ(ads->LoadRequests(AdKind::Interstitial), 1) << "only the first manager starts the SDK";

  // An empty scene: what can be found after the change was carried over from before it.
  world->RegisterScene("Next", [](World&) {});
  world->LoadScene("Next");
  Step();
  EXPECT_NE(world->Find("__app"), nullptr) << "the manager survives scene changes";

  // Once its object is gone, Instance() has to answer null and not keep pointing at the destroyed
  // manager.
  world->Destroy(first->gameObject);
  Step();
  EXPECT_EQ(AdManager::Instance(), nullptr);
}

}  // namespace
}  // namespace Orvane::Ads::Testing
