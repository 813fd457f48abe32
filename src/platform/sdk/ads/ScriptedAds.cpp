// The scripted ads stand-in: outcomes chosen by a test, applied at once, delivered like the real ones.
#include "platform/sdk/ads/ScriptedAds.h"

#include <algorithm>
#include <stdexcept>

#include "platform/sdk/ads/HouseAds.h"

namespace Brixel::Engine::Sdk::Ads {

// Lets a test decide what the ads service does, by reaching into its private state. Script answers
// the oldest waiting load that matches or, when none waits, stores an outcome that
// AdsService::Load later collects through TakeOutcome, which falls back on the default when no
// stored one fits. The reward, close and click calls go to the service, whose Raise waits for the
// handlers, so their events have been raised on return. The remaining queries read the service's
// state.
std::optional<ScriptedAds::Scripted> ScriptedAds::TakeOutcome(AdKind kind) {
  // The oldest entry that fits is taken, even from behind others: with a banner outcome ahead of
  // one for any kind, a rewarded load takes the second and leaves the banner's.
  for (auto it = _outcomes.begin(); it != _outcomes.end(); ++it)
    if (!it->kind || *it->kind == kind) {
      Scripted s = *it;
      _outcomes.erase(it);
      return s;
    }
  switch (_defaultOutcome) {
    case LoadOutcome::Fill:
      return Scripted{kind, true, {}};
    case LoadOutcome::Fail:
      return Scripted{kind, false, "No fill."};
    case LoadOutcome::Wait:
      break;
  }
  return std::nullopt;
}

void ScriptedAds::Script(std::optional<AdKind> kind, bool fill, std::string message) {
  auto& pending = _service._pending;
  for (auto it = pending.begin(); it != pending.end(); ++it)
    if (!kind || it->ad->Kind() == *kind) {
      auto ad = it->ad;
      // The ad was copied out first, as erasing invalidates the iterator. The entry goes before
      // Resolve, so the load no longer counts as waiting when its event is raised.
      pending.erase(it);
      _service.Resolve(ad, fill, message);
      return;
    }
  _outcomes.push_back({kind, fill, std::move(message)});
}

void ScriptedAds::FillNextLoad(std::optional<AdKind> kind) {
  Script(kind, true, {});
}

void ScriptedAds::FailNextLoad(std::optional<AdKind> kind, std::string message) {
  Script(kind, false, std::move(message));
}

void ScriptedAds::FailNextShow(std::string message) {
  // One slot, not a queue: a second call before the next show replaces the message.
  _failNextShow = std::move(message);
}

bool ScriptedAds::GrantReward(const Reward& reward) {
  auto ad = _service._lastRewardable;
  if (!ad) return false;
  _service.GrantReward(ad, reward);
  return true;
}

bool ScriptedAds::Pay(const AdValue& value) {
  auto ad = _service._lastRewardable;
  if (!ad || ad->Kind() != AdKind::RewardedInterstitial) return false;
  _service.Pay(ad, value);
  return true;
}

bool ScriptedAds::Close() {
  return _service.CloseShown();
}

bool ScriptedAds::ClickBanner(AdSize size) {
  for (const auto& banner : _service.VisibleBanners())
    if (banner->Size() == size) {
      _service.ClickBanner(banner);
      return true;
    }
  return false;
}

void ScriptedAds::CompleteInitialization() {
  // Cleared first; otherwise Initialize would hold the completion back once more.
  _deferInitialization = false;
  auto completion = std::exchange(_heldInitialization, nullptr);
  _service.Initialize(std::move(completion));
}

int ScriptedAds::LoadRequests(AdKind kind) const {
  return _service.LoadRequests(kind);
}
int ScriptedAds::ShowRequests(AdKind kind) const {
  return _service.ShowRequests(kind);
}

int ScriptedAds::WaitingLoads(std::optional<AdKind> kind) const {
  return static_cast<int>(
      std::count_if(_service._pending.begin(), _service._pending.end(),
                    [&](const AdsService::PendingLoad& p) { return !kind || p.ad->Kind() == *kind; }));
}

bool ScriptedAds::HoldsShown() const {
  return _service._shown && _service._heldEnd.has_value();
}

std::optional<AdKind> ScriptedAds::ShownKind() const {
  if (!_service._shown) return std::nullopt;
  return _service._shown->Kind();
}

bool ScriptedAds::IsBannerVisible(AdSize size) const {
  for (const auto& banner : _service.VisibleBanners())
    if (banner->Size() == size) return true;
  return false;
}

const RequestConfiguration& ScriptedAds::Configuration() const {
  return _service.GetRequestConfiguration();
}
bool ScriptedAds::AppPauseOnBackground() const {
  return _service.AppPauseOnBackground();
}
bool ScriptedAds::Initialized() const {
  return _service.Initialized();
}

ScriptedAds& InstallScriptedAds(World& world) {
  if (auto* existing = AdsService::Find(world)) {
    // A second call returns the script already there. A service without one cannot gain it later,
    // as the script is made only in the service's constructor.
    if (auto* script = existing->Script()) return *script;
    throw std::logic_error("InstallScriptedAds: the world already has house ads");
  }
  return *AdsService::Install(world, HouseAdsSettings{}, true).Script();
}

}  // namespace Brixel::Engine::Sdk::Ads
