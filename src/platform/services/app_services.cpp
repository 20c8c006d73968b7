/*
 * Answers whether the network looks reachable and hands addresses to an opener set from outside. A
 * probe may run ahead on its own thread, which passes its result to readers through three atomics;
 * starting, joining and replacing that thread is left to one calling thread. The free functions
 * launch the desktop opener, read a routing table and build encoded store addresses.
 */
#include "platform/services/app_services.h"

#include "platform/core/files.h"
#include "platform/core/threads.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace hh {

// The asking thread writes to members through this, and destroying a joinable std::thread ends the
// program, so it is joined first.
AppServices::~AppServices() { awaitReachability(); }

bool AppServices::internetReachable() const {
    if (!reachabilityProbe) return reachable_;
    // While a first ask is still running this does not wait: it returns answer_'s initial true.
    if (!known_.load(std::memory_order_acquire) && !asking_.load(std::memory_order_acquire)) {
        // Never asked ahead (a caller outside a scene load): asked here, once.
        answer_.store(reachabilityProbe(), std::memory_order_release);
        // Stored after answer_, so a reader that sees known_ true also sees the answer.
        known_.store(true, std::memory_order_release);
    }
    return answer_.load(std::memory_order_acquire);
}

void AppServices::setInternetReachable(bool on) {
    // Joined first, so no ask is still running once the fixed value takes over.
    awaitReachability();
    reachable_ = on;
    reachabilityProbe = nullptr;
}

void AppServices::askReachabilityAhead() {
    if (!reachabilityProbe || asking_.load(std::memory_order_acquire)) return;
    // A finished thread stays joinable until joined, and assigning over it would end the program.
    if (asker_.joinable()) asker_.join();
    if (!threadsAvailable()) {
        answer_.store(reachabilityProbe(), std::memory_order_release);
        known_.store(true, std::memory_order_release);
        return;
    }
    // Set before the thread starts; set afterwards, it could overwrite a quick probe's false and
    // stay true for good.
    asking_.store(true, std::memory_order_release);
    tryStartThread(asker_, [this, probe = reachabilityProbe] {
        answer_.store(probe(), std::memory_order_release);
        known_.store(true, std::memory_order_release);
        asking_.store(false, std::memory_order_release);
    });
    if (!asker_.joinable()) asking_.store(false, std::memory_order_release);  // no thread to be had: asked when read
}

bool AppServices::reachabilityAnswered() {
    if (asking_.load(std::memory_order_acquire)) return false;
    if (asker_.joinable()) asker_.join();
    return true;
}

void AppServices::awaitReachability() {
    if (asker_.joinable()) asker_.join();
}

void AppServices::quit() {
    quit_ = true;
    if (traceHook) traceHook("quit");
}

void AppServices::openURL(const std::string& address) {
    if (traceHook) traceHook("url " + address);
    if (opener) opener(address);
}

bool desktopOpen(const std::string& address) {
    // An address that looks like an option would be read as one by the opener.
    if (address.empty() || address[0] == '-') return false;
    std::string prog = "xdg-open";
    std::string arg = address;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    // Openers that have exited are reaped here, without blocking the frame.
    static std::vector<pid_t> running;
    // waitpid gives 0 while the child runs; a reaped child or an error drops the entry, and i
    // stays put because the next one moves into its slot.
    for (size_t i = 0; i < running.size();) {
        int status = 0;
        if (waitpid(running[i], &status, WNOHANG) != 0)
            running.erase(running.begin() + static_cast<long>(i));
        else
            ++i;
    }
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    running.push_back(pid);
    return true;
}

bool defaultRouteExists(const std::string& routeFile) {
    std::string text;
    if (!readWholeFile(routeFile, text)) return false;
    size_t pos = text.find('\n');  // past the header
    while (pos != std::string::npos && pos < text.size()) {
        const size_t next = text.find('\n', pos + 1);
        // pos sits on the newline before the line; a last line without its own newline is still
        // read.
        const std::string line = text.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        pos = next;
        char iface[64], dest[64], gateway[64], flags[64];
        if (std::sscanf(line.c_str(), "%63s %63s %63s %63s", iface, dest, gateway, flags) != 4) continue;
        unsigned long f = std::strtoul(flags, nullptr, 16);
        bool up = (f & 0x1) != 0;  // RTF_UP
        // A line "eth0 00000000 0101A8C0 0003" passes: flags 3 has bit 1 set and the destination
        // is all zeros.
        if (up && std::strcmp(dest, "00000000") == 0 && std::strcmp(iface, "lo") != 0) return true;
    }
    return false;
}

std::string urlEncode(const std::string& text) {
    std::string out;
    // Unsigned, so a byte above 127 prints as two hex digits: "é" in UTF-8 becomes %C3%A9.
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string storeAddress(const std::string& addressSetting, const AppServices& app) {
    std::string address = addressSetting;
    auto at = address.find("{id}");
    // Only the first marker is replaced; a setting without one comes back unchanged.
    if (at != std::string::npos) address.replace(at, 4, urlEncode(app.settings.applicationIdentifier));
    return address;
}

}  // namespace hh
