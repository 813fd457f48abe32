// Builders of the board's pooled objects and of the pool catalogue; every look, size and count lives here.
#include "game/TileTemplates.h"

#include <array>
#include <cmath>
#include <functional>
#include <utility>

#include "board/TileKinds.h"
#include "game/Blocker.h"
#include "game/Blocks.h"
#include "game/Booster.h"
#include "game/TileParticles.h"
#include "platform/engine/ObjectPool.h"
#include "platform/render/AnimationClips.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Physics2D.h"
#include "platform/render/SpriteRenderer.h"

namespace Brixel::Game::Common {

using Engine::Animator;
using Engine::BoxCollider2D;
using Engine::Color;
using Engine::FloatRange;
using Engine::GameObject;
using Engine::ParticleSystem;
using Engine::SpriteRenderer;
using Engine::Vec2;
using Engine::World;
namespace Clips = Engine::AnimationClips;

namespace {

// Initial pool sizes; a pool grows by one whenever it runs dry, which costs a whole instantiation inside a
// tap. A 9 x 9 board in five colours often holds more than 20 tiles of one colour, and a large group needs
// one effect per tile, so the colours and the effects start with room for those boards.
constexpr int kColorBlockPoolSize = 32;
constexpr int kSpecialPoolSize = 10;
constexpr int kBoosterPoolSize = 6;
constexpr int kOverlayPoolSize = 10;
constexpr int kEffectPoolSize = 16;

// The middle tone of each block picture's body, so its fragments match it.
constexpr std::array<uint32_t, 10> kBlockColors{0xEC3A41, 0x2F74EC, 0x37BD4C, 0xFFC61C, 0x8C48E0,
                                                0xFF7F1E, 0x1FC8D9, 0xFF64B8, 0x9C5E33, 0x98A2B4};
constexpr uint32_t kLollipopColor = 0xF0509A;
constexpr uint32_t kWoodColor = 0xC98C4E;
constexpr uint32_t kStoneColor = 0x9BA3B1;
constexpr uint32_t kSnowColor = 0xF1F8FF;
constexpr uint32_t kGoldColor = 0xFFD84A;
constexpr uint32_t kFireColor = 0xFF9A2E;
constexpr uint32_t kSmokeColor = 0x8A8F99;

}  // namespace

namespace TileTemplates {

std::string TilePath(BlockType type) {
  if (type == BlockType::RandomBlock) return {};
  return "Game/Tiles/" + std::string(ToString(type));
}

std::string BoosterPath(BoosterType type) {
  return "Game/Boosters/" + std::string(ToString(type));
}

std::string OverlayPath(BlockerType type) {
  if (type != BlockerType::Ice && type != BlockerType::IceX2 && type != BlockerType::Chain) return {};
  return "Game/Overlays/" + std::string(ToString(type));
}

std::string EffectPath(const std::string& effectName) {
  return "Game/Effects/" + effectName;
}

const std::vector<PoolSpec>& Pools() {
  static const std::vector<PoolSpec> kPools = [] {
    auto block = [](BlockType t, std::string name, std::string effect, int size) {
      return PoolSpec{t, std::move(name), TilePath(t), std::move(effect), size};
    };
    auto booster = [](BoosterType t, const char* name) {
      return PoolSpec{t, name, BoosterPath(t), std::string(ToString(t)) + "Particles", kBoosterPoolSize};
    };
    auto overlay = [](BlockerType t, const char* name, std::string effect) {
      return PoolSpec{t, name, OverlayPath(t), std::move(effect), kOverlayPoolSize};
    };
    std::vector<PoolSpec> pools;
    for (int i = 0; i < 10; ++i) {
      std::string name = "Block" + std::to_string(i + 1);
      pools.push_back(
          block(static_cast<BlockType>(i), name + "Pool", name + "Particles", kColorBlockPoolSize));
    }
    pools.insert(
        pools.end(),
        {
            block(BlockType::Empty, "EmptyTilePool", "", kSpecialPoolSize),
            block(BlockType::Lollipop, "LollipopPool", "LollipopParticles", kSpecialPoolSize),
            block(BlockType::Wood, "WoodPool", "WoodParticles", kSpecialPoolSize),
            block(BlockType::CrackedStone, "CrackedStonePool", "StoneParticles", kSpecialPoolSize),
            block(BlockType::Stone, "StonePool", "StoneParticles", kSpecialPoolSize),
            block(BlockType::Snow, "SnowPool", "SnowParticles", kSpecialPoolSize),
            block(BlockType::Collectable1, "Collectable1Pool", "CollectableParticles", kSpecialPoolSize),
            block(BlockType::Collectable2, "Collectable2Pool", "CollectableParticles", kSpecialPoolSize),
            booster(BoosterType::HorizontalBomb, "HorizontalBombPool"),
            booster(BoosterType::VerticalBomb, "VerticalBombPool"),
            booster(BoosterType::Dynamite, "DynamitePool"),
            booster(BoosterType::ColorBomb, "ColorBombPool"),
            overlay(BlockerType::Ice, "IcePool", "IceParticles"),
            overlay(BlockerType::IceX2, "Ice2Pool", "IceParticles"),
            overlay(BlockerType::Chain, "ChainPool", "ChainParticles"),
        });
    return pools;
  }();
  return kPools;
}

const std::vector<EffectSpec>& Effects() {
  static const std::vector<EffectSpec> kEffects = [] {
    std::vector<EffectSpec> effects;
    auto add = [&effects](const std::string& name) {
      for (const auto& e : effects)
        if (e.name == name) return;
      effects.push_back({name, kEffectPoolSize});
    };
    for (const auto& pool : Pools())
      if (!pool.effect.empty()) add(pool.effect);
    add(kBoosterSpawnEffect);
    return effects;
  }();
  return kEffects;
}

std::string EffectPoolName(const std::string& effectName) {
  return effectName + "Pool";
}

}  // namespace TileTemplates

namespace {

namespace TT = TileTemplates;

std::string Sprite(const char* name) {
  return std::string("Sprites/Game/") + name;
}

// ---- Tiles, boosters and overlays ----

SpriteRenderer* AddCellSprite(GameObject* object, const char* sprite, int layer) {
  auto* renderer = object->AddComponent<SpriteRenderer>(Sprite(sprite));
  renderer->sortingLayer = layer;
  renderer->SetSize({TT::kCellSize, TT::kCellSize});
  return renderer;
}

// The hint: a looping swell with a rock from side to side, strong enough to catch the eye on a full board
// (a plain 10 % pulse was easy to miss). Scale and turn only, so "Reset" and any other state put it back.
Engine::AnimationClip HintWobble() {
  constexpr float kPeriod = 0.9f;
  constexpr float kSwell = 0.14f;
  constexpr float kRock = 5.0f;  // degrees
  constexpr float kPi = 3.14159265358979323846f;
  Engine::AnimationClip clip;
  clip.duration = kPeriod;
  clip.loop = true;
  clip.ambient = true;
  clip.channels = Engine::AnimationChannel::kScale | Engine::AnimationChannel::kRotation;
  clip.apply = [](GameObject& object, float t) {
    const Engine::AnimatorPose base = Animator::BasePoseOf(object);
    const float k = 1 + kSwell * std::sin(kPi * t);
    object.transform.localScale = {base.localScale.x * k, base.localScale.y * k, base.localScale.z};
    object.transform.localRotation = base.localRotation + kRock * std::sin(2 * kPi * t);
  };
  return clip;
}

Animator* AddTileAnimator(GameObject* object) {
  auto* animator = object->AddComponent<Animator>();
  animator->AddState(TT::kFallingState, Clips::FallBounce());
  animator->AddState(TT::kSuggestedMatchState, HintWobble());
  animator->AddState(TT::kResetState, Clips::Reset());
  animator->AddState(TT::kNoMatchesState, Clips::Shake());
  animator->AddState(TT::kGoalAchievedState, Clips::GoalAchieved());
  for (const char* state : {TT::kFallingState, TT::kSuggestedMatchState, TT::kResetState, TT::kNoMatchesState,
                            TT::kGoalAchievedState})
    animator->AddTrigger(state, state);
  return animator;
}

// A board tile: sprite, a cell-sized collider, the tile animations, and the tag when a press may act on it.
GameObject* MakeTile(World& world, const char* name, const char* sprite, bool tappable) {
  GameObject* object = world.CreateObject(name);
  if (tappable) object->tag = TT::kTappableTag;
  AddCellSprite(object, sprite, TT::kTileSortingLayer);
  object->AddComponent<BoxCollider2D>(Vec2{TT::kCellSize, TT::kCellSize});
  AddTileAnimator(object);
  return object;
}

// Plays a state of the object's animator from a notification, if the animator still exists.
std::function<void()> PlayState(Animator* animator, const char* state) {
  Engine::Handle<Animator> handle = animator->Ref<Animator>();
  return [handle, state] {
    if (auto* a = handle.Get()) a->Play(state);
  };
}

template <typename T = Block>
GameObject* MakeBlock(World& world, BlockType type, const char* sprite, bool tappable) {
  GameObject* object = MakeTile(world, std::string(ToString(type)).c_str(), sprite, tappable);
  object->AddComponent<T>()->type = type;
  return object;
}

GameObject* MakeStone(World& world) {
  GameObject* object = MakeTile(world, "Stone", "Stone", false);
  auto* animator = object->GetComponent<Animator>();
  animator->AddState(TT::kCrackedState, Clips::Press(0.2f, 0.88f));
  auto* stone = object->AddComponent<CrackableBlock>();
  stone->type = BlockType::Stone;
  stone->sustainability = KindInfo(BlockType::Stone).sustainability;
  stone->sprites = {Sprite("Stone"), Sprite("StoneCracked"), Sprite("StoneCracked")};
  stone->onExplode.AddListener(PlayState(animator, TT::kCrackedState));
  return object;
}

// The marker of a cell that is not part of the board: nothing to see, press or animate.
GameObject* MakeEmpty(World& world) {
  GameObject* object = world.CreateObject("Empty");
  AddCellSprite(object, "Empty", TT::kTileSortingLayer);
  object->AddComponent<Block>()->type = BlockType::Empty;
  return object;
}

template <typename T>
T* MakeBooster(GameObject* object, BoosterType type) {
  auto* animator = object->GetComponent<Animator>();
  // A pop that starts at full size: the board reads a spawned tile's bounds to space the cells.
  animator->AddState(TT::kSpawnedState, Clips::GoalAchieved(0.35f, 1.2f));
  auto* booster = object->AddComponent<T>();
  booster->type = type;
  booster->onSpawn.AddListener(PlayState(animator, TT::kSpawnedState));
  return booster;
}

GameObject* MakeBomb(World& world, BoosterType type, Bomb::Direction direction) {
  std::string name(ToString(type));
  GameObject* object = MakeTile(world, name.c_str(), name.c_str(), true);
  MakeBooster<Bomb>(object, type)->direction = direction;
  return object;
}

template <typename T>
GameObject* MakeSimpleBooster(World& world, BoosterType type) {
  std::string name(ToString(type));
  GameObject* object = MakeTile(world, name.c_str(), name.c_str(), true);
  MakeBooster<T>(object, type);
  return object;
}

GameObject* MakeOverlay(World& world, BlockerType type) {
  std::string name(ToString(type));
  GameObject* object = world.CreateObject(name);
  AddCellSprite(object, name.c_str(), TT::kOverlaySortingLayer);
  object->AddComponent<Blocker>()->type = type;
  return object;
}

// ---- Effects ----

// What differs between the bursts; the rest is shared.
struct Burst {
  const char* sprite;
  Color color;
  int count = 10;
  FloatRange lifetime{0.35f, 0.6f};
  FloatRange speed{2.0f, 4.5f};
  FloatRange startSize{0.18f, 0.3f};
  FloatRange endSize{0.05f, 0.1f};
  float gravity = 9.0f;
  float shapeRadius = 0.3f;
  float direction = 90;
  float spread = 360;
  bool spin = true;
};

ParticleSystem* AddBurst(GameObject* object, const Burst& burst) {
  auto* ps = object->AddComponent<ParticleSystem>();
  ps->sprite = Sprite(burst.sprite);
  ps->burstCount = burst.count;
  ps->lifetime = burst.lifetime;
  ps->startSpeed = burst.speed;
  ps->startSize = burst.startSize;
  ps->endSize = burst.endSize;
  ps->gravity = burst.gravity;
  ps->shapeRadius = burst.shapeRadius;
  ps->direction = burst.direction;
  ps->spread = burst.spread;
  ps->startColor = burst.color;
  ps->endColor = {burst.color.r, burst.color.g, burst.color.b, 0};
  if (burst.spin) {
    ps->startRotation = {0, 360};
    ps->rotationSpeed = {-360, 360};
  }
  ps->sortingLayer = TT::kEffectSortingLayer;
  return ps;
}

// An effect object: its main burst, the pointer its users play, and the timed return to its pool.
GameObject* MakeEffect(World& world, const char* name, const Burst& burst) {
  GameObject* object = world.CreateObject(name);
  auto* ps = AddBurst(object, burst);
  object->AddComponent<TileParticles>()->fragmentParticles = ps->Ref<ParticleSystem>();
  object->AddComponent<Core::AutoKillPooled>()->time = TT::kEffectTime;
  return object;
}

void AddChildBurst(World& world, GameObject* parent, const char* name, const Burst& burst) {
  AddBurst(world.CreateObject(name, parent), burst);
}

Burst Fragments(uint32_t rgb) {
  return {.sprite = "FragmentWhite", .color = Color::FromHex(rgb)};
}

Burst Sparkles(uint32_t rgb, int count) {
  return {.sprite = "Spark",
          .color = Color::FromHex(rgb),
          .count = count,
          .lifetime = {0.3f, 0.6f},
          .speed = {1.5f, 3.5f},
          .startSize = {0.25f, 0.45f},
          .endSize = {0.05f, 0.1f},
          .gravity = 0,
          .shapeRadius = 0.2f,
          .spin = false};
}

// A fast stream along one direction, for the line bombs.
Burst Streak(float direction) {
  return {.sprite = "Spark",
          .color = Color::FromHex(0xFFF2B0),
          .count = 16,
          .lifetime = {0.4f, 0.6f},
          .speed = {10.0f, 16.0f},
          .startSize = {0.4f, 0.6f},
          .endSize = {0.1f, 0.2f},
          .gravity = 0,
          .shapeRadius = 0.1f,
          .direction = direction,
          .spread = 6,
          .spin = false};
}

GameObject* MakeLineEffect(World& world, const char* name, float forward) {
  GameObject* object = MakeEffect(world, name, Sparkles(0xFFFFFF, 12));
  AddChildBurst(world, object, "Forward", Streak(forward));
  AddChildBurst(world, object, "Backward", Streak(forward + 180));
  return object;
}

GameObject* MakeDynamiteEffect(World& world) {
  Burst smoke{.sprite = "Smoke",
              .color = Color::FromHex(kSmokeColor, 0.8f),
              .count = 14,
              .lifetime = {0.5f, 0.9f},
              .speed = {1.5f, 3.5f},
              .startSize = {0.6f, 1.0f},
              .endSize = {1.2f, 1.6f},
              .gravity = -1.0f,
              .shapeRadius = 0.5f,
              .spin = true};
  GameObject* object = MakeEffect(world, "DynamiteParticles", smoke);
  Burst fire = Sparkles(kFireColor, 20);
  fire.speed = {3.0f, 7.0f};
  AddChildBurst(world, object, "Fire", fire);
  return object;
}

GameObject* MakeColorBombEffect(World& world) {
  GameObject* object = MakeEffect(world, "ColorBombParticles", Sparkles(0xFFFFFF, 16));
  const std::array<std::pair<const char*, uint32_t>, 4> colors{{{"Red", kBlockColors[0]},
                                                                {"Blue", kBlockColors[1]},
                                                                {"Green", kBlockColors[2]},
                                                                {"Yellow", kBlockColors[3]}}};
  for (const auto& [name, rgb] : colors) {
    Burst burst = Sparkles(rgb, 8);
    burst.speed = {3.0f, 6.0f};
    AddChildBurst(world, object, name, burst);
  }
  return object;
}

}  // namespace

void RegisterTileTemplates(World& world) {
  // Colour blocks.
  for (int i = 0; i < 10; ++i) {
    auto type = static_cast<BlockType>(i);
    std::string name(ToString(type));
    world.RegisterTemplate(TT::TilePath(type),
                           [type, name](World& w) { return MakeBlock(w, type, name.c_str(), true); });
  }

  // Special blocks and collectables: one hit each, except the stone.
  world.RegisterTemplate(TT::TilePath(BlockType::Empty), MakeEmpty);
  for (BlockType type : {BlockType::Lollipop, BlockType::Wood, BlockType::CrackedStone,
                         BlockType::Collectable1, BlockType::Collectable2}) {
    std::string name(ToString(type));
    world.RegisterTemplate(TT::TilePath(type),
                           [type, name](World& w) { return MakeBlock(w, type, name.c_str(), false); });
  }
  world.RegisterTemplate(TT::TilePath(BlockType::Stone), MakeStone);
  world.RegisterTemplate(TT::TilePath(BlockType::Snow),
                         [](World& w) { return MakeBlock<Snow>(w, BlockType::Snow, "Snow", false); });

  // Boosters.
  world.RegisterTemplate(TT::BoosterPath(BoosterType::HorizontalBomb), [](World& w) {
    return MakeBomb(w, BoosterType::HorizontalBomb, Bomb::Direction::Horizontal);
  });
  world.RegisterTemplate(TT::BoosterPath(BoosterType::VerticalBomb), [](World& w) {
    return MakeBomb(w, BoosterType::VerticalBomb, Bomb::Direction::Vertical);
  });
  world.RegisterTemplate(TT::BoosterPath(BoosterType::Dynamite),
                         [](World& w) { return MakeSimpleBooster<Dynamite>(w, BoosterType::Dynamite); });
  world.RegisterTemplate(TT::BoosterPath(BoosterType::ColorBomb),
                         [](World& w) { return MakeSimpleBooster<ColorBomb>(w, BoosterType::ColorBomb); });

  // Overlays.
  for (BlockerType type : {BlockerType::Ice, BlockerType::IceX2, BlockerType::Chain})
    world.RegisterTemplate(TT::OverlayPath(type), [type](World& w) { return MakeOverlay(w, type); });

  // Break effects.
  for (int i = 0; i < 10; ++i) {
    std::string name = "Block" + std::to_string(i + 1) + "Particles";
    uint32_t rgb = kBlockColors[static_cast<size_t>(i)];
    world.RegisterTemplate(TT::EffectPath(name),
                           [name, rgb](World& w) { return MakeEffect(w, name.c_str(), Fragments(rgb)); });
  }
  auto effect = [&world](const char* name, Burst burst) {
    world.RegisterTemplate(TT::EffectPath(name),
                           [name, burst](World& w) { return MakeEffect(w, name, burst); });
  };
  effect("LollipopParticles", Fragments(kLollipopColor));
  effect("WoodParticles", Fragments(kWoodColor));
  effect("StoneParticles", Fragments(kStoneColor));
  Burst snow = Fragments(kSnowColor);
  snow.sprite = "Smoke";
  snow.startSize = {0.3f, 0.45f};
  snow.gravity = 4.0f;
  effect("SnowParticles", snow);
  effect("CollectableParticles", Sparkles(kGoldColor, 14));
  effect(TT::kBoosterSpawnEffect, Sparkles(0xFFFFFF, 14));
  Burst ice = Fragments(0xFFFFFF);
  ice.sprite = "IceShard";
  effect("IceParticles", ice);
  Burst chain = Fragments(0xFFFFFF);
  chain.sprite = "ChainLink";
  chain.count = 8;
  effect("ChainParticles", chain);

  // Booster effects.
  world.RegisterTemplate(TT::EffectPath("HorizontalBombParticles"),
                         [](World& w) { return MakeLineEffect(w, "HorizontalBombParticles", 0); });
  world.RegisterTemplate(TT::EffectPath("VerticalBombParticles"),
                         [](World& w) { return MakeLineEffect(w, "VerticalBombParticles", 90); });
  world.RegisterTemplate(TT::EffectPath("DynamiteParticles"), MakeDynamiteEffect);
  world.RegisterTemplate(TT::EffectPath("ColorBombParticles"), MakeColorBombEffect);
}

GamePools* BuildGamePools(World& world, GameObject* parent) {
  if (!world.HasTemplate(TileTemplates::TilePath(BlockType::Block1))) RegisterTileTemplates(world);
  // The pools wake together, once every one of them is set up.
  world.BeginBuild();
  GameObject* object = world.CreateObject("GamePools", parent);
  auto* pools = object->AddComponent<GamePools>();
  auto addPool = [&](const std::string& name, const std::string& templatePath, int initialSize) {
    auto* pool = world.CreateObject(name, object)->AddComponent<Core::ObjectPool>();
    pool->templatePath = templatePath;
    pool->initialSize = initialSize;
    return pool->Ref<Core::ObjectPool>();
  };
  for (const auto& entry : TT::Pools())
    pools->_pools.push_back(addPool(entry.name, entry.templatePath, entry.initialSize));
  for (const auto& effect : TT::Effects())
    pools->_effectPools.push_back(
        addPool(TT::EffectPoolName(effect.name), TT::EffectPath(effect.name), effect.initialSize));
  world.EndBuild();
  return pools;
}

}  // namespace Brixel::Game::Common
