#include "app/screenshots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#if defined(HH_HAVE_SDL)
#include "platform/backend/sdl/sdl_backend.h"
#else
namespace hh {
class SdlScreenshots {};  // builds without a drawing backend hold none
}  // namespace hh
#endif

namespace hh {

ScreenshotWriter::ScreenshotWriter(Engine& engine, std::string assetsDir, std::string dir)
    : engine_(engine), dir_(std::move(dir)) {
    if (::mkdir(dir_.c_str(), 0777) != 0) {
        const int e = errno;
        if (e != EEXIST) {
            ready_ = false;
            failure_ = "cannot make the screenshot folder " + dir_ + ": " + std::strerror(e);
        } else if (!isDirectory(dir_)) {
            ready_ = false;
            failure_ = "the screenshot folder " + dir_ + " is not a folder";
        }
    }
#if defined(HH_HAVE_SDL)
    // Pictures are the size of the view the run plays in.
    Vec2 size = engine_.screenSize();
    shots_ = std::make_unique<SdlScreenshots>(std::move(assetsDir), engine_.log(), static_cast<int>(size.x),
                                              static_cast<int>(size.y));
#else
    (void)assetsDir;
#endif
}

ScreenshotWriter::~ScreenshotWriter() = default;

bool ScreenshotWriter::save(const std::string& name) {
    // The name becomes one file inside the folder, never a path elsewhere.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == "..") {
        failure_ = "screenshot name " + quotedText(name) + " is not a plain file name";
        return false;
    }
#if defined(HH_HAVE_SDL)
    std::string path = dir_ + "/" + name + ".png";
    // Opened here first, so a refusal is named by the call that made it.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        failure_ = "cannot write screenshot " + path + ": " + std::strerror(errno);
    } else {
        ::close(fd);
        errno = 0;
        if (shots_->save(engine_, engine_.ads().screen(), path)) return true;
        failure_ = "cannot write screenshot " + path + ": " +
                   (errno ? std::strerror(errno) : "the picture could not be made");
    }
#else
    failure_ = "this build draws no screenshots";
#endif
    return false;
}

}  // namespace hh
