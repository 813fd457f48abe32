// Picks the background of a level and its board backdrop colour.
#include "game/GameBackground.h"

#include <algorithm>

#include "platform/render/Camera.h"

namespace Orvane::GUI {

namespace {

// With three entries, index 5 becomes 2 and -1 becomes 0. A count of 0 also gives 0, so callers
// must rule out an empty list first.
int ClampIndex(int index, size_t count) {
  return std::clamp(index, 0, std::max(0, static_cast<int>(count) - 1));
}

}  // namespace

void GameBackground::RequestBackground(int level) {
  _backgroundIndex = 0;
  // The last entry below the level wins, hence the ascending order. With {0, 20, 40}, level 20
  // still gives index 0 and level 21 gives 1.
  for (size_t i = 0; i < levelsToChange.size(); ++i)
    if (levelsToChange[i] < level) _backgroundIndex = static_cast<int>(i);
  SetBackground(_backgroundIndex);
}

// Changes only the picture: _backgroundIndex, and with it the tile colour, stays as
// RequestBackground left it.
void GameBackground::SetBackground(int index) {
  auto* renderer = background.Get();
  if (!renderer || spriteBackgrounds.empty()) return;
  renderer->sprite = spriteBackgrounds[static_cast<size_t>(ClampIndex(index, spriteBackgrounds.size()))];
}

Brixel::Engine::Color GameBackground::GetTileBackgroundColor() const {
  if (colorBackgrounds.empty()) return Brixel::Engine::Color::White();
  return colorBackgrounds[static_cast<size_t>(ClampIndex(_backgroundIndex, colorBackgrounds.size()))];
}

void GameBackground::LateUpdate() {
  auto* renderer = background.Get();
  auto* camera = Brixel::Engine::Camera::Main(gameObject->GetWorld());
  if (!renderer || !camera) return;
  // The orthographic size is half the view's height: size 5 at aspect 0.5 gives a picture 5 wide
  // and 10 high.
  const float height = camera->orthographicSize * 2;
  renderer->SetSize({height * camera->Aspect(), height});
  const auto at = camera->transform().Position();
  renderer->transform().SetPosition({at.x, at.y, 0});
}

}  // namespace Orvane::GUI
