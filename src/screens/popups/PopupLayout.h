// Building blocks of the popup templates: the framed panel with its open and close animations, the title
// ribbon, debounced buttons, and a few shared looks.
#pragma once

#include <string>

#include "platform/engine/World.h"
#include "platform/ui/Ui.h"
#include "screens/UiBuild.h"
#include "screens/Widgets.h"

namespace Brixel::Game::UI {

// Colours of text on the light panel body, and of numbers that stand out.
inline const Color kPopupBodyTextColor = Color::FromHex(0x2A3566);
inline const Color kPopupHighlightColor = Color::FromHex(0xE8890C);

// Smallest side of anything a finger presses, in reference units.
inline constexpr float kMinTapSize = 72;
// Height of the ribbon that holds a popup's title, and how far it reaches above the panel.
inline constexpr float kTitleRibbonHeight = 100;
inline constexpr float kTitleRibbonOverhang = 44;

// A popup's root: an element of width x height centred on the canvas, drawn as the framed panel, with an
// opacity group and an animator whose "Open" state pops it in and whose "Close" state shrinks and fades it.
GameObject* MakePopupRoot(World& world, std::string name, float width, float height);

// The pink ribbon across the top of the panel, with its title text (named nameOfText).
Engine::Text* MakePopupTitle(World& world, GameObject* root, std::string title,
                             std::string nameOfText = "TitleText");

// A debounced button with a press animation: a picture with an optional centred label. Its listeners are
// bound by the caller on the returned button's OnClick.
Orvane::GUI::AnimatedButton* MakePopupButton(World& world, std::string name, GameObject* parent,
                                             ScreenRect rect, std::string sprite, std::string label = "",
                                             float fontSize = 30);

// The round close button at the panel's top-right corner, named "CloseButton".
Orvane::GUI::AnimatedButton* MakeCloseButton(World& world, GameObject* root);

// Wrapped body text in the panel's text colour.
Engine::Text* MakeBodyText(World& world, std::string name, GameObject* parent, ScreenRect rect,
                           std::string text, float fontSize = 26);

// A coin picture followed by a number, laid out inside rect (used for prices); returns the number's text.
Engine::Text* MakeCoinAmount(World& world, GameObject* parent, ScreenRect rect, std::string amount,
                             float fontSize = 30, Color color = Color::White());
// "You have", a coin and the player's balance as it changes, centred in rect: every popup that spends coins
// shows what the player has.
Engine::Text* MakeCoinBalance(World& world, GameObject* parent, ScreenRect rect);

}  // namespace Brixel::Game::UI
