#include "platform/core/threads.h"

namespace hh {

// The page is built without threads: starting one would always fail.
bool threadsAvailable() { return false; }

}  // namespace hh
