// Tile entity lifecycle, spawn and explode notifications, and the classification of block kinds.
#include "board/TileEntity.h"

#include "board/Blocks.h"
#include "board/Booster.h"
#include "platform/render/SpriteRenderer.h"

namespace Brixel::Game::Common {

namespace {

// The Block of an entity (Block, CrackableBlock, Snow), or null.
const Block* AsBlock(const TileEntity* entity) {
  // dynamic_cast turns a null entity into null, so the entity tests below need no null check of
  // their own and answer false.
  return dynamic_cast<const Block*>(entity);
}

bool IsColorType(BlockType type) {
  // Relies on the ten colours having consecutive values: Block10 is 9 and passes, RandomBlock is
  // 10 and does not.
  int v = static_cast<int>(type);
  return v >= static_cast<int>(BlockType::Block1) && v <= static_cast<int>(BlockType::Block10);
}

// TileKinds.h holds the same sets as table columns, so a kind whose behaviour changes must change
// in both places.
bool IsGravityLockedType(BlockType type) {
  return type == BlockType::Wood || type == BlockType::CrackedStone || type == BlockType::Stone;
}

// Wider than the gravity-locked set: Lollipop and Snow are hit by neighbours too, yet can fall.
bool IsDestroyableByConnectedType(BlockType type) {
  switch (type) {
    case BlockType::Lollipop:
    case BlockType::Wood:
    case BlockType::CrackedStone:
    case BlockType::Stone:
    case BlockType::Snow:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The look is reset on enabling as well as on disabling, so a fade, scale or turn left from
// earlier use does not show when the object is used again.
void TileEntity::OnEnable() {
  ResetLook();
}

void TileEntity::OnDisable() {
  ResetLook();
}

void TileEntity::ResetLook() {
  // The renderer is optional. Only alpha is restored; the red, green and blue of the tint stay as
  // they are.
  if (auto* renderer = GetComponent<Engine::SpriteRenderer>()) renderer->color.a = 1;
  transform().localScale = {1, 1, 1};
  transform().localRotation = 0;
}

void TileEntity::Spawn() {
  onSpawn.Invoke();
}

// Only tells the listeners; the object is neither disabled nor destroyed here.
void TileEntity::Explode() {
  onExplode.Invoke();
}

// Makes nothing itself: it announces the spawn of an object that already exists and hands the same
// pointer back, so calls can be chained. Null or an object without a TileEntity passes through
// with no event.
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

// True only for a Block of kind Empty. A null entity gives false, so a cell with no entity must be
// tested separately.
bool TileEntity::IsEmptyBlock(const TileEntity* entity) {
  const Block* block = AsBlock(entity);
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
  return type == BlockType::Collectable1 || type == BlockType::Collectable2;
}

// Narrower than the gravity-locked set: Wood holds its place but is not shock locked.
bool TileEntity::IsShockLockedType(BlockType type) {
  return type == BlockType::CrackedStone || type == BlockType::Stone;
}

}  // namespace Brixel::Game::Common
