// Tile entities: kind predicates, sounds, blocker rules, damage, notifications, reuse, animations, score.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/Blocker.h"
#include "game/Blocks.h"
#include "game/Booster.h"
#include "game/GamePools.h"
#include "game/TileTemplates.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace Brixel::Game::Common {
namespace {

using Core::SoundId;
using Engine::Animator;
using Engine::GameObject;
using Engine::SpriteRenderer;
using Engine::World;

// Pins down how tile entities behave, using two kinds of object. Make, MakeBlock and MakeCrackable
// build bare entities by hand, so a predicate or damage result depends only on the fields the test
// sets, while Take draws entities from the game's pools and so brings in the template data. The
// fixture builds the pools and steps the world once before each test, and Take relies on that
// order. Tables of expected values drive the checks by kind, and the later tests follow an entity
// through hits, return to its pool, activation and animation states.
constexpr std::array<BlockType, 19> kAllBlockTypes{
    BlockType::Block1,   BlockType::Block2,       BlockType::Block3,       BlockType::Block4,
    BlockType::Block5,   BlockType::Block6,       BlockType::Block7,       BlockType::Block8,
    BlockType::Block9,   BlockType::Block10,      BlockType::RandomBlock,  BlockType::Empty,
    BlockType::Lollipop, BlockType::Wood,         BlockType::CrackedStone, BlockType::Stone,
    BlockType::Snow,     BlockType::Collectable1, BlockType::Collectable2};

// Serves only as a length check: the static_assert in BlockerRulesByType stops the build when that
// test's table and this list differ in size.
constexpr std::array<BlockerType, 6> kAllBlockerTypes{BlockerType::None,         BlockerType::Ice,
                                                      BlockerType::IceX2,        BlockerType::Chain,
                                                      BlockerType::IceWithChain, BlockerType::IceX2WithChain};

const std::string kStone = "Sprites/Game/Stone";
const std::string kStoneCracked = "Sprites/Game/StoneCracked";
const std::string kCrackedStone = "Sprites/Game/CrackedStone";

// A world with every tile template and the game's pools, one frame in so the pools are filled.
class TileEntityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GoogleTest builds a new fixture for each test, so the world and its pools are new each time,
    // and an object damaged or recoloured in one test cannot reach the next.
    pools = BuildGamePools(world, nullptr);
    world.Step();
  }

  // Adds a single component to a new object outside the pools. No renderer or animator is added
  // here, so a test that needs one must add it itself.
  template <typename T>
  T* Make(const char* name = "Entity") {
    return world.CreateObject(name)->AddComponent<T>();
  }

  template <typename T = Block>
  T* MakeBlock(BlockType type) {
    // The temporary string lives until the end of this full expression, so the pointer from
    // c_str() stays valid for the whole Make call.
    auto* block = Make<T>(std::string(ToString(type)).c_str());
    block->type = type;
    return block;
  }

  // The tile is a local whose address is passed to the pools, and it is gone once Take returns.
  // Tests work only with the entity they get back.
  TileEntity* Take(BlockType type) {
    BlockTile tile(type);
    return pools->GetTileEntity(level, &tile);
  }

  TileEntity* Take(BoosterType type) {
    BoosterTile tile(type);
    return pools->GetTileEntity(level, &tile);
  }

  World world;
  // Set in SetUp from the world's pools and not deleted by the fixture.
  GamePools* pools = nullptr;
  Level level;
};

// ---- Classification ----

struct KindRow {
  BlockType type;
  // The table fills these flags by position, and they share one type, so reordering or inserting a
  // flag silently shifts the meaning of the rows unless each row is changed too.
  bool color, empty, gravityLocked, destroyableByConnected, collectable, shockLocked;
};

