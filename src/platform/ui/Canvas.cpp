// Canvases, their scale to the screen and their registration with the UI system.
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"
#include "platform/ui/UiSystem.h"

namespace Brixel::Engine {

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
    return 1;
  float wr = screenWidth / referenceResolution.x;
  float hr = screenHeight / referenceResolution.y;
  float match = Clamp01(matchWidthOrHeight);
  ScreenMatchMode mode = screenMatchMode;
  for (const SizeOverride& entry : sizeOverrides)
    if (static_cast<float>(entry.width) == screenWidth && static_cast<float>(entry.height) == screenHeight) {
      mode = ScreenMatchMode::MatchWidthOrHeight;
      match = Clamp01(entry.matchWidthOrHeight);
      break;
    }
  switch (mode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // In log space so that a screen twice as wide and half as high scales by 1 at match 0.5.
      return std::exp2(Lerp(std::log2(wr), std::log2(hr), match));
    }
    case ScreenMatchMode::Expand:
      return std::min(wr, hr);
    case ScreenMatchMode::Shrink:
      return std::max(wr, hr);
  }
  return 1;
}

void Canvas::OnEnable() {
  UiBehaviour::OnEnable();
  InstallUiSystem(gameObject->GetWorld()).RegisterCanvas(this);
  // Put the transform in step at once, so that objects moved in keeping their world position land right.
  if (IsRootCanvas()) RootLayout();
}

void Canvas::OnDisable() {
  if (auto* ui = gameObject->GetWorld().GetSystem<UiSystem>()) ui->UnregisterCanvas(this);
  UiBehaviour::OnDisable();
}

float Canvas::ScaleFactor() const {
  float s = scaleFactor;
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->Enabled()) {
    const World& w = gameObject->GetWorld();
    s = scaler->ComputeScaleFactor(static_cast<float>(w.ScreenWidth()), static_cast<float>(w.ScreenHeight()));
  }
  return s > 0 && std::isfinite(s) ? s : 1;
}

Vec2 Canvas::Size() const {
  const World& w = gameObject->GetWorld();
  float s = ScaleFactor();
  return {static_cast<float>(w.ScreenWidth()) / s, static_cast<float>(w.ScreenHeight()) / s};
}

bool Canvas::IsRootCanvas() const {
  for (GameObject* o = gameObject->Parent(); o; o = o->Parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

UiLayout Canvas::RootLayout() const {
  const World& w = gameObject->GetWorld();
  float s = ScaleFactor();
  Vec2 screen{static_cast<float>(w.ScreenWidth()), static_cast<float>(w.ScreenHeight())};
  Vec2 size = screen * (1 / s);
  UiLayout layout;
  layout.space.origin = screen * 0.5f;
  layout.space.scale = {s, s};
  const EdgeInsets& e = reservedEdges;
  layout.rect = {(-screen.x * 0.5f + e.left) / s, (-screen.y * 0.5f + e.bottom) / s,
                 std::max(0.0f, screen.x - e.left - e.right) / s,
                 std::max(0.0f, screen.y - e.top - e.bottom) / s};

  // The canvas's transform maps canvas units to screen pixels, so that the transforms below it give
  // screen positions; its RectTransform shows the canvas rectangle.
  Transform& t = gameObject->transform;
  t.localPosition.x = layout.space.origin.x;
  t.localPosition.y = layout.space.origin.y;
  t.localScale.x = s;
  t.localScale.y = s;
  if (auto* rt = RectTransform::Of(gameObject)) {
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = size;
    rt->anchoredPosition = size * 0.5f;
  }
  return layout;
}

void Canvas::ForceUpdateCanvases() {
  if (World* w = World::CurrentOrNull())
    if (auto* ui = w->GetSystem<UiSystem>()) ui->ForceUpdateCanvases();
}

}  // namespace Brixel::Engine
