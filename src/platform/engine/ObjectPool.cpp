// Object pools, their back-references, and the timed return of pooled effects.
#include "platform/engine/ObjectPool.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace Brixel::Core {

using Engine::GameObject;
using Engine::Log;
using Engine::ObjectRef;

namespace {
std::string Quoted(const GameObject* object) {
  return "\"" + (object ? object->name : std::string("?")) + "\"";
}

// Small tolerance so that a sum of frame steps that should reach the limit does.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

// ---- PooledObject ----

bool PooledObject::ReturnToPool() {
  if (auto* p = pool.Get()) {
    p->ReturnObject(gameObject, this);
    return true;
  }
  Log::Warning("Pooled object " + Quoted(gameObject) +
               " cannot go back to its pool: the pool no longer exists");
  return false;
}

// ---- ObjectPool ----

void ObjectPool::Start() {
  for (int i = 0; i < initialSize; ++i) {
    GameObject* object = CreateInstance();
    if (!object) return;  // already reported; more attempts would only repeat the error
    object->SetActive(false);
    Push(object, MarkOf(object));
  }
}

GameObject* ObjectPool::CreateInstance() {
  Engine::World& world = gameObject->GetWorld();
  if (!world.HasTemplate(templatePath)) {
    Log::Error("ObjectPool " + Quoted(gameObject) + ": template \"" + templatePath + "\" does not exist");
    return nullptr;
  }
  GameObject* object = world.Instantiate(templatePath);
  if (!object) {
    Log::Error("ObjectPool " + Quoted(gameObject) + ": template \"" + templatePath + "\" made no object");
    return nullptr;
  }
  // A template may already carry the back-reference; an object never has two.
  auto* pooled = object->GetComponent<PooledObject>();
  if (!pooled) pooled = object->AddComponent<PooledObject>();
  pooled->pool = Ref<ObjectPool>();
  object->SetParent(gameObject, true);
  return object;
}

GameObject* ObjectPool::GetObject() {
  GameObject* object = nullptr;
  // Instances destroyed behind the pool's back (for example with their scene) are skipped.
  while (!object && !instances.empty()) {
    object = instances.back().Get();
    instances.pop_back();
  }
  if (!object) object = CreateInstance();
  if (object) object->SetActive(true);
  return object;
}

PooledObject* ObjectPool::MarkOf(const GameObject* object) const {
  auto* mark = object ? object->GetComponent<PooledObject>() : nullptr;
  return mark && mark->pool.Raw() == this ? mark : nullptr;
}

bool ObjectPool::IsIdle(const GameObject* object) const {
  return IsIdle(object, MarkOf(object));
}

bool ObjectPool::IsIdle(const GameObject* object, const PooledObject* mark) const {
  const auto holds = [object](const ObjectRef& r) { return r.Raw() == object && r.Alive(); };
  if (mark) return mark->_stackSlot < instances.size() && holds(instances[mark->_stackSlot]);
  // An object from elsewhere has no slot of this stack.
  return std::any_of(instances.begin(), instances.end(), holds);
}

void ObjectPool::ReturnObject(GameObject* object) {
  ReturnObject(object, MarkOf(object));
}

void ObjectPool::ReturnObject(GameObject* object, PooledObject* mark) {
  if (!object) return;
  if (IsIdle(object, mark)) {
    Log::Warning("ObjectPool " + Quoted(gameObject) + ": " + Quoted(object) +
                 " is already in the pool; the second return is ignored");
    return;
  }
  object->SetActive(false);
  Push(object, mark);
}

void ObjectPool::Push(GameObject* object, PooledObject* mark) {
  if (mark) mark->_stackSlot = instances.size();
  instances.push_back(object->Ref());
}

void ObjectPool::Reset() {
  std::vector<ObjectRef> inUse;
  for (auto* pooled : gameObject->GetComponentsInChildren<PooledObject>(true))
    if (pooled->pool.Get() == this && pooled->gameObject->ActiveSelf() && !IsIdle(pooled->gameObject))
      inUse.push_back(pooled->gameObject->Ref());
  // Gathered first, then returned: returning deactivates, which must not change what is gathered.
  for (auto& ref : inUse)
    if (auto* object = ref.Get()) ReturnObject(object);
}

// ---- AutoKillPooled ----

void AutoKillPooled::OnEnable() {
  _accTime = 0;
}

void AutoKillPooled::Start() {
  _pooledObject = GetComponent<PooledObject>();
}

void AutoKillPooled::Update() {
  _accTime += gameObject->GetWorld().DeltaTime();
  if (_accTime + kTimeEpsilon < time) return;
  if (_pooledObject && _pooledObject->ReturnToPool()) return;
  if (!_pooledObject)
    Log::Warning("AutoKillPooled on " + Quoted(gameObject) +
                 " has no PooledObject: the object is only deactivated");
  gameObject->SetActive(false);
}

}  // namespace Brixel::Core
