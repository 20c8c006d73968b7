#include "platform/services/app_services.h"

#include <cstdio>

namespace hh {

void AppServices::quit() {
    quit_ = true;
    if (traceHook) traceHook("quit");
}

void AppServices::openURL(const std::string& address) {
    if (traceHook) traceHook("url " + address);
    if (opener) opener(address);
}

std::string urlEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.' || c == '~';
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
