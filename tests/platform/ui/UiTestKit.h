// A world with a UI system and a 540 x 960 canvas, element builders and pointer helpers for the UI tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Ui.h"

namespace Brixel::Engine::Testing {

inline InputEvent PointerEvent(InputEvent::Kind kind, float x, float y) {
  return InputEvent::Pointer(kind, x, y);
}

// Fixture for tests that build a small UI by hand. The canvas has no scaler, so one unit is one
// pixel until a test adds one. Pointer helpers pass events straight to the UI system without
// stepping the world. A derived fixture that overrides SetUp must call this one first, since the
// pointers below are null until then.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetScreenSize(540, 960);
    ui = &InstallUiSystem(world);
    canvas = NewCanvas("Canvas");
    root = canvas->gameObject;
  }

  Canvas* NewCanvas(std::string name, int sortingOrder = 0) {
    GameObject* o = world.CreateObject(std::move(name));
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }

  // An element at a top-left position and size in its parent's units (measured from the parent's top-left).
  GameObject* Element(std::string name, GameObject* parent, ScreenRect r) {
    GameObject* o = world.CreateObject(std::move(name), parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchor({0, 1});
    rt->pivot = {0, 1};
    // Anchor and pivot both sit at the top-left and y points up, so a distance down becomes
    // negative: {100, 200, 300, 400} gives the position (100, -200). With both anchors on one
    // point, sizeDelta is the size itself.
    rt->anchoredPosition = {r.x, -r.y};
    rt->sizeDelta = {r.w, r.h};
    return o;
  }

  Image* Panel(std::string name, GameObject* parent, ScreenRect r, Color color = Color::White()) {
    auto* image = Element(std::move(name), parent, r)->AddComponent<Image>();
    image->color = color;
    return image;
  }

  Button* NewButton(std::string name, GameObject* parent, ScreenRect r, int* clicks) {
    Image* image = Panel(std::move(name), parent, r);
    auto* button = image->gameObject->AddComponent<Button>();
    // The listener keeps the pointer, so the counter must live as long as the button can be
    // clicked. Null means that no clicks are counted.
    if (clicks) button->onClick.AddListener([clicks] { ++*clicks; });
    return button;
  }

  static RectTransform* Rt(GameObject* o) { return o->GetComponent<RectTransform>(); }
  static RectTransform* Rt(Component* c) { return c->gameObject->GetComponent<RectTransform>(); }

  bool Down(float x, float y) { return ui->OnInput(PointerEvent(InputEvent::Kind::PointerDown, x, y)); }
  bool Move(float x, float y) { return ui->OnInput(PointerEvent(InputEvent::Kind::PointerMove, x, y)); }
  bool Up(float x, float y) { return ui->OnInput(PointerEvent(InputEvent::Kind::PointerUp, x, y)); }
  void Tap(float x, float y) {
    Down(x, y);
    Up(x, y);
  }
  // A drag in small steps, as a finger would send it.
  void DragPath(float x0, float y0, float x1, float y1, int steps, bool release = true) {
    Down(x0, y0);
    for (int i = 1; i <= steps; ++i) {
      // Runs from 1/steps up to 1, so the last move lands on the end point: y 100 to 300 in 4
      // steps moves to 150, 200, 250 and 300.
      float t = static_cast<float>(i) / static_cast<float>(steps);
      Move(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
    }
    // Without release the pointer stays down at the end point, and the test has to send its own
    // Up.
    if (release) Up(x1, y1);
  }

  World world;
  UiSystem* ui = nullptr;
  Canvas* canvas = nullptr;
  GameObject* root = nullptr;
};

inline void ExpectRectNear(const ScreenRect& actual, const ScreenRect& expected,
                           const std::string& label = "") {
  constexpr float kTol = 1e-3f;
  EXPECT_NEAR(actual.x, expected.x, kTol) << label;
  EXPECT_NEAR(actual.y, expected.y, kTol) << label;
  EXPECT_NEAR(actual.w, expected.w, kTol) << label;
  EXPECT_NEAR(actual.h, expected.h, kTol) << label;
}

}  // namespace Brixel::Engine::Testing
