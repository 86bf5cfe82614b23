#include "session/frmMainText.h"

#include "core/Variant.h"
#include "core/cIni.h"
#include "core/cProfili.h"

namespace orv {

namespace {
constexpr const char* kCrLf = "\r\n";
constexpr const char* kSection = "\xA7";
const std::string kHashLine(44, '#');
} // namespace

std::string VersionText() { return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + " final"; }

std::string MainCaption() { return "Orvelant Client " + VersionText(); }

std::string StartBanner() {
    std::string b;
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

std::string NormaliseLineEnds(std::string_view text) {
    // One pass, pairs taken left to right: a blank line sent as CR LF CR LF stays two
    // line ends instead of turning into CR CR LF LF.
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) {
            out += kCrLf;
            ++i;
        } else if (c == kSection[0]) {
            out += kCrLf;
        } else {
            out += c;
        }
    }
    return out;
}

std::string LoginText(const cIni& config, int16_t profile) {
    const std::string n = std::to_string(profile);
    const std::string nick = config.RetrInfo("profilo<" + n + ">").ToText();
    const std::string pass = PassInChiaro(config.RetrInfo("pass<" + n + ">").ToText());
    return nick + kCrLf + pass + kCrLf;
}

std::string MaskText(std::string_view text, char mask) { return std::string(text.size(), mask); }

bool StoredOption(const cIni& config, const std::string& key) {
    return config.RetrInfo(key, Variant(false)).ToBool();
}

} // namespace orv
