// The pool catalogue and its templates: which pool serves what, random colours, growth, effects, scene data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "game/Blocker.h"
#include "game/Blocks.h"
#include "game/Booster.h"
#include "game/GamePools.h"
#include "game/TileParticles.h"
#include "game/TileTemplates.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/resources/Resources.h"
#include "screens/Sound.h"

namespace Brixel::Game::Common {
namespace {

using Core::ObjectPool;
using Core::PooledObject;
using Engine::GameObject;
using Engine::World;

// A world with every tile template and the game's pools, one frame in so the pools are filled.
class GamePoolsTest : public ::testing::Test {
 protected:
  // The pools are built first and filled during the step: a pool's initialSize can still be
  // changed between the two calls, as APoolWithNoInitialInstancesStillServesEveryRequest does.
  // Tests that compare IdleCount with a starting size rely on this frame having run.
  void SetUp() override {
    pools = BuildGamePools(world, nullptr);
    world.Step();
    // The id reaches the error texts: KindsOutsideTheTablesAreOutOfRange looks for "Levels/7" in
    // them, so the two must change together.
    level.id = 7;
    // A single colour makes a RandomBlock entry predictable. Tests that need another choice
    // replace the list before they call Take.
    level.availableColors = {ColorBlockType::ColorBlock1};
  }

  // Goes through GetTileEntity with the fixture's level, so a RandomBlock is resolved from
  // level.availableColors and comes back as a coloured block. The result is null when the kind's
  // pool is gone, and the call throws std::out_of_range for a value without a row.
  TileEntity* Take(BlockType type) {
    BlockTile tile(type);
    return pools->GetTileEntity(level, &tile);
  }

  TileEntity* Take(BoosterType type) {
    BoosterTile tile(type);
    return pools->GetTileEntity(level, &tile);
  }

  // Reads the link that a pooled object keeps to its pool. The result is null for a null object
  // and for one without a PooledObject, so a comparison with an expected pool then fails instead
  // of crashing.
  ObjectPool* PoolOf(const GameObject* object) {
    auto* pooled = object ? object->GetComponent<PooledObject>() : nullptr;
    return pooled ? pooled->pool.Get() : nullptr;
  }

  ObjectPool* PoolOfKind(const GamePools::PooledKind& kind) { return pools->Pool(kind).Get(); }
  // A name that is not in the catalogue gives null, so a test that goes on to use the pool should
  // assert it first.
  ObjectPool* Effect(const char* name) { return pools->EffectPool(name).Get(); }

  World world;
  GamePools* pools = nullptr;
  Level level;
};

// One pool of the catalogue: its object's name, what it instantiates and how many it makes at the start.
struct CataloguePool {
  ObjectPool* pool;
  std::string name;
  std::string templatePath;
  // The size written in the template tables, which the first test compares with what the live pool
  // really holds.
  int initialSize;
};

// Every pool of the catalogue: the kinds' pools, then the effects'.
std::vector<CataloguePool> Catalogue(const GamePools* pools) {
  std::vector<CataloguePool> all;
  // The expected name, path and size come from the tables while the pool pointer comes from the
  // running GamePools, so a test can hold one against the other. A pool that was never set still
  // gets an entry, with a null pointer, and must be asserted before use.
  for (const auto& entry : TileTemplates::Pools())
    all.push_back({pools->Pool(entry.kind).Get(), entry.name, entry.templatePath, entry.initialSize});
  for (const auto& effect : TileTemplates::Effects())
    all.push_back({pools->EffectPool(effect.name).Get(), TileTemplates::EffectPoolName(effect.name),
                   TileTemplates::EffectPath(effect.name), effect.initialSize});
  return all;
}

// ---- The catalogue ----

TEST_F(GamePoolsTest, EveryPoolIsSetAndFilledFromItsTemplate) {
  const auto entries = Catalogue(pools);
  // Collects the pool pointers, so that two entries resolving to the same pool show up as a set
  // smaller than the list.
  std::set<const ObjectPool*> distinct;
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.name);
    ObjectPool* pool = entry.pool;
    ASSERT_TRUE(pool);
    distinct.insert(pool);
    EXPECT_EQ(pool->gameObject->Parent(), pools->gameObject);
    EXPECT_EQ(pool->gameObject->name, entry.name);
    EXPECT_EQ(pool->templatePath, entry.templatePath);
    EXPECT_TRUE(world.HasTemplate(entry.templatePath));
    EXPECT_GT(entry.initialSize, 0);
    // This holds only while nothing has been taken: each GetObject lowers the idle count, so the
    // check belongs right after SetUp.
    EXPECT_EQ(pool->IdleCount(), entry.initialSize);
    for (const auto& ref : pool->instances) {
      ASSERT_TRUE(ref.Get());
      EXPECT_FALSE(ref.Get()->ActiveSelf());
    }
  }
  // One pool per entry: the 47 entries of the catalogue, none shared.
  EXPECT_EQ(entries.size(), 47u);
  EXPECT_EQ(distinct.size(), entries.size());
}

