#pragma once
// The texts of the main window that do not need a window: the banner, the session
// lines, the login text and the Boolean options.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

class cIni;
class Variant;

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
inline constexpr const char* kContactAddress = "info@orvelant.example";

// "1.0 final"
std::string VersionText();
// "Orvelant Client 1.0 final"
std::string MainCaption();
// The start banner, every line ending in CR LF.
std::string StartBanner();
// CR LF "#> Sessione " n " <#" CR LF "Connessione in corso..." (no line end).
std::string SessionOpenText(int16_t sessions);
// CR LF "#> Sessione " n " terminata." CR LF
std::string SessionEndText(int16_t sessions);
// CR LF "Socket error " n ": " description CR LF
std::string SocketErrorText(int32_t number, const std::string& description);

// The automatic login of profile n, a missing key reading "0": the nick CR LF, and the
// password CR LF, none when the stored password does not open here (it is never sent:
// the player types it), empty when the profile keeps none (the player types it too).
std::string LoginName(const cIni& config, int16_t profile);
std::optional<std::string> LoginPassword(const cIni& config, int16_t profile);
// CR LF "#> ..." CR LF: the player is told, once, that the stored password did not open.
std::string UnopenedPasswordText();

// The password character repeated once per character of `text`.
std::string MaskText(std::string_view text, char mask);

// Booleans in config.ini: written "True" / "False"; read "True"/"False" in any case
// or a number; a missing key reads false. Anything else is a type mismatch (13).
inline const char* BoolText(bool v) { return v ? "True" : "False"; }
bool StoredOption(const cIni& config, const std::string& key);

} // namespace orv
