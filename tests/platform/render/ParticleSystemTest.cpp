// Particle bursts: counts, lifetimes, fixed-step motion, repeatability by seed, and the game's random left
// alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/engine/World.h"
#include "platform/render/ParticleSystem.h"

using namespace Brixel::Engine;

namespace {

constexpr float kStep = static_cast<float>(World::kFixedStep);

// Runs a queued action in its next update, as game code plays effects during a frame.
class DuringFrame : public Component {
 public:
  std::function<void()> action;
  void Update() override {
    if (action) std::exchange(action, nullptr)();
  }
};

ParticleSystem* MakeEffect(World& world, const char* name = "Effect", GameObject* parent = nullptr) {
  GameObject* o = world.CreateObject(name, parent);
  auto* p = o->AddComponent<ParticleSystem>();
  p->burstCount = 20;
  p->lifetime = {0.5f, 0.5f};
  p->startSpeed = {1, 3};
  p->gravity = 2;
  return p;
}

std::vector<Vec2> PositionsAfter(uint64_t seed, int frames) {
  World world(seed);
  ParticleSystem* p = MakeEffect(world);
  p->shapeRadius = 0.2f;
  world.Step();
  p->Play();
  world.RunFrames(frames);
  std::vector<Vec2> out;
  for (const auto& particle : p->Particles()) out.push_back(particle.position);
  return out;
}

TEST(ParticleSystemTest, EmitsTheBurstAndParticlesDieAfterTheirLifetime) {
  World world;
  ParticleSystem* p = MakeEffect(world);
  world.Step();
  EXPECT_FALSE(p->IsPlaying());
  p->Play();
  EXPECT_EQ(p->Particles().size(), 20u);
  EXPECT_TRUE(p->IsPlaying());
  world.RunFrames(29);  // 29 steps of age: 0.483 s
  EXPECT_EQ(p->Particles().size(), 20u);
  world.RunFrames(1);  // 0.5 s
  EXPECT_TRUE(p->Particles().empty());
  EXPECT_FALSE(p->IsPlaying());

  p->lifetime = {0.1f, 1.0f};
  p->Play();
  p->Play();
  EXPECT_EQ(p->Particles().size(), 40u) << "each Play adds a burst";
  world.RunFrames(30);
  size_t half = p->Particles().size();
  EXPECT_GT(half, 0u);
  EXPECT_LT(half, 40u) << "lifetimes spread across the range";
  p->Stop();
  EXPECT_FALSE(p->IsPlaying());
}

TEST(ParticleSystemTest, MovesInFixedStepsWithGravityAndRotation) {
  World world;
  ParticleSystem* p = MakeEffect(world);
  p->burstCount = 1;
  p->lifetime = {10, 10};
  p->startSpeed = {3, 3};
  p->direction = 0;
  p->spread = 0;
  p->gravity = 6;
  p->rotationSpeed = {90, 90};
  p->gameObject->transform.localPosition = {1, 2, 0};
  auto* frame = p->gameObject->AddComponent<DuringFrame>();
  world.Step();
  frame->action = [p] { p->Play(); };
  world.Step();  // the burst's own frame shows it where it was emitted
  ASSERT_EQ(p->Particles().size(), 1u);
  EXPECT_FLOAT_EQ(p->Particles()[0].position.x, 1);
  EXPECT_FLOAT_EQ(p->Particles()[0].position.y, 2);
  frame->action = [p] { p->Play(); };
  world.Step();  // a second burst: the first goes on moving, the new one waits for the next frame
  EXPECT_FLOAT_EQ(p->Particles()[1].position.x, 1);
  world.RunFrames(59);
  const Particle& q = p->Particles()[0];
  // Velocity first, then position (semi-implicit Euler): y falls by g * dt^2 * n(n+1)/2 after n steps.
  EXPECT_NEAR(q.position.x, 1 + 3.0f, 1e-3);
  EXPECT_NEAR(q.position.y, 2 - 6 * kStep * kStep * 60 * 61 / 2, 1e-3);
  EXPECT_NEAR(q.rotation, 90, 1e-3);
  EXPECT_NEAR(p->Particles()[1].position.x, 1 + 3 * kStep * 59, 1e-3);
}

TEST(ParticleSystemTest, SizeAndColourFollowAge) {
  World world;
  ParticleSystem* p = MakeEffect(world);
  p->burstCount = 1;
  p->lifetime = {1, 1};
  p->startSize = {0.4f, 0.4f};
  p->endSize = {0.2f, 0.2f};
  p->startColor = {1, 0, 0, 1};
  p->endColor = {0, 0, 1, 0};
  p->gameObject->transform.localScale = {2, 2, 1};  // sizes follow the emitter's scale
  world.Step();
  p->Play();
  world.RunFrames(30);  // played between frames, so it moves from the next one on: half its life
  const Particle& q = p->Particles().at(0);
  EXPECT_NEAR(q.Size(), 0.6f, 1e-3);
  Color c = p->ColorOf(q);
  EXPECT_NEAR(c.r, 0.5f, 1e-3);
  EXPECT_NEAR(c.b, 0.5f, 1e-3);
  EXPECT_NEAR(c.a, 0.5f, 1e-3);
}

TEST(ParticleSystemTest, SameSeedSameParticlesAndTheGameRandomIsUntouched) {
  auto a = PositionsAfter(42, 10);
  auto b = PositionsAfter(42, 10);
  auto c = PositionsAfter(43, 10);
  ASSERT_EQ(a.size(), 20u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);

  World world(7);
  Random expected(7);
  ParticleSystem* p = MakeEffect(world);
  world.Step();
  p->Play();
  world.RunFrames(40);
  EXPECT_EQ(world.GameRandom().Next(), expected.Next());
}

// A system with every range distinct, on an emitter that is moved, scaled unevenly and turned.
ParticleSystem* MakeShapedEffect(World& world, int count) {
  ParticleSystem* p = MakeEffect(world);
  p->burstCount = count;
  p->lifetime = {0.4f, 0.9f};
  p->startSpeed = {2, 5};
  p->direction = 20;
  p->spread = 100;
  p->shapeRadius = 0.5f;
  p->startSize = {0.2f, 0.3f};
  p->endSize = {0.05f, 0.1f};
  p->startRotation = {-30, 60};
  p->rotationSpeed = {-360, 360};
  p->gameObject->transform.localPosition = {1, -2, 0};
  p->gameObject->transform.localScale = {2, -1, 1};  // lossy scale 1.5: the mean of |x| and |y|
  p->gameObject->transform.localRotation = 30;
  return p;
}

TEST(ParticleSystemTest, BurstValuesStayInTheirRangesAndSpreadAcrossThem) {
  World world(3);
  ParticleSystem* p = MakeShapedEffect(world, 2000);
  world.Step();
  p->Play();
  ASSERT_EQ(p->Particles().size(), 2000u);
  constexpr float kScale = 1.5f, kEps = 1e-5f;
  struct Spread {
    const char* name;
    float min, max;
    float low = 1e9f, high = -1e9f;
    void Add(float v) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  };
  Spread life{"lifetime", 0.4f, 0.9f}, speed{"speed", 2 * kScale, 5 * kScale},
      heading{"heading", 50 - 50, 50 + 50}, area{"distance squared", 0, 0.75f * 0.75f},
      startSize{"startSize", 0.2f * kScale, 0.3f * kScale}, endSize{"endSize", 0.05f * kScale, 0.1f * kScale},
      rotation{"rotation", -30, 60}, spin{"rotationSpeed", -360, 360};
  for (const Particle& q : p->Particles()) {
    EXPECT_EQ(q.age, 0);
    life.Add(q.lifetime);
    speed.Add(std::hypot(q.velocity.x, q.velocity.y));
    // Direction plus the emitter's rotation, within half the spread either way.
    heading.Add(std::atan2(q.velocity.y, q.velocity.x) * 180 / std::numbers::pi_v<float>);
    // Uniform over the disc: the square of the distance from its centre is uniform.
    const float dx = q.position.x - 1, dy = q.position.y + 2;
    area.Add(dx * dx + dy * dy);
    startSize.Add(q.startSize);
    endSize.Add(q.endSize);
    rotation.Add(q.rotation);
    spin.Add(q.rotationSpeed);
  }
  for (const Spread* s : {&life, &speed, &heading, &area, &startSize, &endSize, &rotation, &spin}) {
    const float tolerance = kEps * std::max(1.0f, std::fabs(s->max));
    EXPECT_GE(s->low, s->min - tolerance) << s->name;
    EXPECT_LE(s->high, s->max + tolerance) << s->name;
    // 2000 uniform draws reach within 1% of both ends.
    EXPECT_LT(s->low, s->min + 0.01f * (s->max - s->min)) << s->name;
    EXPECT_GT(s->high, s->max - 0.01f * (s->max - s->min)) << s->name;
  }
}

TEST(ParticleSystemTest, ABurstIsOneDrawAndEachParticleTakesNineValuesFromItsStream) {
  World world(5);
  ParticleSystem* p = MakeShapedEffect(world, 50);
  world.Step();
  Random draws = world.FxRandom();
  p->Play();
  ASSERT_EQ(p->Particles().size(), 50u);
  // The burst's key is one draw of the presentation source; particle i takes its values in a fixed order
  // from stream i % 4 of the four xorshift32 streams it seeds, each started at the lowbias32 hash of the
  // key plus the stream's number (1 to 4).
  const uint32_t key = draws.Next();
  std::array<uint32_t, 4> streams{};
  for (uint32_t s = 0; s < 4; ++s) {
    uint32_t x = key + s + 1;
    x = (x ^ (x >> 16)) * 0x7feb352du;
    x = (x ^ (x >> 15)) * 0x846ca68bu;
    streams[s] = (x ^ (x >> 16)) | 1u;
  }
  std::vector<std::vector<double>> values(50);
  for (size_t i = 0; i < 50; ++i)
    for (int value = 0; value < 9; ++value) {
      uint32_t& x = streams[i % 4];
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      values[i].push_back((x >> 8) / 16777215.0);
    }
  const double scale = 1.5, degToRad = std::numbers::pi / 180;
  for (size_t i = 0; i < 50; ++i) {
    SCOPED_TRACE(i);
    const Particle& q = p->Particles()[i];
    const std::vector<double>& u = values[i];
    const auto lerp = [](double min, double max, double t) { return min + (max - min) * t; };
    const double speed = lerp(2, 5, u[1]) * scale;
    const double heading = (20 + 30 + 100 * (u[2] - 0.5)) * degToRad;
    const double place = 2 * std::numbers::pi * u[7];
    const double distance = 0.5 * scale * std::sqrt(u[8]);
    EXPECT_NEAR(q.lifetime, lerp(0.4, 0.9, u[0]), 1e-5);
    EXPECT_NEAR(q.velocity.x, speed * std::cos(heading), 1e-5);
    EXPECT_NEAR(q.velocity.y, speed * std::sin(heading), 1e-5);
    EXPECT_NEAR(q.startSize, lerp(0.2, 0.3, u[3]) * scale, 1e-5);
    EXPECT_NEAR(q.endSize, lerp(0.05, 0.1, u[4]) * scale, 1e-5);
    EXPECT_NEAR(q.rotation, lerp(-30, 60, u[5]), 1e-4);
    EXPECT_NEAR(q.rotationSpeed, lerp(-360, 360, u[6]), 1e-4);
    EXPECT_NEAR(q.position.x, 1 + distance * std::cos(place), 1e-5);
    EXPECT_NEAR(q.position.y, -2 + distance * std::sin(place), 1e-5);
  }
  // Whatever draws from the presentation source next sees the stream just after the burst.
  EXPECT_EQ(world.FxRandom().Next(), draws.Next());

  // The same seed replays the burst to the bit.
  World again(5);
  ParticleSystem* replay = MakeShapedEffect(again, 50);
  again.Step();
  replay->Play();
  ASSERT_EQ(replay->Particles().size(), 50u);
  for (size_t i = 0; i < 50; ++i) {
    const Particle &a = p->Particles()[i], &b = replay->Particles()[i];
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.velocity, b.velocity);
    EXPECT_EQ(a.lifetime, b.lifetime);
    EXPECT_EQ(a.rotation, b.rotation);
  }
}

