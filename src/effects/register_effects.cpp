// Every component type of this folder, for the scene files.
#include "content/registry.h"

namespace hh {

void registerEffects(ComponentRegistry& r) { (void)r; }

}  // namespace hh
