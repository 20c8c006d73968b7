#include "platform/services/app_services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace hh {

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
    std::ifstream in(routeFile);
    if (!in) return false;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream ss(line);
        std::string iface, dest, gateway, flags;
        if (!(ss >> iface >> dest >> gateway >> flags)) continue;
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        bool up = (f & 0x1) != 0;  // RTF_UP
        if (up && dest == "00000000" && iface != "lo") return true;
    }
    return false;
}

std::string urlEncode(const std::string& text) {
    std::string out;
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

}  // namespace hh
