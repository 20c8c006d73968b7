// The page has no tap-only child (its address asks for plain autoplay only):
// the page links this instead of tap_child.cpp, and the desktop's plans stay
// out of its code.
#include "app/autoplay.h"

namespace hh {

Autoplay::Plan Autoplay::tapTruck() { return waitForFinish(); }
Autoplay::Plan Autoplay::tapConstruction() { return waitForFinish(); }

}  // namespace hh
