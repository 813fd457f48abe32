// The booster purchase popup: the kind's picture and texts, its pack and price, and the purchase.
#include "game/popups/BuyBoostersPopup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "analytics/AnalyticsManager.h"
#include "analytics/Constants.h"
#include "analytics/Events.h"
#include "game/BuyBoosterButton.h"
#include "game/GameScene.h"
#include "game/TileTemplates.h"
#include "game/popups/GamePopups.h"
#include "progress/CoinsSystem.h"
#include "progress/GameSettings.h"
#include "progress/PuzzleMatchManager.h"
#include "screens/Sound.h"
#include "screens/popups/CoinsOfferPopup.h"

namespace Brixel::Game::Popups {
using Common::BoosterType;
namespace Names = Orvane::Constants;

namespace {

// Fills the popup from the booster button that opened it and carries out the purchase. SetBooster
// has to run before OnBuyButtonPressed, because it stores the kind and the button that the
// purchase works on. Both take the pack size and the price from the scene's configuration through
// one lookup, which gives 0 for a kind without an entry. A purchase closes the popup first, then
// either offers coins or spends them, stores the new stock and refreshes the button.
int ValueFor(const std::map<BoosterType, int>& values, BoosterType type) {
  auto it = values.find(type);
  return it == values.end() ? 0 : it->second;
}

// The kind's declared name in lower case: "horizontalbomb".
std::string ProductName(BoosterType type) {
  std::string name(Common::ToString(type));
  // The character goes in as unsigned char because std::tolower is undefined for negative values
  // other than EOF.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// Without a SoundManager instance the call does nothing, so callers need no check of their own.
void PlaySound(Brixel::Core::SoundId id) {
  if (auto* sound = Brixel::Core::SoundManager::Instance) sound->PlaySound(id);
}

}  // namespace

namespace {

struct BoosterTexts {
  BoosterType kind;
  const char* name;
  const char* description;
};

// In BoosterType's declaration order, indexed by value: the build refuses a kind without its texts.
constexpr std::array<BoosterTexts, Common::kBoosterTypeNames.size()> kBoosterTexts{{
    {BoosterType::HorizontalBomb, "Horizontal bomb", "Destroys all the blocks in the same row."},
    {BoosterType::VerticalBomb, "Vertical bomb", "Destroys all the blocks in the same column."},
    {BoosterType::Dynamite, "Dynamite", "Destroys all the adjacent blocks."},
    {BoosterType::ColorBomb, "Color bomb", "Destroys all the blocks of the same random color."},
}};
// Checks at compile time that row i holds the kind whose value is i, which TextsOf relies on when
// it indexes by value. The array takes its size from kBoosterTypeNames, so a fifth kind without a
// row would leave a zero-filled row at index 4; its kind would be 0 instead of 4 and the build
// would stop.
constexpr bool TextsInKindOrder() {
  for (size_t i = 0; i < kBoosterTexts.size(); ++i)
    if (kBoosterTexts[i].kind != Common::kBoosterTypeNames[i].value ||
        static_cast<size_t>(kBoosterTexts[i].kind) != i)
      return false;
  return true;
}
static_assert(TextsInKindOrder());

const BoosterTexts& TextsOf(BoosterType type) {
  // A value outside the table makes at() throw std::out_of_range instead of reading past the end.
  return kBoosterTexts.at(static_cast<size_t>(type));
}

}  // namespace

const char* BuyBoostersPopup::BoosterName(BoosterType type) {
  return TextsOf(type).name;
}

const char* BuyBoostersPopup::BoosterDescription(BoosterType type) {
  return TextsOf(type).description;
}

void BuyBoostersPopup::SetBooster(UI::BuyBoosterButton* button) {
  if (!button) return;
  // Kept as a handle, since the purchase comes later and has to find out then whether the button
  // still exists.
  _buyButton = button->Ref<UI::BuyBoosterButton>();
  _type = button->boosterType;
  if (boosterImage) boosterImage->sprite = Common::TileTemplates::SpriteOf(_type);
  if (boosterNameText) boosterNameText->text = BoosterName(_type);
  if (boosterDescriptionText) boosterDescriptionText->text = BoosterDescription(_type);
  auto* scene = GameSceneOf(*this);
  // Stands in when the popup has no game scene, so the amount and the cost still show the default
  // configuration's values. It is a named local so that the reference below stays valid to the end
  // of the method.
  const Common::GameConfiguration defaults;
  const Common::GameConfiguration& config = scene ? scene->GameConfig() : defaults;
  if (boosterAmountText)
    boosterAmountText->text = std::to_string(ValueFor(config.ingameBoosterAmount, _type));
  if (boosterCostText) boosterCostText->text = std::to_string(ValueFor(config.ingameBoosterCost, _type));
}

void BuyBoostersPopup::OnBuyButtonPressed() {
  ReportClick(Names::Buttons::Buy);
  auto& settings = Brixel::Core::GameSettings::Instance();
  // Read before anything changes: the event reports this count, and the new stock is built on it.
  const int owned = settings.GetNumBoosters(_type);
  // Looked up before Close because the steps after it still need the scene. Without a scene the
  // popup only closes and nothing is bought.
  auto* scene = GameSceneOf(*this);
  Close();
  if (!scene) return;
  const auto& config = scene->GameConfig();
  const int cost = ValueFor(config.ingameBoosterCost, _type);
  const int coins = settings.NumCoins();
  // Sent before the balance is compared, so a press without enough coins is reported too, with the
  // affordable flag false. Having exactly the cost counts as enough.
  Orvane::Analytics::AnalyticsManager::TrackEvent(
      Orvane::Analytics::Events::BuyBoosterEvent(ScreenName(), ProductName(_type), owned, coins >= cost,
                                                 Names::SinkTypes::Coin, Names::SourceTypes::Booster));
  // Short of coins: the way to more opens instead.
  if (coins < cost) {
    PlaySound(Brixel::Core::SoundId::Button);
    CoinsOfferPopup::Open(*scene, cost);
    return;
  }
  if (auto* manager = Brixel::Core::PuzzleMatchManager::Instance(); manager && manager->coinsSystem)
    manager->coinsSystem->SpendCoins(cost);
  // The pack is added to what the player had: a pack of 3 with 2 owned stores 5.
  const int stock = ValueFor(config.ingameBoosterAmount, _type) + owned;
  settings.SetNumBoosters(_type, stock);
  // The stock is already in the settings here, so a button that is gone only misses its refresh.
  if (auto* button = _buyButton.Get()) button->UpdateAmount(stock);
  PlaySound(Brixel::Core::SoundId::CoinsPopButton);
}

void BuyBoostersPopup::OnCloseButtonPressed() {
  Close();
}

}  // namespace Brixel::Game::Popups
