/*
 * Builds the texts the main window writes without needing a window: the caption and version, the
 * start banner, the session and socket error lines, and the automatic login read from config.ini.
 * It also holds the password mask and the read-back of Boolean options. Every function is
 * stateless and ends its lines with CR LF.
 */
#include "session/frmMainText.h"

#include "core/Variant.h"
#include "core/cIni.h"
#include "core/cProfili.h"
#include "platform/sys/Sys.h"

namespace orv {

namespace {
constexpr const char* kCrLf = "\r\n";
const std::string kHashLine(44, '#');
} // namespace

std::string VersionText() { return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + " final"; }

std::string MainCaption() { return "Orvelant Client " + VersionText(); }

std::string StartBanner() {
    std::string b;
    // Resets the ANSI attributes and sets bold white, so the banner is drawn in that colour.
    b += "\x1b[0;1;37m";
    b += kCrLf;
    b += kHashLine + kCrLf;
    b += "#>  Orvelant Client | versione " + VersionText() + "  <#" + kCrLf;
    b += std::string("#> per info scrivi a ") + kContactAddress + " <#" + kCrLf;
    b += kHashLine + kCrLf;
    b += kCrLf;
    b += std::string("Nessuna sessione attiva, fare click su 'Connetti' per cominciare") + kCrLf;
    return b;
}

std::string SessionOpenText(int16_t sessions) {
    return std::string(kCrLf) + "#> Sessione " + std::to_string(sessions) + " <#" + kCrLf + "Connessione in corso...";
}

std::string SessionEndText(int16_t sessions) {
    return std::string(kCrLf) + "#> Sessione " + std::to_string(sessions) + " terminata." + kCrLf;
}

std::string SocketErrorText(int32_t number, const std::string& description) {
    return std::string(kCrLf) + "Socket error " + std::to_string(number) + ": " + description + kCrLf;
}

std::string LoginName(const cIni& config, int16_t profile) {
    // Profile 3's nick is kept under the key "profilo<3>".
    return config.RetrInfo("profilo<" + std::to_string(profile) + ">").ToText() + kCrLf;
}

std::optional<std::string> LoginPassword(const cIni& config, int16_t profile) {
    // The stored password is kept under "pass<n>" and turned back into plain text here.
    std::optional<std::string> pass = PassInChiaro(config.RetrInfo("pass<" + std::to_string(profile) + ">").ToText());
    // A profile kept without a password leaves the server's prompt to the player: an
    // empty line would be a wrong password.
    if (!pass || pass->empty()) return pass;
    // Sized once, so that no copy of the password is left in a freed buffer.
    std::string out;
    // The two extra places are for the CR LF.
    out.reserve(pass->size() + 2);
    out.append(*pass).append(kCrLf);
    // The decoded copy is wiped once it has been copied into `out`.
    sys::Wipe(*pass);
    return out;
}

std::string UnopenedPasswordText() {
    return std::string(kCrLf) + "#> La password salvata del profilo non si puo' leggere su questo computer: " +
           "scrivila quando il server la chiede." + kCrLf;
}

std::string MaskText(std::string_view text, char mask) { return std::string(text.size(), mask); }

bool StoredOption(const cIni& config, const std::string& key) {
    // A missing key takes the false default before ToBool reads it.
    return config.RetrInfo(key, Variant(false)).ToBool();
}

} // namespace orv