TEST_F(GamePoolsTest, ColourPoolsAreListedInColourOrder) {
  // The casts rely on both enumerations counting the ten colours from zero in the same order. For
  // i = 2 the level offers ColorBlock3, the kind is Block3 and the pool must be called
  // "Block3Pool". Reordering either enumeration breaks this test.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("ColorBlock" + std::to_string(i + 1));
    level.availableColors = {static_cast<ColorBlockType>(i)};
    ObjectPool* pool = PoolOfKind(static_cast<BlockType>(i));
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->gameObject->name, "Block" + std::to_string(i + 1) + "Pool");
    // With one colour on offer, the random entry has to come from that colour's pool, which ties
    // the colour value to the block value and not just to the pool's name.
    auto* block = Take(BlockType::RandomBlock);
    ASSERT_TRUE(block);
    EXPECT_EQ(PoolOf(block->gameObject), pool);
  }
}

// ---- The kind tables ----

// The kind an object of a pool was built as, whatever its class; none for an object of no kind.
template <typename Kind>
std::optional<Kind> KindOfObject(const GameObject* object) {
  // The enumeration picks the component to read at compile time. An object without that component
  // yields an empty optional, which equals no kind, so the caller's comparison fails cleanly.
  if constexpr (std::is_same_v<Kind, BlockType>) {
    if (auto* block = object->GetComponent<Block>()) return block->type;
  } else if constexpr (std::is_same_v<Kind, BoosterType>) {
    if (auto* booster = object->GetComponent<Booster>()) return booster->type;
  } else {
    if (auto* blocker = object->GetComponent<Blocker>()) return blocker->type;
  }
  return std::nullopt;
}

// Every declared value of the enumeration has a row that names a pool making objects of the kind, an
// effect pool, a sound with a clip the game scene loads, and a picture among the shipped sprites. Only the
// kinds the board never holds as an object of their own go without a pool.
template <typename Kind>
void ExpectEveryKindComplete(GamePools* pools, const std::set<Kind>& withoutPool) {
  const auto sceneSounds = Core::GameSceneSoundIds();
  // The loop follows the enumeration's own name table, so a kind added there is checked without
  // touching this test. A failed ASSERT returns from the whole function, and the kinds after it
  // are then not checked in that run.
  for (const auto& entry : EnumInfo<Kind>::kNames) {
    SCOPED_TRACE(std::string(entry.name));
    const TileTemplates::KindLook<Kind>& look = TileTemplates::LookOf(entry.value);
    // Guards against LookOf handing back the row of another kind; the checks below would otherwise
    // pass on the wrong row's data.
    EXPECT_EQ(look.kind, entry.value);
    ASSERT_TRUE(look.sprite);
    EXPECT_TRUE(Engine::Resources::Sprite(TileTemplates::SpriteOf(entry.value)));
    EXPECT_TRUE(Engine::Resources::Clip(Core::SoundClipPath(look.sound))) << Core::ToString(look.sound);
    // Having a clip file is not enough: the sound must also be in the list the game scene loads,
    // so both are checked.
    EXPECT_NE(std::find(sceneSounds.begin(), sceneSounds.end(), look.sound), sceneSounds.end());
    // A row may leave the effect out, and then this part is skipped. Which kinds have no break
    // effect is pinned down in BreakEffectOfEachBlockKind.
    if (look.effect) {
      ObjectPool* effects = pools->EffectPool(look.effect).Get();
      ASSERT_TRUE(effects) << look.effect;
      GameObject* effect = effects->GetObject();
      ASSERT_TRUE(effect);
      EXPECT_TRUE(effect->GetComponent<TileParticles>());
    }
    ObjectPool* pool = pools->Pool(entry.value).Get();
    // For the exempted kinds both sides must agree: the row names no pool and GamePools has none.
    // Giving such a kind a pool makes the test fail until it is taken off the exempt list.
    if (withoutPool.count(entry.value)) {
      EXPECT_FALSE(look.pool);
      EXPECT_FALSE(pool);
      continue;
    }
    ASSERT_TRUE(look.pool);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->gameObject->name, look.pool);
    GameObject* object = pool->GetObject();
    ASSERT_TRUE(object);
    EXPECT_EQ(KindOfObject<Kind>(object), entry.value);
    auto* renderer = object->GetComponent<Engine::SpriteRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->sprite, TileTemplates::SpriteOf(entry.value));
  }
}

