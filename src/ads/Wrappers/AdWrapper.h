// The base of the ad wrappers: a unit id, the SDK ad held, the logging callbacks, and the hand-off of SDK
// events to the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/ads/AdsSdk.h"

namespace Orvane::Ads::Wrappers {

class IAdWrapper {
 public:
  virtual ~IAdWrapper() = default;
  // Requests an ad unless one is held.
  virtual void Load() = 0;
};

template <typename TAd, typename TAdCallback>
class AbstractAdWrapper : public IAdWrapper {
 public:
  explicit AbstractAdWrapper(std::string adUnitId) : AdUnitId(std::move(adUnitId)) {}
  // The SDK object goes with its wrapper (a banner leaves the screen).
  ~AbstractAdWrapper() override {
    if (_ad) _ad->Destroy();
  }
  AbstractAdWrapper(const AbstractAdWrapper&) = delete;
  AbstractAdWrapper& operator=(const AbstractAdWrapper&) = delete;

  std::string AdUnitId;
  std::vector<std::shared_ptr<TAdCallback>> Callbacks;

  // The SDK ad object currently held, or null.
  const std::shared_ptr<TAd>& Ad() const { return _ad; }

  void Load() final {
    if (!_ad) Request();
  }
  // Creates and loads a new ad of the wrapper's format.
  virtual void Request() = 0;

 protected:
  void SetAd(std::shared_ptr<TAd> ad) { _ad = std::move(ad); }
  std::weak_ptr<void> Life() const { return _life; }

  // A handler for an SDK event, which comes on the SDK's thread: it hands fn, with the event's arguments, to
  // the main thread's next update, where fn runs only if this wrapper still exists.
  template <typename... Args, typename Fn>
  std::function<void(Args...)> OnMainThread(Fn fn) const {
    return [life = Life(), fn = std::move(fn)](Args... args) {
      Brixel::Engine::Sdk::Ads::MobileAds::RunInNextUpdate([life, fn, args...]() {
        if (!life.expired()) fn(args...);
      });
    };
  }

  // Hands the load, failure, opening and close events of the held ad to every callback, on the main thread.
  void SubscribeLifecycle() const {
    using ErrorArg = std::optional<Brixel::Engine::Sdk::Ads::AdError>;
    for (const auto& callback : Callbacks) {
      _ad->onAdLoaded += OnMainThread<>([callback] { callback->OnAdLoaded(); });
      _ad->onAdFailedToLoad += OnMainThread<ErrorArg>(
          [callback](const ErrorArg& error) { callback->OnAdFailedToLoad(Reason(error)); });
      _ad->onAdOpening += OnMainThread<>([callback] { callback->OnAdOpening(); });
      _ad->onAdClosed += OnMainThread<>([callback] { callback->OnAdClosed(); });
    }
  }

  // The reason text of an SDK error; none without an error.
  static std::optional<std::string> Reason(const std::optional<Brixel::Engine::Sdk::Ads::AdError>& error) {
    if (!error) return std::nullopt;
    return error->GetMessage();
  }

 private:
  std::shared_ptr<TAd> _ad;
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace Orvane::Ads::Wrappers
