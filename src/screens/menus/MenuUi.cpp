// Shared pieces of the menu screens.
#include "screens/menus/MenuUi.h"

#include "platform/render/AnimationClips.h"
#include "platform/render/Animator.h"
#include "progress/FileUtils.h"
#include "screens/UiBuild.h"

namespace Brixel::Game::UI {
using namespace Brixel::Engine;
using Orvane::GUI::AnimatedButton;
using Orvane::GUI::SpriteSwapper;

namespace {

constexpr float kHeaderOverhang = 34;

}  // namespace

GameObject* MakePopupFrame(World& world, std::string name, float width, float height, std::string title,
                           Text** titleText) {
  // The frame comes complete from MakePopupRoot, so the fade group and the animator are already on
  // the root when the caller adds its popup component.
  GameObject* root = MakePopupRoot(world, std::move(name), width, height);
  // Half the title's overhang lower, so that the popup and its ribbon together sit in the middle.
  root->GetComponent<RectTransform>()->anchoredPosition = {0, -kHeaderOverhang / 2};
  Text* label = MakePopupTitle(world, root, std::move(title), "Title");
  // The title only shows text, so it is kept from catching presses.
  label->raycastTarget = false;
  if (titleText) *titleText = label;
  return root;
}

AnimatedButton* MakeAnimatedButton(World& world, std::string name, GameObject* parent, ScreenRect rect,
                                   std::string sprite, std::string label, float fontSize) {
  return MakePopupButton(world, std::move(name), parent, rect, std::move(sprite), std::move(label), fontSize);
}

Image* AddIcon(World& world, GameObject* button, std::string sprite, float inset) {
  auto* icon = MakeStretched(world, "Icon", button, inset, inset, inset, inset)->AddComponent<Image>();
  icon->sprite = std::move(sprite);
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  return icon;
}

// The swapper keeps a pointer to the image even when it sits on another host. Without a host the
// image itself must not be null, since its object is used.
SpriteSwapper* AddSwapper(Image* image, std::string enabledSprite, std::string disabledSprite,
                          GameObject* host) {
  auto* swapper = (host ? host : image->gameObject)->AddComponent<SpriteSwapper>();
  swapper->enabledSprite = std::move(enabledSprite);
  swapper->disabledSprite = std::move(disabledSprite);
  swapper->image = image;
  return swapper;
}

void PinRight(GameObject* element, float right) {
  auto* rect = element->GetComponent<RectTransform>();
  // Both anchors move to the right edge together, so the width stays fixed while the parent
  // stretches. Only the x parts change, which keeps the vertical place MakeElement gave.
  rect->anchorMin.x = rect->anchorMax.x = 1;
  rect->pivot.x = 1;
  rect->anchoredPosition.x = -right;
}

void PlaceCentred(GameObject* element, float top) {
  auto* rect = element->GetComponent<RectTransform>();
  // Anchors count upwards while top counts down from the upper edge. A top of 240 gives 0.75,
  // which on a parent 1200 high is 300 below its top.
  rect->SetAnchor({0.5f, 1 - top / 960});
  rect->pivot = {0.5f, 1};
  rect->anchoredPosition = {0, 0};
}

// The sign stays out of the grouping, so -123456 becomes "-123,456" and not "-,123,456".
std::string FormatThousands(int64_t value) {
  const bool negative = value < 0;
  // Through the unsigned magnitude, so that the most negative value has one too.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three. For 1234567 that is
    // at i = 1 (six left) and i = 4 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

// Counting stops at the first gap: with files 1, 2 and 4 the result is 2. The files are probed
// again on each call.
int CountLevelFiles() {
  int count = 0;
  while (Brixel::Core::FileUtils::FileExists("Levels/" + std::to_string(count + 1))) ++count;
  return count;
}

}  // namespace Brixel::Game::UI
