// House ads: timed loads with a seeded fill rate, a show queue, events raised on the SDK's thread, and the
// drawing and pointer handling of banners and full-screen ads.
#include "platform/sdk/ads/HouseAds.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/sdk/ads/ScriptedAds.h"

namespace Brixel::Engine::Sdk::Ads {

namespace {

// Stands in for an ad network inside one game world. A load is answered by a script or waits in
// _pending until OnLateFrame finds it due; Resolve then sets the ad's state and raises the result.
// One full-screen ad at a time is held in _shown; CloseShown takes it down and PresentNext brings
// up the next from _showQueue. Events leave through Raise, which hands them to EventThread.
// Drawing and pointer handling read the same state and share one layout. The pointer below leads
// callers to the service built last.
std::atomic<AdsService*> gCurrent{nullptr};

bool IsRewarding(AdKind kind) {
  return kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial;
}

// Sees the pointer before every other system and hands it to the service.
class AdsInputFront : public System {
 public:
  // A system of its own, because a system has one Order and the service needs a late one for
  // drawing. It keeps a plain reference, so the service must outlive its calls.
  explicit AdsInputFront(AdsService& service) : _service(service) {}
  int Order() const override { return AdsService::kInputOrder; }
  bool OnInput(const InputEvent& event) override { return _service.HandleInput(event); }

 private:
  AdsService& _service;
};

void AddText(DrawList& list, ScreenRect rect, std::string_view text, float size, Color color,
             bool bold = false) {
  DrawCommand& cmd = list.Add();
  cmd.kind = DrawCommand::Kind::Text;
  cmd.rect = rect;
  cmd.text = text;
  cmd.fontSize = size;
  cmd.color = color;
  cmd.bold = bold;
}

// A handler that fails is logged; the raises after it still run.
void RunRaise(const std::function<void()>& raise) {
  // Nothing may escape from here: on the SDK's thread an uncaught exception would end the program,
  // and on a page it would leave _running set, so that later raises were queued but not run.
  try {
    raise();
  } catch (const std::exception& e) {
    Log::Error(std::string("Ads SDK: an event handler failed: ") + e.what());
  } catch (...) {
    Log::Error("Ads SDK: an event handler failed");
  }
}

}  // namespace

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A page has one thread: the raises run at once, one after another in the order they came, which is the order
// the scripted runs see on the desktop.
class AdsService::EventThread {
 public:
  // The outermost call drains the queue and a nested one only appends. When a handler of A posts
  // B, B runs after A returns but before the outer Post does.
  void Post(std::function<void()> fn) {
    _queue.push_back(std::move(fn));
    if (_running) return;  // a raise posted by a handler runs after it
    _running = true;
    while (!_queue.empty()) {
      auto next = std::move(_queue.front());
      _queue.pop_front();
      RunRaise(next);
    }
    _running = false;
  }

  void WaitIdle() {}

 private:
  std::deque<std::function<void()>> _queue;
  bool _running = false;
};
#else
// The SDK's own thread: it runs the raises handed to it, one after another, in the order they came.
class AdsService::EventThread {
 public:
  EventThread() : _thread([this] { Run(); }) {}
  // Raises still queued now are dropped, because Run looks at _stop before it takes the next one.
  // A raise already running is finished first, as join waits for it.
  ~EventThread() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _wake.notify_all();
    _thread.join();
  }

  void Post(std::function<void()> fn) {
    {
      std::lock_guard lock(_mutex);
      _queue.push_back(std::move(fn));
    }
    _wake.notify_all();
  }

  void WaitIdle() {
    std::unique_lock lock(_mutex);
    // An empty queue is not enough: the last raise has left it while its handler still runs, which
    // _busy tells. A stop also ends the wait, since the queue may then never empty.
    _idle.wait(lock, [this] { return _stop || (_queue.empty() && !_busy); });
  }

