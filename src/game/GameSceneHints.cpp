// Match hints after idleness, and the regeneration of a board without a playable group.
#include "game/GameScene.h"
#include "game/TileTemplates.h"
#include "game/popups/RegenLevelPopup.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"

namespace Brixel::Game::Scenes {

using Engine::GameObject;

namespace {
// Asks the board for a hint group and triggers the suggestion animation on its tiles. When no
// group comes back, it opens the regeneration popup and starts a coroutine that waits two seconds,
// then swaps tile objects as the board's events tell. Both paths go through tileEntities, which
// ties board cells to scene objects by index.
constexpr float kRegenerationDelay = 2.0f;
}

void GameScene::HighlightRandomMatch() {
  if (_suggestedMatch) return;
  _suggestedMatchBlocks.clear();
  for (int cell : _board.FindHint(GameRandom()))
    if (GameObject* object = tileEntities[static_cast<size_t>(cell)]) _suggestedMatchBlocks.push_back(object);
  if (_suggestedMatchBlocks.empty()) {
    OpenPopup<Popups::RegenLevelPopup>(Popups::RegenLevelPopup::kTemplate);
    StartCoroutine(RegenerateLevel());
    return;
  }
  for (GameObject* object : _suggestedMatchBlocks)
    if (auto* animator = object->GetComponent<Engine::Animator>())
      animator->SetTrigger(Common::TileTemplates::kSuggestedMatchState);
  _suggestedMatch = true;
}

Engine::Routine GameScene::RegenerateLevel() {
  co_await Engine::WaitForSeconds(kRegenerationDelay);
  const Common::BoardEvents events = _board.RegenerateBlocks(GameRandom());
  for (const Common::BoardEvent& event : events) {
    const auto cell = static_cast<size_t>(event.cell);
    // The old object goes back before its cell is overwritten, because the array entry is what
    // finds it here.
    if (GameObject* old = tileEntities[cell]) ReturnToPool(old);
    GameObject* block = NewTileObject(event.tile);
    tileEntities[cell] = block;
    if (!block) continue;
    const Engine::Vec2 position = tilePositions[cell];
    block->transform.SetPosition({position.x, position.y, 0});
    // The row serves as sorting order: with a width of 8, cell 19 gives 19 / 8 = 2.
    SetSortingOrder(block, event.cell / level.width);
  }
}

}  // namespace Brixel::Game::Scenes