// Similar kinds differ in a single flag. Wood and Stone are both gravity locked and destroyable by
// connected tiles, but only the stones are shock locked; Snow is destroyable by connected tiles
// without being gravity locked. RandomBlock answers false to everything, so it must not count as a
// colour block.
constexpr std::array<KindRow, 19> kKindTable{{
    {BlockType::Block1, true, false, false, false, false, false},
    {BlockType::Block2, true, false, false, false, false, false},
    {BlockType::Block3, true, false, false, false, false, false},
    {BlockType::Block4, true, false, false, false, false, false},
    {BlockType::Block5, true, false, false, false, false, false},
    {BlockType::Block6, true, false, false, false, false, false},
    {BlockType::Block7, true, false, false, false, false, false},
    {BlockType::Block8, true, false, false, false, false, false},
    {BlockType::Block9, true, false, false, false, false, false},
    {BlockType::Block10, true, false, false, false, false, false},
    {BlockType::RandomBlock, false, false, false, false, false, false},
    {BlockType::Empty, false, true, false, false, false, false},
    {BlockType::Lollipop, false, false, false, true, false, false},
    {BlockType::Wood, false, false, true, true, false, false},
    {BlockType::CrackedStone, false, false, true, true, false, true},
    {BlockType::Stone, false, false, true, true, false, true},
    {BlockType::Snow, false, false, false, true, false, false},
    {BlockType::Collectable1, false, false, false, false, true, false},
    {BlockType::Collectable2, false, false, false, false, true, false},
}};

// Uses EXPECT rather than ASSERT, so one wrong kind reports each flag that differs, and the trace
// names the kind and class it was built as.
void ExpectKind(const TileEntity* entity, const KindRow& row, const std::string& context) {
  SCOPED_TRACE(context);
  EXPECT_EQ(TileEntity::IsColorBlock(entity), row.color);
  EXPECT_EQ(TileEntity::IsEmptyBlock(entity), row.empty);
  EXPECT_EQ(TileEntity::IsGravityLocked(entity), row.gravityLocked);
  EXPECT_EQ(TileEntity::IsDestroyableByConnected(entity), row.destroyableByConnected);
  EXPECT_EQ(TileEntity::IsCollectableBlock(entity), row.collectable);
  EXPECT_EQ(TileEntity::IsShockLockedBlock(entity), row.shockLocked);
  EXPECT_FALSE(TileEntity::IsBoosterBlock(entity));
  // The object forms answer for the object's entity.
  EXPECT_EQ(TileEntity::IsColorBlock(entity->gameObject), row.color);
  EXPECT_EQ(TileEntity::IsEmptyBlock(entity->gameObject), row.empty);
  EXPECT_EQ(TileEntity::IsGravityLocked(entity->gameObject), row.gravityLocked);
  EXPECT_EQ(TileEntity::IsDestroyableByConnected(entity->gameObject), row.destroyableByConnected);
  EXPECT_EQ(TileEntity::IsCollectableBlock(entity->gameObject), row.collectable);
  EXPECT_EQ(TileEntity::IsShockLockedBlock(entity->gameObject), row.shockLocked);
  EXPECT_FALSE(TileEntity::IsBoosterBlock(entity->gameObject));
}

TEST_F(TileEntityTest, BlockPredicatesFollowTheKindWhateverTheBlockClass) {
  for (const auto& row : kKindTable) {
    std::string name(ToString(row.type));
    ExpectKind(MakeBlock<Block>(row.type), row, name + " as Block");
    // The class deliberately disagrees with the kind in many of these combinations. A Snow object
    // whose type is Block1 must still count as a colour block, so the predicates have to read the
    // type field and not the C++ class.
    ExpectKind(MakeBlock<CrackableBlock>(row.type), row, name + " as CrackableBlock");
    ExpectKind(MakeBlock<Snow>(row.type), row, name + " as Snow");
    // The type forms need no entity, and they must agree with the entity forms checked against the
    // same row.
    EXPECT_EQ(TileEntity::IsCollectableType(row.type), row.collectable) << name;
    EXPECT_EQ(TileEntity::IsShockLockedType(row.type), row.shockLocked) << name;
  }
}

