// Particle bursts: counts, lifetimes, fixed-step motion, repeatability by seed, and the game's random left
// alone.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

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
