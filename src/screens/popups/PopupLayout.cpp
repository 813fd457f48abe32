// Scene data shared by the popup templates: frame, ribbon, buttons and their animations.
#include "screens/popups/PopupLayout.h"

#include "platform/render/AnimationClips.h"
#include "platform/render/Animator.h"
#include "screens/Popup.h"
#include "screens/map/EconomyBars.h"

namespace Brixel::Game::UI {
using namespace Brixel::Engine;

namespace {

// Assembles the objects that popup templates are made of, with fixed sizes and animation times in
// one place. MakePopupRoot comes first: the title and the close button read the panel's width from
// the root's RectTransform to place themselves. The other helpers need just a parent and a
// rectangle, and return the text or button so that the caller can fill it or bind its listeners.
constexpr float kOpenTime = 0.35f;
constexpr float kCloseTime = 0.3f;
constexpr float kPressTime = 0.2f;
constexpr float kCloseButtonSize = 84;
constexpr float kTitleRibbonWidth = 420;

// Gives the open and close clips their way to fade an object. The group is looked up at each call,
// and an object without a CanvasGroup is left as it is.
AnimationClips::OpacitySetter GroupOpacity() {
  return [](GameObject& object, float alpha) {
    if (auto* group = object.GetComponent<CanvasGroup>()) group->alpha = alpha;
  };
}

}  // namespace

GameObject* MakePopupRoot(World& world, std::string name, float width, float height) {
  GameObject* root = world.CreateObject(std::move(name));
  auto* rect = root->AddComponent<RectTransform>();
  // With anchor and pivot both in the middle, a position of 0, 0 centres the panel whatever the
  // canvas size.
  rect->SetAnchor({0.5f, 0.5f});
  rect->pivot = {0.5f, 0.5f};
  rect->anchoredPosition = {0, 0};
  rect->sizeDelta = {width, height};
  root->AddComponent<CanvasGroup>();
  auto* animator = root->AddComponent<Animator>();
  // The states carry the names that the Popup class declares, so a renamed constant keeps both
  // sides in step.
  animator->AddState(Popups::Popup::kOpenState, AnimationClips::PopupOpen(kOpenTime, GroupOpacity()));
  animator->AddState(Popups::Popup::kCloseState, AnimationClips::PopupClose(kCloseTime, GroupOpacity()));
  MakeImage(world, "Frame", root, {0, 0, width, height}, "Sprites/UI/Panel");
  return root;
}

Text* MakePopupTitle(World& world, GameObject* root, std::string title, std::string nameOfText) {
  // The root must already have its RectTransform, since the result is used unchecked. On a panel
  // 480 wide the ribbon starts at (480 - 420) / 2 = 30. It begins 44 above the panel and is 100
  // high, so 56 of it cover the panel's top, and content has to start below that.
  const float width = root->GetComponent<RectTransform>()->sizeDelta.x;
  GameObject* ribbon = MakeImage(world, "TitleRibbon", root,
                                 {(width - kTitleRibbonWidth) / 2, -kTitleRibbonOverhang, kTitleRibbonWidth,
                                  kTitleRibbonHeight},
                                 "Sprites/UI/PanelHeader")
                           ->gameObject;
  // The band of the ribbon picture sits in its upper three quarters.
  Text* text = MakeText(world, std::move(nameOfText), ribbon, {50, 8, kTitleRibbonWidth - 100, 64},
                        std::move(title), 31);
  text->bold = true;
  return text;
}

Orvane::GUI::AnimatedButton* MakePopupButton(World& world, std::string name, GameObject* parent,
                                             ScreenRect rect, std::string sprite, std::string label,
                                             float fontSize) {
  Image* image = MakeImage(world, std::move(name), parent, rect, std::move(sprite));
  // The picture is what catches the press; the label on top turns its own raycastTarget off so
  // that it does not take presses meant for the button.
  image->raycastTarget = true;
  GameObject* object = image->gameObject;
  auto* animator = object->AddComponent<Animator>();
  animator->AddState("Pressed", AnimationClips::Press(kPressTime));
  // The first name is the trigger and the second the state; here both are "Pressed".
  animator->AddTrigger("Pressed", "Pressed");
  auto* button = object->AddComponent<Orvane::GUI::AnimatedButton>();
  // An empty label makes no text object at all, as for the close button.
  if (!label.empty()) {
    // The glossy button pictures have their face in the upper part; the label sits a little high.
    auto* text = MakeStretched(world, "Label", object, 8, 4, 8, 12)->AddComponent<Text>();
    text->text = std::move(label);
    text->fontSize = fontSize;
    text->color = Color::White();
    text->bold = true;
    text->raycastTarget = false;
  }
  return button;
}

// Sets the button slightly over the corner. On a panel 480 wide its left edge is at 480 - 84 + 14
// = 410, so it ends at 494, 14 past the side, and its top is at -42 + 6 = -36. Its side of 84
// stays above kMinTapSize, which is 72.
Orvane::GUI::AnimatedButton* MakeCloseButton(World& world, GameObject* root) {
  const float width = root->GetComponent<RectTransform>()->sizeDelta.x;
  return MakePopupButton(
      world, Popups::Popup::kCloseButtonName, root,
      {width - kCloseButtonSize + 14, -kCloseButtonSize / 2 + 6, kCloseButtonSize, kCloseButtonSize},
      "Sprites/UI/ButtonClose");
}

Text* MakeBodyText(World& world, std::string name, GameObject* parent, ScreenRect rect, std::string text,
                   float fontSize) {
  Text* body = MakeText(world, std::move(name), parent, rect, std::move(text), fontSize, kPopupBodyTextColor);
  return body;
}

Text* MakeCoinAmount(World& world, GameObject* parent, ScreenRect rect, std::string amount, float fontSize,
                     Color color) {
  // The coin is a square as high as the rectangle, and the number gets the rest after a gap of 6.
  // A rectangle of 196 x 44 leaves 196 - 44 - 6 = 146 for the number, so a rectangle must be
  // clearly wider than high.
  const float icon = rect.h;
  GameObject* group = MakeElement(world, "CoinAmount", parent, rect);
  MakeImage(world, "Coin", group, {0, 0, icon, icon}, "Sprites/UI/IconCoin")->raycastTarget = false;
  Text* text = MakeText(world, "AmountText", group, {icon + 6, 0, rect.w - icon - 6, rect.h},
                        std::move(amount), fontSize, color, HAlign::Left);
  text->bold = true;
  return text;
}

Text* MakeCoinBalance(World& world, GameObject* parent, ScreenRect rect) {
  GameObject* group = MakeElement(world, "CoinBalance", parent, rect);
  // The label is aligned right in the left half and the amount left in the right half, so they
  // meet in the middle with a gap of 8. At a width of 400 the label ends at 196 and the coin
  // starts at 204. Font sizes follow the height: 44 gives 26.4 for the label and 30.8 for the
  // number.
  const float half = rect.w / 2;
  MakeText(world, "Label", group, {0, 0, half - 4, rect.h}, "You have", rect.h * 0.6f, kPopupBodyTextColor,
           HAlign::Right);
  Text* amount =
      MakeCoinAmount(world, group, {half + 4, 0, half - 4, rect.h}, "0", rect.h * 0.7f, kPopupHighlightColor);
  // The "0" is a placeholder; the bar component is handed the text so that it can write the
  // balance there.
  group->AddComponent<Scenes::BuyCoinsBar>()->numCoinsText = amount;
  return amount;
}

}  // namespace Brixel::Game::UI