TEST_F(TileEntityTest, EntitiesThatAreNotBlocksAreNoBlockKind) {
  auto* horizontal = Make<Bomb>();
  auto* dynamite = Make<Dynamite>();
  auto* colorBomb = Make<ColorBomb>();
  // Booster and blocker type values overlap block values (HorizontalBomb and Block1 are both 0).
  auto* ice = Make<Blocker>();
  ice->type = BlockerType::Ice;
  GameObject* bare = world.CreateObject("Bare");
  // The typed pointer selects the entity overload. A plain nullptr would fit both the entity and
  // the object forms, and the call would be ambiguous; the cast in the last check of this test
  // does the same for the object form.
  const TileEntity* none = nullptr;

  struct Row {
    const char* name;
    const TileEntity* entity;
    bool booster;
  };
  for (const Row& row :
       {Row{"bomb", horizontal, true}, Row{"dynamite", dynamite, true}, Row{"color bomb", colorBomb, true},
        Row{"blocker", ice, false}, Row{"null", none, false}}) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(TileEntity::IsColorBlock(row.entity));
    EXPECT_FALSE(TileEntity::IsEmptyBlock(row.entity));
    EXPECT_FALSE(TileEntity::IsGravityLocked(row.entity));
    EXPECT_FALSE(TileEntity::IsDestroyableByConnected(row.entity));
    EXPECT_FALSE(TileEntity::IsCollectableBlock(row.entity));
    EXPECT_FALSE(TileEntity::IsShockLockedBlock(row.entity));
    EXPECT_EQ(TileEntity::IsBoosterBlock(row.entity), row.booster);
  }
  // An object with no tile entity on it answers false, just as a null entity does.
  EXPECT_FALSE(TileEntity::IsColorBlock(bare));
  EXPECT_FALSE(TileEntity::IsBoosterBlock(bare));
  EXPECT_FALSE(TileEntity::IsBoosterBlock(static_cast<const GameObject*>(nullptr)));
}

// ---- Sounds and blocker rules ----

TEST_F(TileEntityTest, BlockBreakSoundByKind) {
  for (BlockType type : kAllBlockTypes) {
    // CubePress is the default that the following conditions override. It remains for 14 of the 19
    // kinds: the ten numbered blocks, RandomBlock, Empty and both collectables.
    SoundId expected = SoundId::CubePress;
    if (type == BlockType::Lollipop) expected = SoundId::Lollipop;
    if (type == BlockType::Wood) expected = SoundId::Wood;
    if (type == BlockType::CrackedStone || type == BlockType::Stone) expected = SoundId::Stone;
    if (type == BlockType::Snow) expected = SoundId::Snow;
    EXPECT_EQ(TileTemplates::LookOf(type).sound, expected) << ToString(type);
  }
}

TEST_F(TileEntityTest, BlockerRulesByType) {
  struct Row {
    BlockerType type;
    bool hittable, gravityLocked;
    SoundId sound;
  };
  // In each row hittable and gravityLocked are opposites: a chain, with or without ice, blocks
  // hits and holds the tile in place, while ice alone does neither. The chain also decides the
  // sound when both are there, so IceWithChain expects ChainBreak.
  const std::array<Row, 6> table{{
      {BlockerType::None, true, false, SoundId::CubePress},
      {BlockerType::Ice, true, false, SoundId::IceBreak},
      {BlockerType::IceX2, true, false, SoundId::IceBreak},
      {BlockerType::Chain, false, true, SoundId::ChainBreak},
      {BlockerType::IceWithChain, false, true, SoundId::ChainBreak},
      {BlockerType::IceX2WithChain, false, true, SoundId::ChainBreak},
  }};
  static_assert(table.size() == kAllBlockerTypes.size());
  auto* blocker = Make<Blocker>();
  for (const Row& row : table) {
    // One blocker is reused for the whole table, so Hittable must follow the current type and not
    // something remembered from an earlier row.
    blocker->type = row.type;
    EXPECT_EQ(blocker->Hittable(), row.hittable) << ToString(row.type);
    EXPECT_EQ(Blocker::IsGravityLocked(row.type), row.gravityLocked) << ToString(row.type);
    EXPECT_EQ(TileTemplates::LookOf(row.type).sound, row.sound) << ToString(row.type);
  }
  // The bit value 3 is no declared kind: it has no row.
  EXPECT_THROW(TileTemplates::LookOf(static_cast<BlockerType>(3)), std::out_of_range);
}

