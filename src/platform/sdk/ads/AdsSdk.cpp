// The ad objects of the ads stand-in: they keep their own events and leave loading and showing to the
// service.
#include "platform/sdk/ads/AdsSdk.h"

#include <atomic>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/sdk/ads/HouseAds.h"

namespace Brixel::Engine::Sdk::Ads {

namespace {

// Atomic, so ads constructed on different threads still get different ids. Counting starts at 1.
std::atomic<uint64_t> gNextAdId{1};

const char* const kNoService = "The ads SDK is not running.";

}  // namespace

std::string_view ToString(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "Banner";
    case AdKind::Interstitial:
      return "Interstitial";
    case AdKind::Rewarded:
      return "Rewarded";
    case AdKind::RewardedInterstitial:
      return "RewardedInterstitial";
    case AdKind::AppOpen:
      return "AppOpen";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

std::string InitializationStatus::ToString() const {
  std::string text;
  // The map is ordered by name, so the text is too. A description is added in brackets only if
  // there is one: "A: Ready, B: NotReady (offline)".
  for (const auto& [name, status] : _adapters) {
    if (!text.empty()) text += ", ";
    text += name;
    text += status.state == AdapterState::Ready ? ": Ready" : ": NotReady";
    if (!status.description.empty()) text += " (" + status.description + ")";
  }
  return text;
}

// ---- AdObject ----

AdObject::AdObject(AdKind kind, std::string adUnitId)
    : _kind(kind), _adUnitId(std::move(adUnitId)), _id(gNextAdId.fetch_add(1)) {}

// Without a service the calls still answer, as an SDK without any ad would: loads fail, shows fail.
void AdObject::RequestLoad() {
  if (IsDestroyed()) return;
  // Gives null when no shared_ptr owns the object, where shared_from_this would throw. The service
  // is handed an owning pointer, so an ad on the stack or in a unique_ptr cannot be loaded.
  auto self = weak_from_this().lock();
  if (!self) {
    Log::Error("Ads SDK: an ad object must be held by a std::shared_ptr to load");
    return;
  }
  if (auto* service = AdsService::Current()) {
    service->Load(self);
    return;
  }
  // Set before the event, so a handler that asks GetState already sees the failure. The event is
  // raised on the caller's thread, before RequestLoad returns.
  _state = State::FailedToLoad;
  EmitLoadFailed(AdError(kErrorInternal, kNoService));
}

void AdObject::RequestShow() {
  if (IsDestroyed()) return;
  auto self = weak_from_this().lock();
  if (!self) {
    Log::Error("Ads SDK: an ad object must be held by a std::shared_ptr to show");
    return;
  }
  if (auto* service = AdsService::Current()) {
    service->Show(self);
    return;
  }
  // The state stays as it was. Only formats that override EmitShowFailed report this; for the
  // others the base version does nothing.
  EmitShowFailed(AdError(kErrorInternal, kNoService));
}

// Unlike loading and showing, this is silent when there is no service or no owning shared_ptr.
void AdObject::RequestHide() {
  auto self = weak_from_this().lock();
  if (auto* service = AdsService::Current(); service && self) service->Hide(self);
}

void AdObject::RequestDestroy() {
  if (IsDestroyed()) return;
  // Set before the service is told, so code that checks IsDestroyed during that call sees the ad
  // as gone, and a second destroy returns at once.
  _destroyed = true;
  auto self = weak_from_this().lock();
  if (auto* service = AdsService::Current(); service && self) service->Destroy(self);
  // Written last, so the final state is Destroyed whatever the service left there. The object
  // itself lives on until its last shared_ptr goes.
  _state = State::Destroyed;
}

// ---- Banner ----

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : AdObject(AdKind::Banner, std::move(adUnitId)), _size(size), _position(position) {}

void BannerView::LoadAd(const AdRequest&) {
  RequestLoad();
}
// Only flips a flag and makes no call to the service, so it may come before the banner has loaded.
// A destroyed banner stays invisible.
void BannerView::Show() {
  if (!IsDestroyed()) _visible = true;
}
void BannerView::Hide() {
  _visible = false;
}
void BannerView::Destroy() {
  _visible = false;
  RequestDestroy();
}

// Pixels per density-independent pixel, asked of the service on each call; 1 without a service, so
// sizes then come out unscaled.
static float Density() {
  auto* service = AdsService::Current();
  return service ? service->Settings().pixelDensity : 1.0f;
}

float BannerView::GetWidthInPixels() const {
  return static_cast<float>(_size.width) * Density();
}
// With density 2, a 320 by 50 banner on a 1080 by 1920 screen is 640 by 100 at x = 220, and at the
// bottom y = 1820. A banner wider than the screen gets a negative x.
ScreenRect BannerView::Place(AdSize size, AdPosition position, int screenWidth, int screenHeight) {
  const float w = static_cast<float>(size.width) * Density();
  const float h = static_cast<float>(size.height) * Density();
  const float x = (static_cast<float>(screenWidth) - w) / 2;
  const float y = position == AdPosition::Top ? 0 : static_cast<float>(screenHeight) - h;
  return {x, y, w, h};
}

float BannerView::GetHeightInPixels() const {
  return static_cast<float>(_size.height) * Density();
}

// ---- Interstitial and rewarded ----

void InterstitialAd::LoadAd(const AdRequest&) {
  RequestLoad();
}
// Without a service this ends silently, because InterstitialAd does not override EmitShowFailed.
void InterstitialAd::Show() {
  RequestShow();
}
void InterstitialAd::Hide() {
  RequestHide();
}
void InterstitialAd::Destroy() {
  RequestDestroy();
}

void RewardedAd::LoadAd(const AdRequest&) {
  RequestLoad();
}
// Without a service, onAdFailedToShow is raised before this returns.
void RewardedAd::Show() {
  RequestShow();
}
void RewardedAd::Hide() {
  RequestHide();
}
void RewardedAd::Destroy() {
  RequestDestroy();
}

// ---- Rewarded interstitial ----

void RewardedInterstitialAd::LoadAd(const std::string& adUnitId, const AdRequest&,
                                    LoadCompletion completion) {
  // The caller gets no pointer back; a successful completion is what hands the ad over. Until then
  // it lives through this local pointer and whatever the service keeps.
  auto ad = std::make_shared<RewardedInterstitialAd>(adUnitId);
  {
    std::lock_guard lock(ad->_callbackMutex);
    // Must be stored before RequestLoad, which can call the completion at once when no service is
    // running.
    ad->_completion = std::move(completion);
  }
  ad->RequestLoad();
}

void RewardedInterstitialAd::Show(std::function<void(Reward)> userRewardEarnedCallback) {
  {
    std::lock_guard lock(_callbackMutex);
    // Stored before the request so that it is in place when the reward comes. It replaces the
    // callback of an earlier Show.
    _rewardCallback = std::move(userRewardEarnedCallback);
  }
  RequestShow();
}

void RewardedInterstitialAd::Hide() {
  RequestHide();
}
void RewardedInterstitialAd::Destroy() {
  RequestDestroy();
}

void RewardedInterstitialAd::EmitLoaded() {
  LoadCompletion completion;
  {
    std::lock_guard lock(_callbackMutex);
    // Taken out under the lock, so the completion runs at most once per LoadAd and its captures
    // are released afterwards.
    completion = std::exchange(_completion, nullptr);
  }
  // Called with the mutex free: a completion may call Show straight away, which locks the same
  // non-recursive mutex and would otherwise deadlock.
  if (completion)
    completion(std::static_pointer_cast<RewardedInterstitialAd>(shared_from_this()), std::nullopt);
}

void RewardedInterstitialAd::EmitLoadFailed(const AdError& error) {
  LoadCompletion completion;
  {
    std::lock_guard lock(_callbackMutex);
    completion = std::exchange(_completion, nullptr);
  }
  // There is no ad to hand over, so a caller must check the pointer before using it.
  if (completion) completion(nullptr, error);
}

void RewardedInterstitialAd::EmitReward(const Reward& reward) {
  std::function<void(Reward)> callback;
  {
    std::lock_guard lock(_callbackMutex);
    // Copied, not taken out as the completion is, so it stays set for further rewards until the
    // next Show replaces it.
    callback = _rewardCallback;
  }
  if (callback) callback(reward);
}

// ---- App open ----

void AppOpenAd::LoadAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest&,
                       LoadCompletion completion) {
  auto ad = std::make_shared<AppOpenAd>(adUnitId, orientation);
  {
    std::lock_guard lock(ad->_callbackMutex);
    ad->_completion = std::move(completion);
  }
  // The completion is already in place here, since without a service it is called with the error
  // before LoadAd returns.
  ad->RequestLoad();
}

void AppOpenAd::Show() {
  RequestShow();
}
void AppOpenAd::Hide() {
  RequestHide();
}
void AppOpenAd::Destroy() {
  RequestDestroy();
}

void AppOpenAd::EmitLoaded() {
  LoadCompletion completion;
  {
    std::lock_guard lock(_callbackMutex);
    // Loading and failing take the completion from the same slot, so whichever comes first uses it
    // up.
    completion = std::exchange(_completion, nullptr);
  }
  if (completion) completion(std::static_pointer_cast<AppOpenAd>(shared_from_this()), std::nullopt);
}

void AppOpenAd::EmitLoadFailed(const AdError& error) {
  LoadCompletion completion;
  {
    std::lock_guard lock(_callbackMutex);
    completion = std::exchange(_completion, nullptr);
  }
  if (completion) completion(nullptr, error);
}

// ---- MobileAds ----

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
  if (auto* service = AdsService::Current())
    service->SetRequestConfiguration(configuration);
  else
    Log::Warning("MobileAds: no ads SDK is running; the request configuration is dropped");
}

