#pragma once
#include <cstdint>
#include <string>

namespace orv::net {

// The game server the main window connects to: per-user settings "Orvelant" / "Server" /
// "Host" (default "localhost") and "Port" (default 4000), so a player or a test can
// point the client elsewhere.
std::string ServerHostSetting();
// A missing or unusable value (not a whole number from 1 to 65535) gives 4000.
int32_t ServerPortSetting();

} // namespace orv::net
