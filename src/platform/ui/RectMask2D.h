// A rectangular mask: what lies under an element is drawn and hit only inside the element's rectangle.
#pragma once

#include "platform/ui/RectTransform.h"

namespace Brixel::Engine {

// Put on a scroll view's viewport so the content scrolled out of it neither shows nor takes presses.
// Every Graphic below this element (its descendants; its own graphic is not clipped) is drawn clipped to
// the element's on-screen rectangle, intersected with the rectangles of the masks further up, and the
// pointer reaches nothing below it at points outside that rectangle. The rectangle is the layout
// rectangle: rotations (which are not part of the layout) do not turn it.
class RectMask2D : public UiBehaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Brixel::Engine
