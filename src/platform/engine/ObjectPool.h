// Pools of reusable scene objects: the pool, the back-reference every pooled object carries, and the timed
// return.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/World.h"

namespace Brixel::Core {

class ObjectPool;

// Which pool made this object.
class PooledObject final : public Engine::Component {
 public:
  Engine::Handle<ObjectPool> pool;

  // Hands the object back to its pool; false (with a warning) when the pool no longer exists.
  bool ReturnToPool();

 private:
  friend class ObjectPool;
  // Where the pool last pushed the object on its stack; the object is idle only while that entry still
  // holds it, so a take need not clear it.
  size_t _stackSlot = 0;
};

// Objects move between the pool (inactive, on `instances`) and use (active); none is destroyed during play.
class ObjectPool : public Engine::Component {
 public:
  // Resource path of the template the pool instantiates (a builder registered with World::RegisterTemplate).
  std::string templatePath;
  int initialSize = 0;
  // The idle instances, top of the stack last.
  std::vector<Engine::ObjectRef> instances;

  // Fills the pool with initialSize idle instances.
  void Start() override;

  // A new instance of the template, made a child of the pool's object, marked with this pool, and left
  // as instantiated (not on the stack). Null, with an error naming the pool and the template, when no
  // template has templatePath.
  Engine::GameObject* CreateInstance();
  // An idle instance, or a new one when none is idle; activated.
  Engine::GameObject* GetObject();
  // Deactivates the object and puts it on the stack; the object keeps its position and parent. An
  // object that is already idle is not pushed again (a warning names it), so no later take can hand
  // out one object twice.
  void ReturnObject(Engine::GameObject* object);
  // Returns every active object of this pool that is still under the pool's object. Objects moved
  // elsewhere in the scene are left alone.
  void Reset();

  int IdleCount() const { return static_cast<int>(instances.size()); }
  bool IsIdle(const Engine::GameObject* object) const;

 private:
  friend class PooledObject;
  // The object's back-reference when it names this pool, else null.
  PooledObject* MarkOf(const Engine::GameObject* object) const;
  // IsIdle and ReturnObject with the object's mark already found: O(1) with a mark, a search without.
  bool IsIdle(const Engine::GameObject* object, const PooledObject* mark) const;
  void ReturnObject(Engine::GameObject* object, PooledObject* mark);
  void Push(Engine::GameObject* object, PooledObject* mark);
};

// Returns its object to its pool `time` seconds of game time after the object was last activated.
class AutoKillPooled : public Engine::Component {
 public:
  float time = 2.0f;

  void OnEnable() override;
  void Start() override;
  void Update() override;

  double AccumulatedTime() const { return _accTime; }

 private:
  PooledObject* _pooledObject = nullptr;
  // Seconds since the last activation; a double, so 120 steps of 1/60 s add up to 2 s without drift.
  double _accTime = 0;
};

}  // namespace Brixel::Core
