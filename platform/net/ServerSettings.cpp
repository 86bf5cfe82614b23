/*
 * Reads the server host and port from per-user settings through sys::GetSetting, trimming
 * whitespace and falling back to defaults when a value is empty or unusable.
 */
#include "platform/net/ServerSettings.h"

#include <charconv>

#include "platform/base/Text.h"
#include "platform/sys/Sys.h"

namespace orv::net {

namespace {
constexpr const char* kApp = "Orvelant";
constexpr const char* kSection = "Server";
constexpr int32_t kDefaultPort = 4000;
} // namespace

std::string ServerHostSetting() {
    std::string host = Trim(sys::GetSetting(kApp, kSection, "Host"));
    return host.empty() ? "localhost" : host;
}

int32_t ServerPortSetting() {
    std::string text = Trim(sys::GetSetting(kApp, kSection, "Port"));
    int32_t port = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // The trimmed text must parse whole and lie in 1..65535: "4000x", "70000" and "" all give
    // 4000.
    if (ec != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) return kDefaultPort;
    return port;
}

} // namespace orv::net
