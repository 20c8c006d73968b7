#include "app/app.h"

#include <cstdio>

namespace hh {

int runApp(int, char**) {
    std::puts("hammerhouse: nothing to run yet");
    return 0;
}

}  // namespace hh
