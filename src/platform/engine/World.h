// The world: every scene object, the fixed-step frame, scenes, templates, time, random and input.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Dispatch.h"
#include "platform/engine/Input.h"
#include "platform/engine/Later.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Brixel::Engine {

class TweenManager;

// Engine services below the game that join the frame (input routing, animators, drawing, audio).
class System {
 public:
  virtual ~System() = default;
  // Returns true when the system took the event: systems after it do not see it. The pointer state of
  // Input is always updated; a press taken by the UI is marked with Input::SetPressTakenByUi.
  virtual bool OnInput(const InputEvent& /*event*/) { return false; }
  virtual void OnLateFrame() {}
  virtual void OnDraw(DrawList& /*list*/) {}
  virtual void OnAudio(std::vector<AudioCommand>& /*commands*/) {}
  // Lower runs first in every hook.
  virtual int Order() const { return 0; }
};

class World {
 public:
  static constexpr double kFixedStep = 1.0 / 60.0;

  explicit World(uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world of the running program (the last one created that still lives).
  static World& Current();
  static World* CurrentOrNull();

  // Objects.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  void Destroy(GameObject* object);
  void Destroy(const ObjectRef& object) {
    if (auto* o = object.Get()) Destroy(o);
  }
  void DontDestroyOnLoad(GameObject* object);
  GameObject* Find(std::string_view name) const;  // active objects only
  GameObject* FindWithTag(std::string_view tag) const;
  template <typename T>
  T* FindObjectOfType() const {
    for (const auto& o : _objects)
      if (o->ActiveInHierarchy() && !o->IsDestroyed())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& o : _objects)
      if (o->ActiveInHierarchy() && !o->IsDestroyed())
        for (auto* t : o->GetComponents<T>()) out.push_back(t);
    return out;
  }
  size_t ObjectCount() const { return _objects.size(); }
  std::vector<GameObject*> RootObjects() const;

  // While a build scope is open, Awake and OnEnable of new components wait until it closes,
  // so a template's components can find each other when they wake.
  void BeginBuild() { ++_buildDepth; }
  void EndBuild();

  // Frame. A step that does not draw (a catch-up step whose frame the next one replaces before anybody
  // sees it) runs everything else: game time and state never depend on drawing.
  void Step(bool draw = true);
  // Whether the step running now draws its frame.
  bool StepDraws() const { return _stepDraws; }
  void RunFrames(int count);
  // Runs whole steps until at least `seconds` of game time have passed; throws std::invalid_argument when
  // that is more than INT_MAX frames.
  void Advance(double seconds);
  double Time() const { return _time; }
  double DeltaTime() const { return kFixedStep; }
  int64_t FrameCount() const { return _frame; }

  // Ambient animations (a glow that turns, a hint's wobble) keep running while nobody plays, where every
  // frame they change is a frame drawn. Once no input has come for kAmbientRestFrames, they still advance
  // every step but show their pose only on every kAmbientRestStride-th frame, so a still screen is drawn a
  // few times a second. Counted in frames: the poses depend on game time and input only.
  static constexpr int64_t kAmbientRestFrames = 300;
  static constexpr int64_t kAmbientRestStride = 12;
  bool Resting() const { return _frame - _lastInputFrame >= kAmbientRestFrames; }
  bool AmbientFrameDue() const { return !Resting() || _frame % kAmbientRestStride == 0; }

  // Random: the game's generator, and a separate one for presentation that never touches the game's.
  Random& GameRandom() { return _gameRandom; }
  Random& FxRandom() { return _fxRandom; }

  // Scenes: builders by name; LoadScene takes effect at the end of the frame.
  void RegisterScene(std::string name, std::function<void(World&)> builder);
  bool HasScene(std::string_view name) const;
  bool LoadScene(const std::string& name);
  const std::string& ActiveScene() const { return _activeScene; }
  int SceneLoadCount() const { return _sceneLoads; }

