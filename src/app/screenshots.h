// Pictures of the current frame, drawn by the software renderer, written as
// DIR/NAME.png. Empty where this build has no drawing backend.
#pragma once
#include <memory>
#include <string>

namespace hh {

class Engine;
class SdlScreenshots;

class ScreenshotWriter {
public:
    ScreenshotWriter(Engine& engine, std::string assetsDir, std::string dir);
    ~ScreenshotWriter();
    /// False (and one error line) when the picture cannot be written.
    bool save(const std::string& name);
    const std::string& dir() const { return dir_; }

private:
    Engine& engine_;
    std::string dir_;
    std::unique_ptr<SdlScreenshots> shots_;
};

}  // namespace hh
