// Blocks of one size that go back to a free list instead of the heap, for the objects of the main thread that
// come and go many times a second: tweeners, routine frames and their tasks, a turn's shared counts.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define BRIXEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIXEL_ASAN 1
#endif
#endif

namespace Brixel::Engine {

// The list needs no lock: these objects live on the main thread. Its blocks stay reachable from it for the
// program's life. Under the address sanitizer every block goes straight back to the heap, so that a use of a
// released object is still caught and the leak checker sees no hidden blocks.
template <std::size_t BlockSize>
class BlockRecycler {
 public:
  static_assert(BlockSize >= sizeof(void*) && BlockSize % alignof(std::max_align_t) == 0);
  static void* Allocate() {
    if (!kBypass)
      if (FreeBlock* block = gFree) {
        gFree = block->next;
        block->~FreeBlock();
        return block;
      }
    return ::operator new(BlockSize);
  }
  // For a class's own new and delete: sizes up to the block's are recycled, larger ones (a derived class's)
  // come from the heap.
  static void* AllocateUpTo(std::size_t size) { return size > BlockSize ? ::operator new(size) : Allocate(); }
  static void ReleaseUpTo(void* memory, std::size_t size) noexcept {
    if (size > BlockSize)
      ::operator delete(memory);
    else
      Release(memory);
  }
  static void Release(void* memory) noexcept {
    // The plain global delete throughout: clang builds without sized deallocation have no two-argument one.
    if (kBypass)
      ::operator delete(memory);
    else
      gFree = ::new (memory) FreeBlock{gFree};
  }

 private:
#ifdef BRIXEL_ASAN
  static constexpr bool kBypass = true;
#else
  static constexpr bool kBypass = false;
#endif
  struct FreeBlock {
    FreeBlock* next;
  };
  static inline FreeBlock* gFree = nullptr;
};

// The block size that holds a T.
template <typename T>
inline constexpr std::size_t kRecycledBlock = (sizeof(T) + alignof(std::max_align_t) - 1) /
                                              alignof(std::max_align_t) * alignof(std::max_align_t);

// An allocator of single objects from the recycled blocks of their size (std::allocate_shared's control
// block and object, for one); arrays come from the heap.
template <typename T>
struct RecyclingAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t));
  RecyclingAllocator() = default;
  template <typename U>
  RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n != 1) return std::allocator<T>{}.allocate(n);
    return static_cast<T*>(BlockRecycler<kRecycledBlock<T>>::Allocate());
  }
  void deallocate(T* object, std::size_t n) noexcept {
    if (n != 1)
      std::allocator<T>{}.deallocate(object, n);
    else
      BlockRecycler<kRecycledBlock<T>>::Release(object);
  }
  template <typename U>
  bool operator==(const RecyclingAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace Brixel::Engine
