#include "platform/core/threads.h"

namespace hh {

// The page links backend/web's instead.
bool threadsAvailable() { return true; }

}  // namespace hh