RequestConfiguration MobileAds::GetRequestConfiguration() {
  auto* service = AdsService::Current();
  // Without a service this is a default configuration, not one passed to SetRequestConfiguration
  // earlier, as nothing is kept here.
  return service ? service->GetRequestConfiguration() : RequestConfiguration{};
}

void MobileAds::SetiOSAppPauseOnBackground(bool pause) {
  if (auto* service = AdsService::Current()) service->SetAppPauseOnBackground(pause);
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> completion) {
  if (auto* service = AdsService::Current()) {
    service->Initialize(std::move(completion));
    return;
  }
  // The caller still gets an answer, on its own thread and before Initialize returns: one
  // "HouseAds" entry marked NotReady, with the reason as its description.
  if (completion) completion(InitializationStatus({{"HouseAds", {AdapterState::NotReady, kNoService}}}));
}

void MobileAds::RunInNextUpdate(std::function<void()> action) {
  if (!action) return;
  // A running service takes the action; otherwise it is posted to the world's main thread queue.
  // With neither a service nor a world, the action is dropped.
  if (auto* service = AdsService::Current()) {
    service->RunInNextUpdate(std::move(action));
    return;
  }
  // Without a service the SDK raises its events on the caller's thread, which is then the main thread.
  if (auto* world = World::CurrentOrNull()) world->MainThread().Post(std::move(action));
}

}  // namespace Brixel::Engine::Sdk::Ads
