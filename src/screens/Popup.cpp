// Popup framework: banner and screen view on the first frame, and the animated close.
#include "screens/Popup.h"

#include <algorithm>
#include <cmath>

#include "ads/AdManager.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/Events.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "screens/BaseScene.h"

namespace Brixel::Game::Popups {
using namespace Brixel::Engine;
using Scenes::BannerAdAttribute;
using Scenes::CategoryAttribute;

void Popup::Awake() {
  _animator = GetComponent<Animator>();
  // Hidden until its first frame has set it up from the saved state: the template's own state never shows.
  if (auto* group = GetComponent<CanvasGroup>()) {
    _shownAlpha = group->alpha;
    group->alpha = 0;
  }
}

std::optional<std::string> Popup::GetCategory() const {
  if (const auto* mark = Orvane::Analytics::Utils::GetAttribute<CategoryAttribute>(this)) return mark->Name;
  return std::nullopt;
}

std::string Popup::ScreenName() const {
  return GetCategory().value_or(Marks().ClassName());
}

void Popup::Start() {
  auto* ads = Orvane::Ads::AdManager::Instance();
  if (const auto* banner = Orvane::Analytics::Utils::GetAttribute<BannerAdAttribute>(this)) {
    if (ads) ads->ShowBannerAd(ScreenName(), banner->size);
  } else if (ads) {
    ads->HideBannerAd();
  }
  // The opening fades the popup in; without one it shows at once, set up by the start steps of its type,
  // which run in this same frame before anything is drawn.
  if (_animator && _animator->HasState(kOpenState))
    _animator->Play(kOpenState);
  else if (auto* group = GetComponent<CanvasGroup>())
    group->alpha = _shownAlpha;
  std::string name = ScreenName();
  onOpen.AddListener([name] { Orvane::Analytics::AnalyticsManager::TrackScreen(name); });
  onOpen.Invoke();
}

void Popup::Close() {
  // A second close (a double tap on its close button) must not close the popup below it too.
  if (_closing) return;
  _closing = true;
  if (const auto* banner = Orvane::Analytics::Utils::GetAttribute<BannerAdAttribute>(this))
    if (auto* ads = Orvane::Ads::AdManager::Instance()) ads->HideBannerAd(banner->size);
  onClose.Invoke();
  if (auto* scene = parentScene.Get()) scene->ClosePopup(gameObject);
  // While its close plays, the popup takes no press: what lies below gets them.
  auto* group = GetComponent<Brixel::Engine::CanvasGroup>();
  if (!group) group = gameObject->AddComponent<Brixel::Engine::CanvasGroup>();
  group->blocksRaycasts = false;
  if (_animator) {
    _animator->Play(kCloseState);
    StartCoroutine(DestroyPopup());
  } else {
    gameObject->GetWorld().Destroy(gameObject);
  }
}

namespace {
GameObject* FindActive(GameObject* object, const std::string& name) {
  if (!object->ActiveInHierarchy()) return nullptr;
  if (object->name == name) return object;
  for (GameObject* child : object->Children())
    if (GameObject* found = FindActive(child, name)) return found;
  return nullptr;
}
}  // namespace

void Popup::FitInto(const ScreenRect& frame, float unit) {
  auto* root = RectTransform::Of(gameObject);
  if (!root || !(unit > 0)) return;
  const float scale = gameObject->transform.localScale.y;
  if (!(std::abs(scale) > 1e-6f)) return;
  // How far the popup and its children reach from its pivot, at the scale of no fit and no animation.
  const UiLayout layout = root->Resolve();
  const float screenHeight = static_cast<float>(gameObject->GetWorld().ScreenHeight());
  const Vec2 pivot = layout.space.origin;
  const float pivotY = screenHeight - pivot.y;  // top-left pixels
  ScreenRect reach = layout.ToScreenRect(screenHeight);
  for (GameObject* child : gameObject->Children())
    if (child->ActiveInHierarchy())
      if (auto* rect = RectTransform::Of(child)) {
        const ScreenRect r = rect->GetScreenRect();
        const float x0 = std::min(reach.x, r.x), y0 = std::min(reach.y, r.y);
        const float x1 = std::max(reach.x + reach.w, r.x + r.w), y1 = std::max(reach.y + reach.h, r.y + r.h);
        reach = {x0, y0, x1 - x0, y1 - y0};
      }
  const float unscale = 1 / std::abs(scale);
  const float halfWidth = std::max(pivot.x - reach.x, reach.x + reach.w - pivot.x) * unscale;
  const float halfHeight = std::max(pivotY - reach.y, reach.y + reach.h - pivotY) * unscale;
  const float margin = kScreenMargin * unit;
  float fit = 1;
  if (halfWidth > 0) fit = std::min(fit, (frame.w / 2 - margin) / halfWidth);
  if (halfHeight > 0) fit = std::min(fit, (frame.h / 2 - margin) / halfHeight);
  fit = std::max(fit, 0.1f);
  if (std::abs(fit - _fitScale) < 1e-3f) return;
  _fitScale = fit;
  gameObject->transform.localScale.x = fit;
  gameObject->transform.localScale.y = fit;
}

void Popup::OnBack() {
  if (_closing) return;
  // Through the button's own click, so that its debounce and press animation apply as to a tap.
  if (GameObject* close = FindActive(gameObject, kCloseButtonName)) ExecuteClick(close);
}

void Popup::ReportClick(std::string_view button) const {
  Orvane::Analytics::AnalyticsManager::TrackEvent(
      Orvane::Analytics::Events::ClickEvent(ScreenName(), button));
}

Routine Popup::DestroyPopup() {
  co_await WaitForSeconds(kCloseDelay);
  gameObject->GetWorld().Destroy(gameObject);
}

}  // namespace Brixel::Game::Popups