TEST_F(GamePoolsTest, EveryBlockKindHasACompleteRow) {
  // RandomBlock is only a request in a level. GetTileEntity turns it into one of the level's
  // colours, so no object ever carries that kind.
  ExpectEveryKindComplete<BlockType>(pools, {BlockType::RandomBlock});
}

TEST_F(GamePoolsTest, EveryBoosterKindHasACompleteRow) {
  ExpectEveryKindComplete<BoosterType>(pools, {});
}

TEST_F(GamePoolsTest, EveryOverlayKindHasACompleteRow) {
  // A cell holds its overlays as single layers: a layered set is never an object of its own.
  ExpectEveryKindComplete<BlockerType>(
      pools, {BlockerType::None, BlockerType::IceWithChain, BlockerType::IceX2WithChain});
}

TEST_F(GamePoolsTest, AValueWithoutARowIsOutOfRange) {
  // There are 19 block kinds and 4 booster kinds, counted from zero, so 19 and 4 are the first
  // values past the end. Blocker values are not consecutive: six kinds are declared, yet 3 lies
  // between them without a row, so a plain upper bound would not be enough there.
  EXPECT_THROW(TileTemplates::LookOf(static_cast<BlockType>(19)), std::out_of_range);
  EXPECT_THROW(TileTemplates::LookOf(static_cast<BoosterType>(4)), std::out_of_range);
  EXPECT_THROW(TileTemplates::LookOf(static_cast<BlockerType>(3)), std::out_of_range);
}

// ---- Cell entries ----

TEST_F(GamePoolsTest, EveryBlockKindComesFromItsPool) {
  struct Row {
    BlockType type;
    const char* pool;
  };
  const std::array<const char*, 10> colorPools{"Block1Pool", "Block2Pool", "Block3Pool", "Block4Pool",
                                               "Block5Pool", "Block6Pool", "Block7Pool", "Block8Pool",
                                               "Block9Pool", "Block10Pool"};
  std::vector<Row> table;
  for (int i = 0; i < 10; ++i)
    table.push_back({static_cast<BlockType>(i), colorPools[static_cast<size_t>(i)]});
  table.insert(table.end(), {{BlockType::Empty, "EmptyTilePool"},
                             {BlockType::Lollipop, "LollipopPool"},
                             {BlockType::Wood, "WoodPool"},
                             {BlockType::CrackedStone, "CrackedStonePool"},
                             {BlockType::Stone, "StonePool"},
                             {BlockType::Snow, "SnowPool"},
                             {BlockType::Collectable1, "Collectable1Pool"},
                             {BlockType::Collectable2, "Collectable2Pool"}});
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(ToString(row.type)));
    // The cast gives null both for a null entity and for one of another class, so the single
    // assertion below covers both cases.
    auto* block = dynamic_cast<Block*>(Take(row.type));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->type, row.type);
    EXPECT_TRUE(block->gameObject->ActiveSelf());
    ObjectPool* pool = PoolOfKind(row.type);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->gameObject->name, row.pool);
    EXPECT_EQ(PoolOf(block->gameObject), pool);
    // Only Stone is built as a CrackableBlock. CrackedStone is a kind of its own and must be an
    // ordinary Block.
    EXPECT_EQ(dynamic_cast<CrackableBlock*>(block) != nullptr, row.type == BlockType::Stone);
    EXPECT_EQ(dynamic_cast<Snow*>(block) != nullptr, row.type == BlockType::Snow);
  }
}

