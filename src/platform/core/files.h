#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hh {

// Files through C stdio and POSIX calls: iostreams would drag their locale
// machinery, and std::filesystem its path parser and error machinery, into
// the browser build for what these few calls do (emscripten's file system
// answers them alike).

/// Reads a whole file.
bool readWholeFile(const std::string& path, std::string& out);

bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);
bool pathExists(const std::string& path);

/// Makes `dir` and any missing parents; 0, or the errno of the step that failed.
int makeDirectories(const std::string& dir);

/// The folder part of `path` ("a/b" for "a/b/c", "/" for "/c", "" for "c").
std::string parentPath(const std::string& path);

/// The regular files under `dir` whose names end in `ext` (".json"), as paths
/// relative to `dir` with '/' between folders, in path order (folder by
/// folder). `recursive` also walks sub-folders (not through links to them).
/// Empty when `dir` is not a folder.
std::vector<std::string> listFiles(const std::string& dir, std::string_view ext, bool recursive);

}  // namespace hh