// ---- Damage ----

CrackableBlock* MakeCrackable(World& world, int sustainability, std::vector<std::string> sprites,
                              const std::string& shown = "Sprites/Game/Wood") {
  GameObject* object = world.CreateObject("Crackable");
  object->AddComponent<SpriteRenderer>(shown);
  auto* block = object->AddComponent<CrackableBlock>();
  // These fields are filled after the component is added, so the renderer goes on showing the
  // picture passed in until Reset, Explode or SetDamage chooses another.
  block->sustainability = sustainability;
  block->sprites = std::move(sprites);
  return block;
}

std::string Shown(const TileEntity* entity) {
  // Reads through the renderer without a check, so call it only for entities that have one.
  return entity->GetComponent<SpriteRenderer>()->sprite;
}

TEST_F(TileEntityTest, CrackableBlockAdvancesOnePicturePerHit) {
  // Damage is the index into the pictures. With a sustainability of 2, damage 0 shows kStone, 1
  // shows kStoneCracked and 2 shows kCrackedStone, so the list needs one entry more than the
  // number of hits to give each state its own picture.
  CrackableBlock* block = MakeCrackable(world, 2, {kStone, kStoneCracked, kCrackedStone});
  block->Reset();
  EXPECT_EQ(Shown(block), kStone);
  EXPECT_TRUE(!block->WillBeDestroyed() && !block->IsDestroyed());

  block->Explode();
  EXPECT_EQ(Shown(block), kStoneCracked);
  // WillBeDestroyed means that exactly the next hit breaks the block: true at damage 1 of 2, and
  // false again once the block is destroyed.
  EXPECT_TRUE(block->WillBeDestroyed());
  EXPECT_FALSE(block->IsDestroyed());

  block->Explode();
  EXPECT_EQ(Shown(block), kCrackedStone);
  EXPECT_FALSE(block->WillBeDestroyed());
  EXPECT_TRUE(block->IsDestroyed());

  block->Reset();
  EXPECT_EQ(Shown(block), kStone);
  EXPECT_EQ(block->Damage(), 0);
}

TEST_F(TileEntityTest, CrackableBlockWithoutSpritesStillCountsDamage) {
  // With no pictures to choose from, the renderer must keep the one it started with instead of
  // being cleared or indexed out of range.
  CrackableBlock* block = MakeCrackable(world, 2, {}, kCrackedStone);
  block->Explode();
  EXPECT_TRUE(block->WillBeDestroyed());
  block->Explode();
  EXPECT_TRUE(block->IsDestroyed());
  EXPECT_EQ(Shown(block), kCrackedStone);
}

