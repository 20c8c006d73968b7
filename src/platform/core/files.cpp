/*
 * Wraps stdio and POSIX file calls so that file errors come back as a bool, an errno or a shorter
 * list. makeDirectories climbs with parentPath until it meets a folder that exists, then creates
 * the missing levels on the way back. listFiles gathers relative paths through the recursive walk
 * and sorts them, since readdir promises no order.
 */
#include "platform/core/files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace hh {

bool readWholeFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string text;
    char buf[16384];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    // fread returns 0 both at the end and on an error; ferror tells them apart and has to be asked
    // before fclose. On failure out keeps its old content.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok) out = std::move(text);
    return ok;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

int makeDirectories(const std::string& dir) {
    if (dir.empty() || isDirectory(dir)) return 0;
    std::string parent = parentPath(dir);
    if (!parent.empty() && parent != dir)
        if (int e = makeDirectories(parent)) return e;
    if (::mkdir(dir.c_str(), 0777) == 0) return 0;
    // Saved first, because the stat inside isDirectory can overwrite errno.
    int e = errno;
    return e == EEXIST && isDirectory(dir) ? 0 : e;  // made meanwhile, or "a/b/" after "a/b"
}

std::string parentPath(const std::string& path) {
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return path.empty() ? "" : "/";
    size_t cut = path.rfind('/', end);
    if (cut == std::string::npos) return "";
    // Skips a run of slashes: "a//b/" gives end 3, cut 2 and keep 0, so "a".
    size_t keep = path.find_last_not_of('/', cut);
    return keep == std::string::npos ? "/" : path.substr(0, keep + 1);
}

namespace {

void walk(const std::string& dir, const std::string& rel, std::string_view ext, bool recursive,
          std::vector<std::string>& out) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string full = dir + "/" + name, r = rel.empty() ? name : rel + "/" + name;
        struct stat st {};
        // lstat does not follow links, so a linked folder is not entered and cannot lead the walk
        // in circles. It falls to the next branch, where isRegularFile follows the link and
        // refuses it.
        if (recursive && ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            walk(full, r, ext, true, out);
        else if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0 &&
                 isRegularFile(full))
            out.push_back(std::move(r));
    }
    ::closedir(d);
}

}  // namespace

std::vector<std::string> listFiles(const std::string& dir, std::string_view ext, bool recursive) {
    std::vector<std::string> out;
    walk(dir, "", ext, recursive, out);
    // Folder by folder: '/' sorts before every other character.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // The shift by one keeps 0 for '/' alone, so "a/b" comes before "a-b" although '-' is
            // below '/' in ASCII. The unsigned cast puts bytes above 127 last.
            auto key = [](char c) { return c == '/' ? 0 : static_cast<unsigned char>(c) + 1; };
            return key(x) < key(y);
        });
    });
    return out;
}

}  // namespace hh
