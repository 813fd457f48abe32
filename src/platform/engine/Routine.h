// Cooperative routines (C++20 coroutines) that wait in game time, and the scheduler that resumes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Coroutine.h"

namespace Brixel::Engine {

class Component;
class Scheduler;

// One running routine and everything it awaits; a stopped task never resumes again.
struct TaskState {
  uint64_t id = 0;
  uint64_t startOrder = 0;
  Component* owner = nullptr;  // null for detached tasks (later results written as coroutines)
  bool alive = true;
  bool finished = false;
  int running = 0;              // nesting depth of resumes in progress
  co::coroutine_handle<> root;  // outermost frame
  bool ownsRoot = true;         // routines own their frame; detached later results free themselves
};

// Shared by every promise type so that awaiters can find the task they belong to.
struct RoutinePromiseBase {
  std::shared_ptr<TaskState> task;
  co::coroutine_handle<> continuation;  // the parent routine awaiting this one
  bool nested = false;                  // awaited by a parent rather than started as a task
};

class Routine {
 public:
  struct promise_type : RoutinePromiseBase {
    std::exception_ptr error;
    Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(co::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(co::coroutine_handle<promise_type> h) : _handle(h) {}
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(_handle); }
  // Hands the frame to the scheduler (which then owns it).
  co::coroutine_handle<promise_type> Release() { return std::exchange(_handle, {}); }

  // Awaiting a routine runs it at once until it first waits; the parent goes on when it ends.
  bool await_ready() const noexcept { return !_handle || _handle.done(); }
  template <typename P>
  bool await_suspend(co::coroutine_handle<P> parent);
  void await_resume();

 private:
  void Reset() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  co::coroutine_handle<promise_type> _handle;
};

// Handle of a started routine, to stop it or ask whether it still runs.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<TaskState> task) : _task(std::move(task)) {}
  bool IsRunning() const { return _task && _task->alive && !_task->finished; }
  const std::shared_ptr<TaskState>& Task() const { return _task; }
  explicit operator bool() const { return static_cast<bool>(_task); }

 private:
  std::shared_ptr<TaskState> _task;
};

// The main thread's routine scheduler: waits by game time, next frame, a condition, or a ready queue.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  static Scheduler& Current();
  static Scheduler* CurrentOrNull();

  // Runs the routine at once until its first wait.
  RoutineHandle Start(Routine routine, Component* owner);
  // A task for a later result written as a coroutine; it frees its own frame when done.
  std::shared_ptr<TaskState> NewDetachedTask(co::coroutine_handle<> root);

  void Stop(const std::shared_ptr<TaskState>& task);
  void StopAllOf(Component* owner);

  // Called by the awaiters.
  void WaitUntilTime(const std::shared_ptr<TaskState>& task, co::coroutine_handle<> h, double due);
  void WaitNextFrame(const std::shared_ptr<TaskState>& task, co::coroutine_handle<> h);
  void WaitFor(const std::shared_ptr<TaskState>& task, co::coroutine_handle<> h,
               std::function<bool()> predicate);
  void PushReady(const std::shared_ptr<TaskState>& task, co::coroutine_handle<> h);

  // Frame hooks, driven by the world.
  void SetClock(double now, int64_t frame) {
    _now = now;
    _frame = frame;
  }
  double Now() const { return _now; }
  void RunReady();
  void RunDue();
  size_t PendingCount() const;
  bool HasRunning(const Component* owner) const;

  // Resumes one frame of a task, keeping its frame alive until it is safe to free.
  void Resume(std::shared_ptr<TaskState> task, co::coroutine_handle<> h);
  void OnFinished(std::shared_ptr<TaskState> task);

 private:
  struct Waiter {
    enum class Kind { Time, NextFrame, Condition } kind;
    double due = 0;
    int64_t frame = 0;  // frame at which the wait began; never resumed in that same frame
    uint64_t order = 0;
    std::shared_ptr<TaskState> task;
    co::coroutine_handle<> handle;
    std::function<bool()> predicate;
  };
  void Release(const std::shared_ptr<TaskState>& task);

  std::vector<Waiter> _waiters;
  std::vector<std::pair<std::shared_ptr<TaskState>, co::coroutine_handle<>>> _ready;
  std::vector<std::shared_ptr<TaskState>> _tasks;
  uint64_t _nextId = 1;
  uint64_t _nextOrder = 1;
  double _now = 0;
  int64_t _frame = 0;
  Scheduler* _previous = nullptr;
};

// Awaitables.
struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(co::coroutine_handle<P> h) {
    Scheduler::Current().WaitUntilTime(h.promise().task, h, Scheduler::Current().Now() + seconds);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(co::coroutine_handle<P> h) {
    Scheduler::Current().WaitNextFrame(h.promise().task, h);
  }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate(); }
  template <typename P>
  void await_suspend(co::coroutine_handle<P> h) {
    Scheduler::Current().WaitFor(h.promise().task, h, predicate);
  }
  void await_resume() const noexcept {}
};

template <typename P>
bool Routine::await_suspend(co::coroutine_handle<P> parent) {
  auto& child = _handle.promise();
  child.task = parent.promise().task;
  child.nested = true;
  Scheduler::Current().Resume(child.task, _handle);
  if (!child.task->alive) return true;  // stopped while running: the parent never resumes
  if (_handle.done()) return false;     // finished without waiting: the parent goes straight on
  child.continuation = parent;
  return true;
}

inline void Routine::await_resume() {
  if (_handle && _handle.promise().error) std::rethrow_exception(_handle.promise().error);
}

}  // namespace Brixel::Engine
