// The routine scheduler: stable resumption order by due time, then start order.
#include "platform/engine/Routine.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace Brixel::Engine {
namespace {
// Drives routines as tasks that are resumed frame by frame. Start runs a routine up to its first
// wait, each wait leaves a coroutine handle in _waiters, and RunDue picks the ready ones, sorts
// them and resumes them. A finished nested routine queues its awaiting parent through PushReady,
// while a finished root ends its task. Stop and OnFinished set flags and leave the frame to
// Release once no Resume of that task is on the call stack. Finishing routines reach their
// scheduler through gCurrent.
Scheduler* gCurrent = nullptr;
// Waits are often given as floats (0.6f is a little above 0.6); this absorbs that, far below one step.
constexpr double kTimeEpsilon = 1e-5;

void LogRoutineError(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine stopped by an error: ") + e.what());
  } catch (...) {
    Log::Error("Routine stopped by an error");
  }
}
}  // namespace

// The awaiting parent is queued rather than resumed here, so chains of nested routines do not
// deepen the call stack. An error is logged only for a root; one with a continuation is left in
// its promise.
void Routine::promise_type::FinalAwaiter::await_suspend(co::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    Scheduler::Current().PushReady(p.task, p.continuation);
  } else if (!p.nested) {
    if (p.error) LogRoutineError(p.error);
    Scheduler::Current().OnFinished(p.task);
  }
}

Scheduler::Scheduler() : _previous(gCurrent) {
  gCurrent = this;
}

Scheduler::~Scheduler() {
  auto tasks = _tasks;
  // Works on a copy because Release erases from _tasks. gCurrent is restored last, so destructors
  // run by the dying frames still find this scheduler.
  for (auto& t : tasks) {
    t->alive = false;
    Release(t);
  }
  _waiters.clear();
  _ready.clear();
  if (gCurrent == this) gCurrent = _previous;
}

Scheduler& Scheduler::Current() {
  if (!gCurrent) throw std::logic_error("no routine scheduler: create a World first");
  return *gCurrent;
}

Scheduler* Scheduler::CurrentOrNull() {
  return gCurrent;
}

RoutineHandle Scheduler::Start(Routine routine, Component* owner) {
  if (!routine.Valid()) return {};
  auto handle = routine.Release();
  auto task = std::make_shared<TaskState>();
  task->id = _nextId++;
  task->startOrder = task->id;
  task->owner = owner;
  if (owner) owner->_mayOwnRoutines = true;
  task->root = handle;
  handle.promise().task = task;
  _tasks.push_back(task);
  // Runs the body at once, so a routine that never waits has already finished when its handle is
  // returned.
  Resume(task, handle);
  return RoutineHandle(task);
}

std::shared_ptr<TaskState> Scheduler::NewDetachedTask(co::coroutine_handle<> root) {
  auto task = std::make_shared<TaskState>();
  task->id = _nextId++;
  task->startOrder = task->id;
  task->root = root;
  // A detached frame frees itself on finishing, so Release may destroy it only when it is stopped
  // midway.
  task->ownsRoot = false;
  _tasks.push_back(task);
  return task;
}

void Scheduler::Resume(std::shared_ptr<TaskState> task, co::coroutine_handle<> h) {
  if (!task->alive || task->finished) return;
  // Counts nested resumes: a routine may stop its own task, and its frame must not be destroyed
  // while it executes. The outermost Resume releases it afterwards.
  ++task->running;
  h.resume();
  --task->running;
  if (task->running == 0 && (!task->alive || task->finished)) Release(task);
}

void Scheduler::OnFinished(std::shared_ptr<TaskState> task) {
  task->finished = true;
  if (!task->ownsRoot) task->root = {};  // the frame has freed itself
  if (task->running == 0) Release(task);
}

void Scheduler::Stop(const std::shared_ptr<TaskState>& task) {
  if (!task || !task->alive) return;
  task->alive = false;
  if (task->running == 0) Release(task);
}

void Scheduler::StopAllOf(Component* owner) {
  // Cleared first: a routine that a stop starts for the same owner marks it again.
  if (owner) owner->_mayOwnRoutines = false;
  // The owner may have owned a routine only once, long ago: look before copying the list, which the stops
  // may change.
  const auto owned = [owner](const std::shared_ptr<TaskState>& t) { return t->owner == owner; };
  if (std::none_of(_tasks.begin(), _tasks.end(), owned)) return;
  auto tasks = _tasks;
  for (auto& t : tasks)
    if (t->owner == owner) Stop(t);
}

