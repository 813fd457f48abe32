// Scene data of the game scene's controls around the board: the in-game booster bar, the booster-mode
// overlay and the development level buttons.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "board/TileTypes.h"
#include "platform/engine/World.h"
#include "platform/ui/Ui.h"

namespace Brixel::Game::UI {
class BuyBoosterButton;
}

namespace Brixel::Game::Scenes {

// The bottom of the screen, kept at the bottom edge whatever the screen's height: the booster bar, then the
// strip kept free for the banner. In reference units.
inline constexpr float kBannerStripHeight = 56;
inline constexpr float kBoosterButtonSize = 88;
// From the bottom edge to the booster bar's top.
inline constexpr float kBottomControlsHeight = kBannerStripHeight + kBoosterButtonSize + 12;

inline constexpr std::string_view kInGameBoosterText = "Tap a block to place the booster";

// The booster-mode overlay: a dimming panel over the whole canvas and its text over the top bar, each with
// a CanvasGroup that starts transparent and lets presses through. The booster bar, built after it, stays
// above it.
struct InGameBoosterOverlay {
  Engine::Image* panel = nullptr;
  Engine::Text* text = nullptr;
};
InGameBoosterOverlay BuildInGameBoosterOverlay(Engine::World& world, Engine::GameObject* canvas);

// One button per kind of the list, "Booster1Button" for the first and so on, in a centred row above the
// banner strip (a hidden button leaves no gap); a click runs onPressed with the button's kind.
std::vector<UI::BuyBoosterButton*> BuildBoosterBar(Engine::World& world, Engine::GameObject* canvas,
                                                   const std::vector<Common::BoosterType>& kinds,
                                                   const std::function<void(Common::BoosterType)>& onPressed);

// "BackLevelButton" and "NextLevelButton" at the two ends of the booster bar, at the screen's edges.
void BuildLevelButtons(Engine::World& world, Engine::GameObject* canvas, std::function<void()> onBack,
                       std::function<void()> onNext);

}  // namespace Brixel::Game::Scenes
