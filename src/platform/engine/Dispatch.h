// A thread-safe queue of work for the main thread, drained once per frame before updates.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Brixel::Engine {

class MainThreadQueue {
 public:
  void Post(std::function<void()> fn) {
    std::lock_guard lock(_mutex);
    _items.push_back(std::move(fn));
  }
  // Runs what was posted before this call; work posted meanwhile waits for the next drain.
  void Drain() {
    std::vector<std::function<void()>> items;
    {
      std::lock_guard lock(_mutex);
      items.swap(_items);
    }
    for (auto& fn : items) fn();
  }
  bool Empty() const {
    std::lock_guard lock(_mutex);
    return _items.empty();
  }

 private:
  mutable std::mutex _mutex;
  std::vector<std::function<void()>> _items;
};

}  // namespace Brixel::Engine