TEST_F(GamePoolsTest, EveryBoosterKindComesFromItsPool) {
  struct Row {
    BoosterType type;
    const char* pool;
    // Empty for the boosters that are not a Bomb. The test uses this both as the expected
    // direction and as the expected answer to whether the object is a Bomb at all.
    std::optional<Bomb::Direction> direction;  // for the line bombs
  };
  const std::array<Row, 4> table{{
      {BoosterType::HorizontalBomb, "HorizontalBombPool", Bomb::Direction::Horizontal},
      {BoosterType::VerticalBomb, "VerticalBombPool", Bomb::Direction::Vertical},
      {BoosterType::Dynamite, "DynamitePool", std::nullopt},
      {BoosterType::ColorBomb, "ColorBombPool", std::nullopt},
  }};
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(ToString(row.type)));
    auto* booster = dynamic_cast<Booster*>(Take(row.type));
    ASSERT_TRUE(booster);
    EXPECT_EQ(booster->type, row.type);
    ObjectPool* pool = PoolOfKind(row.type);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->gameObject->name, row.pool);
    EXPECT_EQ(PoolOf(booster->gameObject), pool);
    EXPECT_EQ(pools->GetBoosterPool(row.type), pool);
    auto* bomb = dynamic_cast<Bomb*>(booster);
    // This has to be an ASSERT: once it passes, a non-null bomb guarantees that the row has a
    // direction, so reading *row.direction below is valid.
    ASSERT_EQ(bomb != nullptr, row.direction.has_value());
    if (bomb) {
      EXPECT_EQ(bomb->direction, *row.direction);
    }
    EXPECT_EQ(dynamic_cast<Dynamite*>(booster) != nullptr, row.type == BoosterType::Dynamite);
    EXPECT_EQ(dynamic_cast<ColorBomb*>(booster) != nullptr, row.type == BoosterType::ColorBomb);
  }
  // Unlike LookOf, which throws for an undeclared value, this lookup answers with null.
  EXPECT_EQ(pools->GetBoosterPool(static_cast<BoosterType>(4)), nullptr);
}

TEST_F(GamePoolsTest, AStoneCrackedOnAnEarlierBoardComesBackWhole) {
  auto* stone = dynamic_cast<CrackableBlock*>(Take(BlockType::Stone));
  ASSERT_TRUE(stone);
  stone->Explode();
  ASSERT_EQ(stone->Damage(), 1);
  // The damaged stone goes back with its damage at 1. Since the next Take returns the very same
  // object, a zero afterwards proves that the damage was cleared on the way through the pool, not
  // that a fresh stone was handed out.
  PoolOf(stone->gameObject)->ReturnObject(stone->gameObject);
  ASSERT_EQ(Take(BlockType::Stone), stone);  // the one just returned is on top
  EXPECT_EQ(stone->Damage(), 0);
}

TEST_F(GamePoolsTest, RandomBlockWithOneColourAlwaysGivesThatColour) {
  level.availableColors = {ColorBlockType::ColorBlock3};
  // None of the blocks is returned, so all 40 are out at the same time.
  for (int i = 0; i < 40; ++i) {
    auto* block = dynamic_cast<Block*>(Take(BlockType::RandomBlock));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->type, BlockType::Block3);
    EXPECT_EQ(PoolOf(block->gameObject), PoolOfKind(BlockType::Block3));
  }
}

TEST_F(GamePoolsTest, RandomBlockDrawsFromTheGameRandomSource) {
  // ColorBlock2 is listed twice on purpose: the draw is over positions in the list, so a repeated
  // colour is more likely. Positions 0 and 2 give Block2 and position 1 gives Block7.
  level.availableColors = {ColorBlockType::ColorBlock2, ColorBlockType::ColorBlock7,
                           ColorBlockType::ColorBlock2};
  const std::array<BlockType, 3> kinds{BlockType::Block2, BlockType::Block7, BlockType::Block2};
  // A copy of the generator, taken before the first draw so that it replays the same sequence.
  // Each Take must use exactly one Range(0, 3), whose upper end is excluded; an extra draw or a
  // different range would put the two out of step.
  Engine::Random expected = world.GameRandom();
  std::set<BlockType> seen;
  for (int i = 0; i < 60; ++i) {
    auto* block = dynamic_cast<Block*>(Take(BlockType::RandomBlock));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->type, kinds[static_cast<size_t>(expected.Range(0, 3))]) << "draw " << i;
    seen.insert(block->type);
  }
  EXPECT_EQ(seen, (std::set<BlockType>{BlockType::Block2, BlockType::Block7}));
}

TEST_F(GamePoolsTest, EntriesThatAreNeitherBlockNorBoosterGiveNothing) {
  // A cell entry of the base kind only, as a file could never name.
  struct BareTile : LevelTile {
    std::unique_ptr<LevelTile> Clone() const override { return std::make_unique<BareTile>(*this); }
  };
  BareTile bare;
  // A null entry and an entry of the base kind are answered with null and no exception. Only a
  // block or booster entry with an unknown value throws.
  EXPECT_EQ(pools->GetTileEntity(level, nullptr), nullptr);
  EXPECT_EQ(pools->GetTileEntity(level, &bare), nullptr);
}

