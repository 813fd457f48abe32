// The world's frame: events, starts, updates, routines, tweens, late updates, destruction, drawing.
#include "platform/engine/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

#include "base/ScratchBuffer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Tween.h"

namespace Brixel::Engine {
namespace {
// Runs the game in fixed steps. Step applies queued work and input, starts waiting components,
// runs updates, routines, tweens and late updates, and only then frees objects, switches scenes
// and draws. Destroy merely marks a tree and queues its root, so the raw pointers in the hook
// lists stay valid until EndOfFrame. Components waiting to wake or start are held by handles,
// which let the queues skip those that are gone. A component goes through Wake, then QueueStart
// and RunStarts, before RunHook calls it.
World* gWorld = nullptr;
}

// Worlds nest: each remembers the one that was current before it. The tween manager gets the
// address of the frame counter, so it reads the live count. The two generators start from
// different seeds, so drawing from one does not shift the other's sequence.
World::World(uint64_t seed)
    : _gameRandom(seed),
      _fxRandom(seed ^ 0x9e3779b97f4a7c15ULL),
      _tweens(std::make_unique<TweenManager>(&_frame)),
      _previous(gWorld) {
  gWorld = this;
}

World::~World() {
  // Runs while this world is still current, so OnDisable and OnDestroy hooks can call
  // World::Current().
  DestroyAll(false);
  // Objects that those hooks created are not among the roots DestroyAll collected; they are freed
  // here without hooks.
  _objects.clear();
  _tweens.reset();
  if (gWorld == this) gWorld = _previous;
}

World& World::Current() {
  if (!gWorld) throw std::logic_error("no world");
  return *gWorld;
}

World* World::CurrentOrNull() {
  return gWorld;
}

// ---- Objects ----

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(this, std::move(name));
  GameObject* raw = object.get();
  raw->_id = _nextObjectId++;
  _objects.push_back(std::move(object));
  // The links are written directly instead of through SetParent: the object has no components yet,
  // so no hook has to hear of its activation.
  if (parent) {
    raw->_parent = parent;
    parent->_children.push_back(raw);
    raw->_activeInHierarchy = parent->ActiveInHierarchy();
  }
  return raw;
}

void World::Destroy(GameObject* object) {
  // A marked object is already queued, itself or through an ancestor, so a second call adds
  // nothing.
  if (!object || object->_markedForDestroy) return;
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->_markedForDestroy = true;
    for (auto* c : o->_children) stack.push_back(c);
  }
  // Only the root is queued. DestroyNow walks the tree again, so a child attached after the
  // marking goes too.
  _pendingDestroy.push_back(object->Ref());
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // DestroyAll looks at the persistent flag of roots only, so a child has to become a root for the
  // flag to count.
  if (object->Parent()) object->SetParent(nullptr, true);
  object->_persistent = true;
}

GameObject* World::Find(std::string_view name) const {
  for (const auto& o : _objects)
    if (o->name == name && o->ActiveInHierarchy() && !o->_markedForDestroy) return o.get();
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : _objects)
    if (o->tag == tag && o->ActiveInHierarchy() && !o->_markedForDestroy) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : _objects)
    if (!o->_parent && !o->_markedForDestroy) roots.push_back(o.get());
  return roots;
}

// ---- Lifecycle ----

void World::OnComponentAdded(Component* c, bool wantsUpdate, bool wantsLateUpdate) {
  c->_order = _nextComponentOrder++;
  if (wantsUpdate) _updaters.push_back(c);
  if (wantsLateUpdate) _lateUpdaters.push_back(c);
  if (_buildDepth > 0)
    _pendingWake.push_back(c->Ref());
  else if (c->gameObject->ActiveInHierarchy())
    Wake(c);
}

void World::EnableIfDue(Component* c) {
  if (c->_enabled && !c->_enabledCalled && c->gameObject->ActiveInHierarchy() && !c->_destroyed) {
    c->_enabledCalled = true;
    if (c->_hasOnEnable) c->OnEnable();
  }
}

void World::Wake(Component* c) {
  if (c->_destroyed) return;
  if (!c->_awoken) {
    if (_buildDepth > 0) return;  // woken when the build scope closes
    c->_awoken = true;
    c->Awake();
  }
  EnableIfDue(c);
  QueueStart(c);
}

void World::QueueStart(Component* c) {
  // Only components that could start now wait in the list, so idle pooled objects cost nothing per frame.
  if (c->_started || c->_queuedForStart || c->_destroyed || !c->_awoken || !c->_enabled ||
      !c->gameObject->ActiveInHierarchy())
    return;
  // Keeps a component that is switched off and on again before the next RunStarts from being
  // queued twice.
  c->_queuedForStart = true;
  _pendingStart.push_back(c->Ref());
}