 private:
  void Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
      _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
      if (_stop) break;
      auto fn = std::move(_queue.front());
      _queue.pop_front();
      _busy = true;
      // Unlocked while the handler runs, so that it can post in turn; with the lock held, that
      // post would lock the mutex twice.
      lock.unlock();
      RunRaise(fn);
      lock.lock();
      _busy = false;
      if (_queue.empty()) _idle.notify_all();
    }
    _idle.notify_all();
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<std::function<void()>> _queue;
  bool _busy = false;
  bool _stop = false;
  std::thread _thread;  // last, so that everything it uses exists before it starts
};
#endif

// The settings are moved into _settings before _random reads the seed, which rests on the order of
// the members in the class.
AdsService::AdsService(World& world, HouseAdsSettings settings, bool scripted)
    : _world(world),
      _settings(std::move(settings)),
      _random(_settings.seed),
      _mainThread(world.MainThreadShared()),
      _events(std::make_unique<EventThread>()) {
  if (scripted) _script = std::make_unique<ScriptedAds>(*this);
  gCurrent.store(this);
}

AdsService::~AdsService() {
  // The thread goes first: once it has stopped, nothing raises events any more.
  _events.reset();
  AdsService* self = this;
  // Clears the pointer only while it still names this service. With A built and then B, destroying
  // A leaves B current.
  gCurrent.compare_exchange_strong(self, nullptr);
}

AdsService* AdsService::Current() {
  return gCurrent.load();
}

AdsService* AdsService::Find(const World& world) {
  return world.GetSystem<AdsService>();
}

// With a script this waits for the handlers, so a test finds its events raised when the call
// returns. Without one, and with a thread, it returns at once and they run beside the main thread.
void AdsService::Raise(std::function<void()> raise) {
  _events->Post(std::move(raise));
  if (_script) _events->WaitIdle();
}

void AdsService::Flush() {
  _events->WaitIdle();
}

void AdsService::RunInNextUpdate(std::function<void()> action) {
  _mainThread->Post(std::move(action));
}

// A deferred start keeps the completion and leaves _initialized false; CompleteInitialization
// comes back through here to finish it. An empty completion still marks the service initialized,
// but raises nothing.
void AdsService::Initialize(std::function<void(const InitializationStatus&)> completion) {
  if (_script && _script->_deferInitialization) {
    _script->_heldInitialization = std::move(completion);
    return;
  }
  _initialized = true;
  InitializationStatus status(
      {{_script ? "ScriptedAds" : "HouseAds",
        {AdapterState::Ready, _script ? "ads under a test's control" : "serving local house ads"}}});
  if (completion) Raise([completion = std::move(completion), status] { completion(status); });
}

// ---- Loading ----

void AdsService::Load(const std::shared_ptr<AdObject>& ad) {
  if (!ad || ad->IsDestroyed()) return;
  ++_loadRequests[ad->Kind()];
  // A new request replaces the ad's waiting one, so an ad has at most one entry in _pending. Both
  // requests are counted.
  ForgetPending(ad.get());
  ad->_state = AdObject::State::Loading;
  if (ad->Kind() == AdKind::Banner) {
    auto banner = std::static_pointer_cast<BannerView>(ad);
    bool known = std::any_of(_banners.begin(), _banners.end(),
                             [&](const std::weak_ptr<BannerView>& b) { return b.lock() == banner; });
    if (!known) _banners.push_back(banner);
  }
  // Tested before the script, so a request without a unit id uses up no scripted outcome.
  if (ad->AdUnitId().empty()) {
    Resolve(ad, false, "Invalid ad unit id.");
    return;
  }
  // A scripted load without an outcome stays in _pending whatever its due time, until Script picks
  // it.
  if (_script) {
    if (auto outcome = _script->TakeOutcome(ad->Kind()))
      Resolve(ad, outcome->fill, outcome->message);
    else
      _pending.push_back({ad, _world.Time(), _nextOrder++});
    return;
  }
  _pending.push_back({ad, _world.Time() + _settings.loadDelay, _nextOrder++});
}

