#include "platform/services/kv_store_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/files.h"

namespace hh {

int FileCalls::stat(const char* path, struct stat* st) { return ::stat(path, st); }
int FileCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileCalls::read(int fd, void* buf, size_t n) { return ::read(fd, buf, n); }
ssize_t FileCalls::write(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }
int FileCalls::fsync(int fd) { return ::fsync(fd); }
int FileCalls::close(int fd) { return ::close(fd); }
int FileCalls::rename(const char* from, const char* to) { return std::rename(from, to); }
int FileCalls::unlink(const char* path) { return ::unlink(path); }

namespace {

class FileMedium final : public StoreMedium {
public:
    FileMedium(std::string path, std::shared_ptr<FileCalls> calls) : path_(std::move(path)), sys_(std::move(calls)) {
        if (!sys_) sys_ = std::make_shared<FileCalls>();
    }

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
        if (!S_ISREG(st.st_mode)) return notAFile("is not a regular file");
        int fd = sys_->open(path_.c_str(), O_RDONLY | O_CLOEXEC, 0);
        if (fd < 0) return unreadable(std::strerror(errno));
        char buf[4096];
        for (;;) {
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
        sys_->close(fd);
        r.state = Read::State::ok;
        return r;
    }

    Write write(const std::string& text) override {
        const std::string dir = parentPath(path_);
        if (!dir.empty()) makeDirectories(dir);

        std::string tmp = path_ + ".tmp";
        int fd = sys_->open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
        if (!err && sys_->rename(tmp.c_str(), path_.c_str()) != 0) err = errno;
        if (err) {
            sys_->unlink(tmp.c_str());
            return failed(err);
        }
        // Makes the rename itself durable.
        if (!dir.empty()) {
            int dfd = sys_->open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
            if (dfd >= 0) {
                sys_->fsync(dfd);
                sys_->close(dfd);
            }
        }
        return {};
    }

private:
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

    std::string path_;
    std::shared_ptr<FileCalls> sys_;
};

}  // namespace

std::unique_ptr<StoreMedium> makeFileMedium(std::string path, std::shared_ptr<FileCalls> calls) {
    return std::make_unique<FileMedium>(std::move(path), std::move(calls));
}

}  // namespace hh
