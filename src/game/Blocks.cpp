// The damage model of blocks that take several hits.
#include "game/Blocks.h"

#include <algorithm>

#include "platform/render/SpriteRenderer.h"

namespace Brixel::Game::Common {

void CrackableBlock::SetDamage(int damage) {
  // A template with a negative sustainability must not make the clamp's bounds cross.
  _damage = std::clamp(damage, 0, std::max(0, sustainability));
  if (sprites.empty()) return;
  auto last = static_cast<int>(sprites.size()) - 1;
  if (auto* renderer = GetComponent<Engine::SpriteRenderer>())
    renderer->sprite = sprites[static_cast<size_t>(std::clamp(_damage, 0, last))];
}

void CrackableBlock::Explode() {
  Block::Explode();
  SetDamage(_damage + 1);
}

}  // namespace Brixel::Game::Common