  // Templates: builders by resource path; each instantiation is a fresh tree.
  using TemplateBuilder = std::function<GameObject*(World&)>;
  void RegisterTemplate(std::string path, TemplateBuilder builder);
  bool HasTemplate(std::string_view path) const;
  GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);
  // Completes on a later frame; with nullptr when no template has that path.
  LaterResult<GameObject*> InstantiateAsync(const std::string& path, GameObject* parent = nullptr);
  // Loads a template without making an instance: completes on a later frame, true when it exists.
  LaterResult<bool> LoadTemplateAsync(const std::string& path);

  // Threads, routines, tweens, input.
  MainThreadQueue& MainThread() { return *_mainThread; }
  std::shared_ptr<MainThreadQueue> MainThreadShared() { return _mainThread; }
  Scheduler& Routines() { return _scheduler; }
  TweenManager& Tweens() { return *_tweens; }
  Input& GetInput() { return _input; }

  // Backend and screen.
  void SetBackend(Backend* backend);
  Backend* GetBackend() const { return _backend; }
  int ScreenWidth() const { return _screenWidth; }
  int ScreenHeight() const { return _screenHeight; }
  void SetScreenSize(int width, int height);
  int TargetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  bool QuitRequested() const { return _quitRequested; }
  void RequestQuit() { _quitRequested = true; }

  // Application events, delivered to the application hooks of every active component.
  void SendFocus(bool hasFocus);
  void SendPause(bool paused);
  void SendQuit();

  void AddSystem(std::unique_ptr<System> system);
  template <typename T>
  T* GetSystem() const {
    for (const auto* list : {&_systems, &_pendingSystems})
      for (const auto& s : *list)
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  // The draw list of the current state (also what Step presents to the backend).
  DrawList BuildDrawList();
  // True while a step draws its frame and no object was destroyed and no scene loaded since the systems'
  // late frame (whose hooks leave the scene objects alone): what a system prepared there still holds.
  bool DrawFollowsLateFrame() const { return _drawFollowsLateFrame; }

  // Used by GameObject and Component.
  void OnComponentAdded(Component* component, bool wantsUpdate, bool wantsLateUpdate);
  void OnActiveChanged(GameObject* object);
  void OnComponentEnabledChanged(Component* component);

 private:
  void ApplyActivation(GameObject* object, bool parentActive);
  void Wake(Component* c);
  // The enable hook of an awake component that is enabled on an active object and has not had it yet.
  void EnableIfDue(Component* c);
  void QueueStart(Component* c);
  void RunStarts();
  void ProcessEvents();
  void ApplyEvent(const InputEvent& e);
  // Returns whether it destroyed an object or loaded a scene.
  bool EndOfFrame();
  void DestroyNow(GameObject* object);
  void DestroyAll(bool keepPersistent);
  template <typename Fn>
  void ForEachActiveComponent(Fn fn);

  std::vector<std::unique_ptr<GameObject>> _objects;
  // The components whose type has an Update or a LateUpdate, in creation order. The frame calls each one
  // that has started and is enabled on an active object.
  std::vector<Component*> _updaters;
  std::vector<Component*> _lateUpdaters;
  template <typename Hook>
  static void RunHook(const std::vector<Component*>& list, Hook hook);
  std::vector<Handle<Component>> _pendingStart;
  std::vector<Handle<Component>> _pendingWake;
  std::vector<ObjectRef> _pendingDestroy;
  std::vector<InputEvent> _deferredEvents;
  std::vector<std::unique_ptr<System>> _systems;
  std::vector<std::unique_ptr<System>> _pendingSystems;  // added during a frame; join at the next
  bool _inFrame = false;
  void MergePendingSystems();
  std::vector<DrawCommand> _drawSpare;   // presented commands, whose strings the next frame's commands reuse
  std::vector<DrawCommand> _drawBuffer;  // empty, with room for the next frame's commands
  bool _drawFollowsLateFrame = false;
  bool _stepDraws = true;
  std::map<std::string, std::function<void(World&)>, std::less<>> _scenes;
  std::map<std::string, TemplateBuilder, std::less<>> _templates;
  std::string _activeScene;
  std::string _sceneToLoad;
  int _sceneLoads = 0;
  int _buildDepth = 0;
  uint64_t _nextObjectId = 1;
  uint64_t _nextComponentOrder = 1;
  double _time = 0;
  int64_t _frame = 0;
  int64_t _lastInputFrame = 0;  // the frame of the latest input event
  Random _gameRandom;
  Random _fxRandom;
  std::shared_ptr<MainThreadQueue> _mainThread = std::make_shared<MainThreadQueue>();
  Scheduler _scheduler;
  std::unique_ptr<TweenManager> _tweens;
  Input _input;
  Backend* _backend = nullptr;
  int _screenWidth = 540, _screenHeight = 960;
  int _targetFrameRate = 60;
  bool _quitRequested = false;
  World* _previous = nullptr;
};

}  // namespace Brixel::Engine
