// Layout of the booster bar, the booster-mode overlay and the development level buttons.
#include "game/GameSceneControls.h"

#include <string>
#include <utility>

#include "board/TileTypes.h"
#include "game/BuyBoosterButton.h"
#include "game/TileTemplates.h"
#include "screens/UiBuild.h"

namespace Brixel::Game::Scenes {

using Common::BoosterType;
using Engine::Color;
using Engine::GameObject;
using Engine::ScreenRect;
using Engine::World;

namespace {

// Builds the controls at the bottom of the game canvas and the dimming overlay for placing
// boosters. Everything is created in code as objects under the given canvas, and the callers'
// callbacks are wired to the buttons here. Elements tied to the bottom edge go through one helper
// that anchors them there, while children inside a button use rectangles measured from its
// top-left corner. The overlay must be built before the booster bar, since later siblings are
// drawn over earlier ones. Stock amounts and fades are left to the scene, so the controls start
// with nothing owned and the overlay invisible.
constexpr float kScreenWidth = 540;
// From the bottom edge to the bottom of the booster bar's row.
constexpr float kBoosterBarBottom = kBottomControlsHeight - kBoosterButtonSize;
// Five buttons take 5 * 88 + 4 * 18 = 512 of the bar's 540 units; a sixth would need 618 and
// overflow it.
constexpr float kBoosterSpacing = 18;
constexpr float kBoosterPictureInset = 12;
constexpr float kBadgeSize = 36;
// The badges overhang the button's top-right corner by this much.
constexpr float kBadgeOverhang = 8;
constexpr float kLevelButtonSize = 48;
constexpr float kLevelButtonMargin = 8;
constexpr float kOverlayAlpha = 0.6f;
// The width leaves the same 16 units free on the right as on the left.
constexpr ScreenRect kOverlayTextRect{16, 42, kScreenWidth - 32, 64};
constexpr float kOverlayTextSize = 25;
// A darker strip behind the text, so that it reads over the dimmed display.
constexpr Color kOverlayTextBacking{0.04f, 0.03f, 0.16f, 0.75f};
const Color kOverlayTextColor = Color::FromHex(0xFFE066);

// An element of the given size whose bottom sits `bottom` above the parent's bottom edge; anchorX 0, 0.5 or 1
// holds it to the left edge, the middle or the right edge, `x` away from it (towards the middle).
GameObject* MakeBottomElement(World& world, std::string name, GameObject* parent, float anchorX, float x,
                              float bottom, float width, float height) {
  GameObject* object = world.CreateObject(std::move(name), parent);
  auto* rect = object->AddComponent<Engine::RectTransform>();
  // Anchor and pivot share anchorX, so the position below is measured from the matching edge of
  // the element itself, and its width never pushes it off the screen.
  rect->SetAnchor({anchorX, 0});
  rect->pivot = {anchorX, 0};
  // At the right edge a positive x has to move left: with anchorX 1, a margin of 8 becomes -8.
  rect->anchoredPosition = {anchorX < 1 ? x : -x, bottom};
  rect->sizeDelta = {width, height};
  return object;
}

// Starts transparent and lets presses through; the scene's fades drive both values.
void AddHiddenGroup(GameObject* object) {
  // The group's alpha applies to the object's children too, so whatever is put under it fades
  // along.
  auto* group = object->AddComponent<Engine::CanvasGroup>();
  group->alpha = 0;
  group->blocksRaycasts = false;
}

// Makes one button with its picture and two badges. The rectangle's zero position does not matter,
// because the bar's layout group places the button.
UI::BuyBoosterButton* MakeBoosterButton(World& world, GameObject* bar, int number, BoosterType kind,
                                        std::function<void()> onClick) {
  Engine::Button* button = UI::MakeButton(world, "Booster" + std::to_string(number) + "Button", bar,
                                          {0, 0, kBoosterButtonSize, kBoosterButtonSize},
                                          "Sprites/UI/BoosterButton", "", std::move(onClick));
  GameObject* object = button->gameObject;
  // 88 - 2 * 12 leaves a picture of 64 units, set 3 units above the centre.
  const float picture = kBoosterButtonSize - 2 * kBoosterPictureInset;
  UI::MakeImage(world, "Picture", object, {kBoosterPictureInset, kBoosterPictureInset - 3, picture, picture},
                Common::TileTemplates::SpriteOf(kind))
      ->raycastTarget = false;

  auto* booster = object->AddComponent<UI::BuyBoosterButton>();
  // The scene later looks the button up by this type, so each kind should appear once in the bar.
  booster->boosterType = kind;
  // The badge runs from x = 88 - 36 + 8 = 60 to 96, which is 8 past the button's right edge; y =
  // -8 lifts it as far above the top.
  const ScreenRect badge{kBoosterButtonSize - kBadgeSize + kBadgeOverhang, -kBadgeOverhang, kBadgeSize,
                         kBadgeSize};
  Engine::Image* amount = UI::MakeImage(world, "AmountGroup", object, badge, "Sprites/UI/BadgeAmount");
  amount->raycastTarget = false;
  booster->amountGroup = amount->gameObject;
  booster->amountText =
      UI::MakeText(world, "AmountText", amount->gameObject, {0, 0, kBadgeSize, kBadgeSize - 2}, "0", 19);
  booster->amountText->bold = true;
  booster->amountText->color = Color::White();
  // Shares the amount badge's rectangle, so the two cover each other when both are active.
  Engine::Image* more = UI::MakeImage(world, "MoreGroup", object, badge, "Sprites/UI/BadgeMore");
  more->raycastTarget = false;
  booster->moreGroup = more->gameObject;
  // Until the scene reads the stock: nothing owned.
  booster->UpdateAmount(0);
  return booster;
}

}  // namespace

// The text is a sibling of the panel, not its child, and therefore gets a group of its own:
// whoever fades the overlay has to set both groups. The backing strip is a child of the panel and
// follows the panel's group.
InGameBoosterOverlay BuildInGameBoosterOverlay(World& world, GameObject* canvas) {
  InGameBoosterOverlay overlay;
  GameObject* panel = UI::MakeStretched(world, "InGameBoosterPanel", canvas);
  overlay.panel = panel->AddComponent<Engine::Image>();
  overlay.panel->color = Color{0, 0, 0, kOverlayAlpha};
  AddHiddenGroup(panel);
  UI::MakeImage(world, "TextBacking", panel, kOverlayTextRect, "", kOverlayTextBacking)->raycastTarget =
      false;
  overlay.text = UI::MakeText(world, "InGameBoosterText", canvas, kOverlayTextRect,
                              std::string(kInGameBoosterText), kOverlayTextSize, kOverlayTextColor);
  overlay.text->bold = true;
  AddHiddenGroup(overlay.text->gameObject);
  return overlay;
}

// The returned buttons keep the order of the kinds; an empty list gives an empty bar.
std::vector<UI::BuyBoosterButton*> BuildBoosterBar(World& world, GameObject* canvas,
                                                   const std::vector<BoosterType>& kinds,
                                                   const std::function<void(BoosterType)>& onPressed) {
  GameObject* bar = MakeBottomElement(world, "BoosterBar", canvas, 0.5f, 0, kBoosterBarBottom, kScreenWidth,
                                      kBoosterButtonSize);
  auto* layout = bar->AddComponent<Engine::HorizontalLayoutGroup>();
  layout->childAlignment = Engine::TextAnchor::MiddleCenter;
  layout->spacing = kBoosterSpacing;
  // Without forced expansion the buttons keep their spacing of 18 and stay together in the middle
  // instead of spreading over the bar's full width.
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  std::vector<UI::BuyBoosterButton*> buttons;
  buttons.reserve(kinds.size());
  // Each click handler holds its own copy of onPressed and its kind, so it stays valid after the
  // caller's function object is gone. The name's number comes from the buttons made so far, hence
  // it starts at 1.
  for (const BoosterType kind : kinds)
    buttons.push_back(MakeBoosterButton(world, bar, static_cast<int>(buttons.size()) + 1, kind,
                                        [onPressed, kind] { onPressed(kind); }));
  return buttons;
}

void BuildLevelButtons(World& world, GameObject* canvas, std::function<void()> onBack,
                       std::function<void()> onNext) {
  // Centres the smaller buttons on the bar's row: 68 + (88 - 48) / 2 = 88 units above the bottom
  // edge.
  const float bottom = kBoosterBarBottom + (kBoosterButtonSize - kLevelButtonSize) / 2;
  const float iconInset = 12;
  const float icon = kLevelButtonSize - 2 * iconInset;
  auto makeButton = [&](const char* name, float anchorX, std::function<void()> onClick) {
    GameObject* object = MakeBottomElement(world, name, canvas, anchorX, kLevelButtonMargin, bottom,
                                           kLevelButtonSize, kLevelButtonSize);
    auto* image = object->AddComponent<Engine::Image>();
    image->sprite = "Sprites/UI/ButtonRound";
    auto* button = object->AddComponent<Engine::Button>();
    // The button's own image is its target graphic; the icon added later takes no raycasts, so
    // presses land on this image.
    button->targetGraphic = image->Ref<Engine::Graphic>();
    button->onClick.AddListener(std::move(onClick));
    return button;
  };
  Engine::Button* back = makeButton("BackLevelButton", 0, std::move(onBack));
  Engine::Image* backIcon = UI::MakeImage(world, "Icon", back->gameObject,
                                          {iconInset, iconInset - 2, icon, icon}, "Sprites/UI/IconPlay");
  backIcon->raycastTarget = false;
  // The play triangle turned to point back: a mirrored picture.
  backIcon->rectTransform()->pivot = {0.5f, 0.5f};
  // Moving the pivot to the centre would shift the picture, so the position is restated for the
  // centre: x = 12 + 12 = 24 and y = -(10 + 12) = -22, negative because it goes down from the top.
  backIcon->rectTransform()->anchoredPosition = {iconInset + icon / 2, -(iconInset - 2 + icon / 2)};
  // Scaling by -1 mirrors around the pivot; with the pivot on an edge the icon would flip out of
  // its place.
  backIcon->transform().localScale = {-1, 1, 1};
  Engine::Button* next = makeButton("NextLevelButton", 1, std::move(onNext));
  UI::MakeImage(world, "Icon", next->gameObject, {iconInset, iconInset - 2, icon, icon},
                "Sprites/UI/IconPlay")
      ->raycastTarget = false;
}

}  // namespace Brixel::Game::Scenes
