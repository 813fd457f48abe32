// Small builders for the user-interface trees of scenes and popups (their scene data).
#pragma once

#include <functional>
#include <string>

#include "platform/engine/World.h"
#include "platform/ui/Ui.h"

namespace Brixel::Game::UI {

using Brixel::Engine::Color;
using Brixel::Engine::GameObject;
using Brixel::Engine::ScreenRect;
using Brixel::Engine::Vec2;
using Brixel::Engine::World;

// A screen-overlay canvas scaled from the 540 x 960 reference so that the reference fits any screen
// (AdjustCanvasToResolution); `match` applies where a scaler's own mode is set back to matching.
GameObject* MakeCanvas(World& world, std::string name, int sortingOrder = 0, float match = 0.5f);

// An element placed by its top-left corner and size, in the parent's units from the parent's top-left.
GameObject* MakeElement(World& world, std::string name, GameObject* parent, ScreenRect rect);
// An element filling its parent, inset by the given margins.
GameObject* MakeStretched(World& world, std::string name, GameObject* parent, float left = 0, float top = 0,
                          float right = 0, float bottom = 0);

Brixel::Engine::Image* MakeImage(World& world, std::string name, GameObject* parent, ScreenRect rect,
                                 std::string sprite, Color color = Color::White());
Brixel::Engine::Text* MakeText(World& world, std::string name, GameObject* parent, ScreenRect rect,
                               std::string text, float fontSize, Color color = Color::White(),
                               Brixel::Engine::HAlign align = Brixel::Engine::HAlign::Center);
// A sprite button with a centred label; onClick runs on a click.
Brixel::Engine::Button* MakeButton(World& world, std::string name, GameObject* parent, ScreenRect rect,
                                   std::string sprite, std::string label, std::function<void()> onClick,
                                   float fontSize = 22);

}  // namespace Brixel::Game::UI
