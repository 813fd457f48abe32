// Builders for user-interface trees.
#include "screens/UiBuild.h"

#include "screens/Widgets.h"

namespace Brixel::Game::UI {
using namespace Brixel::Engine;

// Creates the objects of a screen with their layout and graphics components, and returns the part
// a caller goes on to set up. MakeCanvas gives the root, scaled from a 540 by 960 reference; the
// other builders hang nodes below a parent. They stack: MakeButton calls MakeImage, which calls
// MakeElement.
GameObject* MakeCanvas(World& world, std::string name, int sortingOrder, float match) {
  GameObject* object = world.CreateObject(std::move(name));
  auto* canvas = object->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  auto* scaler = object->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {540, 960};
  scaler->matchWidthOrHeight = match;
  object->AddComponent<Orvane::GUI::AdjustCanvasToResolution>();
  return object;
}

// Takes r from the parent's top-left corner with y pointing down, while the layout's y points up,
// hence the minus sign: {10, 20, 100, 50} gives position (10, -20) and size 100 by 50.
GameObject* MakeElement(World& world, std::string name, GameObject* parent, ScreenRect r) {
  GameObject* object = world.CreateObject(std::move(name), parent);
  auto* rt = object->AddComponent<RectTransform>();
  rt->SetAnchor({0, 1});
  rt->pivot = {0, 1};
  rt->anchoredPosition = {r.x, -r.y};
  rt->sizeDelta = {r.w, r.h};
  return object;
}

// The four numbers are distances from the parent's edges, not a size, so the element follows its
// parent when that is resized.
GameObject* MakeStretched(World& world, std::string name, GameObject* parent, float left, float top,
                          float right, float bottom) {
  GameObject* object = world.CreateObject(std::move(name), parent);
  auto* rt = object->AddComponent<RectTransform>();
  rt->SetInsets(left, top, right, bottom);
  return object;
}

Image* MakeImage(World& world, std::string name, GameObject* parent, ScreenRect rect, std::string sprite,
                 Color color) {
  auto* image = MakeElement(world, std::move(name), parent, rect)->AddComponent<Image>();
  image->sprite = std::move(sprite);
  image->color = color;
  return image;
}

Text* MakeText(World& world, std::string name, GameObject* parent, ScreenRect rect, std::string text,
               float fontSize, Color color, HAlign align) {
  auto* label = MakeElement(world, std::move(name), parent, rect)->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->color = color;
  label->hAlign = align;
  return label;
}

Button* MakeButton(World& world, std::string name, GameObject* parent, ScreenRect rect, std::string sprite,
                   std::string label, std::function<void()> onClick, float fontSize) {
  Image* image = MakeImage(world, std::move(name), parent, rect, std::move(sprite));
  auto* button = image->gameObject->AddComponent<Button>();
  button->targetGraphic = image->Ref<Graphic>();
  // An empty function is not added, since calling one would throw at the first click.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  if (!label.empty()) {
    // The larger bottom inset lifts the text: on a 200 by 60 button the label gets 188 by 48,
    // centred 2 units above the middle.
    GameObject* text = MakeStretched(world, "Label", image->gameObject, 6, 4, 6, 8);
    auto* t = text->AddComponent<Text>();
    t->text = std::move(label);
    t->fontSize = fontSize;
    t->color = Color::White();
    t->bold = true;
  }
  return button;
}

}  // namespace Brixel::Game::UI
