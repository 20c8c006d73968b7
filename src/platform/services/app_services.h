// Application services the scripts reach: quit, open an address, the
// application identifier and store address (settings), internet reachability,
// and device settings a backend may honour.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace hh {

enum class ScreenOrientation { unknown, landscapeLeft, landscapeRight, portrait };

struct AppSettings {
    std::string applicationIdentifier = "com.example.hammerhouse";
    /// Store page opened by the menu's rate button; "{id}" is replaced by the
    /// encoded application identifier.
    std::string storeWebAddress = "https://play.google.com/store/apps/details?id={id}";
    /// Store details link used by the ad manager's RateUs.
    std::string storeDetailsAddress = "market://details?id={id}";
    /// The parental gate in front of every way out of the game (off for
    /// tests and the ad test build: --no-gate).
    bool parentalGate = true;
    /// Easy touch for this session whatever the store says (the tap-only autoplay).
    bool easyTouch = false;
};

class AppServices {
public:
    AppSettings settings;

    AppServices() = default;
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    void quit();
    bool quitRequested() const { return quit_; }
    /// Opens an address with the platform's opener (never through a shell).
    void openURL(const std::string& address);
    /// With a probe: its last answer (asked ahead, off the frame thread; the
    /// probe runs here only when nothing was ever asked ahead).
    bool internetReachable() const;
    /// Fixes reachability from now on (tests, scripts); drops any probe.
    void setInternetReachable(bool on);
    /// Set by the app on a desktop: asks the system (reads a file). Asked
    /// ahead of each scene load, on a thread of its own.
    std::function<bool()> reachabilityProbe;
    /// Starts asking the probe for a fresh answer, unless an ask is under way.
    void askReachabilityAhead();
    /// No ask is under way: internetReachable() gives the freshest answer.
    bool reachabilityAnswered();
    /// Waits for the ask under way (start-up: nothing shows yet).
    void awaitReachability();

    void setFullScreen(bool on) { fullScreen_ = on; }
    bool fullScreen() const { return fullScreen_; }
    void setNeverSleep(bool on) { neverSleep_ = on; }
    bool neverSleep() const { return neverSleep_; }
    void setOrientation(ScreenOrientation o) { orientation_ = o; }
    ScreenOrientation orientation() const { return orientation_; }

    /// Set by the app: what actually opens an address (tests record it).
    std::function<void(const std::string&)> opener;
    /// Set by the engine: where "url"/"quit" events go.
    std::function<void(const std::string&)> traceHook;

private:
    bool quit_ = false;
    bool reachable_ = true;
    // The asking thread's answer; known_ once any answer came.
    std::thread asker_;
    std::atomic<bool> asking_{false};
    mutable std::atomic<bool> answer_{true}, known_{false};
    bool fullScreen_ = false;
    bool neverSleep_ = false;
    ScreenOrientation orientation_ = ScreenOrientation::unknown;
};

/// Runs the desktop opener (xdg-open) with the address as its one argument,
/// without a shell; false when it could not be started.
bool desktopOpen(const std::string& address);

/// Whether a routing table (Linux /proc/net/route format) has a default
/// route through an interface other than loopback.
bool defaultRouteExists(const std::string& routeFile = "/proc/net/route");

/// Percent-encodes text for use inside a URL query value.
std::string urlEncode(const std::string& text);

/// A store address setting with "{id}" replaced by the encoded application identifier.
std::string storeAddress(const std::string& addressSetting, const AppServices& app);

}  // namespace hh
