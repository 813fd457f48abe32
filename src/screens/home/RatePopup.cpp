// The rating prompt's behaviour and its template.
#include "screens/home/RatePopup.h"

#include "analytics/PlatformHelper.h"
#include "platform/ui/Ui.h"
#include "screens/UiBuild.h"
#include "screens/menus/MenuUi.h"

namespace Brixel::Game::Popups {
using namespace Brixel::Engine;
using namespace Brixel::Game::UI;
using Orvane::GUI::AnimatedButton;
using Orvane::GUI::SpriteSwapper;

namespace {

// Builds the star rating popup and keeps its stars and its rate button in step with one number. A
// press on a star goes to SetRating, which stores the number and announces "Rating"; the listener
// added in Awake then repaints the stars and switches the rate button. OnRateClicked opens the
// store page at the full rating alone, and closes the popup at any rating.
constexpr float kWidth = 480;
constexpr float kHeight = 420;
constexpr float kStarSize = 76;
constexpr float kStarGap = 6;
constexpr float kStarsTop = 150;
constexpr const char* kStarOn = "Sprites/UI/IconStar";
constexpr const char* kStarOff = "Sprites/UI/IconStarEmpty";
constexpr const char* kRateOn = "Sprites/UI/ButtonGreen";
constexpr const char* kRateOff = "Sprites/UI/ButtonGrey";

GameObject* Build(World& world) {
  GameObject* root = MakePopupFrame(world, "RatePopup", kWidth, kHeight, "Rate us");
  auto* question =
      MakeText(world, "Question", root, {30, 62, kWidth - 60, 76}, "Do you like Brixel?", 30, kMenuInk);
  question->bold = true;
  question->raycastTarget = false;

  std::vector<AnimatedButton*> starButtons;
  std::vector<SpriteSwapper*> stars;
  // Centres the row: five stars and four gaps take 5 * 76 + 4 * 6 = 404 of the 480 pixels, which
  // leaves 38 on either side. The 5 and the 4 have to follow kMaxRating if it changes.
  const float left = (kWidth - 5 * kStarSize - 4 * kStarGap) / 2;
  for (int i = 0; i < RatePopup::kMaxRating; ++i) {
    auto* star =
        MakeAnimatedButton(world, "Star" + std::to_string(i + 1), root,
                           {left + i * (kStarSize + kStarGap), kStarsTop, kStarSize, kStarSize}, kStarOff);
    star->GetComponent<Image>()->preserveAspect = true;
    starButtons.push_back(star);
    stars.push_back(AddSwapper(star->GetComponent<Image>(), kStarOn, kStarOff));
  }
  auto* rate =
      MakeAnimatedButton(world, "RateButton", root, {(kWidth - 240) / 2, 280, 240, 90}, kRateOff, "Rate", 32);
  AddSwapper(rate->GetComponent<Image>(), kRateOn, kRateOff);
  auto* close = MakeCloseButton(world, root);

  auto* popup = root->AddComponent<RatePopup>();
  popup->stars = stars;
  popup->buttonRate = rate;
  // The listeners wait for this second loop because they need the popup, which is added after the
  // stars. The index is captured by value, so the first star gives rating 1.
  for (int i = 0; i < RatePopup::kMaxRating; ++i)
    starButtons[static_cast<size_t>(i)]->OnClick.AddListener([popup, i] { popup->SetRating(i + 1); });
  rate->OnClick.AddListener([popup] { popup->OnRateClicked(); });
  close->OnClick.AddListener([popup] { popup->Close(); });
  return root;
}

}  // namespace

void RatePopup::Awake() {
  Popup::Awake();
  propertyChanged.AddListener([this](std::string_view property) { OnPropertyChanged(property); });
}

void RatePopup::Start() {
  Popup::Start();
  // The template gives the button its grey picture but does not set interactable; this brings both
  // in line with the rating.
  SetRateEnabled(_rating > 0);
}

void RatePopup::SetRating(int rating) {
  _rating = rating;
  propertyChanged.Invoke("Rating");
}

void RatePopup::OnPropertyChanged(std::string_view property) {
  if (property != "Rating") return;
  // Star i stands for rating i + 1: at rating 3 the indexes 0 to 2 light up and 3 and 4 go dark,
  // so a lower choice also clears the stars above it.
  for (size_t i = 0; i < stars.size(); ++i) stars[i]->SetEnabled(static_cast<int>(i) + 1 <= _rating);
  SetRateEnabled(_rating > 0);
}

void RatePopup::SetRateEnabled(bool enabled) {
  if (!buttonRate) return;
  buttonRate->interactable = enabled;
  if (auto* swapper = buttonRate->GetComponent<SpriteSwapper>()) swapper->SetEnabled(enabled);
}

void RatePopup::OnRateClicked() {
  Logger.Log("Rate it.");
  if (_rating == kMaxRating) Orvane::Helpers::PlatformHelper::OpenUrl(storeUrl);
  Close();
}

void RegisterRatePopup(World& world) {
  world.RegisterTemplate(RatePopup::kTemplate, Build);
}

}  // namespace Brixel::Game::Popups
