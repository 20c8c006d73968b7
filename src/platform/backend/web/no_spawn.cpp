// A page starts no processes, and the browser's C library has no spawn. The
// desktop opener is linked in but never wired on the web (addresses open in a
// new tab); should it run, it fails cleanly instead of the link failing.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
