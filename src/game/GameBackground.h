// The game scene's background picture, chosen by level number, and the board backdrop colour that goes with
// it.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/SpriteRenderer.h"

namespace Orvane::GUI {

// The picture is a sprite in the background sorting layer rather than an interface image, because the
// interface draws over the board; it keeps itself filling the main camera's view.
class GameBackground : public Brixel::Engine::Component {
 public:
  Brixel::Engine::Handle<Brixel::Engine::SpriteRenderer> background;
  // Sprite resource names of the available backgrounds.
  std::vector<std::string> spriteBackgrounds;
  // The background-tile colour of each background.
  std::vector<Brixel::Engine::Color> colorBackgrounds;
  // Ascending level numbers after which the background changes.
  std::vector<int> levelsToChange;

  void RequestBackground(int level);
  void SetBackground(int index);
  Brixel::Engine::Color GetTileBackgroundColor() const;
  int BackgroundIndex() const { return _backgroundIndex; }

  // Follows the camera, whose size changes with every board.
  void LateUpdate() override;

 private:
  int _backgroundIndex = 0;
};

}  // namespace Orvane::GUI
