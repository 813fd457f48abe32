// The UI system: routes the pointer to the topmost UI target, keeps the layout current and draws the
// canvases.
#pragma once

#include <vector>

#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace Brixel::Engine {

class Canvas;
class RectMask2D;
class Selectable;

// A graphic that shows in a frame, with where and how it is drawn.
struct UiDrawItem {
  const Graphic* graphic = nullptr;
  GraphicDrawContext context;
  bool clipped = false;
  ScreenRect clip;  // top-left pixels, when clipped
};

class UiSystem : public System {
 public:
  // After the world's sprites (drawn at order 0), so the UI is on top.
  static constexpr int kOrder = 100;
  // Pixels the pointer must move before a press becomes a drag.
  static constexpr float kDefaultDragThreshold = 10;

  explicit UiSystem(World& world) : _world(world) {}

  int Order() const override { return kOrder; }
  // A press on a UI target is taken (Input::PressTakenByUi) and answered true, as are the moves and the
  // release of that press.
  bool OnInput(const InputEvent& event) override;
  void OnLateFrame() override;
  void OnDraw(DrawList& list) override;

  // The topmost object whose graphic is a raycast target at a top-left screen point, or null: canvases by
  // sorting order, later siblings above earlier ones and children above parents; a CanvasGroup with
  // blocksRaycasts false hides its subtree from the pointer, and a RectMask2D hides what is below it at
  // points outside its rectangle.
  GameObject* RaycastTop(Vec2 screenPoint) const;
  // Lays out every canvas now.
  void ForceUpdateCanvases();

  // The object that received the current press, and the one being dragged (null when none).
  GameObject* PressedObject() const { return _pressObject.Get(); }
  GameObject* DraggedObject() const { return _dragging ? _dragObject.Get() : nullptr; }

  float dragThreshold = kDefaultDragThreshold;

  // Root canvases to draw, in drawing order.
  std::vector<Canvas*> SortedCanvases() const;
  void SortedCanvases(std::vector<Canvas*>& out) const;

  void RegisterCanvas(Canvas* canvas);
  void UnregisterCanvas(Canvas* canvas);
  void RegisterSelectable(Selectable* selectable);
  void UnregisterSelectable(Selectable* selectable);
  void RegisterMask(RectMask2D* mask);
  void UnregisterMask(RectMask2D* mask);

 private:
  void RefreshSelectables();
  // Refreshes the selectables and lays out every canvas; `items`, when given, receives what to draw.
  void LayOut(std::vector<UiDrawItem>* items, bool layOutHidden);
  bool PointerDown(Vec2 p);
  bool Scroll(Vec2 p, float notches);
  void PointerMove(Vec2 p);
  void Release(Vec2 p, bool allowClick);

  World& _world;
  std::vector<Canvas*> _canvases;  // in the order they were enabled
  std::vector<Selectable*> _selectables;
  std::vector<RectMask2D*> _masks;  // the enabled ones
  bool _pressing = false;
  bool _dragging = false;
  std::vector<Canvas*> _sorted;        // storage for the sorted canvases of a frame's layout and drawing
  std::vector<UiDrawItem> _drawItems;  // noted by the late frame's layout for the draw of the same step
  int64_t _drawItemsFrame = -1;        // the frame they were noted in, or -1
  PointerEventData _event;
  ObjectRef _pressObject;
  ObjectRef _dragObject;
};

// Adds the UI system to the world unless it has one; returns it.
UiSystem& InstallUiSystem(World& world);

}  // namespace Brixel::Engine
