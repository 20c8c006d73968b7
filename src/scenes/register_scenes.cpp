// Every component type of this folder, for the scene files.
#include "content/registry.h"
#include "scenes/closing_buttons.h"
#include "scenes/s2.h"
#include "scenes/s3.h"
#include "scenes/s4.h"
#include "scenes/s5.h"
#include "scenes/s6.h"

namespace hh {

void registerScenes(ComponentRegistry& r) {
    r.add<s2>();
    r.add<s3>();
    r.add<s4>();
    r.add<s5>();
    r.add<s6>();
    r.add<ClosingButtons>();
}

}  // namespace hh