TEST_F(GamePoolsTest, KindsOutsideTheTablesAreOutOfRange) {
  // Emptied for the RandomBlock case further down, which needs a level with no colours. The first
  // two calls fail on the kind itself.
  level.availableColors.clear();
  auto expectOutOfRange = [&](const LevelTile& tile, const std::string& what) {
    try {
      pools->GetTileEntity(level, &tile);
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test through the framework.
      ADD_FAILURE() << what << ": no error";
    } catch (const std::out_of_range& e) {
      std::string message = e.what();
      // The message must name both the level and the offending value or field, so that a broken
      // level can be found from the error alone.
      EXPECT_NE(message.find("Levels/7"), std::string::npos) << message;
      EXPECT_NE(message.find(what), std::string::npos) << message;
    }
  };
  expectOutOfRange(BlockTile(static_cast<BlockType>(42)), "42");
  expectOutOfRange(BoosterTile(static_cast<BoosterType>(9)), "9");
  expectOutOfRange(BlockTile(BlockType::RandomBlock), "availableColors");
  // A colour value that is no colour.
  level.availableColors = {static_cast<ColorBlockType>(12)};
  expectOutOfRange(BlockTile(BlockType::RandomBlock), "12");
}

TEST_F(GamePoolsTest, APoolWithNoInitialInstancesStillServesEveryRequest) {
  World fresh;
  GamePools* lean = BuildGamePools(fresh, nullptr);
  // This must come after the build, which creates the pool, and before the step, which fills it.
  lean->Pool(BlockType::Block1)->initialSize = 0;
  fresh.Step();
  ObjectPool* pool = lean->Pool(BlockType::Block1).Get();
  EXPECT_EQ(pool->IdleCount(), 0);

  std::set<GameObject*> taken;
  BlockTile tile(BlockType::Block1);
  for (int i = 0; i < 25; ++i) {
    TileEntity* entity = lean->GetTileEntity(level, &tile);
    ASSERT_TRUE(entity);
    EXPECT_EQ(dynamic_cast<Block*>(entity)->type, BlockType::Block1);
    EXPECT_TRUE(entity->gameObject->ActiveSelf());
    // Storing the pointers in a set shows that 25 requests gave 25 different objects, so no object
    // that is still in use was handed out twice.
    taken.insert(entity->gameObject);
  }
  EXPECT_EQ(taken.size(), 25u);
  pool->Reset();
  // Objects made on demand belong to the pool like the initial ones: after the reset all 25 are
  // idle, though the pool started with none.
  EXPECT_EQ(pool->IdleCount(), 25);
}

TEST_F(GamePoolsTest, AnUnsetPoolIsReportedByItsName) {
  // The capture must exist before Take runs, since the message is logged during that call.
  Engine::LogCapture log;
  world.Destroy(pools->Pool(BlockType::Wood)->gameObject);
  // The step stands between destroying the pool and reading its handle, so the test does not
  // depend on the destruction being immediate.
  world.Step();
  ASSERT_FALSE(pools->Pool(BlockType::Wood));
  // A declared kind whose pool is gone is logged and answered with null. It does not throw, unlike
  // a value outside the tables.
  EXPECT_EQ(Take(BlockType::Wood), nullptr);
  EXPECT_TRUE(log.Contains("WoodPool is not set", Engine::LogLevel::Error));
}

// ---- Overlays and effects ----

TEST_F(GamePoolsTest, OverlaysForTheSingleLayersOnly) {
  struct Row {
    BlockerType type;
    const char* pool;  // null: no overlay
  };
  const std::array<Row, 6> table{{
      {BlockerType::None, nullptr},
      {BlockerType::Ice, "IcePool"},
      {BlockerType::IceX2, "Ice2Pool"},
      {BlockerType::Chain, "ChainPool"},
      {BlockerType::IceWithChain, nullptr},
      {BlockerType::IceX2WithChain, nullptr},
  }};
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(ToString(row.type)));
    GameObject* overlay = pools->GetBlocker(row.type);
    // The combined kinds get nothing here, although GetParticles does give them an effect; see
    // BreakEffectOfEachBlockerType.
    if (!row.pool) {
      EXPECT_EQ(overlay, nullptr);
      continue;
    }
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->ActiveSelf());
    ObjectPool* pool = PoolOfKind(row.type);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->gameObject->name, row.pool);
    EXPECT_EQ(PoolOf(overlay), pool);
    ASSERT_TRUE(overlay->GetComponent<Blocker>());
    EXPECT_EQ(overlay->GetComponent<Blocker>()->type, row.type);
  }
}

