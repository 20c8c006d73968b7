// Whether this build can start threads. Each build links its own answer:
// threads.cpp on the desktop, the web backend's in the page, which is built
// without them; there the code that would start one is left out, and the
// work stays on the frame thread.
#pragma once

namespace hh {

bool threadsAvailable();

}  // namespace hh
