// The root of a UI tree (Canvas), its scaling to the screen (CanvasScaler) and opacity groups (CanvasGroup).
#pragma once

#include <vector>

#include "platform/ui/RectTransform.h"

namespace Brixel::Engine {

// Scales a canvas to the screen. With ScaleWithScreenSize the factor blends the width and height ratios
// of the screen to the reference resolution logarithmically: match 0 follows the width, 1 the height.
class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{540, 960};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  // ConstantPixelSize
  // Screens of exactly one of these sizes match width or height by the entry's own factor, whatever the mode.
  struct SizeOverride {
    int width = 0, height = 0;
    float matchWidthOrHeight = 0;
  };
  std::vector<SizeOverride> sizeOverrides;

  float ComputeScaleFactor(float screenWidth, float screenHeight) const;
};

class Canvas : public UiBehaviour {
 public:
  enum class RenderMode { ScreenSpaceOverlay };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Canvases draw in ascending order (equal orders in the order they were enabled); the last is on top.
  int sortingOrder = 0;
  // Canvas units to screen pixels when the object has no enabled CanvasScaler.
  float scaleFactor = 1;
  // Bands of the screen that the canvas's children do not lay out in (the scale still follows the whole
  // screen): what is anchored to an edge stands clear of them.
  EdgeInsets reservedEdges;

  void OnEnable() override;
  void OnDisable() override;

  float ScaleFactor() const;
  // The canvas rectangle in canvas units: the screen size divided by the scale factor.
  Vec2 Size() const;
  // A canvas under another canvas is part of that canvas's tree.
  bool IsRootCanvas() const;
  // The layout of this canvas as a root: the screen less the reserved edges (also puts its transform and
  // RectTransform in step).
  UiLayout RootLayout() const;

  // Lays out every canvas of the current world now.
  static void ForceUpdateCanvases();
};

// Multiplies the alpha of everything drawn at and below its object; can make the subtree ignore the pointer
// (blocksRaycasts false) or switch its controls off (interactable false).
class CanvasGroup : public UiBehaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace Brixel::Engine
