// A move-only callable that keeps small captures inside itself: the usual callback holds a handle or two,
// and std::function would put anything over 16 bytes on the heap.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Brixel::Engine {

namespace Detail {
// Tells the constructor which decayed types are a std::function of some signature; kNullable uses
// it to decide whether a callable may itself be empty.
template <typename T>
struct IsStdFunction : std::false_type {};
template <typename S>
struct IsStdFunction<std::function<S>> : std::true_type {};
}  // namespace Detail

template <typename Signature, std::size_t Size = 48>
class InlineFunction;

template <typename R, typename... Args, std::size_t Size>
class InlineFunction<R(Args...), Size> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}  // implicit: an empty callback, as with std::function
  // The constraint drops out when Fn is this same type, so a move picks the move constructor
  // instead of wrapping one InlineFunction inside another. It also rejects callables whose
  // signature does not fit, at overload resolution and not inside the body.
  template <typename F, typename Fn = std::decay_t<F>,
            typename = std::enable_if_t<!std::is_same_v<Fn, InlineFunction> &&
                                        std::is_invocable_r_v<R, Fn&, Args...>>>
  InlineFunction(F&& f) {  // implicit: from any callable, as std::function
    // The outer test is made at compile time because a plain lambda has no operator! to ask.
    // Returning here leaves _ops null, which is the empty state.
    if constexpr (kNullable<Fn>)
      if (!f) return;
    // A callable stays inline only if its move cannot throw, since moving an InlineFunction is
    // noexcept. With 8-byte pointers and the default Size, a lambda capturing six pointers (48
    // bytes) fits, while one capturing seven (56 bytes) goes to the heap.
    if constexpr (sizeof(Fn) <= Size && alignof(Fn) <= alignof(void*) &&
                  std::is_nothrow_move_constructible_v<Fn>) {
      ::new (static_cast<void*>(_storage)) Fn(std::forward<F>(f));
      _ops = &kInlineOps<Fn>;
    } else {
      ::new (static_cast<void*>(_storage)) Fn*(new Fn(std::forward<F>(f)));
      _ops = &kHeapOps<Fn>;
    }
  }
  InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      // The old callable must be destroyed before its storage is written again. If other is empty,
      // TakeFrom does nothing and this object stays empty.
      Reset();
      TakeFrom(other);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return _ops != nullptr; }
  // The callback must not be empty: _ops is dereferenced without a check, and no
  // std::bad_function_call is thrown as std::function would.
  R operator()(Args... args) { return _ops->invoke(_storage, std::forward<Args>(args)...); }
  void Reset() {
    if (!_ops) return;
    _ops->destroy(_storage);
    _ops = nullptr;
  }

 private:
  // The operations that depend on the erased type. One constant table exists per stored type and
  // storage kind, so a single pointer records both what _storage holds and, when null, that it
  // holds nothing.
  struct Ops {
    R (*invoke)(void*, Args&&...);
    void (*move)(void* from, void* to) noexcept;
    void (*destroy)(void*) noexcept;
  };
  template <typename Fn>
  static Fn& Inline(void* storage) {
    return *std::launder(static_cast<Fn*>(storage));
  }
  template <typename Fn>
  static Fn*& Heap(void* storage) {
    return *std::launder(static_cast<Fn**>(storage));
  }
  template <typename Fn>
  static constexpr Ops kInlineOps{
      [](void* s, Args&&... args) -> R { return Inline<Fn>(s)(std::forward<Args>(args)...); },
      [](void* from, void* to) noexcept {
        ::new (to) Fn(std::move(Inline<Fn>(from)));
        // A move also ends the source's lifetime, so the source must not be destroyed again
        // afterwards; TakeFrom clears its _ops for that reason.
        Inline<Fn>(from).~Fn();
      },
      [](void* s) noexcept { Inline<Fn>(s).~Fn(); }};
  // Here _storage holds only an owning pointer. Moving copies that pointer and leaves the callable
  // where it is, so ownership passes once the source's _ops is cleared.
  template <typename Fn>
  static constexpr Ops kHeapOps{
      [](void* s, Args&&... args) -> R { return (*Heap<Fn>(s))(std::forward<Args>(args)...); },
      [](void* from, void* to) noexcept { ::new (to) Fn*(Heap<Fn>(from)); },
      [](void* s) noexcept { delete Heap<Fn>(s); }};

  // An empty std::function or a null function pointer makes an empty callback.
  template <typename Fn>
  static constexpr bool kNullable =
      std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn> || Detail::IsStdFunction<Fn>::value;

  // Expects this object to be empty, as it overwrites _storage without destroying anything.
  void TakeFrom(InlineFunction& other) noexcept {
    if (!other._ops) return;
    other._ops->move(other._storage, _storage);
    _ops = other._ops;
    other._ops = nullptr;
  }

  alignas(void*) unsigned char _storage[Size];
  const Ops* _ops = nullptr;
};

}  // namespace Brixel::Engine
