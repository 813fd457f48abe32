// Scene data of the head-up display: the HUD tree of the game scene and the goal item template.
#pragma once

#include <functional>
#include <string_view>

#include "game/GameUi.h"
#include "platform/engine/World.h"

namespace Brixel::Game::UI {

// The goal item template, shared by the head-up display and the popups that list goals.
inline constexpr std::string_view kGoalUiElementTemplate = "Game/GoalUiElement";
// Size of one goal item in reference units.
inline constexpr float kGoalUiElementWidth = 44;
inline constexpr float kGoalUiElementHeight = 64;

// Height from the top of the 540 x 960 reference screen taken by the display (top bar and score bar);
// the board area goes below it.
inline constexpr float kGameUiHeight = 220;

// Sprites of the score bar's stars.
inline constexpr std::string_view kProgressStarOffSprite = "Sprites/UI/ProgressStar";
inline constexpr std::string_view kProgressStarOnSprite = "Sprites/UI/ProgressStarOn";

// The game scene's canvases follow the screen's width: the display and the board area keep the 540 units
// of the reference width on every portrait screen, and the height in between takes up the difference.
inline constexpr float kGameCanvasMatch = 0;

// The settings button lies under the popups, whose close buttons it must not cover; the in-game settings
// popup lifts it above itself while it is open, so that a second press closes it.
inline constexpr std::string_view kSettingsButtonName = "SettingsButton";

// One goal item: slot, picture, amount, tick and cross marks, shine effect (with a star effect below it),
// and the "GoalAchieved" pop on the picture, the amount and the tick. The root is not parented.
Engine::GameObject* MakeGoalUiElement(Engine::World& world);
// Registers MakeGoalUiElement under kGoalUiElementTemplate (again if it is already there).
void RegisterGoalUiElementTemplate(Engine::World& world);

// Builds the whole display under parent (a canvas or an element of one), stretched over it, and returns
// it: a top bar with the limit title and limit on the left, the goal headlines and goal items in the
// middle and the score on the right; below the bar the "Level N" label and the score bar with its three
// stars. Also registers
// the goal item template when the world lacks it.
GameUi* BuildGameUi(Engine::World& world, Engine::GameObject* parent);

// The round settings button ("SettingsButton") at the right end of the score bar's row, on canvas after
// what is already there (so the popups opened later draw above it); onClick runs on a click.
Engine::Button* BuildSettingsButton(Engine::World& world, Engine::GameObject* canvas,
                                    std::function<void()> onClick);

}  // namespace Brixel::Game::UI
