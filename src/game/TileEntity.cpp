// Tile entity lifecycle, spawn and explode notifications, and the classification of block kinds.
#include "game/TileEntity.h"

#include "board/TileKinds.h"
#include "game/Blocks.h"
#include "game/Booster.h"
#include "platform/render/SpriteRenderer.h"

namespace Brixel::Game::Common {

namespace {

// The Block of an entity (Block, CrackableBlock, Snow), or null.
const Block* AsBlock(const TileEntity* entity) {
  // A dynamic_cast of a null pointer gives null, so the predicates below need no null check of
  // their own.
  return dynamic_cast<const Block*>(entity);
}

}  // namespace

void TileEntity::OnEnable() {
  ResetLook();
}

void TileEntity::OnDisable() {
  ResetLook();
}

void TileEntity::ResetLook() {
  // Looked up on first use and then kept; while the object has no renderer, each reset searches
  // again and skips the alpha.
  if (!_renderer) _renderer = GetComponent<Engine::SpriteRenderer>();
  if (_renderer) _renderer->color.a = 1;
  // Fixed values, not a saved pose: a template built with another scale or turn would lose it on
  // first enable. Position is left alone.
  transform().localScale = {1, 1, 1};
  transform().localRotation = 0;
}

void TileEntity::Spawn() {
  // The booster templates listen here to play their spawned state.
  onSpawn.Invoke();
}

void TileEntity::Explode() {
  onExplode.Invoke();
}

Engine::GameObject* TileEntity::CreateBlock(Engine::GameObject* object) {
  if (auto* entity = Of(object)) entity->Spawn();
  return object;
}

TileEntity* TileEntity::Of(const Engine::GameObject* object) {
  return object ? object->GetComponent<TileEntity>() : nullptr;
}

bool TileEntity::IsColorBlock(const TileEntity* entity) {
  const Block* block = AsBlock(entity);
  return block && IsColorType(block->type);
}

bool TileEntity::IsEmptyBlock(const TileEntity* entity) {
  const Block* block = AsBlock(entity);
  // An empty cell holds a real Block of type Empty, so a null entity gives false here.
  return block && block->type == BlockType::Empty;
}

bool TileEntity::IsGravityLocked(const TileEntity* entity) {
  const Block* block = AsBlock(entity);
  return block && IsGravityLockedType(block->type);
}

bool TileEntity::IsDestroyableByConnected(const TileEntity* entity) {
  const Block* block = AsBlock(entity);
  return block && IsDestroyableByConnectedType(block->type);
}

bool TileEntity::IsCollectableBlock(const TileEntity* entity) {
  const Block* block = AsBlock(entity);
  // Inside the class this name finds the static member below, which forwards to the namespace
  // function.
  return block && IsCollectableType(block->type);
}

bool TileEntity::IsShockLockedBlock(const TileEntity* entity) {
  const Block* block = AsBlock(entity);
  return block && IsShockLockedType(block->type);
}

bool TileEntity::IsBoosterBlock(const TileEntity* entity) {
  return dynamic_cast<const Booster*>(entity) != nullptr;
}

bool TileEntity::IsCollectableType(BlockType type) {
  // The Common:: qualifier is needed: unqualified, the name would find this member itself and
  // recurse without end.
  return Common::IsCollectableType(type);
}

bool TileEntity::IsShockLockedType(BlockType type) {
  return Common::IsShockLockedType(type);
}

}  // namespace Brixel::Game::Common