// Bursts of sizes that are not multiples of four, played one after another on one system, against the same
// bursts each on a system of its own: appending to live particles and removing the dead (which keeps the
// order) leave every particle as it would be alone.
TEST(ParticleSystemTest, BurstsAppendedToLiveParticlesStayAsTheyWouldBeAlone) {
  const std::vector<int> sizes{3, 5, 1, 9, 30};
  World together(11), apart(11);
  ParticleSystem* one = MakeShapedEffect(together, 0);
  std::vector<ParticleSystem*> each;
  for (int size : sizes) each.push_back(MakeShapedEffect(apart, size));
  together.Step();
  apart.Step();
  for (size_t b = 0; b < sizes.size(); ++b) {
    one->burstCount = sizes[b];
    one->Play();
    each[b]->Play();
  }
  const auto same = [](const Particle& a, const Particle& b) {
    return a.position == b.position && a.velocity == b.velocity && a.age == b.age &&
           a.lifetime == b.lifetime && a.startSize == b.startSize && a.endSize == b.endSize &&
           a.rotation == b.rotation && a.rotationSpeed == b.rotationSpeed;
  };
  for (int frames : {0, 30, 12}) {  // lifetimes from 0.4 to 0.9 s: some die at each check, then all
    SCOPED_TRACE(frames);
    together.RunFrames(frames);
    apart.RunFrames(frames);
    std::vector<Particle> expected;
    for (ParticleSystem* system : each)
      for (const Particle& q : system->Particles()) expected.push_back(q);
    ASSERT_EQ(one->Particles().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(same(one->Particles()[i], expected[i])) << i;
  }
  EXPECT_GT(one->Particles().size(), 0u);
  together.RunFrames(20);
  EXPECT_TRUE(one->Particles().empty());
  EXPECT_THROW(one->Particles().at(0), std::out_of_range);
}

TEST(ParticleSystemTest, PlayAllPlaysActiveChildrenAndInactiveSystemsStayQuiet) {
  World world;
  ParticleSystem* root = MakeEffect(world, "root");
  ParticleSystem* child = MakeEffect(world, "child", root->gameObject);
  ParticleSystem* grandchild = MakeEffect(world, "grandchild", child->gameObject);
  ParticleSystem* hidden = MakeEffect(world, "hidden", root->gameObject);
  hidden->gameObject->SetActive(false);
  world.Step();

  root->Play(/*withChildren=*/true);
  EXPECT_TRUE(root->IsPlaying());
  EXPECT_TRUE(child->IsPlaying());
  EXPECT_TRUE(grandchild->IsPlaying());
  EXPECT_FALSE(hidden->IsPlaying());
  hidden->Play();
  EXPECT_FALSE(hidden->IsPlaying()) << "an inactive system does not play";

  world.RunFrames(5);
  root->gameObject->SetActive(false);
  root->gameObject->SetActive(true);
  EXPECT_FALSE(root->IsPlaying()) << "deactivating clears, so a pooled effect comes back empty";
  EXPECT_FALSE(grandchild->IsPlaying());

  child->Play();
  EXPECT_FALSE(grandchild->IsPlaying()) << "Play alone leaves the children alone";
  PlayAll(nullptr);
}

}  // namespace