// The effect is active, in the expected pool, and its TileParticles point at a playable system.
void ExpectEffect(GameObject* effect, ObjectPool* pool, ObjectPool* (*poolOf)(const GameObject*)) {
  // An ASSERT in here leaves only this helper, so the calling loop carries on with its next row.
  // The pool lookup is passed in because the function used for it is defined further down.
  ASSERT_TRUE(effect);
  EXPECT_TRUE(effect->ActiveSelf());
  EXPECT_EQ(poolOf(effect), pool);
  auto* particles = effect->GetComponent<TileParticles>();
  ASSERT_TRUE(particles);
  Engine::ParticleSystem* system = particles->fragmentParticles.Get();
  ASSERT_TRUE(system);
  // The particle system may sit on the effect's root or on a child, and both are accepted.
  EXPECT_TRUE(system->gameObject->IsDescendantOf(effect) || system->gameObject == effect);
  system->Play();
  EXPECT_TRUE(system->IsPlaying());
}

// Does the same lookup as the fixture's PoolOf, but as a free function: a member function cannot
// be passed as the plain function pointer ExpectEffect takes.
ObjectPool* PoolOfObject(const GameObject* object) {
  auto* pooled = object ? object->GetComponent<PooledObject>() : nullptr;
  return pooled ? pooled->pool.Get() : nullptr;
}

TEST_F(GamePoolsTest, BreakEffectOfEachBlockKind) {
  struct Row {
    BlockType type;
    ObjectPool* pool;  // null: no effect
  };
  std::vector<Row> table;
  for (int i = 0; i < 10; ++i)
    table.push_back(
        {static_cast<BlockType>(i), Effect(("Block" + std::to_string(i + 1) + "Particles").c_str())});
  // Some kinds share an effect: CrackedStone and Stone both use the stone's, and the two
  // collectables use one between them. RandomBlock and Empty have none.
  table.insert(table.end(), {{BlockType::RandomBlock, nullptr},
                             {BlockType::Empty, nullptr},
                             {BlockType::Lollipop, Effect("LollipopParticles")},
                             {BlockType::Wood, Effect("WoodParticles")},
                             {BlockType::CrackedStone, Effect("StoneParticles")},
                             {BlockType::Stone, Effect("StoneParticles")},
                             {BlockType::Snow, Effect("SnowParticles")},
                             {BlockType::Collectable1, Effect("CollectableParticles")},
                             {BlockType::Collectable2, Effect("CollectableParticles")}});
  ASSERT_EQ(table.size(), 19u);
  // The kind decides, not the class: a hand-made Block of each kind, a Snow and a CrackableBlock among them.
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(ToString(row.type)));
    // Built by hand and not taken from a pool, so the type field set below is all that can lead
    // GetParticles to the right effect.
    GameObject* object = world.CreateObject("Entity");
    Block* block = row.type == BlockType::Snow    ? object->AddComponent<Snow>()
                   : row.type == BlockType::Stone ? object->AddComponent<CrackableBlock>()
                                                  : object->AddComponent<Block>();
    block->type = row.type;
    GameObject* effect = pools->GetParticles(block);
    if (!row.pool)
      EXPECT_EQ(effect, nullptr);
    else
      ExpectEffect(effect, row.pool, PoolOfObject);
  }

  // The cast gives the null a type, which selects the overload for tiles. Boosters and blockers
  // passed as tiles also get nothing: a booster's effect is found through EffectPool and an
  // overlay's through its BlockerType.
  EXPECT_EQ(pools->GetParticles(static_cast<const TileEntity*>(nullptr)), nullptr);
  EXPECT_EQ(pools->GetParticles(Take(BoosterType::Dynamite)), nullptr);
  EXPECT_EQ(pools->GetParticles(pools->GetBlocker(BlockerType::Ice)->GetComponent<Blocker>()), nullptr);
}

TEST_F(GamePoolsTest, BreakEffectOfEachBlockerType) {
  struct Row {
    BlockerType type;
    ObjectPool* pool;
  };
  // Where ice and chain are combined the chain's effect is chosen. IceX2 shares the effect of Ice.
  const std::array<Row, 6> table{{
      {BlockerType::None, nullptr},
      {BlockerType::Ice, Effect("IceParticles")},
      {BlockerType::IceX2, Effect("IceParticles")},
      {BlockerType::Chain, Effect("ChainParticles")},
      {BlockerType::IceWithChain, Effect("ChainParticles")},
      {BlockerType::IceX2WithChain, Effect("ChainParticles")},
  }};
  for (const Row& row : table) {
    SCOPED_TRACE(std::string(ToString(row.type)));
    GameObject* effect = pools->GetParticles(row.type);
    if (!row.pool)
      EXPECT_EQ(effect, nullptr);
    else
      ExpectEffect(effect, row.pool, PoolOfObject);
  }
}

