// Scene data of the alert and the lives popup: layout, pictures, which button calls which handler.
#include "screens/popups/ScreenPopups.h"

#include "screens/popups/AlertPopup.h"
#include "screens/popups/BuyLivesPopup.h"
#include "screens/popups/CoinsOfferPopup.h"
#include "screens/popups/PopupLayout.h"

namespace Brixel::Game::Popups {
using namespace Brixel::Engine;
using namespace Brixel::Game::UI;

namespace {

constexpr float kAlertWidth = 460;
constexpr float kAlertHeight = 380;
constexpr float kLivesWidth = 480;
constexpr float kLivesHeight = 520;
constexpr float kHeartSize = 72;
constexpr float kHeartGap = 12;

// Builds the alert as a tree of objects and gives its component pointers to the parts. Title and
// body are made with empty text, so this template holds no message of its own.
GameObject* MakeAlertPopup(World& world) {
  world.BeginBuild();
  GameObject* root = MakePopupRoot(world, "AlertPopup", kAlertWidth, kAlertHeight);
  // Its own shadow, so that over another popup it reads as the one on top.
  auto* shadow = MakeStretched(world, "Shadow", root, -12, -6, -12, -20)->AddComponent<Image>();
  shadow->sprite = "Sprites/UI/Panel";
  shadow->color = Color{0, 0, 0, 0.45f};
  shadow->raycastTarget = false;
  // Siblings draw in order, and MakePopupRoot has already added the frame. Without this move the
  // shadow would lie over it.
  shadow->gameObject->SetAsFirstSibling();
  auto* popup = root->AddComponent<AlertPopup>();
  // The frame is made by MakePopupRoot and found by its name, so the name here must match the one
  // used there.
  popup->frame = RectTransform::Of(root->FindChild("Frame"));
  popup->titleText = MakePopupTitle(world, root, "");
  popup->bodyText = MakeBodyText(world, "BodyText", root, {40, 84, kAlertWidth - 80, 170}, "");
  // Centred by arithmetic: (460 - 220) / 2 leaves 120 on either side.
  auto* ok = MakePopupButton(world, "OkButton", root, {(kAlertWidth - 220) / 2, 268, 220, 82},
                             "Sprites/UI/ButtonGreen", "OK", 34);
  popup->button = RectTransform::Of(ok->gameObject);
  popup->buttonText = ok->gameObject->FindChild("Label")->GetComponent<Text>();
  // The handlers hold a reference, not a bare pointer, and ask it for the component at each press.
  // If it yields null, the press does nothing.
  auto self = popup->Ref<AlertPopup>();
  ok->OnClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnButtonPressed();
  });
  MakeCloseButton(world, root)->OnClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnCloseButtonPressed();
  });
  world.EndBuild();
  return root;
}

GameObject* MakeBuyLivesPopup(World& world) {
  world.BeginBuild();
  GameObject* root = MakePopupRoot(world, "BuyLivesPopup", kLivesWidth, kLivesHeight);
  auto* popup = root->AddComponent<BuyLivesPopup>();
  MakePopupTitle(world, root, "Lives");
  popup->lifeSprite = "Sprites/UI/IconHeart";

  // The hearts and the gaps between them, with no gap after the last. Five hearts, for instance,
  // would take 5 * 72 + 4 * 12 = 408 and start at (480 - 408) / 2 = 36.
  const float rowWidth = BuyLivesPopup::kMaxHearts * kHeartSize + (BuyLivesPopup::kMaxHearts - 1) * kHeartGap;
  GameObject* hearts =
      MakeElement(world, "Hearts", root, {(kLivesWidth - rowWidth) / 2, 84, rowWidth, kHeartSize});
  // Images are stored from left to right, so index i is the heart named "Life" plus i + 1. All
  // start with the empty picture; the full one is in lifeSprite.
  for (int i = 0; i < BuyLivesPopup::kMaxHearts; ++i) {
    Image* heart = MakeImage(world, "Life" + std::to_string(i + 1), hearts,
                             {static_cast<float>(i) * (kHeartSize + kHeartGap), 0, kHeartSize, kHeartSize},
                             "Sprites/UI/IconHeartEmpty");
    heart->preserveAspect = true;
    popup->lifeImages.push_back(heart);
  }
  // Added after the hearts so that it draws over them. It covers the whole row because a burst
  // starts from its element's centre.
  popup->lifeParticles = MakeElement(world, "LifeParticles", hearts, {0, 0, rowWidth, kHeartSize})
                             ->AddComponent<Orvane::GUI::UiParticles>();
  popup->lifeParticles->burstCount = 18;
  popup->lifeParticles->startColor = Color::FromHex(0xFF8AA0);
  // The same colour with no opacity, so the pieces fade out without changing hue.
  popup->lifeParticles->endColor = Color::FromHex(0xFF8AA0, 0);

  MakeImage(world, "ClockIcon", root, {140, 180, 56, 56}, "Sprites/UI/IconClock")->preserveAspect = true;
  popup->timeToNextLifeText = MakeText(world, "TimeToNextLifeText", root, {206, 180, 160, 56}, "", 36,
                                       kPopupHighlightColor, HAlign::Left);
  popup->timeToNextLifeText->bold = true;
  MakeBodyText(world, "RefillText", root, {40, 250, kLivesWidth - 80, 60}, "Refill all your lives now!", 26);

  // Made without a caption, since label and price share the face: the label spans 18 to 158 and
  // the price 160 to 284 of its 300 units.
  auto* refill = MakePopupButton(world, "RefillButton", root, {(kLivesWidth - 300) / 2, 330, 300, 104},
                                 "Sprites/UI/ButtonGreen");
  GameObject* face = refill->gameObject;
  auto* label = MakeText(world, "Label", face, {18, 10, 140, 72}, "Refill", 32);
  label->bold = true;
  popup->refillCostText = MakeCoinAmount(world, face, {160, 24, 124, 46}, "0", 32);
  MakeCoinBalance(world, root, {40, 450, kLivesWidth - 80, 40});
  popup->refillButton = refill;
  popup->refillButtonImage = face->GetComponent<Image>();
  popup->refillButtonDisabledSprite = "Sprites/UI/ButtonGrey";

  auto self = popup->Ref<BuyLivesPopup>();
  refill->OnClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnRefillButtonPressed();
  });
  MakeCloseButton(world, root)->OnClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnCloseButtonPressed();
  });
  world.EndBuild();
  return root;
}

}  // namespace

// Passes on the builder functions under the keys that the popup classes declare. The coins offer
// popup is registered here too, through its own function.
void RegisterScreenPopups(World& world) {
  world.RegisterTemplate(AlertPopup::kTemplate, MakeAlertPopup);
  world.RegisterTemplate(BuyLivesPopup::kTemplate, MakeBuyLivesPopup);
  RegisterCoinsOfferPopup(world);
}

}  // namespace Brixel::Game::Popups
