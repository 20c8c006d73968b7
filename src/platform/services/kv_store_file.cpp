#include "platform/services/kv_store_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/core/files.h"

namespace hh {

int FileCalls::stat(const char* path, struct stat* st) { return ::lstat(path, st); }
int FileCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileCalls::read(int fd, void* buf, size_t n) { return ::read(fd, buf, n); }
ssize_t FileCalls::write(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }
int FileCalls::fsync(int fd) { return ::fsync(fd); }
int FileCalls::close(int fd) { return ::close(fd); }
int FileCalls::rename(const char* from, const char* to) { return std::rename(from, to); }
int FileCalls::unlink(const char* path) { return ::unlink(path); }
int FileCalls::mkstemp(char* pattern) { return ::mkostemp(pattern, O_CLOEXEC); }
int FileCalls::flock(int fd, int op) { return ::flock(fd, op); }
int FileCalls::mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }

namespace {

// A copy that holds the lock longer than this is stuck; the write fails and
// is tried again with the next change rather than stall the game's exit.
constexpr auto kLockPatience = std::chrono::seconds(3);

class FileMedium final : public StoreMedium {
public:
    FileMedium(std::string path, std::shared_ptr<FileCalls> calls)
        : path_(std::move(path)), dir_(parentPath(path_)), sys_(std::move(calls)) {
        if (!sys_) sys_ = std::make_shared<FileCalls>();
        const size_t slash = path_.rfind('/');
        tmpPrefix_ = (slash == std::string::npos ? path_ : path_.substr(slash + 1)) + ".tmp-";
    }
    ~FileMedium() override { unlock(); }

    bool background() const override { return true; }
    std::string name() const override { return "settings file " + path_; }

    Read read() override {
        Read r;
        struct stat st {};
        if (sys_->stat(path_.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) return r;
            return unreadable(std::strerror(errno));
        }
        // Checked before opening: opening a pipe would wait for a writer for ever.
        if (S_ISDIR(st.st_mode)) return notAFile("is a directory");
        if (S_ISLNK(st.st_mode)) return notAFile("is a symbolic link");
        if (!S_ISREG(st.st_mode)) return notAFile("is not a regular file");
        int fd = sys_->open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
        if (fd < 0) return unreadable(std::strerror(errno));
        // One byte past the limit is enough to know the file is too long.
        char buf[4096];
        while (r.text.size() <= kMaxStoreBytes) {
            ssize_t n = sys_->read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                int e = errno;
                sys_->close(fd);
                return unreadable(std::strerror(e));
            }
            if (n == 0) break;
            r.text.append(buf, static_cast<size_t>(n));
        }
        if (r.text.size() > kMaxStoreBytes + 1) r.text.resize(kMaxStoreBytes + 1);
        sys_->close(fd);
        r.state = Read::State::ok;
        return r;
    }

    Write lock() override {
        if (dir_.empty()) return {};  // a bare name: the working folder, made by nobody
        std::string notAFolder;
        if (int e = makeFolders(dir_, notAFolder)) {
            if (!notAFolder.empty()) return {false, "not a folder", notAFolder + " is not a folder"};
            return failed(e);
        }
        lockFd_ = sys_->open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (lockFd_ < 0) return failed(errno);
        const auto giveUp = std::chrono::steady_clock::now() + kLockPatience;
        while (sys_->flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            if ((e != EWOULDBLOCK && e != EINTR) || std::chrono::steady_clock::now() >= giveUp) {
                unlock();
                if (e == EWOULDBLOCK) return {false, "locked", "another copy of the game keeps the folder locked"};
                return failed(e);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!swept_) sweepTemporaries();
        return {};
    }

    void unlock() override {
        if (lockFd_ < 0) return;
        sys_->close(lockFd_);  // closing drops the lock
        lockFd_ = -1;
    }

    Write keepAside() override {
        const std::string aside = path_ + ".corrupt";
        if (sys_->rename(path_.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
            const int e = errno;
            return {false, "keep aside", "the corrupt file cannot be kept aside as " + aside + ": " + std::strerror(e)};
        }
        syncFolder(dir_);
        return {};
    }

    Write write(const std::string& text) override {
        // A name of our own each time, created afresh: nothing planted at a
        // fixed name is followed or truncated, and two copies never share one.
        std::string pattern = (dir_.empty() ? "" : dir_ + "/") + tmpPrefix_ + "XXXXXX";
        std::vector<char> tmp(pattern.begin(), pattern.end());
        tmp.push_back('\0');
        int fd = sys_->mkstemp(tmp.data());
        if (fd < 0) return failed(errno);
        size_t done = 0;
        int err = 0;
        while (done < text.size()) {
            ssize_t n = sys_->write(fd, text.data() + done, text.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
            done += static_cast<size_t>(n);
        }
        if (!err && sys_->fsync(fd) != 0) err = errno;
        if (sys_->close(fd) != 0 && !err) err = errno;
        if (!err && sys_->rename(tmp.data(), path_.c_str()) != 0) err = errno;
        if (err) {
            sys_->unlink(tmp.data());
            return failed(err);
        }
        syncFolder(dir_);  // makes the rename itself durable
        return {};
    }

private:
    void syncFolder(const std::string& dir) {
        int dfd = sys_->open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (dfd < 0) return;
        sys_->fsync(dfd);
        sys_->close(dfd);
    }

    // Like makeDirectories, but each folder made is synced into its parent,
    // so a crash soon after the first start cannot lose the new data folder.
    // `notAFolder` names the one in the way when something else stands there.
    int makeFolders(const std::string& dir, std::string& notAFolder) {
        if (isDirectory(dir)) return 0;
        const std::string parent = parentPath(dir);
        if (!parent.empty() && parent != dir)
            if (int e = makeFolders(parent, notAFolder)) return e;
        if (sys_->mkdir(dir.c_str(), 0700) != 0) {
            const int e = errno;
            if (e == EEXIST && isDirectory(dir)) return 0;
            if (e == EEXIST) notAFolder = dir;
            return e;
        }
        syncFolder(parent.empty() ? "." : parent);
        return 0;
    }

    // Temporary files left by a copy killed mid-write; under the lock no
    // write is under way, so every one of them is stale.
    void sweepTemporaries() {
        swept_ = true;
        DIR* d = ::opendir(dir_.c_str());
        if (!d) return;
        std::vector<std::string> stale;
        while (const dirent* e = ::readdir(d))
            if (std::strncmp(e->d_name, tmpPrefix_.c_str(), tmpPrefix_.size()) == 0) stale.emplace_back(e->d_name);
        ::closedir(d);
        for (const auto& name : stale) sys_->unlink((dir_ + "/" + name).c_str());
    }

    static Read unreadable(const std::string& why) {
        Read r;
        r.state = Read::State::unreadable;
        r.why = "cannot be read (" + why + ")";
        return r;
    }
    static Read notAFile(std::string why) {
        Read r;
        r.state = Read::State::notAFile;
        r.why = std::move(why);
        return r;
    }
    static Write failed(int err) { return {false, "errno " + std::to_string(err), std::strerror(err)}; }

    std::string path_, dir_, tmpPrefix_;
    std::shared_ptr<FileCalls> sys_;
    int lockFd_ = -1;
    bool swept_ = false;
};

}  // namespace

std::unique_ptr<StoreMedium> makeFileMedium(std::string path, std::shared_ptr<FileCalls> calls) {
    return std::make_unique<FileMedium>(std::move(path), std::move(calls));
}

}  // namespace hh