TEST_F(GamePoolsTest, EffectsGoBackToTheirPoolAfterTheirTime) {
  ObjectPool* pool = Effect("Block2Particles");
  // Read before the effect is taken, so the test can expect one less while it plays and the same
  // number again at the end, whatever the pool's size.
  int idle = pool->IdleCount();
  auto* block = dynamic_cast<Block*>(Take(BlockType::Block2));
  GameObject* effect = pools->GetParticles(block);
  ASSERT_TRUE(effect);
  EXPECT_EQ(pool->IdleCount(), idle - 1);
  effect->GetComponent<TileParticles>()->fragmentParticles->Play();

  // The two advances bracket the moment of return: 0.1 s before the time is up the effect is still
  // active, and 0.05 s after it (-0.1 + 0.15) it must be back. The small margins keep the test off
  // the exact frame.
  world.Advance(TileTemplates::kEffectTime - 0.1);
  EXPECT_TRUE(effect->ActiveSelf());
  world.Advance(0.15);
  EXPECT_FALSE(effect->ActiveSelf());
  EXPECT_TRUE(pool->IsIdle(effect));
  EXPECT_EQ(pool->IdleCount(), idle);
}

TEST_F(GamePoolsTest, BoosterEffectsPlayEveryPartOfThemselves) {
  for (const char* name : {"BoosterSpawnParticles", "HorizontalBombParticles", "VerticalBombParticles",
                           "DynamiteParticles", "ColorBombParticles"}) {
    ObjectPool* pool = Effect(name);
    ASSERT_TRUE(pool) << name;
    GameObject* effect = pool->GetObject();
    ASSERT_TRUE(effect);
    SCOPED_TRACE(effect->name);
    EXPECT_TRUE(effect->GetComponent<Core::AutoKillPooled>());
    // Gathered before playing, so that every system found is checked by itself; a part that
    // PlayAll missed is then reported by its object's name.
    auto systems = effect->GetComponentsInChildren<Engine::ParticleSystem>();
    ASSERT_FALSE(systems.empty());
    Engine::PlayAll(effect);
    for (auto* system : systems) EXPECT_TRUE(system->IsPlaying()) << system->gameObject->name;
  }
}

TEST_F(GamePoolsTest, EachBoosterKindHasItsOwnBlastEffect) {
  const std::array<std::pair<BoosterType, const char*>, 4> table{{
      {BoosterType::HorizontalBomb, "HorizontalBombParticles"},
      {BoosterType::VerticalBomb, "VerticalBombParticles"},
      {BoosterType::Dynamite, "DynamiteParticles"},
      {BoosterType::ColorBomb, "ColorBombParticles"},
  }};
  for (const auto& [type, effect] : table) {
    SCOPED_TRACE(effect);
    ASSERT_TRUE(Effect(effect));
    EXPECT_EQ(pools->EffectPool(type).Get(), Effect(effect));
  }
  // Both lookups answer an unknown kind or name with an empty handle and do not throw.
  EXPECT_FALSE(pools->EffectPool(static_cast<BoosterType>(4)));
  EXPECT_FALSE(pools->EffectPool("NoSuchParticles"));
}

// ---- Template scene data ----

// The objects of every template, one of each, taken through its pool.
std::vector<GameObject*> OneOfEach(GamePools* pools) {
  std::vector<GameObject*> objects;
  // Each object is taken and not given back, so it is active and the pool's idle count drops by
  // one. Callers must check for null.
  for (const auto& entry : Catalogue(pools)) objects.push_back(entry.pool->GetObject());
  return objects;
}

TEST_F(GamePoolsTest, EveryPictureOfEveryTemplateExists) {
  for (GameObject* object : OneOfEach(pools)) {
    ASSERT_TRUE(object);
    SCOPED_TRACE(object->name);
    for (auto* renderer : object->GetComponentsInChildren<Engine::SpriteRenderer>(true))
      EXPECT_TRUE(Engine::Resources::Sprite(renderer->sprite)) << renderer->sprite;
    for (auto* system : object->GetComponentsInChildren<Engine::ParticleSystem>(true))
      EXPECT_TRUE(Engine::Resources::Sprite(system->sprite)) << system->sprite;
    // The renderer shows one picture at a time, so the others a crackable block can switch to have
    // to be checked from its own list.
    if (auto* crackable = object->GetComponent<CrackableBlock>()) {
      for (const auto& sprite : crackable->sprites) EXPECT_TRUE(Engine::Resources::Sprite(sprite)) << sprite;
    }
  }
}

