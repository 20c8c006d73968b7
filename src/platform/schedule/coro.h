// One name for the coroutine library: <coroutine> where the standard library
// has it, <experimental/coroutine> on the browser toolchain's older one.
#pragma once
#if __has_include(<coroutine>) && defined(__cpp_impl_coroutine)
#include <coroutine>
namespace hh::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace hh::coro
#else
#include <experimental/coroutine>
namespace hh::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace hh::coro
#endif
