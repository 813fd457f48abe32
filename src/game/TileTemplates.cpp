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

namespace {

// The path of a pooled kind's template under its folder; empty for a kind without a pool.
template <typename Kind>
std::string TemplatePath(const char* folder, Kind kind) {
  for (const auto& look : Looks<Kind>())
    if (look.kind == kind && look.pool) return std::string(folder) + std::string(ToString(kind));
  return {};
}

}  // namespace

std::string TilePath(BlockType type) {
  return TemplatePath("Game/Tiles/", type);
}

std::string BoosterPath(BoosterType type) {
  return TemplatePath("Game/Boosters/", type);
}

std::string OverlayPath(BlockerType type) {
  return TemplatePath("Game/Overlays/", type);
}

std::string EffectPath(const std::string& effectName) {
  return "Game/Effects/" + effectName;
}

std::string SpritePath(const char* sprite) {
  return std::string("Sprites/Game/") + sprite;
}

const std::vector<PoolSpec>& Pools() {
  static const std::vector<PoolSpec> kPools = [] {
    std::vector<PoolSpec> pools;
    auto add = [&pools](const auto& looks, auto path) {
      for (const auto& look : looks)
        if (look.pool)
          pools.push_back(
              {look.kind, look.pool, path(look.kind), look.effect ? look.effect : "", look.poolSize});
    };
    add(Looks<BlockType>(), TilePath);
    add(Looks<BoosterType>(), BoosterPath);
    add(Looks<BlockerType>(), OverlayPath);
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

// ---- Tiles, boosters and overlays ----

SpriteRenderer* AddCellSprite(GameObject* object, const char* sprite, int layer) {
  auto* renderer = object->AddComponent<SpriteRenderer>(TT::SpritePath(sprite));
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

// A block of a kind with no behaviour of its own; a press may act on it when the rules let a press start a
// turn there.
template <typename T = Block>
GameObject* MakeBlock(World& world, BlockType type) {
  GameObject* object =
      MakeTile(world, std::string(ToString(type)).c_str(), TT::LookOf(type).sprite, IsTappableType(type));
  object->AddComponent<T>()->type = type;
  return object;
}

GameObject* MakeStone(World& world, BlockType type) {
  const char* sprite = TT::LookOf(type).sprite;
  GameObject* object = MakeTile(world, std::string(ToString(type)).c_str(), sprite, false);
  auto* animator = object->GetComponent<Animator>();
  animator->AddState(TT::kCrackedState, Clips::Press(0.2f, 0.88f));
  auto* stone = object->AddComponent<CrackableBlock>();
  stone->type = type;
  stone->sustainability = KindInfo(type).sustainability;
  stone->sprites = {TT::SpritePath(sprite), TT::SpritePath("StoneCracked"), TT::SpritePath("StoneCracked")};
  stone->onExplode.AddListener(PlayState(animator, TT::kCrackedState));
  return object;
}

// The marker of a cell that is not part of the board: nothing to see, press or animate.
GameObject* MakeEmpty(World& world, BlockType type) {
  GameObject* object = world.CreateObject(std::string(ToString(type)));
  AddCellSprite(object, TT::LookOf(type).sprite, TT::kTileSortingLayer);
  object->AddComponent<Block>()->type = type;
  return object;
}

template <typename T>
T* AddBooster(World& world, BoosterType type) {
  GameObject* object = MakeTile(world, std::string(ToString(type)).c_str(), TT::LookOf(type).sprite, true);
  auto* animator = object->GetComponent<Animator>();
  // A pop that starts at full size: the board reads a spawned tile's bounds to space the cells.
  animator->AddState(TT::kSpawnedState, Clips::GoalAchieved(0.35f, 1.2f));
  auto* booster = object->AddComponent<T>();
  booster->type = type;
  booster->onSpawn.AddListener(PlayState(animator, TT::kSpawnedState));
  return booster;
}

GameObject* MakeBomb(World& world, BoosterType type) {
  auto* bomb = AddBooster<Bomb>(world, type);
  bomb->direction =
      type == BoosterType::HorizontalBomb ? Bomb::Direction::Horizontal : Bomb::Direction::Vertical;
  return bomb->gameObject;
}

template <typename T>
GameObject* MakeBooster(World& world, BoosterType type) {
  return AddBooster<T>(world, type)->gameObject;
}

GameObject* MakeOverlay(World& world, BlockerType type) {
  GameObject* object = world.CreateObject(std::string(ToString(type)));
  AddCellSprite(object, TT::LookOf(type).sprite, TT::kOverlaySortingLayer);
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
  ps->sprite = TT::SpritePath(burst.sprite);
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

// ---- The kind tables ----

using Core::SoundId;

// A colour block: its own pool and fragments, the common press sound.
constexpr TT::BlockLook ColorLook(BlockType type, const char* pool, const char* effect, const char* sprite) {
  return {type, pool, MakeBlock<Block>, effect, SoundId::CubePress, sprite, kColorBlockPoolSize};
}

// Indexed by the BlockType value.
constexpr std::array<TT::BlockLook, kBlockTypeNames.size()> kBlockLooks{{
    ColorLook(BlockType::Block1, "Block1Pool", "Block1Particles", "Block1"),
    ColorLook(BlockType::Block2, "Block2Pool", "Block2Particles", "Block2"),
    ColorLook(BlockType::Block3, "Block3Pool", "Block3Particles", "Block3"),
    ColorLook(BlockType::Block4, "Block4Pool", "Block4Particles", "Block4"),
    ColorLook(BlockType::Block5, "Block5Pool", "Block5Particles", "Block5"),
    ColorLook(BlockType::Block6, "Block6Pool", "Block6Particles", "Block6"),
    ColorLook(BlockType::Block7, "Block7Pool", "Block7Particles", "Block7"),
    ColorLook(BlockType::Block8, "Block8Pool", "Block8Particles", "Block8"),
    ColorLook(BlockType::Block9, "Block9Pool", "Block9Particles", "Block9"),
    ColorLook(BlockType::Block10, "Block10Pool", "Block10Particles", "Block10"),
    // Drawn as one of the level's colours when taken; the picture is the editor's.
    {BlockType::RandomBlock, nullptr, nullptr, nullptr, SoundId::CubePress, "RandomBlock", 0},
    {BlockType::Empty, "EmptyTilePool", MakeEmpty, nullptr, SoundId::CubePress, "Empty", kSpecialPoolSize},
    {BlockType::Lollipop, "LollipopPool", MakeBlock<Block>, "LollipopParticles", SoundId::Lollipop,
     "Lollipop", kSpecialPoolSize},
    {BlockType::Wood, "WoodPool", MakeBlock<Block>, "WoodParticles", SoundId::Wood, "Wood", kSpecialPoolSize},
    {BlockType::CrackedStone, "CrackedStonePool", MakeBlock<Block>, "StoneParticles", SoundId::Stone,
     "CrackedStone", kSpecialPoolSize},
    {BlockType::Stone, "StonePool", MakeStone, "StoneParticles", SoundId::Stone, "Stone", kSpecialPoolSize},
    {BlockType::Snow, "SnowPool", MakeBlock<Snow>, "SnowParticles", SoundId::Snow, "Snow", kSpecialPoolSize},
    {BlockType::Collectable1, "Collectable1Pool", MakeBlock<Block>, "CollectableParticles",
     SoundId::CubePress, "Collectable1", kSpecialPoolSize},
    {BlockType::Collectable2, "Collectable2Pool", MakeBlock<Block>, "CollectableParticles",
     SoundId::CubePress, "Collectable2", kSpecialPoolSize},
}};

// Indexed by the BoosterType value; the sound and effect are those of its going off.
constexpr std::array<TT::BoosterLook, kBoosterTypeNames.size()> kBoosterLooks{{
    {BoosterType::HorizontalBomb, "HorizontalBombPool", MakeBomb, "HorizontalBombParticles", SoundId::Bomb,
     "HorizontalBomb", kBoosterPoolSize},
    {BoosterType::VerticalBomb, "VerticalBombPool", MakeBomb, "VerticalBombParticles", SoundId::Bomb,
     "VerticalBomb", kBoosterPoolSize},
    {BoosterType::Dynamite, "DynamitePool", MakeBooster<Dynamite>, "DynamiteParticles", SoundId::Dynamite,
     "Dynamite", kBoosterPoolSize},
    {BoosterType::ColorBomb, "ColorBombPool", MakeBooster<ColorBomb>, "ColorBombParticles",
     SoundId::ColorBomb, "ColorBomb", kBoosterPoolSize},
}};

// In BlockerType's declaration order. Only the single layers have objects; a layered set breaks as its chain.
constexpr std::array<TT::OverlayLook, kBlockerTypeNames.size()> kOverlayLooks{{
    {BlockerType::None, nullptr, nullptr, nullptr, SoundId::CubePress, "None", 0},
    {BlockerType::Ice, "IcePool", MakeOverlay, "IceParticles", SoundId::IceBreak, "Ice", kOverlayPoolSize},
    {BlockerType::IceX2, "Ice2Pool", MakeOverlay, "IceParticles", SoundId::IceBreak, "IceX2",
     kOverlayPoolSize},
    {BlockerType::Chain, "ChainPool", MakeOverlay, "ChainParticles", SoundId::ChainBreak, "Chain",
     kOverlayPoolSize},
    {BlockerType::IceWithChain, nullptr, nullptr, "ChainParticles", SoundId::ChainBreak, "IceWithChain", 0},
    {BlockerType::IceX2WithChain, nullptr, nullptr, "ChainParticles", SoundId::ChainBreak, "IceX2WithChain",
     0},
}};

// Row i is the kind declared i-th, and a kind has a pool exactly when it has a template: a row left out or
// out of place fails the build instead of showing a null tile.
template <typename Kind, size_t N>
constexpr bool Complete(const std::array<TT::KindLook<Kind>, N>& looks) {
  const auto& names = EnumInfo<Kind>::kNames;
  if (names.size() != N) return false;
  for (size_t i = 0; i < N; ++i)
    if (looks[i].kind != names[i].value || !looks[i].sprite ||
        (looks[i].pool == nullptr) != (looks[i].make == nullptr))
      return false;
  return true;
}
static_assert(Complete(kBlockLooks));
static_assert(Complete(kBoosterLooks));
static_assert(Complete(kOverlayLooks));

}  // namespace

namespace TileTemplates {

template <>
std::span<const BlockLook> Looks<BlockType>() {
  return kBlockLooks;
}

template <>
std::span<const BoosterLook> Looks<BoosterType>() {
  return kBoosterLooks;
}

template <>
std::span<const OverlayLook> Looks<BlockerType>() {
  return kOverlayLooks;
}

}  // namespace TileTemplates

void RegisterTileTemplates(World& world) {
  auto add = [&world](const auto& looks, auto path) {
    for (const auto& look : looks)
      if (look.make)
        world.RegisterTemplate(path(look.kind),
                               [make = look.make, kind = look.kind](World& w) { return make(w, kind); });
  };
  add(TT::Looks<BlockType>(), TT::TilePath);
  add(TT::Looks<BoosterType>(), TT::BoosterPath);
  add(TT::Looks<BlockerType>(), TT::OverlayPath);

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
