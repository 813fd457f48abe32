// Working room of a size known at run time, on the stack while it fits and on the heap beyond: the hot paths
// that need a few dozen entries per call should not allocate for them.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace Brixel {

// `size` entries, left uninitialised on the stack (as a plain array would be) and value-initialised on the
// heap.
template <typename T, std::size_t Inline>
class ScratchBuffer {
 public:
  explicit ScratchBuffer(std::size_t size) : _size(size) {
    if (size > Inline) {
      _heap.resize(size);
      _data = _heap.data();
    }
  }
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;

  T* data() { return _data; }
  std::size_t size() const { return _size; }
  T& operator[](std::size_t i) { return _data[i]; }
  T* begin() { return _data; }
  T* end() { return _data + _size; }

 private:
  // Points into the object itself while the entries fit: hence neither copied nor moved.
  std::size_t _size;
  std::array<T, Inline> _inline;
  std::vector<T> _heap;
  T* _data = _inline.data();
};

}  // namespace Brixel