// Ends a load. The state is set before the event is raised, so a handler that looks at the ad
// finds it already loaded or failed.
void AdsService::Resolve(const std::shared_ptr<AdObject>& ad, bool filled, const std::string& message) {
  if (ad->IsDestroyed()) return;
  if (filled) {
    ad->_state = AdObject::State::Loaded;
    Raise([ad] {
      // Asked again, because the ad may be destroyed between the post and the run. The captured
      // pointer keeps the object itself alive until then.
      if (!ad->IsDestroyed()) ad->EmitLoaded();
    });
  } else {
    ad->_state = AdObject::State::FailedToLoad;
    int code = ad->AdUnitId().empty() ? kErrorInvalidRequest : kErrorNoFill;
    Raise([ad, error = AdError(code, message)] {
      if (!ad->IsDestroyed()) ad->EmitLoadFailed(error);
    });
  }
}

void AdsService::ForgetPending(const AdObject* ad) {
  std::erase_if(_pending, [ad](const PendingLoad& p) { return p.ad.get() == ad; });
}

// ---- Showing ----

void AdsService::Show(const std::shared_ptr<AdObject>& ad) {
  if (!ad || ad->IsDestroyed() || ad->Kind() == AdKind::Banner) return;
  ++_showRequests[ad->Kind()];
  // A show uses the load up: the ad leaves Loaded when it is presented, so it needs a fresh load
  // before the next one.
  if (ad->_state != AdObject::State::Loaded) {
    FailShow(ad, "The ad is not ready.");
    return;
  }
  if (_script && _script->_failNextShow) {
    // The exchange empties the slot as it reads it, so the failure hits a single call of Show. Ads
    // coming up from the queue do not pass here.
    std::string message = *std::exchange(_script->_failNextShow, std::nullopt);
    ad->_state = AdObject::State::Closed;
    FailShow(ad, message);
    return;
  }
  // One full-screen ad at a time: the others wait their turn.
  if (_shown || !_showQueue.empty()) {
    if (ad != _shown && std::find(_showQueue.begin(), _showQueue.end(), ad) == _showQueue.end())
      _showQueue.push_back(ad);
    return;
  }
  Present(ad);
}

void AdsService::FailShow(const std::shared_ptr<AdObject>& ad, const std::string& message) {
  Raise([ad, error = AdError(kErrorNotReady, message)] { ad->EmitShowFailed(error); });
}

// Called with no ad on screen, from Show or PresentNext. Each ad presented uses up one scripted
// outcome, if there is one.
void AdsService::Present(const std::shared_ptr<AdObject>& ad) {
  std::optional<ShowOutcome> outcome;
  double seconds = 0;
  if (_script && !_script->_showOutcomes.empty()) {
    outcome = _script->_showOutcomes.front().outcome;
    seconds = _script->_showOutcomes.front().seconds;
    _script->_showOutcomes.pop_front();
  }
  // An interstitial scripted to fail goes on below: it opens, and EndShown closes it without a
  // reward. The other kinds never become _shown here, so the next in the queue gets its turn.
  if (outcome == ShowOutcome::Fail && ad->Kind() != AdKind::Interstitial) {
    ad->_state = AdObject::State::Closed;
    FailShow(ad, "The ad failed to show.");
    PresentNext();
    return;
  }
  ad->_state = AdObject::State::Showing;
  _shown = ad;
  _shownAt = _world.Time();
  _rewardGiven = false;
  if (IsRewarding(ad->Kind())) _lastRewardable = ad;
  Raise([ad] { ad->EmitOpened(); });
  if (ad->Kind() == AdKind::RewardedInterstitial && !_script) Pay(ad, _settings.paidValue);
  if (!outcome) return;
  // The end is left to OnLateFrame. With 5 seconds and a show at time 20, the ad ends in the first
  // late frame at 25 or after.
  if (seconds > 0) {
    _heldEnd.emplace(*outcome, seconds);
    return;
  }
  EndShown(*outcome);
}