TEST_F(GamePoolsTest, TilesAreCellSizedAndOnlyColourBlocksAndBoostersAreTappable) {
  using TileTemplates::kCellSize;
  for (GameObject* object : OneOfEach(pools)) {
    auto* entity = object->GetComponent<TileEntity>();
    if (!entity) continue;  // effects
    SCOPED_TRACE(object->name);
    auto* renderer = object->GetComponent<Engine::SpriteRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_FLOAT_EQ(renderer->Size().x, kCellSize);
    EXPECT_FLOAT_EQ(renderer->Size().y, kCellSize);

    bool tappable = TileEntity::IsColorBlock(entity) || TileEntity::IsBoosterBlock(entity);
    // Compared as an equality, so it fails both ways: a tappable tile without the tag and any
    // other tile that carries it.
    EXPECT_EQ(object->tag == TileTemplates::kTappableTag, tappable);

    auto* box = object->GetComponent<Engine::BoxCollider2D>();
    bool overlay = dynamic_cast<Blocker*>(entity) != nullptr;
    // Overlays must let a press through to the tile under them; the empty marker takes none.
    EXPECT_EQ(box != nullptr, !overlay && !TileEntity::IsEmptyBlock(entity));
    // Having a collider and being tappable are separate things: Wood, for example, has a box but
    // not the tag.
    if (box) {
      EXPECT_FLOAT_EQ(box->size.x, kCellSize);
      EXPECT_FLOAT_EQ(box->size.y, kCellSize);
    }
    int layer = overlay ? TileTemplates::kOverlaySortingLayer : TileTemplates::kTileSortingLayer;
    EXPECT_EQ(renderer->sortingLayer, layer);
  }
  // Fixes the drawing order from back to front: the game layer, tiles, overlays, effects. The
  // comparisons are strict, since a shared layer would leave the order undecided.
  EXPECT_LT(Engine::SortingLayers::kGame, TileTemplates::kTileSortingLayer);
  EXPECT_LT(TileTemplates::kTileSortingLayer, TileTemplates::kOverlaySortingLayer);
  EXPECT_LT(TileTemplates::kOverlaySortingLayer, TileTemplates::kEffectSortingLayer);
}

TEST_F(GamePoolsTest, APressOnAnIcedBlockFindsTheBlock) {
  GameObject* block = Take(BlockType::Block5)->gameObject;
  GameObject* ice = pools->GetBlocker(BlockerType::Ice);
  GameObject* chain = pools->GetBlocker(BlockerType::Chain);
  // All three lie on the same spot, so only the overlays' lack of a collider lets the block be the
  // one found.
  for (GameObject* o : {block, ice, chain}) o->transform.SetPosition({3, -2, 0});
  // The point is 0.4 right of and above the centre (3, -2), still inside the cell. The second
  // probe, at x = 3.6, is 0.6 away and must miss, so the pair holds only for a cell size between
  // 0.8 and 1.2.
  Engine::Collider2D* hit = Engine::Physics2D::OverlapPoint(world, {3.4f, -1.6f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, block);
  EXPECT_EQ(Engine::Physics2D::OverlapPoint(world, {3.6f, -2}), nullptr);  // past the cell's edge
}

TEST_F(GamePoolsTest, EffectsAreDrawnAboveTilesAndReturnThemselves) {
  for (const auto& entry : Catalogue(pools)) {
    GameObject* object = entry.pool->GetObject();
    // Tiles, boosters and overlays all carry a TileEntity, so what remains are the effects.
    if (object->GetComponent<TileEntity>()) continue;
    SCOPED_TRACE(entry.name);
    auto* kill = object->GetComponent<Core::AutoKillPooled>();
    ASSERT_TRUE(kill);
    // The same constant limits the particles' lifetime below, so shortening kEffectTime may also
    // mean shortening the particles.
    EXPECT_FLOAT_EQ(kill->time, TileTemplates::kEffectTime);
    ASSERT_TRUE(object->GetComponent<TileParticles>());
    for (auto* system : object->GetComponentsInChildren<Engine::ParticleSystem>(true)) {
      EXPECT_EQ(system->sortingLayer, TileTemplates::kEffectSortingLayer);
      // Every particle is gone before the effect is put away.
      EXPECT_LE(system->lifetime.max, TileTemplates::kEffectTime);
    }
  }
}

}  // namespace
}  // namespace Brixel::Game::Common
