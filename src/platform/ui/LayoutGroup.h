// Layout groups that place their active children: the LayoutGroup base and HorizontalLayoutGroup.
#pragma once

#include <vector>

#include "platform/ui/RectTransform.h"

namespace Brixel::Engine {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class LayoutGroup : public UiBehaviour {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Sets the anchors, positions and (when controlled) sizes of the active children for the given own
  // rectangle; the layout calls it before it lays out the children.
  virtual void Arrange(const LocalRect& rect) = 0;
};

// Children left to right in child order, like the well-known engine's group: without size control a
// child keeps its size and sits in its cell by the alignment; force-expand shares the spare width.
class HorizontalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  void Arrange(const LocalRect& rect) override;

 private:
  std::vector<RectTransform*> _children;  // of the current Arrange; kept so each layout reuses its storage
};

}  // namespace Brixel::Engine