void AdsService::EndShown(ShowOutcome outcome) {
  if (outcome == ShowOutcome::Watch && _shown && IsRewarding(_shown->Kind()))
    GrantReward(_shown, _settings.reward);
  CloseShown();
}

void AdsService::PresentNext() {
  // An ad can lose its Loaded state while it waits, for instance by being loaded again. Such ads
  // are dropped without an event.
  while (!_showQueue.empty()) {
    auto next = _showQueue.front();
    _showQueue.pop_front();
    if (!next->IsDestroyed() && next->_state == AdObject::State::Loaded) {
      Present(next);
      return;
    }
  }
}

bool AdsService::CloseShown() {
  // Cleared before PresentNext, which may set a held end for the ad that follows; clearing it
  // afterwards would lose that one.
  _heldEnd.reset();
  if (!_shown) return false;
  auto ad = std::exchange(_shown, nullptr);
  ad->_state = AdObject::State::Closed;
  Raise([ad] { ad->EmitClosed(); });
  PresentNext();
  return true;
}

void AdsService::Hide(const std::shared_ptr<AdObject>& ad) {
  if (!ad) return;
  if (ad == _shown) {
    CloseShown();
    return;
  }
  std::erase(_showQueue, ad);
}

// Drops the ad's waiting load and its place in the queue. One on screen goes without a closed
// event, and the next takes over.
void AdsService::Destroy(const std::shared_ptr<AdObject>& ad) {
  if (!ad) return;
  ForgetPending(ad.get());
  std::erase(_showQueue, ad);
  if (ad == _shown) {
    _shown = nullptr;
    PresentNext();
  }
}

void AdsService::GrantReward(const std::shared_ptr<AdObject>& ad, const Reward& reward) {
  Raise([ad, reward] { ad->EmitReward(reward); });
}

void AdsService::Pay(const std::shared_ptr<AdObject>& ad, const AdValue& value) {
  Raise([ad, value] { ad->EmitPaid(value); });
}

void AdsService::ClickBanner(const std::shared_ptr<BannerView>& banner) {
  std::shared_ptr<AdObject> ad = banner;
  Raise([ad] {
    ad->EmitOpened();
    ad->EmitClosed();
  });
}

double AdsService::Countdown(AdKind kind) const {
  switch (kind) {
    case AdKind::Interstitial:
      return _settings.interstitialCountdown;
    case AdKind::Rewarded:
    case AdKind::RewardedInterstitial:
      return _settings.rewardedCountdown;
    case AdKind::AppOpen:
      return _settings.appOpenCountdown;
    case AdKind::Banner:
      return 0;
  }
  return 0;
}

double AdsService::ShownSeconds() const {
  return _shown ? _world.Time() - _shownAt : 0;
}

// A rewarded ad may be closed at any time (early, it earns nothing); the others once their countdown is over.
bool AdsService::CanClose() const {
  if (!_shown) return false;
  // The small margin absorbs rounding in the clock: at 4.9999999999 of 5 seconds the ad can
  // already be closed.
  return IsRewarding(_shown->Kind()) || ShownSeconds() + 1e-9 >= Countdown(_shown->Kind());
}

std::vector<std::shared_ptr<BannerView>> AdsService::VisibleBanners() const {
  std::vector<std::shared_ptr<BannerView>> out;
  for (const auto& weak : _banners)
    if (auto banner = weak.lock())
      if (!banner->IsDestroyed() && banner->IsVisible() && banner->GetState() == AdObject::State::Loaded)
        out.push_back(banner);
  return out;
}

int AdsService::LoadRequests(AdKind kind) const {
  auto it = _loadRequests.find(kind);
  return it == _loadRequests.end() ? 0 : it->second;
}

int AdsService::ShowRequests(AdKind kind) const {
  auto it = _showRequests.find(kind);
  return it == _showRequests.end() ? 0 : it->second;
}