void World::EndBuild() {
  // Only the outermost scope wakes components; a surplus call with no scope open does nothing.
  if (_buildDepth == 0) return;
  if (--_buildDepth > 0) return;
  while (!_pendingWake.empty()) {
    // Taken out of the member first, because an Awake that instantiates a template fills
    // _pendingWake again during this walk. Components on inactive objects are dropped from the
    // queue and wake on activation.
    auto batch = std::move(_pendingWake);
    _pendingWake.clear();
    for (auto& h : batch)
      if (auto* c = h.Get())
        if (c->gameObject->ActiveInHierarchy()) Wake(c);
  }
}

void World::OnActiveChanged(GameObject* object) {
  bool parentActive = !object->_parent || object->_parent->ActiveInHierarchy();
  ApplyActivation(object, parentActive);
}

void World::ApplyActivation(GameObject* object, bool parentActive) {
  const bool now = parentActive && object->_activeSelf;
  // Every object's state follows its parent's, so when this one keeps its state, so does its subtree.
  if (now == object->_activeInHierarchy) return;
  object->_activeInHierarchy = now;
  // Only the components there now: a hook may add more (at the end; none leaves before the frame ends).
  const size_t count = object->_components.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = object->_components[i].get();
    if (now) {
      // A pooled object's components woke and started long ago: only their enable hook is left. It is
      // checked for each component, as an earlier one's hook may have deactivated the object again.
      if (c->_started)
        EnableIfDue(c);
      else
        Wake(c);
    } else {
      if (c->_enabledCalled) {
        c->_enabledCalled = false;
        if (c->_hasOnDisable) c->OnDisable();
      }
      if (c->_mayOwnRoutines) _scheduler.StopAllOf(c);
    }
  }
  // A copy, as a hook may move children; small families, the usual case, are copied without allocating.
  const auto& children = object->_children;
  ScratchBuffer<GameObject*, 16> copy(children.size());
  std::copy(children.begin(), children.end(), copy.begin());
  for (GameObject* child : copy) ApplyActivation(child, now);
}

void World::OnComponentEnabledChanged(Component* c) {
  if (!c->_awoken || c->_destroyed) return;
  if (c->_enabled && !c->_enabledCalled && c->gameObject->ActiveInHierarchy()) {
    c->_enabledCalled = true;
    c->OnEnable();
    QueueStart(c);
  } else if (!c->_enabled && c->_enabledCalled) {
    c->_enabledCalled = false;
    c->OnDisable();
  }
}

void World::RunStarts() {
  const size_t count = _pendingStart.size();
  for (size_t i = 0; i < count; ++i) {
    Handle<Component> h = _pendingStart[i];
    Component* c = h.Get();
    if (!c) continue;
    c->_queuedForStart = false;
    // An object destroyed before its first frame never starts.
    if (c->_destroyed || c->_started || c->gameObject->IsDestroyed()) continue;
    // One deactivated or disabled meanwhile is queued again when it comes back.
    if (c->_awoken && c->_enabled && c->gameObject->ActiveInHierarchy()) {
      c->_started = true;
      c->Start();
    }
  }
  // Components added during the starts wait for the next frame; the list keeps its room, as pooled
  // objects queue their first start at any tap.
  _pendingStart.erase(_pendingStart.begin(), _pendingStart.begin() + static_cast<ptrdiff_t>(count));
}

// ---- Frame ----

void World::Step(bool draw) {
  MergePendingSystems();
  _inFrame = true;
  _stepDraws = draw;
  ++_frame;
  _time = static_cast<double>(_frame) * kFixedStep;
  _scheduler.SetClock(_time, _frame);
  _input.BeginFrame();

  _mainThread->Drain();
  _scheduler.RunReady();
  ProcessEvents();
  RunStarts();

  RunHook(_updaters, [](Component* c) { c->Update(); });

  _scheduler.RunDue();
  _tweens->Update(static_cast<float>(kFixedStep));

  RunHook(_lateUpdaters, [](Component* c) { c->LateUpdate(); });
  for (auto& s : _systems) s->OnLateFrame();

  const bool changed = EndOfFrame();

  if (_backend) {
    if (draw) {
      _drawFollowsLateFrame = !changed;
      DrawList list = BuildDrawList();
      _drawFollowsLateFrame = false;
      _backend->PresentFrame(list);
      // The commands the list holds now (this frame's, or those the backend gave back) keep their strings'
      // storage for the next frame's list, and the emptied vector its room.
      if (_drawSpare.empty())
        _drawSpare.swap(list._commands);
      else
        std::move(list._commands.begin(), list._commands.end(), std::back_inserter(_drawSpare));
      list._commands.clear();
      _drawBuffer = std::move(list._commands);
    }
    std::vector<AudioCommand> audio;
    for (auto& s : _systems) s->OnAudio(audio);
    if (!audio.empty()) _backend->PlayAudio(audio);
  }
  _inFrame = false;
  _stepDraws = true;
  MergePendingSystems();
}

