// Scene objects, their transforms and components, and handles that know when their target is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace Brixel::Engine {

class World;
class GameObject;
class Component;

// Set to false when its owner is really destroyed (at the end of the frame of the Destroy call).
struct LifeToken {
  bool alive = true;
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target, std::shared_ptr<LifeToken> token) : _target(target), _token(std::move(token)) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : _target(other.Raw()), _token(other.Token()) {}

  T* Get() const { return (_token && _token->alive) ? _target : nullptr; }
  bool Alive() const { return Get() != nullptr; }
  explicit operator bool() const { return Alive(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  void Reset() {
    _target = nullptr;
    _token.reset();
  }
  bool operator==(const Handle& o) const { return _target == o._target && _token == o._token; }

  T* Raw() const { return _target; }
  const std::shared_ptr<LifeToken>& Token() const { return _token; }

 private:
  T* _target = nullptr;
  std::shared_ptr<LifeToken> _token;
};

using ObjectRef = Handle<GameObject>;

class Transform {
 public:
  explicit Transform(GameObject* owner) : _owner(owner) {}

  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  float localRotation = 0;  // degrees about z, counter-clockwise

  // Where the object is in the world, its scale there (lossy, as the product of the levels' scales) and
  // its turn there (the sum of the levels' turns), in one walk up its parents.
  struct Pose {
    Vec3 position;
    Vec3 scale;
    float rotation;
  };

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Vec3 LossyScale() const;
  float Rotation() const;
  Pose WorldPose() const;
  // Local point of this transform to world, and back.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

 private:
  const Transform* ParentTransform() const;

  GameObject* _owner;
};

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject = nullptr;
  Transform& transform() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Lifecycle hooks, called by the world.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();
  // Calls fn after delay seconds of game time, unless the component stops first.
  RoutineHandle Invoke(std::function<void()> fn, float delay);

  template <typename T>
  T* GetComponent() const;
  template <typename T = Component>
  Handle<T> Ref() {
    return Handle<T>(static_cast<T*>(this), _token);
  }
  const std::shared_ptr<LifeToken>& Token() const { return _token; }

 private:
  friend class World;
  friend class GameObject;
  friend class Scheduler;
  std::shared_ptr<LifeToken> _token = std::make_shared<LifeToken>();
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _destroyed = false;
  bool _enabledCalled = false;   // OnEnable delivered and not yet undone by OnDisable
  bool _queuedForStart = false;  // on the world's list of components waiting for their Start
  // Set when a routine owned by it starts, cleared when all of them are stopped: deactivating the many
  // components that never own one then need not search the scheduler's tasks.
  bool _mayOwnRoutines = false;
  // False when the type keeps the empty hook (known for components made by AddComponent): pooled objects
  // switch on and off at every tap, and most of their components have nothing to do then.
  bool _hasOnEnable = true;
  bool _hasOnDisable = true;
  uint64_t _order = 0;
};

class GameObject {
 public:
  GameObject(World* world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag;
  Transform transform{this};

  World& GetWorld() const { return *_world; }
  uint64_t Id() const { return _id; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool IsDestroyed() const { return _markedForDestroy; }

  GameObject* Parent() const { return _parent; }
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  const std::vector<GameObject*>& Children() const { return _children; }
  // A descendant by path of names ("Panel/Title"), or null.
  GameObject* FindChild(std::string_view path) const;
  bool IsDescendantOf(const GameObject* ancestor) const;
  int SiblingIndex() const;
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // Moves the object to that place among its siblings (after the others when the index is past them).
  void SetSiblingIndex(int index);

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args);
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Calls fn(T*) for every component GetComponentsInChildren would list, in the same order, without building
  // the list. fn must not add components or move objects in this subtree.
  template <typename T, typename Fn>
  void ForEachComponentInChildren(Fn&& fn, bool includeInactive = false) const {
    auto all = [&fn](T* t) {
      fn(t);
      return false;
    };
    VisitInChildren<T>(all, includeInactive);
  }
  template <typename T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
  // The object's RectTransform from its Awake until its OnDestroy, kept by the UI so that its walks need not
  // search the components of every object in every frame (null: look it up).
  Component* UiRect() const { return _uiRect; }
  void SetUiRect(Component* rect) { _uiRect = rect; }

  ObjectRef Ref() { return ObjectRef(this, _token); }

 private:
  friend class World;
  void AttachComponent(std::unique_ptr<Component> component, bool wantsUpdate, bool wantsLateUpdate);
  // Walks the subtree in GetComponentsInChildren order until visit(T*) returns true; true when it did.
  template <typename T, typename Visit>
  bool VisitInChildren(Visit& visit, bool includeInactive) const;

  World* _world;
  uint64_t _id = 0;
  std::shared_ptr<LifeToken> _token = std::make_shared<LifeToken>();
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _markedForDestroy = false;
  bool _beingDestroyed = false;  // in the subtree the world is taking down right now
  bool _persistent = false;
  GameObject* _parent = nullptr;
  std::vector<GameObject*> _children;
  std::vector<std::unique_ptr<Component>> _components;
  Component* _uiRect = nullptr;
};

// Whether T (or a class between Component and T) overrides a hook, decided at compile time,
// so that the frame only walks the components that have something to do.
template <typename T>
constexpr bool kOverridesUpdate = !std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>;
template <typename T>
constexpr bool kOverridesLateUpdate =
    !std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>;
template <typename T>
constexpr bool kOverridesOnEnable = !std::is_same_v<decltype(&T::OnEnable), decltype(&Component::OnEnable)>;
template <typename T>
constexpr bool kOverridesOnDisable =
    !std::is_same_v<decltype(&T::OnDisable), decltype(&Component::OnDisable)>;

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  Component* base = raw;
  base->_hasOnEnable = kOverridesOnEnable<T>;
  base->_hasOnDisable = kOverridesOnDisable<T>;
  AttachComponent(std::move(component), kOverridesUpdate<T>, kOverridesLateUpdate<T>);
  return raw;
}

template <typename T>
T* GameObject::GetComponent() const {
  for (const auto& c : _components)
    if (!c->_destroyed)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : _components)
    if (!c->_destroyed)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <typename T, typename Visit>
bool GameObject::VisitInChildren(Visit& visit, bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return false;
  for (const auto& c : _components)
    if (!c->_destroyed)
      if (auto* t = dynamic_cast<T*>(c.get()); t && visit(t)) return true;
  for (auto* child : _children)
    if (child->VisitInChildren<T>(visit, includeInactive)) return true;
  return false;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  ForEachComponentInChildren<T>([&out](T* t) { out.push_back(t); }, includeInactive);
  return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  auto first = [&found](T* t) {
    found = t;
    return true;
  };
  VisitInChildren<T>(first, includeInactive);
  return found;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->_parent)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

inline Transform& Component::transform() const {
  return gameObject->transform;
}

template <typename T>
T* Component::GetComponent() const {
  return gameObject ? gameObject->GetComponent<T>() : nullptr;
}

}  // namespace Brixel::Engine
