// Whether this build can start threads. Each build links its own answer:
// threads.cpp on the desktop, the web backend's in the page, which is built
// without them; there the code that would start one is left out, and the
// work stays on the frame thread.
#pragma once

#include <system_error>
#include <thread>
#include <utility>

namespace hh {

bool threadsAvailable();

// Starts `f` on thread `t`; where none can be had (the system refuses, or the
// build has none) `t` stays empty and the caller does the work itself. The
// page is built without exceptions: there nothing can refuse.
template <class F>
void tryStartThread(std::thread& t, F&& f) {
    if (!threadsAvailable()) return;
#if defined(__cpp_exceptions)
    try {
        t = std::thread(std::forward<F>(f));
    } catch (const std::system_error&) {
    }
#else
    t = std::thread(std::forward<F>(f));
#endif
}

}  // namespace hh
