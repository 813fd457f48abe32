// Scene objects, transforms and components.
#include "platform/engine/Object.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"

namespace Brixel::Engine {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

Vec3 Scaled(Vec3 v, Vec3 scale) {
  return {v.x * scale.x, v.y * scale.y, v.z * scale.z};
}

// Turns counterclockwise about the z axis, so (1, 0) by 90 degrees becomes (0, 1), and z is kept.
// The early return gives unturned vectors back exactly and saves the trigonometry.
Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0) return v;
  float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

// ---- Transform ----

// Every world query walks up from this object once, applying each level's own transform to what the levels
// below made: the same order in each query, so a pose and the single queries agree to the bit.

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Each level scales, then turns, then shifts. With scale 2, rotation 90 and position (5, 0), the
  // local point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
  Vec3 p = local;
  for (const Transform* t = this; t; t = t->ParentTransform())
    p = Rotate(Scaled(p, t->localScale), t->localRotation) + t->localPosition;
  return p;
}

// Recurses to the root first, then undoes one level at a time on the way back, in the reverse
// order of TransformPoint: shift, turn, scale. For the same transform, (5, 2) becomes (0, 2), then
// (2, 0), then (1, 0).
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const GameObject* parent = _owner->Parent();
  Vec3 p = parent ? parent->transform.InverseTransformPoint(world) : world;
  p = Rotate(p - localPosition, -localRotation);
  // An axis scaled to zero has no inverse; it yields 0 instead of an infinity or NaN.
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(p.x, localScale.x), div(p.y, localScale.y), div(p.z, localScale.z)};
}

Vec3 Transform::Position() const {
  // localPosition is already in the parent's space, so the walk starts at the parent and this
  // object's own scale and turn do not apply.
  const Transform* parent = ParentTransform();
  return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
  const GameObject* parent = _owner->Parent();
  localPosition = parent ? parent->transform.InverseTransformPoint(world) : world;
}

// Scale and turn alone skip the position's rotations.
Vec3 Transform::LossyScale() const {
  // Multiplies axis by axis and ignores turns between levels: a child turned by 90 degrees under a
  // parent scaled (2, 1) still reports (2, 1).
  Vec3 scale = localScale;
  for (const Transform* t = ParentTransform(); t; t = t->ParentTransform())
    scale = Scaled(scale, t->localScale);
  return scale;
}

float Transform::Rotation() const {
  float rotation = localRotation;
  for (const Transform* t = ParentTransform(); t; t = t->ParentTransform()) rotation += t->localRotation;
  return rotation;
}

Transform::Pose Transform::WorldPose() const {
  // Gathers all three in one walk. The position uses each ancestor's own scale and rotation, not
  // the running totals, which already include the levels below.
  Pose pose{localPosition, localScale, localRotation};
  for (const Transform* t = ParentTransform(); t; t = t->ParentTransform()) {
    pose.position = Rotate(Scaled(pose.position, t->localScale), t->localRotation) + t->localPosition;
    pose.scale = Scaled(pose.scale, t->localScale);
    pose.rotation += t->localRotation;
  }
  return pose;
}

const Transform* Transform::ParentTransform() const {
  const GameObject* parent = _owner->Parent();
  return parent ? &parent->transform : nullptr;
}

// ---- Component ----

Component::~Component() {
  _token->alive = false;
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // A component not yet attached has no world to tell; only the flag is stored.
  if (gameObject) gameObject->GetWorld().OnComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
  return _enabled && gameObject && gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // Like the engines it follows, an inactive object cannot start routines.
  if (!gameObject || !gameObject->ActiveInHierarchy() || _destroyed) return {};
  // The routine is started with this component as its owner, which is what StopAllCoroutines later
  // passes to stop them.
  return gameObject->GetWorld().Routines().Start(std::move(routine), this);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  if (handle && gameObject) gameObject->GetWorld().Routines().Stop(handle.Task());
}

void Component::StopAllCoroutines() {
  if (gameObject) gameObject->GetWorld().Routines().StopAllOf(this);
}

RoutineHandle Component::Invoke(std::function<void()> fn, float delay) {
  // The function and delay are parameters, not captures, because a coroutine keeps its parameters
  // in its own frame. Captures would live in the lambda object, which is gone once Invoke returns,
  // long before the wait ends.
  auto routine = [](std::function<void()> f, float d) -> Routine {
    co_await WaitForSeconds(d);
    f();
  };
  return StartCoroutine(routine(std::move(fn), delay));
}

// ---- GameObject ----

GameObject::GameObject(World* world, std::string objectName) : name(std::move(objectName)), _world(world) {}

GameObject::~GameObject() {
  _token->alive = false;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  _world->OnActiveChanged(this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  // Refuses a parent that is this object or lies below it: the loop would make every walk up the
  // parents endless.
  if (parent == _parent || parent == this || (parent && parent->IsDescendantOf(this))) return;
  // The world values must be read before _parent changes, as they are computed through the old
  // ancestors.
  Vec3 world = transform.Position();
  Vec3 scale = transform.LossyScale();
  float rotation = transform.Rotation();
  if (_parent) {
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  _parent = parent;
  if (parent) parent->_children.push_back(this);
  if (worldPositionStays) {
    // Converts through the new parent, so _parent must already be set.
    transform.SetPosition(world);
    // Local values are what remains after the new parent's share: world scale 2 under a parent of
    // scale 4 becomes 0.5, and rotation 90 under 30 becomes 60. On an axis where the parent's
    // scale is zero, the world scale is kept as the local one.
    Vec3 ps = parent ? parent->transform.LossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    transform.localScale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    transform.localRotation = rotation - (parent ? parent->transform.Rotation() : 0.0f);
  }
  _world->OnActiveChanged(this);
}

// Follows the path one name per level through direct children: "a/b" takes the child a, then its
// child b. A level without a match ends the search with null. Where siblings share a name, the
// first one not marked for destruction is taken, with no return to try the others.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* current = this;
  size_t start = 0;
  while (current && start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    const GameObject* next = nullptr;
    for (auto* child : current->_children)
      if (child->name == part && !child->_markedForDestroy) {
        next = child;
        break;
      }
    current = next;
    start = end + 1;
    if (end == path.size()) break;
  }
  return const_cast<GameObject*>(current == this ? nullptr : current);
}

bool GameObject::IsDescendantOf(const GameObject* ancestor) const {
  // Starts at the parent, so an object is not its own descendant; SetParent tests that case
  // separately.
  for (const GameObject* p = _parent; p; p = p->_parent)
    if (p == ancestor) return true;
  return false;
}

int GameObject::SiblingIndex() const {
  // An object without a parent reports 0, and the sibling setters below leave it alone.
  if (!_parent) return 0;
  auto& s = _parent->_children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void GameObject::SetAsLastSibling() {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  s.push_back(this);
}

void GameObject::SetAsFirstSibling() {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  s.insert(s.begin(), this);
}

void GameObject::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& s = _parent->_children;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the removal, so the index is the final place among the siblings. With four
  // children, three remain here, and an index of 10 becomes 3, the last place.
  const auto at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(s.size())));
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, bool wantsUpdate,
                                 bool wantsLateUpdate) {
  // Taken before the move, which leaves component null. The owner is set and the component stored
  // before the world hears of it, so the world receives one that is fully attached.
  Component* raw = component.get();
  raw->gameObject = this;
  _components.push_back(std::move(component));
  _world->OnComponentAdded(raw, wantsUpdate, wantsLateUpdate);
}

}  // namespace Brixel::Engine
