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
    /// False when the picture cannot be written; `failure()` then says why,
    /// from the call that failed (the caller reports it: the run fails).
    bool save(const std::string& name);
    /// Whether the folder is there to write into; else `failure()` says why.
    /// Only the last folder of the path is made: a mistyped parent is an
    /// error, not a tree of new folders.
    bool ready() const { return ready_; }
    const std::string& failure() const { return failure_; }
    const std::string& dir() const { return dir_; }

private:
    Engine& engine_;
    std::string dir_;
    bool ready_ = true;
    std::string failure_;
    std::unique_ptr<SdlScreenshots> shots_;
};

}  // namespace hh
