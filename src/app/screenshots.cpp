#include "app/screenshots.h"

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
    if (int e = makeDirectories(dir_))
        engine_.log().error("cannot make the screenshot folder " + dir_ + ": " + std::strerror(e));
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
        engine_.log().error("screenshot name \"" + name + "\" is not a plain file name");
        return false;
    }
#if defined(HH_HAVE_SDL)
    std::string path = dir_ + "/" + name + ".png";
    if (shots_->save(engine_, engine_.ads().screen(), path)) return true;
    engine_.log().error("cannot write screenshot " + path);
#else
    engine_.log().error("this build draws no screenshots");
#endif
    return false;
}

}  // namespace hh
