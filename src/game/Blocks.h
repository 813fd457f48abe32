// Blocks: the plain block of one kind, the block that takes several hits, and snow.
#pragma once

#include <string>
#include <vector>

#include "game/TileEntity.h"

namespace Brixel::Game::Common {

class Block : public TileEntity {
 public:
  BlockType type = BlockType::Block1;
};

// Breaks at the sustainability-th hit; sprites[i] is its look after i hits (sprites[0] intact).
class CrackableBlock : public Block {
 public:
  int sustainability = 1;
  // Sprite resource names ("Sprites/Game/Stone"); an empty list keeps whatever the renderer shows.
  std::vector<std::string> sprites;

  // Damage clamped to 0 ... sustainability; the picture follows, clamped to the last sprite.
  void SetDamage(int damage);
  // Notifies onExplode first, then takes one hit.
  void Explode() override;
  void Reset() { SetDamage(0); }
  // The next hit destroys it.
  bool WillBeDestroyed() const { return _damage + 1 == sustainability; }
  bool IsDestroyed() const { return _damage == sustainability; }
  int Damage() const { return _damage; }

 private:
  int _damage = 0;
};

class Snow : public Block {};

}  // namespace Brixel::Game::Common
