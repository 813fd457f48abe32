// The ad manager: placements to wrappers, show requests to results, results to analytics, focus to app-open
// ads.
#include "ads/AdManager.h"

#include <exception>

#include "ads/Format.h"
#include "ads/Utils.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/Constants.h"
#include "analytics/Events.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/sdk/ads/AdsSdk.h"
#include "platform/sdk/ads/HouseAds.h"

namespace Orvane::Ads {

namespace Sdk = Brixel::Engine::Sdk::Ads;
using Brixel::Engine::LaterSource;
using Orvane::Analytics::AnalyticsManager;

namespace {

// Reports the outcome once it arrives, then passes it on. Analytics never breaks an ad show: a failing
// service is logged and the result still reaches the caller.
template <typename Event>
LaterResult<AdResult> ReportWhenDone(const LaterResult<AdResult>& result, std::string_view category,
                                     AdFormat format) {
  LaterSource<AdResult> out;
  // The category is copied into a string because the callback may run long after this call has
  // returned, when the text behind the caller's view may be gone.
  result.Then([out, category = std::string(category), format](const AdResult& value) {
    try {
      AnalyticsManager::TrackEvent(Event(category, format, value));
    } catch (const std::exception& e) {
      AdManager::Logger.Warning(std::string("Analytics failed: ") + e.what());
    }
    out.SetResult(value);
  });
  return out.Result();
}

}  // namespace

// ---- Lifecycle ----

void AdManager::Awake() {
  auto& world = gameObject->GetWorld();
  // A second manager destroys its own object and leaves before it reads the configuration or
  // builds wrappers, so the first one stays in charge. Start and OnApplicationFocus compare
  // _instance for the same reason.
  if (_instance && _instance != this) {
    world.Destroy(gameObject);
    return;
  }
  _instance = this;
  // The SDK comes with the application; a world set up without one gets the house ads.
  if (!Sdk::AdsService::Find(world)) Sdk::InstallHouseAds(world);

  // Must run before the wrappers are built: their unit ids are looked up in _adConfig, and without
  // it each would get an empty id.
  LoadConfigs();
  Logger.Log("DeviceId : " + Utils::GetDeviceID());

  _bannerAdWrappers[BannerSize::Banner] = std::make_unique<Wrappers::BannerAdWrapper>(
      GetBannerAdId(BannerSize::Banner), BannerSize::Banner, BannerPosition::Bottom);
  _bannerAdWrappers[BannerSize::Rect] = std::make_unique<Wrappers::BannerAdWrapper>(
      GetBannerAdId(BannerSize::Rect), BannerSize::Rect, BannerPosition::Bottom);

  _appOpenAdWrapper = std::make_unique<Wrappers::AppOpenAdWrapper>(GetFullScreenAdId(AdFormat::AppOpen));
  _interstitialAdWrapper =
      std::make_unique<Wrappers::InterstitialAdWrapper>(GetFullScreenAdId(AdFormat::Interstitial));
  _rewardedAdWrapper =
      std::make_unique<Wrappers::RewardedAdWrapper>(GetFullScreenAdId(AdFormat::RewardedVideo));
  _rewardedInterstitialAdWrapper = std::make_unique<Wrappers::RewardedInterstitialAdWrapper>(
      GetFullScreenAdId(AdFormat::RewardedInterstitial));

  world.DontDestroyOnLoad(gameObject);
}

void AdManager::Start() {
  if (_instance != this) return;
  // The request settings go in before Initialize, so they are in place when OnInitialized starts
  // the first loads.
  auto builder = Sdk::RequestConfiguration::Builder().SetSameAppKeyEnabled(true);
  if (testDeviceIds) builder.SetTestDeviceIds(*testDeviceIds);
  Sdk::MobileAds::SetRequestConfiguration(builder.Build());
  Sdk::MobileAds::SetiOSAppPauseOnBackground(true);
  // The completion comes on the SDK's thread; the wrappers are only touched on the main thread.
  Sdk::MobileAds::Initialize(
      [this, life = std::weak_ptr<int>(_life)](const Sdk::InitializationStatus& status) {
        // The status is only a reference, so its text is taken before the hop to the main thread.
        // The life token is tested inside the queued call, not before queueing, because the
        // manager can be destroyed between the two; this is used only once the token proves to be
        // alive.
        Sdk::MobileAds::RunInNextUpdate([this, life, text = status.ToString()] {
          if (!life.expired()) OnInitialized(text);
        });
      });
}

void AdManager::OnInitialized(const std::string& status) {
  Logger.Log("Initialize Mobile Ads: " + status);
  // Loading does not ask whether ads are enabled. Rewarded video needs that, as it can be shown
  // with ads switched off. Banners are not loaded here.
  if (_appOpenAdWrapper) _appOpenAdWrapper->Load();
  if (_rewardedInterstitialAdWrapper) _rewardedInterstitialAdWrapper->Load();
  if (_interstitialAdWrapper) _interstitialAdWrapper->Load();
  if (_rewardedAdWrapper) _rewardedAdWrapper->Load();
}

void AdManager::OnDestroy() {
  // Dropping the token turns an initialization callback that is still queued into a no-op.
  _life.reset();
  // A duplicate that destroys itself must not clear the pointer to the manager in use.
  if (_instance == this) _instance = nullptr;
}

void AdManager::OnApplicationFocus(bool hasFocus) {
  if (_instance != this || !hasFocus) return;
  // A regain we caused ourselves (a full-screen ad, an outside page) shows nothing.
  if (_isAppRedirected) {
    // The flag covers a single regain. After an interstitial, the first regain clears it and shows
    // nothing; the next one, with no redirect in between, asks for an app-open ad.
    _isAppRedirected = false;
    return;
  }
  Instance()->ShowAppOpenAd(Orvane::Constants::Categories::AdOpenApp);
}

// ---- Configuration ----

void AdManager::LoadConfigs() {
  try {
    _adConfig = AdConfig::Load(AdConfig::kAssetPath);
  } catch (const AdConfigError& e) {
    // A broken configuration is logged and then treated like a missing one: the manager carries on
    // and the id lookups return empty strings.
    _adConfig.reset();
    Brixel::Engine::Log::Error("[" + Logger.Tag() + "] - " + e.what());
  }
}

std::string AdManager::GetAdUnitId(const AdPlacement& placement) const {
  return placement.androidId;
}

// Returns an empty id silently when there is no configuration, and with a warning when there is
// one but no entry has this size. The first match wins, so a second entry for the same size has no
// effect.
std::string AdManager::GetBannerAdId(BannerSize size) const {
  if (!_adConfig) return "";
  for (const auto& placement : _adConfig->bannerPlacements)
    if (placement.size == size) return GetAdUnitId(placement);
  Logger.Warning("Please provide banner ad [" + std::string(ToString(size)) + "] placement config.");
  return "";
}

// Works like the banner lookup, by format. An entry that leaves out "format" keeps the default,
// Banner, and so matches none of the formats Awake asks for.
std::string AdManager::GetFullScreenAdId(AdFormat format) const {
  if (!_adConfig) return "";
  for (const auto& placement : _adConfig->fullscreenPlacements)
    if (placement.format == format) return GetAdUnitId(placement);
  Logger.Warning("Please provide ad [" + std::string(ToString(format)) + "] placement config.");
  return "";
}

bool AdManager::AdEnabled() const {
  return Enabled();
}

// Changes only the configuration in memory. Switching off also hides both banner sizes, even with
// no configuration loaded; switching on brings no banner back until ShowBannerAd is called.
void AdManager::SetAdEnabled(bool enabled) {
  if (_adConfig) _adConfig->enable = enabled;
  if (!enabled) {
    HideBannerAd(BannerSize::Banner);
    HideBannerAd(BannerSize::Rect);
  }
}

// Gives null while no wrapper exists for the size, as on a duplicate that left Awake early, so
// callers test the result.
Wrappers::BannerAdWrapper* AdManager::BannerWrapper(BannerSize size) const {
  auto it = _bannerAdWrappers.find(size);
  return it == _bannerAdWrappers.end() ? nullptr : it->second.get();
}

// ---- Banners ----

bool AdManager::ShowBannerAd(std::string_view category, BannerSize size) {
  Logger.Log("Show Banner Ad - " + std::string(ToString(size)));
  if (!Enabled()) {
    Logger.Log("Ad was disabled.");
    return false;
  }
  auto* wrapper = BannerWrapper(size);
  if (!wrapper) return false;
  const bool shown = wrapper->Show();
  // The wrapper answers only yes or no, so every failed show is reported as NotLoaded. Calls
  // refused because ads are disabled returned earlier and send no event.
  const AdResult outcome = shown ? AdResult::Successful : AdResult::NotLoaded;
  try {
    AnalyticsManager::TrackEvent(Orvane::Analytics::Events::ShowAdEvent(category, AdFormat::Banner, outcome));
  } catch (const std::exception& e) {
    Logger.Warning(std::string("Analytics failed: ") + e.what());
  }
  const auto [width, height] = wrapper->GetSizeInPixels();
  Logger.Log("Banner Size: (" + FormatNumber(width) + ", " + FormatNumber(height) + ")");
  // At most one banner size is on screen.
  for (const auto& [otherSize, other] : _bannerAdWrappers)
    if (otherSize != size && other->Ad()) other->Hide();
  return shown;
}

void AdManager::HideBannerAd(BannerSize size) {
  Logger.Log("Hide Banner Ad " + std::string(ToString(size)));
  // Hides only a wrapper that holds an ad, so SetAdEnabled can call this for both sizes without
  // knowing which one is on screen.
  if (auto* wrapper = BannerWrapper(size); wrapper && wrapper->Ad()) wrapper->Hide();
}

std::optional<Brixel::Engine::ScreenRect> AdManager::BannerPlace(BannerSize size, int screenWidth,
                                                                 int screenHeight) const {
  auto* wrapper = BannerWrapper(size);
  if (!Enabled() || !wrapper) return std::nullopt;
  return wrapper->Place(screenWidth, screenHeight);
}

void AdManager::HideBannerAd() {
  for (const auto& [size, wrapper] : _bannerAdWrappers) wrapper->Hide();
}

// ---- Full-screen ads ----

bool AdManager::FullScreenAdInProgress() const {
  // A generic lambda because the wrappers are of different types. A null wrapper counts as not
  // showing, so a manager that has built none answers false.
  const auto showing = [](const auto* wrapper) { return wrapper && wrapper->IsShowing(); };
  return showing(InterstitialWrapper()) || showing(RewardedWrapper()) ||
         showing(RewardedInterstitialWrapper()) || showing(AppOpenWrapper());
}

LaterResult<AdResult> AdManager::ShowInterstitialAd(std::string_view category) {
  if (!Enabled()) {
    Logger.Log("Ad was disabled.");
    return LaterResult<AdResult>::FromValue(AdResult::Disabled);
  }
  // Set before Show, so that it is already in place when closing the ad gives the focus back;
  // otherwise OnApplicationFocus would follow this ad with an app-open ad.
  _isAppRedirected = true;
  // A missing wrapper gives an Error result that still goes through ReportWhenDone and is tracked,
  // unlike the Disabled answer above.
  auto result = _interstitialAdWrapper ? _interstitialAdWrapper->Show()
                                       : LaterResult<AdResult>::FromValue(AdResult::Error);
  return ReportWhenDone<Orvane::Analytics::Events::ShowAdEvent>(result, category, AdFormat::Interstitial);
}

// Rewarded video is offered even with ads switched off: the player asks for it.
LaterResult<AdResult> AdManager::ShowRewardedAd(std::string_view category) {
  _isAppRedirected = true;
  auto result =
      _rewardedAdWrapper ? _rewardedAdWrapper->Show() : LaterResult<AdResult>::FromValue(AdResult::Error);
  // Tracked as a WatchAdEvent, where the interstitial sends a ShowAdEvent.
  return ReportWhenDone<Orvane::Analytics::Events::WatchAdEvent>(result, category, AdFormat::RewardedVideo);
}

LaterResult<RewardedInterstitialResult> AdManager::ShowRewardedInterstitialAd(std::string_view) {
  if (!Enabled()) {
    Logger.Log("Ad was disabled.");
    return LaterResult<RewardedInterstitialResult>::FromValue({AdResult::Disabled, std::nullopt});
  }
  _isAppRedirected = true;
  if (!_rewardedInterstitialAdWrapper)
    return LaterResult<RewardedInterstitialResult>::FromValue({AdResult::Error, std::nullopt});
  // The wrapper's result goes straight to the caller, and no event is tracked on this path.
  return _rewardedInterstitialAdWrapper->Show();
}

LaterResult<bool> AdManager::ShowAppOpenAd(std::string_view category) {
  if (!Enabled()) {
    Logger.Log("Ad was disabled.");
    return LaterResult<bool>::FromValue(false);
  }
  // Refuses while a redirect is pending but leaves the flag alone, since clearing it belongs to
  // OnApplicationFocus. That handler has already seen the flag false when it calls here, so this
  // test matters for direct calls.
  if (_isAppRedirected) {
    Logger.Log("Fullscreen ad was displayed.");
    return LaterResult<bool>::FromValue(false);
  }
  auto result = _appOpenAdWrapper ? _appOpenAdWrapper->Show() : LaterResult<bool>::FromValue(false);
  LaterSource<bool> out;
  // ReportWhenDone expects an AdResult, but this wrapper yields a bool, so the same steps are
  // written out here with false mapped to NotLoaded. The result is passed on after the try block,
  // so a failing analytics call cannot hold it back.
  result.Then([out, category = std::string(category)](const bool& shown) {
    try {
      AnalyticsManager::TrackEvent(Orvane::Analytics::Events::ShowAdEvent(
          category, AdFormat::AppOpen, shown ? AdResult::Successful : AdResult::NotLoaded));
    } catch (const std::exception& e) {
      Logger.Warning(std::string("Analytics failed: ") + e.what());
    }
    out.SetResult(shown);
  });
  return out.Result();
}

}  // namespace Orvane::Ads