TEST_F(TileEntityTest, SetDamageClampsDamageAndPicture) {
  CrackableBlock* block = MakeCrackable(world, 3, {kStone, kStoneCracked});
  // Damage and picture are limited separately. 9 is cut to the sustainability of 3, and index 3 is
  // then cut to 1, the last of two pictures. A value below zero ends at damage 0 and the first
  // picture.
  block->SetDamage(9);
  EXPECT_EQ(block->Damage(), 3);
  EXPECT_TRUE(block->IsDestroyed());
  EXPECT_EQ(Shown(block), kStoneCracked);  // fewer pictures than hits: the last one stays
  block->SetDamage(-4);
  EXPECT_EQ(block->Damage(), 0);
  EXPECT_EQ(Shown(block), kStone);
  // Two hits from 0 give damage 2 of 3. The picture index is already at its limit of 1, yet
  // WillBeDestroyed still follows the damage count.
  block->Explode();
  block->Explode();
  EXPECT_EQ(Shown(block), kStoneCracked);
  EXPECT_TRUE(block->WillBeDestroyed());

  // A broken template value must not turn the clamp upside down.
  CrackableBlock* broken = MakeCrackable(world, -1, {kStone});
  // With a sustainability of -1 the upper limit lies below the lower limit of 0. The lower one
  // must win, giving damage 0 and the first picture.
  broken->SetDamage(2);
  EXPECT_EQ(broken->Damage(), 0);
  EXPECT_EQ(Shown(broken), kStone);

  // Without a renderer the damage is still counted.
  auto* bare = Make<CrackableBlock>();
  bare->sustainability = 2;
  bare->sprites = {kStone, kStoneCracked};
  bare->Explode();
  EXPECT_TRUE(bare->WillBeDestroyed());
}

TEST_F(TileEntityTest, CrackableBlockNotifiesBeforeTakingTheHit) {
  CrackableBlock* block = MakeCrackable(world, 2, {kStone, kStoneCracked, kStoneCracked});
  std::vector<int> damageSeen;
  // The listener reads the damage while Explode is still running, and sees 0 on the first hit and
  // 1 on the second. Listeners therefore get the count before the hit, and moving the notification
  // after the increment would change what they see.
  block->onExplode.AddListener([&] { damageSeen.push_back(block->Damage()); });
  block->Explode();
  block->Explode();
  EXPECT_EQ(damageSeen, (std::vector<int>{0, 1}));
}

TEST_F(TileEntityTest, PooledStoneCracksBreaksAndComesBackWhole) {
  // The cast gives null if the pool supplies another class, and the assertion below then ends the
  // test before the pointer is used.
  auto* stone = dynamic_cast<CrackableBlock*>(Take(BlockType::Stone));
  ASSERT_TRUE(stone);
  EXPECT_EQ(stone->type, BlockType::Stone);
  EXPECT_EQ(stone->sustainability, 2);
  // The cracked picture is listed twice so that damage 1 and damage 2 look the same: the breaking
  // hit changes the state but not the picture.
  EXPECT_EQ(stone->sprites, (std::vector<std::string>{kStone, kStoneCracked, kStoneCracked}));
  EXPECT_EQ(Shown(stone), kStone);

  stone->Explode();
  EXPECT_EQ(Shown(stone), kStoneCracked);
  EXPECT_TRUE(stone->WillBeDestroyed());
  stone->Explode();
  EXPECT_TRUE(stone->IsDestroyed());
  EXPECT_EQ(Shown(stone), kStoneCracked);

  GameObject* object = stone->gameObject;
  pools->Pool(BlockType::Stone)->ReturnObject(object);
  auto* again = dynamic_cast<CrackableBlock*>(Take(BlockType::Stone));
  ASSERT_EQ(again, stone);  // the pool hands back the object it was given last
  // The stone went back destroyed at damage 2, and the test never calls Reset itself, so the trip
  // through the pool has to clear both the damage and the picture.
  EXPECT_EQ(again->Damage(), 0);
  EXPECT_EQ(Shown(again), kStone);
}

TEST_F(TileEntityTest, CrackedStoneLollipopWoodAndSnowBreakAtTheFirstHit) {
  for (BlockType type : {BlockType::CrackedStone, BlockType::Lollipop, BlockType::Wood, BlockType::Snow}) {
    TileEntity* entity = Take(type);
    ASSERT_TRUE(entity) << ToString(type);
    // These kinds come without the CrackableBlock class, so they carry no damage count; among them
    // only Snow has a class of its own.
    EXPECT_FALSE(dynamic_cast<CrackableBlock*>(entity)) << ToString(type);
    EXPECT_EQ(dynamic_cast<Snow*>(entity) != nullptr, type == BlockType::Snow) << ToString(type);
  }
}

