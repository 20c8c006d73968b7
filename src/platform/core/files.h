#pragma once

#include <string>

namespace hh {

// Reads a whole file with C stdio: iostreams would drag their locale machinery
// into the browser build for no gain.
bool readWholeFile(const std::string& path, std::string& out);

}  // namespace hh