// ---- Frame ----

void AdsService::OnLateFrame() {
  if (_heldEnd && _shown && ShownSeconds() + 1e-9 >= _heldEnd->second) EndShown(_heldEnd->first);
  std::erase_if(_banners, [](const std::weak_ptr<BannerView>& b) {
    auto banner = b.lock();
    return !banner || banner->IsDestroyed();
  });
  if (!_script) {
    const double now = _world.Time();
    // Due loads are copied out and removed before any is resolved: where handlers run inside
    // Raise, one may call Load and so change _pending.
    std::vector<PendingLoad> due;
    for (const auto& p : _pending)
      if (p.due <= now + 1e-9) due.push_back(p);
    if (!due.empty()) {
      std::erase_if(_pending, [now](const PendingLoad& p) { return p.due <= now + 1e-9; });
      std::sort(due.begin(), due.end(), [](const PendingLoad& a, const PendingLoad& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
      });
      for (const auto& p : due) {
        // At a rate of 0.9 a draw of 0.35 fills and one of 0.95 does not. A rate of 1 or more
        // fills without drawing, so the generator does not advance.
        bool filled = _settings.fillRate >= 1.0f || _random.Value() < _settings.fillRate;
        Resolve(p.ad, filled, "No fill.");
      }
    }
    // Staying to the end of the countdown is what earns the reward.
    if (_shown && IsRewarding(_shown->Kind()) && !_rewardGiven &&
        ShownSeconds() + 1e-9 >= _settings.rewardedCountdown) {
      // Stays set until the next Present, so the reward is granted once although the time
      // condition holds in later frames too.
      _rewardGiven = true;
      GrantReward(_shown, _settings.reward);
    }
  }
}

// ---- Pointer ----

bool AdsService::HandleInput(const InputEvent& event) {
  using K = InputEvent::Kind;
  // Moves and releases follow the press. If it was taken here they are swallowed up to and
  // including the release, so the systems behind do not get the tail of a press they never saw.
  if (event.kind == K::PointerMove || event.kind == K::PointerUp) {
    if (!_swallowing) return false;
    if (event.kind == K::PointerUp) _swallowing = false;
    return true;
  }
  if (event.kind != K::PointerDown) return false;
  const int w = _world.ScreenWidth(), h = _world.ScreenHeight();
  auto take = [&] {
    _world.GetInput().SetPressTakenByUi(true);
    _swallowing = true;
    return true;
  };
  // A full-screen ad takes a press wherever it lands. The one that closes the ad is swallowed as
  // well and does not fall through to the game.
  if (_shown) {
    if (LayoutFullScreen(w, h).closeButton.Contains(event.x, event.y) && CanClose()) CloseShown();
    return take();
  }
  for (const auto& banner : VisibleBanners())
    if (banner->PlaceOn(w, h).Contains(event.x, event.y)) {
      ClickBanner(banner);
      return take();
    }
  return false;
}

// ---- Drawing ----

FullScreenLayout AdsService::LayoutFullScreen(int screenWidth, int screenHeight) const {
  // Worked out from the screen size alone, so that drawing and hit testing agree. A screen of 1000
  // by 2000 gives a panel of 860 by 1440 at 70, 280.
  const auto w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  FullScreenLayout l;
  l.backdrop = {0, 0, w, h};
  const float pw = w * 0.86f, ph = h * 0.72f;
  const float px = (w - pw) / 2, py = (h - ph) / 2;
  l.panel = {px, py, pw, ph};
  l.title = {px, py + ph * 0.08f, pw, ph * 0.1f};
  l.body = {px + pw * 0.08f, py + ph * 0.3f, pw * 0.84f, ph * 0.3f};
  l.countdown = {px, py + ph * 0.78f, pw, ph * 0.1f};
  // A tenth of the shorter side, but at least 44 pixels. On 1000 by 2000 the button is 100 pixels
  // wide at 818, 292, which is 12 in from the panel's top right corner.
  const float size = std::max(44.0f, std::min(w, h) * 0.1f);
  l.closeButton = {px + pw - size - 12, py + 12, size, size};
  return l;
}

