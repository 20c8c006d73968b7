// Every component type of this folder, for the scene files.
#include "content/registry.h"

namespace hh {

void registerTouch(ComponentRegistry& r) { (void)r; }

}  // namespace hh
