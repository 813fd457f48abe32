// Shared pieces of the menu screens: their palette, popup frames, animated buttons, switches and number text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/World.h"
#include "platform/ui/Ui.h"
#include "screens/UiBuild.h"
#include "screens/Widgets.h"
#include "screens/popups/PopupLayout.h"

namespace Brixel::Game::UI {

inline const Color kMenuInk = Color::FromHex(0x26306B);
inline const Color kMenuLightText = Color::FromHex(0xFFFFFF);
inline const Color kMenuBodyText = Color::FromHex(0x3A4378);

// No control of these screens is smaller than this (reference pixels at 540 x 960), so a thumb finds it.
inline constexpr float kMenuMinTapSize = 64;

// A popup's root: a panel of the given size centred on the canvas, with its title on a ribbon, an opacity
// group for the fades, and an animator with "Open" and "Close". Children are placed from the panel's
// top-left corner. The popup component must be added after this, so that it finds the animator.
GameObject* MakePopupFrame(World& world, std::string name, float width, float height, std::string title,
                           Brixel::Engine::Text** titleText = nullptr);

// The popups' button (an image that presses like a button, debounced, with a "Pressed" animation and an
// optional label), with the menus' smaller label.
Orvane::GUI::AnimatedButton* MakeAnimatedButton(World& world, std::string name, GameObject* parent,
                                                ScreenRect rect, std::string sprite, std::string label = "",
                                                float fontSize = 26);
// A picture over a button, inset from its edges and not catching presses itself.
Brixel::Engine::Image* AddIcon(World& world, GameObject* button, std::string sprite, float inset);
// A two-picture swapper for an image (on the image's own object unless another host is given).
Orvane::GUI::SpriteSwapper* AddSwapper(Brixel::Engine::Image* image, std::string enabledSprite,
                                       std::string disabledSprite, GameObject* host = nullptr);

// On screens wider or narrower than the reference the canvas is not 540 units wide: these keep an element
// (made by MakeElement) at its distance from the parent's right edge, or centred across it with its top at
// the same fraction of the parent's height as at 540 x 960.
void PinRight(GameObject* element, float right);
void PlaceCentred(GameObject* element, float top);

// An integer with thousands separators and no decimals ("n0" under an English number format): 1,234,567.
std::string FormatThousands(int64_t value);

// The level files the game has: "Levels/1", "Levels/2", ... up to the first one missing.
int CountLevelFiles();

}  // namespace Brixel::Game::UI