void AdsService::DrawBanner(DrawList& list, const BannerView& banner) const {
  ScreenRect r = banner.PlaceOn(list.width, list.height);
  list.AddRect(r, Color::FromHex(0x1E2A4A));
  list.AddRect({r.x, r.y, r.w, 2}, Color::FromHex(0xF2B134));
  const bool tall = banner.Size().height > 100;
  if (tall) {
    AddText(list, {r.x, r.y + 8, r.w, 24}, "Advertisement", 14, Color::FromHex(0xB8C2DC));
    AddText(list, {r.x, r.y + r.h * 0.3f, r.w, r.h * 0.3f}, "Brixel", 40, Color::White(), true);
    AddText(list, {r.x, r.y + r.h * 0.62f, r.w, r.h * 0.2f}, "A new puzzle every day", 18,
            Color::FromHex(0xF2B134));
  } else {
    AddText(list, r, "Ad  |  Brixel: a new puzzle every day", 14, Color::White());
  }
}

void AdsService::DrawFullScreen(DrawList& list) const {
  const FullScreenLayout l = LayoutFullScreen(list.width, list.height);
  const AdKind kind = _shown->Kind();
  const Color ink = Color::FromHex(0x1E2A4A);
  list.AddRect(l.backdrop, {0.02f, 0.02f, 0.06f, 0.9f});
  list.AddRect(l.panel, Color::FromHex(0xF4F1E8));
  AddText(list, l.title, "Advertisement", std::max(18.0f, l.panel.h * 0.045f), ink, true);
  std::string body = kind == AdKind::AppOpen ? "Welcome back to Brixel!"
                     : IsRewarding(kind)     ? "Watch to the end to earn your reward"
                                             : "Brixel: a new puzzle every day";
  AddText(list, l.body, body, std::max(16.0f, l.panel.h * 0.035f), ink);
  const double remaining = std::max(0.0, Countdown(kind) - ShownSeconds());
  // Rounded up, so 4.2 seconds left reads 5 and zero appears only at the end. The margin keeps
  // 3.0000000001 from reading 4.
  const int seconds = static_cast<int>(std::ceil(remaining - 1e-9));
  std::string countdown;
  if (IsRewarding(kind))
    countdown = seconds > 0 ? "Reward in " + std::to_string(seconds) : "Reward earned";
  else if (seconds > 0)
    countdown = "Close in " + std::to_string(seconds);
  if (!countdown.empty()) AddText(list, l.countdown, countdown, std::max(16.0f, l.panel.h * 0.035f), ink);
  if (CanClose()) {
    list.AddRect(l.closeButton, ink);
    AddText(list, l.closeButton, "X", l.closeButton.h * 0.5f, Color::White(), true);
  }
}

void AdsService::OnDraw(DrawList& list) {
  for (const auto& banner : VisibleBanners()) DrawBanner(list, *banner);
  if (_shown) DrawFullScreen(list);
}

AdsService& AdsService::Install(World& world, HouseAdsSettings settings, bool scripted) {
  auto service = std::make_unique<AdsService>(world, std::move(settings), scripted);
  // Stays valid after the move below, which hands over the pointer and leaves the object where it
  // is.
  AdsService& ref = *service;
  world.AddSystem(std::make_unique<AdsInputFront>(ref));
  world.AddSystem(std::move(service));
  return ref;
}

AdsService& InstallHouseAds(World& world, HouseAdsSettings settings) {
  // The settings passed in are ignored when a service exists, and a scripted one is returned as it
  // is.
  if (auto* existing = AdsService::Find(world)) return *existing;
  return AdsService::Install(world, std::move(settings), false);
}

}  // namespace Brixel::Engine::Sdk::Ads