bool Scheduler::HasRunning(const Component* owner) const {
  for (const auto& t : _tasks)
    if (t->owner == owner && t->alive && !t->finished) return true;
  return false;
}

void Scheduler::Release(const std::shared_ptr<TaskState>& task) {
  auto it = std::find(_tasks.begin(), _tasks.end(), task);
  if (it == _tasks.end()) return;
  // The argument may refer to the list entry being erased or to a pointer inside the frame being
  // destroyed; this copy keeps the state alive. Clearing root before destroying prevents a second
  // destroy.
  auto keep = *it;
  _tasks.erase(it);
  if (keep->root) {
    auto root = keep->root;
    keep->root = {};
    // Destroying the outermost frame frees every nested routine it is awaiting.
    if (keep->ownsRoot || !keep->finished) root.destroy();
  }
}

void Scheduler::WaitUntilTime(const std::shared_ptr<TaskState>& task, co::coroutine_handle<> h, double due) {
  _waiters.push_back({Waiter::Kind::Time, due, _frame, _nextOrder++, task, h, {}});
}

void Scheduler::WaitNextFrame(const std::shared_ptr<TaskState>& task, co::coroutine_handle<> h) {
  _waiters.push_back({Waiter::Kind::NextFrame, _now, _frame, _nextOrder++, task, h, {}});
}

void Scheduler::WaitFor(const std::shared_ptr<TaskState>& task, co::coroutine_handle<> h,
                        std::function<bool()> predicate) {
  _waiters.push_back({Waiter::Kind::Condition, _now, _frame, _nextOrder++, task, h, std::move(predicate)});
}

void Scheduler::PushReady(const std::shared_ptr<TaskState>& task, co::coroutine_handle<> h) {
  _ready.emplace_back(task, h);
}

void Scheduler::RunReady() {
  while (!_ready.empty()) {
    // Resumed routines may push more entries, so the batch is detached first and the outer loop
    // runs until nothing is left.
    auto batch = std::move(_ready);
    _ready.clear();
    for (auto& [task, h] : batch) Resume(task, h);
  }
}

void Scheduler::RunDue() {
  RunReady();
  std::vector<Waiter> due;
  // Closed up in place: the list keeps its room from frame to frame.
  size_t kept = 0;
  for (size_t i = 0; i < _waiters.size(); ++i) {
    Waiter& w = _waiters[i];
    if (!w.task->alive || w.task->finished) continue;
    bool ready = false;
    // A wait made in this frame is never ready in it, so even a zero-second wait lasts until a
    // later frame.
    if (w.frame < _frame) {
      switch (w.kind) {
        case Waiter::Kind::Time:
          ready = _now + kTimeEpsilon >= w.due;
          break;
        case Waiter::Kind::NextFrame:
          ready = true;
          break;
        case Waiter::Kind::Condition:
          ready = w.predicate();
          // Sorts a condition by the moment it was met: at _now 1.1 it follows a timer due at
          // 1.05.
          if (ready) w.due = _now;
          break;
      }
    }
    if (ready) {
      due.push_back(std::move(w));
      continue;
    }
    // Skips moving an element onto itself, which could empty it. With the middle of three waiters
    // due, the third moves to slot 1 and the tail is cut.
    if (kept != i) _waiters[kept] = std::move(w);
    ++kept;
  }
  _waiters.erase(_waiters.begin() + static_cast<long>(kept), _waiters.end());
  std::stable_sort(due.begin(), due.end(), [](const Waiter& a, const Waiter& b) {
    if (a.due != b.due) return a.due < b.due;
    if (a.task->startOrder != b.task->startOrder) return a.task->startOrder < b.task->startOrder;
    return a.order < b.order;
  });
  for (auto& w : due) {
    // Resume checks the task again, as an earlier one in this pass may have stopped it. RunReady
    // then lets a waiting parent continue before the next due routine.
    Resume(w.task, w.handle);
    RunReady();
  }
}

size_t Scheduler::PendingCount() const {
  size_t n = 0;
  for (const auto& t : _tasks)
    if (t->alive && !t->finished) ++n;
  return n;
}

}  // namespace Brixel::Engine