// ---- Notifications ----

TEST_F(TileEntityTest, SpawnAndExplodeInvokeTheirListeners) {
  auto* block = MakeBlock(BlockType::Block2);
  int spawned = 0, exploded = 0;
  block->onSpawn.AddListener([&] { ++spawned; });
  block->onExplode.AddListener([&] { ++exploded; });

  // CreateBlock returns the object it was given and fires onSpawn but not onExplode. Null comes
  // back as null, and an object without a tile entity comes back unchanged.
  EXPECT_EQ(TileEntity::CreateBlock(block->gameObject), block->gameObject);
  EXPECT_EQ(spawned, 1);
  EXPECT_EQ(exploded, 0);
  block->Explode();
  EXPECT_EQ(exploded, 1);
  EXPECT_EQ(spawned, 1);

  EXPECT_EQ(TileEntity::CreateBlock(nullptr), nullptr);
  GameObject* bare = world.CreateObject("Bare");
  EXPECT_EQ(TileEntity::CreateBlock(bare), bare);
}

// ---- Reuse ----

// What a break or highlight animation may leave on an object.
void Spoil(GameObject* object) {
  // The tint values must match those in ExpectFresh, which expects red, green and blue to survive
  // and only alpha to return to 1. Each scale axis gets a different value, none of them 1, so an
  // axis that is not restored shows up.
  if (auto* r = object->GetComponent<SpriteRenderer>()) r->color = {0.2f, 0.4f, 0.6f, 0.25f};
  object->transform.localScale = {0.3f, 0.5f, 2.0f};
  object->transform.localRotation = 37;
}

void ExpectFresh(GameObject* object, const char* when) {
  SCOPED_TRACE(when);
  auto* r = object->GetComponent<SpriteRenderer>();
  // ASSERT leaves only this helper, not the calling test, and it needs the helper to return void.
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->color.a, 1);
  // The tint is template data and stays.
  EXPECT_FLOAT_EQ(r->color.r, 0.2f);
  EXPECT_FLOAT_EQ(r->color.g, 0.4f);
  EXPECT_FLOAT_EQ(r->color.b, 0.6f);
  EXPECT_EQ(object->transform.localScale, (Engine::Vec3{1, 1, 1}));
  EXPECT_FLOAT_EQ(object->transform.localRotation, 0);
}

TEST_F(TileEntityTest, ActivationAndDeactivationPutTheLookBack) {
  struct Row {
    const char* name;
    GameObject* object;
    Core::ObjectPool* pool;
  };
  // The objects are taken while the array is being built, so each is in use when the loop first
  // spoils and returns it. The overlay comes from GetBlocker, which gives the object itself rather
  // than an entity.
  const std::array<Row, 3> rows{{
      {"block", Take(BlockType::Block1)->gameObject, pools->Pool(BlockType::Block1).Get()},
      {"booster", Take(BoosterType::Dynamite)->gameObject, pools->Pool(BoosterType::Dynamite).Get()},
      {"overlay", pools->GetBlocker(BlockerType::Ice), pools->Pool(BlockerType::Ice).Get()},
  }};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Spoil(row.object);
    row.pool->ReturnObject(row.object);
    ExpectFresh(row.object, "after deactivation");
    // Spoiling the object a second time separates the two resets. Without it, the check after
    // activation would pass on the work deactivation had already done.
    Spoil(row.object);  // changed while idle
    // The pool must hand back this same object, because the check that follows looks at
    // row.object; a different one would leave activation untested.
    ASSERT_EQ(row.pool->GetObject(), row.object);
    ExpectFresh(row.object, "after activation");
  }

  // An entity without a renderer still gets its transform back.
  auto* bare = Make<Block>();
  bare->transform().localScale = {2, 2, 2};
  bare->transform().localRotation = 90;
  bare->gameObject->SetActive(false);
  EXPECT_EQ(bare->transform().localScale, (Engine::Vec3{1, 1, 1}));
  EXPECT_FLOAT_EQ(bare->transform().localRotation, 0);

  // A renderer added after the entity's earlier resets is found by the next one.
  auto* late = bare->gameObject->AddComponent<SpriteRenderer>();
  late->color.a = 0.25f;
  bare->gameObject->SetActive(true);
  EXPECT_FLOAT_EQ(late->color.a, 1);
}

