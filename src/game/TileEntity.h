// The base of everything in a board cell, and the predicates the board rules classify cells by.
#pragma once

#include "board/TileTypes.h"
#include "platform/engine/Object.h"
#include "platform/ui/UiEvent.h"

namespace Brixel::Engine {
class SpriteRenderer;
}

namespace Brixel::Game::Common {

class TileEntity : public Engine::Component {
 public:
  // Listeners set on the template (an animation, a sound); the code only invokes them.
  Engine::UiEvent<> onSpawn;
  Engine::UiEvent<> onExplode;

  // A pooled object is reused after a break, fade or highlight: both put its look back to the template's.
  void OnEnable() override;
  void OnDisable() override;

  virtual void Spawn();
  virtual void Explode();

  // Spawns the object's TileEntity and hands back the same object (null stays null).
  static Engine::GameObject* CreateBlock(Engine::GameObject* object);

  // Cell classification; false for null and for an entity of the wrong class. "Block" includes every class
  // derived from Block, whatever it is called.
  static bool IsColorBlock(const TileEntity* entity);
  static bool IsEmptyBlock(const TileEntity* entity);
  static bool IsGravityLocked(const TileEntity* entity);
  static bool IsDestroyableByConnected(const TileEntity* entity);
  static bool IsCollectableBlock(const TileEntity* entity);
  static bool IsShockLockedBlock(const TileEntity* entity);
  static bool IsBoosterBlock(const TileEntity* entity);

  // The same questions about the TileEntity of a board object (false for null or an object without one).
  static bool IsColorBlock(const Engine::GameObject* object) { return IsColorBlock(Of(object)); }
  static bool IsEmptyBlock(const Engine::GameObject* object) { return IsEmptyBlock(Of(object)); }
  static bool IsGravityLocked(const Engine::GameObject* object) { return IsGravityLocked(Of(object)); }
  static bool IsDestroyableByConnected(const Engine::GameObject* object) {
    return IsDestroyableByConnected(Of(object));
  }
  static bool IsCollectableBlock(const Engine::GameObject* object) { return IsCollectableBlock(Of(object)); }
  static bool IsShockLockedBlock(const Engine::GameObject* object) { return IsShockLockedBlock(Of(object)); }
  static bool IsBoosterBlock(const Engine::GameObject* object) { return IsBoosterBlock(Of(object)); }

  // Kinds without an entity.
  static bool IsCollectableType(BlockType type);
  static bool IsShockLockedType(BlockType type);

  // The TileEntity of an object, or null.
  static TileEntity* Of(const Engine::GameObject* object);

 private:
  void ResetLook();

  // The object's first sprite renderer once found: components leave only with their object, and a pooled
  // tile resets its look at every take and return.
  Engine::SpriteRenderer* _renderer = nullptr;
};

}  // namespace Brixel::Game::Common
