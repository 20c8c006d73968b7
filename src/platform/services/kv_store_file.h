// The store's file: read at start (at most kMaxStoreBytes), replaced
// atomically on every write (a temporary file of its own beside it, flushed to
// disk, renamed over it), under a lock on the folder that copies of the game
// sharing it take in turn.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/services/kv_store.h"

namespace hh {

/// The system calls the file goes through, so that tests can make them fail
/// the way a full disk or a locked file does (permission bits stop no root).
class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual int stat(const char* path, struct stat* st);  // does not follow a link
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* buf, size_t n);
    virtual ssize_t write(int fd, const void* buf, size_t n);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
    virtual int mkstemp(char* pattern);
    virtual int flock(int fd, int op);
    virtual int mkdir(const char* path, mode_t mode);
};

/// `what` names the file in messages ("settings file /x/settings.json").
std::unique_ptr<StoreMedium> makeFileMedium(std::string path, std::shared_ptr<FileCalls> calls = nullptr,
                                            std::string what = "settings file");

}  // namespace hh