// ---- Template animations ----

TEST_F(TileEntityTest, TileTriggersEnterTheirStates) {
  // Each trigger shares its name with the state it leads to, so one string serves for both setting
  // and checking. New entities are taken for each trigger, which keeps one state from affecting
  // the next check.
  for (const char* trigger :
       {TileTemplates::kFallingState, TileTemplates::kSuggestedMatchState, TileTemplates::kNoMatchesState,
        TileTemplates::kGoalAchievedState, TileTemplates::kResetState}) {
    for (TileEntity* entity :
         {Take(BlockType::Block4), Take(BlockType::Wood), Take(BoosterType::ColorBomb)}) {
      auto* animator = entity->GetComponent<Animator>();
      ASSERT_TRUE(animator);
      animator->SetTrigger(trigger);
      // The state is read after one step, so the animator gets a frame to act on the trigger.
      world.Step();
      EXPECT_EQ(animator->CurrentState(), trigger) << entity->gameObject->name;
    }
  }
}

TEST_F(TileEntityTest, ResetEndsAHintPulse) {
  TileEntity* block = Take(BlockType::Block3);
  auto* animator = block->GetComponent<Animator>();
  animator->SetTrigger(TileTemplates::kSuggestedMatchState);
  // Stops partway through the pulse, where the scale is away from 1. Without this check, the later
  // ones would also pass if the pulse had never started.
  world.RunFrames(12);
  EXPECT_NE(block->transform().localScale.x, 1.0f);
  animator->SetTrigger(TileTemplates::kResetState);
  world.Step();
  EXPECT_FLOAT_EQ(block->transform().localScale.x, 1);
  // The extra frames show that the pulse has really ended and does not start changing the scale
  // again after the reset.
  world.RunFrames(30);
  EXPECT_FLOAT_EQ(block->transform().localScale.x, 1);
}

TEST_F(TileEntityTest, StoneCrackAndBoosterSpawnPlayTheirTemplateStates) {
  TileEntity* stone = Take(BlockType::Stone);
  stone->Explode();
  // Read straight after Explode with no step between, so the crack state must be entered within
  // the call itself.
  EXPECT_EQ(stone->GetComponent<Animator>()->CurrentState(), TileTemplates::kCrackedState);

  TileEntity* bomb = Take(BoosterType::VerticalBomb);
  TileEntity::CreateBlock(bomb->gameObject);
  EXPECT_EQ(bomb->GetComponent<Animator>()->CurrentState(), TileTemplates::kSpawnedState);
  // The board measures a freshly spawned tile to space its cells.
  Engine::Bounds bounds = bomb->GetComponent<SpriteRenderer>()->GetBounds();
  // No frame has passed since CreateBlock, so the spawn animation must not have changed the
  // measured size yet; otherwise the cell spacing would come out wrong.
  EXPECT_FLOAT_EQ(bounds.size.x, TileTemplates::kCellSize);
  EXPECT_FLOAT_EQ(bounds.size.y, TileTemplates::kCellSize);
  // Lets the spawn animation run on, after which both axes must rest at a scale of 1.
  world.Advance(0.5);
  EXPECT_FLOAT_EQ(bomb->transform().localScale.x, 1);
  EXPECT_FLOAT_EQ(bomb->transform().localScale.y, 1);

  // A plain block only spawns: no animation.
  TileEntity* block = Take(BlockType::Block1);
  TileEntity::CreateBlock(block->gameObject);
  EXPECT_EQ(block->GetComponent<Animator>()->CurrentState(), "");
}

}  // namespace
}  // namespace Brixel::Game::Common
