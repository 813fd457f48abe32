// A list of listeners that a widget calls when something happens (a click, a new value).
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Brixel::Engine {

template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = int;

  // Returns an id for RemoveListener.
  ListenerId AddListener(Listener listener) {
    auto entry = std::make_shared<Entry>();
    entry->id = _nextId++;
    entry->fn = std::move(listener);
    _entries.push_back(entry);
    return entry->id;
  }
  void RemoveListener(ListenerId id) {
    for (auto& e : _entries)
      if (e->id == id) e->removed = true;
    std::erase_if(_entries, [id](const auto& e) { return e->id == id; });
  }
  void RemoveAllListeners() {
    for (auto& e : _entries) e->removed = true;
    _entries.clear();
  }
  size_t ListenerCount() const { return _entries.size(); }

  // Calls the listeners present when the call began, in the order they were added; a listener may add
  // or remove listeners (a removed one that has not run yet is skipped).
  void Invoke(Args... args) const {
    auto snapshot = _entries;
    for (const auto& e : snapshot)
      if (!e->removed && e->fn) e->fn(args...);
  }

 private:
  struct Entry {
    ListenerId id = 0;
    Listener fn;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> _entries;
  ListenerId _nextId = 1;
};

}  // namespace Brixel::Engine
