// The horizontal layout group: places the active children left to right inside the padding.
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

namespace Brixel::Engine {

namespace {
struct ChildSize {
  float min = 0, preferred = 0, flexible = 0;
};

// Without size control a child is as big as its sizeDelta; with it, and no other size information, it
// wants nothing and takes what force-expand gives it.
ChildSize SizeOf(const RectTransform& child, int axis, bool controlSize, bool forceExpand) {
  ChildSize s;
  if (!controlSize) s.min = s.preferred = axis == 0 ? child.sizeDelta.x : child.sizeDelta.y;
  if (forceExpand) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

// Positions a child along one axis from the group's left (axis 0) or top (axis 1) edge.
void SetAlongAxis(RectTransform& child, int axis, float pos, float size) {
  child.anchorMin = child.anchorMax = {0, 1};
  if (axis == 0) {
    child.sizeDelta.x = size;
    child.anchoredPosition.x = pos + size * child.pivot.x;
  } else {
    child.sizeDelta.y = size;
    child.anchoredPosition.y = -pos - size * (1 - child.pivot.y);
  }
}
}  // namespace

void HorizontalLayoutGroup::Arrange(const LocalRect& rect) {
  std::vector<RectTransform*>& children = _children;
  children.clear();
  for (GameObject* o : gameObject->Children())
    if (o->ActiveSelf() && !o->IsDestroyed())
      if (auto* rt = RectTransform::Of(o)) children.push_back(rt);
  if (children.empty()) return;

  int a = static_cast<int>(childAlignment);
  float alignX = static_cast<float>(a % 3) * 0.5f;
  float alignY = static_cast<float>(a / 3) * 0.5f;

  // Along the row.
  float totalMin = padding.Horizontal(), totalPreferred = padding.Horizontal(), totalFlexible = 0;
  for (auto* c : children) {
    ChildSize s = SizeOf(*c, 0, childControlWidth, childForceExpandWidth);
    totalMin += s.min + spacing;
    totalPreferred += s.preferred + spacing;
    totalFlexible += s.flexible;
  }
  totalMin -= spacing;
  totalPreferred -= spacing;
  totalPreferred = std::max(totalMin, totalPreferred);

  float width = rect.width;
  float pos = padding.left;
  float flexibleShare = 0;
  float surplus = width - totalPreferred;
  if (surplus > 0) {
    if (totalFlexible == 0)
      pos = padding.left + (width - totalPreferred) * alignX;
    else
      flexibleShare = surplus / totalFlexible;
  }
  float minMaxLerp =
      totalMin != totalPreferred ? Clamp01((width - totalMin) / (totalPreferred - totalMin)) : 0;
  for (auto* c : children) {
    ChildSize s = SizeOf(*c, 0, childControlWidth, childForceExpandWidth);
    float size = Lerp(s.min, s.preferred, minMaxLerp) + s.flexible * flexibleShare;
    if (childControlWidth)
      SetAlongAxis(*c, 0, pos, size);
    else
      SetAlongAxis(*c, 0, pos + (size - c->sizeDelta.x) * alignX, c->sizeDelta.x);
    pos += size + spacing;
  }

  // Across the row.
  float height = rect.height;
  float inner = height - padding.Vertical();
  for (auto* c : children) {
    ChildSize s = SizeOf(*c, 1, childControlHeight, childForceExpandHeight);
    float required = std::clamp(inner, s.min, std::max(s.min, s.flexible > 0 ? height : s.preferred));
    float start = padding.top + (height - (required + padding.Vertical())) * alignY;
    if (childControlHeight)
      SetAlongAxis(*c, 1, start, required);
    else
      SetAlongAxis(*c, 1, start + (required - c->sizeDelta.y) * alignY, c->sizeDelta.y);
  }
}

}  // namespace Brixel::Engine