template <typename Hook>
void World::RunHook(const std::vector<Component*>& list, Hook hook) {
  // Components added by a hook wait for the next frame (they have not started yet anyway); one that a hook
  // enables or activates runs in this frame when the walk has not passed it yet.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c->_started && c->_enabled && c->gameObject->ActiveInHierarchy()) hook(c);
  }
}

void World::RunFrames(int count) {
  for (int i = 0; i < count; ++i) Step();
}

void World::Advance(double seconds) {
  // Written as a negation so that NaN returns here too.
  if (!(seconds > 0)) return;
  // The small allowance keeps rounding noise from adding a frame: a quotient of 6.0000000001 gives
  // 6 steps, while 0.11 s gives 6.6 and so 7.
  const double frames = std::ceil(seconds / kFixedStep - 1e-6);
  // Checked before the conversion, which is undefined for a value that no integer holds.
  if (!(frames <= static_cast<double>(std::numeric_limits<int>::max())))
    throw std::invalid_argument("World::Advance: " + std::to_string(seconds) +
                                " s is more frames than a run can take");
  RunFrames(static_cast<int>(frames));
}

void World::ProcessEvents() {
  // Events held back earlier go before the newly polled ones, which keeps their order. A press, a
  // release and a press arriving together are spread over three frames, and whatever follows a
  // held-back event waits with it.
  std::vector<InputEvent> events = std::move(_deferredEvents);
  _deferredEvents.clear();
  if (_backend) {
    auto polled = _backend->PollEvents();
    events.insert(events.end(), polled.begin(), polled.end());
  }
  bool pointerChanged = false;
  for (size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    bool transition = e.kind == InputEvent::Kind::PointerDown || e.kind == InputEvent::Kind::PointerUp;
    if (transition && pointerChanged) {
      // One press or release per frame, so that no frame misses a press.
      _deferredEvents.assign(events.begin() + static_cast<long>(i), events.end());
      return;
    }
    pointerChanged = pointerChanged || transition;
    ApplyEvent(e);
  }
}

void World::ApplyEvent(const InputEvent& e) {
  using K = InputEvent::Kind;
  _lastInputFrame = _frame;
  if (e.kind == K::Resize) SetScreenSize(e.width, e.height);
  Vec3 p{e.x, static_cast<float>(_screenHeight) - e.y, 0};
  switch (e.kind) {
    case K::PointerDown:
      _input.PointerDown(p);
      break;
    case K::PointerUp:
      _input.PointerUp(p);
      break;
    case K::PointerMove:
      _input.PointerMove(p);
      break;
    default:
      break;
  }
  for (auto& s : _systems)
    if (s->OnInput(e)) break;
  switch (e.kind) {
    case K::Focus:
      SendFocus(e.value);
      break;
    case K::Pause:
      SendPause(e.value);
      break;
    case K::Quit:
      SendQuit();
      _quitRequested = true;
      break;
    default:
      break;
  }
}

bool World::EndOfFrame() {
  const bool changed = !_pendingDestroy.empty() || !_sceneToLoad.empty();
  while (!_pendingDestroy.empty()) {
    auto batch = std::move(_pendingDestroy);
    _pendingDestroy.clear();
    for (auto& o : batch)
      if (auto* object = o.Get()) DestroyNow(object);
  }
  if (!_sceneToLoad.empty()) {
    std::string name = std::move(_sceneToLoad);
    _sceneToLoad.clear();
    DestroyAll(true);
    auto it = _scenes.find(name);
    _activeScene = name;
    ++_sceneLoads;
    BeginBuild();
    it->second(*this);
    EndBuild();
  }
  return changed;
}

void World::DestroyNow(GameObject* root) {
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->_markedForDestroy = true;
    o->_beingDestroyed = true;
    subtree.push_back(o);
    for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(*it);
  }
  if (root->_parent) {
    auto& s = root->_parent->_children;
    s.erase(std::remove(s.begin(), s.end(), root), s.end());
    root->_parent = nullptr;
  }
  for (auto* o : subtree)
    for (auto& c : o->_components)
      if (c->_enabledCalled) {
        c->_enabledCalled = false;
        c->OnDisable();
      }
  for (auto* o : subtree)
    for (auto& c : o->_components) {
      if (c->_mayOwnRoutines) _scheduler.StopAllOf(c.get());
      if (c->_awoken && !c->_destroyed) {
        c->_destroyed = true;
        c->OnDestroy();
      }
      c->_destroyed = true;
    }
  const auto destroyed = [](const Component* c) { return c->_destroyed; };
  std::erase_if(_updaters, destroyed);
  std::erase_if(_lateUpdaters, destroyed);
  std::erase_if(_objects, [](const std::unique_ptr<GameObject>& o) { return o->_beingDestroyed; });
}

