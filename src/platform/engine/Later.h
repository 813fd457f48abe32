// Later results: awaitable single-shot results with a completion source.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

namespace Brixel::Engine {

template <typename T>
class LaterResult {
 public:
  struct State {
    std::optional<T> value;
    std::vector<std::function<void(const T&)>> callbacks;
    std::vector<std::pair<std::shared_ptr<TaskState>, co::coroutine_handle<>>> waiters;
  };

  LaterResult() : _state(std::make_shared<State>()) {}
  explicit LaterResult(std::shared_ptr<State> state) : _state(std::move(state)) {}
  static LaterResult FromValue(T value) {
    LaterResult r;
    r._state->value = std::move(value);
    return r;
  }

  bool IsDone() const { return _state->value.has_value(); }
  const T& Result() const { return *_state->value; }
  // Runs fn with the result when it completes (at once if it already has).
  void Then(std::function<void(const T&)> fn) const {
    if (IsDone())
      fn(*_state->value);
    else
      _state->callbacks.push_back(std::move(fn));
  }

  // Completes the result; a second completion is ignored and returns false.
  bool Complete(T value) const {
    if (IsDone()) return false;
    _state->value = std::move(value);
    auto callbacks = std::move(_state->callbacks);
    auto waiters = std::move(_state->waiters);
    for (auto& cb : callbacks) cb(*_state->value);
    if (auto* scheduler = Scheduler::CurrentOrNull())
      for (auto& [task, h] : waiters) scheduler->PushReady(task, h);
    return true;
  }

  bool await_ready() const noexcept { return IsDone(); }
  template <typename P>
  void await_suspend(co::coroutine_handle<P> h) const {
    _state->waiters.emplace_back(h.promise().task, h);
  }
  T await_resume() const { return *_state->value; }

  // A later result can be written as a coroutine: it starts at once and completes with co_return.
  struct promise_type : RoutinePromiseBase {
    std::shared_ptr<State> state = std::make_shared<State>();
    LaterResult get_return_object() {
      task = Scheduler::Current().NewDetachedTask(co::coroutine_handle<promise_type>::from_promise(*this));
      return LaterResult(state);
    }
    co::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(co::coroutine_handle<promise_type> h) noexcept {
        auto task = h.promise().task;
        h.destroy();
        Scheduler::Current().OnFinished(task);
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_value(T value) { LaterResult(state).Complete(std::move(value)); }
    // A failed later result stays incomplete; the failure is logged.
    void unhandled_exception() {
      try {
        std::rethrow_exception(std::current_exception());
      } catch (const std::exception& e) {
        Log::Error(std::string("Later result failed: ") + e.what());
      } catch (...) {
        Log::Error("Later result failed");
      }
    }
  };

 private:
  std::shared_ptr<State> _state;
};

// The completing side of a later result.
template <typename T>
class LaterSource {
 public:
  LaterResult<T> Result() const { return _result; }
  bool SetResult(T value) const { return _result.Complete(std::move(value)); }
  bool IsDone() const { return _result.IsDone(); }

 private:
  LaterResult<T> _result;
};

}  // namespace Brixel::Engine
