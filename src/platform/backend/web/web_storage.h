// Settings in the browser's storage (localStorage): the whole store is one
// item, read at start and replaced by one setItem per change.
#pragma once
#include <memory>
#include <string>

#include "platform/services/kv_store.h"

namespace hh {

std::unique_ptr<StoreMedium> makeWebStorage(std::string item);

}  // namespace hh
