// Component lookups by exact type, base class and interface, in component order and down the tree.
#include <gtest/gtest.h>

#include <string>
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

TEST(ComponentLookupTest, EachLookupFindsTheFirstComponentOfThatKind) {
  World world;
  GameObject* a = world.CreateObject("a");
  auto* badge = a->AddComponent<Badge>();
  auto* square = a->AddComponent<Square>();
  auto* aLabel = a->AddComponent<Label>();
  auto* circle = a->AddComponent<Circle>();
  GameObject* b = world.CreateObject("b");
  auto* bold = b->AddComponent<BoldLabel>();
  auto* label = b->AddComponent<Label>();
  b->AddComponent<Circle>();

  EXPECT_EQ(a->GetComponent<Named>(), static_cast<Named*>(badge));
  EXPECT_EQ(a->GetComponent<Named>()->Name(), "badge");
  EXPECT_EQ(a->GetComponent<Shape>(), square);
  EXPECT_EQ(a->GetComponent<Label>(), aLabel);
  EXPECT_EQ(a->GetComponent<BoldLabel>(), nullptr);
  EXPECT_EQ(a->GetComponent<Circle>(), circle);
  EXPECT_EQ(a->GetComponent<Component>(), static_cast<Component*>(badge));
  EXPECT_EQ(a->GetComponents<Shape>(), (std::vector<Shape*>{square, circle}));
  EXPECT_EQ(b->GetComponent<Named>()->Name(), "bold");
  EXPECT_EQ(b->GetComponent<Label>(), bold);
  EXPECT_EQ(b->GetComponent<Square>(), nullptr);
  EXPECT_EQ(b->GetComponents<Label>(), (std::vector<Label*>{bold, label}));
  EXPECT_EQ(b->GetComponents<Named>().size(), 2u);
  // Fields read through the found pointers are the components' own.
  EXPECT_EQ(static_cast<BoldLabel*>(b->GetComponent<Label>())->weight, 700);
  EXPECT_EQ(a->GetComponent<Label>()->Name(), "label");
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
