// The per-world lists of render components: each world keeps its own members, and a world's lists are
// dropped with their last member and made again by the next.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/World.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/SpriteRenderer.h"

using namespace Brixel::Engine;

namespace {

std::vector<SpriteRenderer*> Renderers(const World& world) {
  const RenderRegistry* registry = RenderRegistry::Find(world);
  return registry ? registry->renderers.Items() : std::vector<SpriteRenderer*>{};
}

TEST(RenderRegistryTest, WorldsJoinedInTurnKeepTheirOwnMembers) {
  World first;
  World second;
  GameObject* a = first.CreateObject("a");
  auto* ra = a->AddComponent<SpriteRenderer>();
  GameObject* b = second.CreateObject("b");
  auto* rb = b->AddComponent<SpriteRenderer>();
  // Leaves and joins alternate between the worlds, as pooled objects of two live worlds would.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    a->SetActive(false);
    b->SetActive(false);
    EXPECT_EQ(RenderRegistry::Find(first), nullptr);
    EXPECT_EQ(RenderRegistry::Find(second), nullptr);
    b->SetActive(true);
    a->SetActive(true);
    EXPECT_EQ(Renderers(first), std::vector<SpriteRenderer*>{ra});
    EXPECT_EQ(Renderers(second), std::vector<SpriteRenderer*>{rb});
  }
}

TEST(RenderRegistryTest, ListsDroppedWithTheLastMemberAreMadeAgainByTheNextJoin) {
  World world;
  GameObject* o = world.CreateObject("o");
  auto* renderer = o->AddComponent<SpriteRenderer>();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    o->SetActive(false);
    EXPECT_EQ(RenderRegistry::Find(world), nullptr);
    o->SetActive(true);
    EXPECT_EQ(Renderers(world), std::vector<SpriteRenderer*>{renderer});
  }
}

}  // namespace
