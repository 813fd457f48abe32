// The coroutine support of the standard library, under one name on every compiler the game is built with:
// the browser's toolchain still ships it only as the Coroutines TS.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace Brixel::Engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace Brixel::Engine::co
#else
#include <experimental/coroutine>
namespace Brixel::Engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Brixel::Engine::co
#endif
