// Component lookups by exact type, base class and interface, in component order, asked again and again.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/World.h"

namespace {

using Brixel::Engine::Component;
using Brixel::Engine::GameObject;
using Brixel::Engine::World;

class Named {
 public:
  virtual ~Named() = default;
  virtual std::string Name() const = 0;
};

class Shape : public Component {
 public:
  int corners = 0;
};
class Square : public Shape {};
class Circle final : public Shape {};

// The interface comes second, so the cast from Component moves the pointer forward.
class Label : public Component, public Named {
 public:
  std::string Name() const override { return "label"; }
  int padding[5] = {};
};

// The interface comes first, so Component is not at the start of the object and the cast moves backwards.
class Badge : public Named, public Component {
 public:
  std::string Name() const override { return "badge"; }
};

// Derived twice over from a class with an interface: the offset belongs to the most-derived type.
class BoldLabel : public Label {
 public:
  std::string Name() const override { return "bold"; }
  double weight = 700;
};

TEST(ComponentLookupTest, EachLookupFindsTheFirstComponentOfThatKindAsDynamicCastWould) {
  World world;
  GameObject* a = world.CreateObject("a");
  a->AddComponent<Badge>();
  auto* square = a->AddComponent<Square>();
  a->AddComponent<Label>();
  auto* circle = a->AddComponent<Circle>();
  GameObject* b = world.CreateObject("b");
  auto* bold = b->AddComponent<BoldLabel>();
  auto* label = b->AddComponent<Label>();
  b->AddComponent<Circle>();

  // The expectations come from dynamic_cast over the components in order, asked three times so that
  // answers remembered from earlier lookups (here and on the other object) must agree with it.
  auto firstByCast = [](GameObject* o, auto* tag) -> void* {
    using T = std::remove_pointer_t<decltype(tag)>;
    for (const auto& c : o->Components())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  };
  for (int round = 0; round < 3; ++round) {
    for (GameObject* o : {a, b}) {
      SCOPED_TRACE(o->name + " round " + std::to_string(round));
      EXPECT_EQ(o->GetComponent<Named>(), firstByCast(o, static_cast<Named*>(nullptr)));
      EXPECT_EQ(o->GetComponent<Shape>(), firstByCast(o, static_cast<Shape*>(nullptr)));
      EXPECT_EQ(o->GetComponent<Label>(), firstByCast(o, static_cast<Label*>(nullptr)));
      EXPECT_EQ(o->GetComponent<BoldLabel>(), firstByCast(o, static_cast<BoldLabel*>(nullptr)));
      EXPECT_EQ(o->GetComponent<Square>(), firstByCast(o, static_cast<Square*>(nullptr)));
      EXPECT_EQ(o->GetComponent<Circle>(), firstByCast(o, static_cast<Circle*>(nullptr)));
      EXPECT_EQ(o->GetComponent<Component>(), o->Components().front().get());
    }
    EXPECT_EQ(a->GetComponent<Named>()->Name(), "badge");
    EXPECT_EQ(a->GetComponent<Shape>(), square);
    EXPECT_EQ(a->GetComponent<Circle>(), circle);
    EXPECT_EQ(b->GetComponent<Named>()->Name(), "bold");
    EXPECT_EQ(b->GetComponent<Label>(), bold);
    EXPECT_EQ(b->GetComponent<Square>(), nullptr);
    EXPECT_EQ(b->GetComponents<Label>(), (std::vector<Label*>{bold, label}));
    EXPECT_EQ(b->GetComponents<Named>().size(), 2u);
    EXPECT_EQ(a->GetComponents<Shape>(), (std::vector<Shape*>{square, circle}));
  }
  // Fields read through the found pointers are the components' own.
  EXPECT_EQ(static_cast<BoldLabel*>(b->GetComponent<Label>())->weight, 700);
}

// root (Square, Circle) > left (Square) > leftLeaf (Circle); root > right, inactive (Square) > rightLeaf
// (Square).
TEST(ComponentLookupTest, ChildLookupsWalkTheTreeDepthFirstAndSkipInactiveBranchesUnlessAsked) {
  World world;
  GameObject* root = world.CreateObject("root");
  auto* rootSquare = root->AddComponent<Square>();
  auto* rootCircle = root->AddComponent<Circle>();
  GameObject* left = world.CreateObject("left", root);
  auto* leftSquare = left->AddComponent<Square>();
  GameObject* leftLeaf = world.CreateObject("leftLeaf", left);
  auto* leafCircle = leftLeaf->AddComponent<Circle>();
  GameObject* right = world.CreateObject("right", root);
  auto* rightSquare = right->AddComponent<Square>();
  GameObject* rightLeaf = world.CreateObject("rightLeaf", right);
  auto* rightLeafSquare = rightLeaf->AddComponent<Square>();
  right->SetActive(false);

  struct Case {
    const char* label;
    GameObject* from;
    bool includeInactive;
    std::vector<Shape*> shapes;  // in walk order
  };
  const std::vector<Case> cases{
      {"active only", root, false, {rootSquare, rootCircle, leftSquare, leafCircle}},
      {"with inactive",
       root,
       true,
       {rootSquare, rootCircle, leftSquare, leafCircle, rightSquare, rightLeafSquare}},
      {"inactive start", right, false, {}},
      {"inactive start, asked", right, true, {rightSquare, rightLeafSquare}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.from->GetComponentsInChildren<Shape>(c.includeInactive), c.shapes);
    std::vector<Shape*> visited;
    c.from->ForEachComponentInChildren<Shape>([&](Shape* s) { visited.push_back(s); }, c.includeInactive);
    EXPECT_EQ(visited, c.shapes);
    EXPECT_EQ(c.from->GetComponentInChildren<Shape>(c.includeInactive),
              c.shapes.empty() ? nullptr : c.shapes.front());
  }
  EXPECT_EQ(left->GetComponentInChildren<Circle>(), leafCircle);
  EXPECT_EQ(root->GetComponentsInChildren<Circle>(), (std::vector<Circle*>{rootCircle, leafCircle}));
  EXPECT_EQ(right->GetComponentInChildren<Circle>(true), nullptr);
}

}  // namespace