void World::DestroyAll(bool keepPersistent) {
  // Collected first because DestroyNow erases from _objects. A hook that calls Destroy only marks,
  // so these pointers stay valid until their turn.
  std::vector<GameObject*> roots;
  for (const auto& o : _objects)
    if (!o->_parent && !(keepPersistent && o->_persistent)) roots.push_back(o.get());
  for (auto* r : roots) DestroyNow(r);
  _pendingDestroy.clear();
}

// ---- Scenes and templates ----

void World::RegisterScene(std::string name, std::function<void(World&)> builder) {
  _scenes[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const {
  return _scenes.find(name) != _scenes.end();
}

bool World::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene \"" + name + "\" cannot be loaded: no scene has that name");
    return false;
  }
  _sceneToLoad = name;
  return true;
}

void World::RegisterTemplate(std::string path, TemplateBuilder builder) {
  _templates[std::move(path)] = std::move(builder);
}

bool World::HasTemplate(std::string_view path) const {
  return _templates.find(path) != _templates.end();
}

GameObject* World::Instantiate(const std::string& path, GameObject* parent) {
  auto it = _templates.find(path);
  if (it == _templates.end()) {
    Log::Error("Template \"" + path + "\" does not exist");
    return nullptr;
  }
  BeginBuild();
  GameObject* object = it->second(*this);
  // Attached inside the build scope, so the components wake under their final parent and with its
  // activation state.
  if (object && parent) object->SetParent(parent, false);
  EndBuild();
  return object;
}

LaterResult<GameObject*> World::InstantiateAsync(const std::string& path, GameObject* parent) {
  LaterSource<GameObject*> source;
  ObjectRef parentRef = parent ? parent->Ref() : ObjectRef();
  // Tells a parent that has died since the call, which yields nullptr and no instance, from a call
  // made without a parent.
  bool hadParent = parent != nullptr;
  // The load completes at the start of the next frame, as an asset load would.
  _mainThread->Post([this, source, path, parentRef, hadParent] {
    GameObject* p = parentRef.Get();
    if (hadParent && !p) {
      source.SetResult(nullptr);
      return;
    }
    source.SetResult(Instantiate(path, p));
  });
  return source.Result();
}

LaterResult<bool> World::LoadTemplateAsync(const std::string& path) {
  LaterSource<bool> source;
  _mainThread->Post([this, source, path] { source.SetResult(HasTemplate(path)); });
  return source.Result();
}

// ---- Application events and systems ----

template <typename Fn>
void World::ForEachActiveComponent(Fn fn) {
  // Collected as handles first, since a hook may create or destroy objects. A component disabled
  // by an earlier hook of the same round is still called.
  std::vector<Handle<Component>> comps;
  for (const auto& o : _objects)
    if (o->ActiveInHierarchy() && !o->_markedForDestroy)
      for (const auto& c : o->_components)
        if (c->_awoken && c->_enabled && !c->_destroyed) comps.push_back(c->Ref());
  for (auto& h : comps)
    if (auto* c = h.Get()) fn(c);
}

void World::SendFocus(bool hasFocus) {
  ForEachActiveComponent([&](Component* c) { c->OnApplicationFocus(hasFocus); });
}
void World::SendPause(bool paused) {
  ForEachActiveComponent([&](Component* c) { c->OnApplicationPause(paused); });
}
void World::SendQuit() {
  ForEachActiveComponent([&](Component* c) { c->OnApplicationQuit(); });
}

void World::SetBackend(Backend* backend) {
  // Held as a plain pointer and not owned. Passing null detaches the backend and keeps the last
  // screen size.
  _backend = backend;
  if (backend) SetScreenSize(backend->ScreenWidth(), backend->ScreenHeight());
}

void World::SetScreenSize(int width, int height) {
  if (width > 0) _screenWidth = width;
  if (height > 0) _screenHeight = height;
}

void World::AddSystem(std::unique_ptr<System> system) {
  _pendingSystems.push_back(std::move(system));
  // Systems are walked during the frame; one added then joins when the frame is over.
  if (!_inFrame) MergePendingSystems();
}

void World::MergePendingSystems() {
  if (_pendingSystems.empty()) return;
  for (auto& s : _pendingSystems) _systems.push_back(std::move(s));
  _pendingSystems.clear();
  // Stable, so systems of equal order run in the order they were added.
  std::stable_sort(_systems.begin(), _systems.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

DrawList World::BuildDrawList() {
  DrawList list;
  list.width = _screenWidth;
  list.height = _screenHeight;
  list._commands = std::move(_drawBuffer);
  list._spare = std::move(_drawSpare);
  for (auto& s : _systems) s->OnDraw(list);
  _drawSpare = std::move(list._spare);  // what this frame did not use
  return list;
}

}  // namespace Brixel::Engine
