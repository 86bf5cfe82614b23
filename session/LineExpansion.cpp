#include "session/LineExpansion.h"

#include "core/Globals.h"
#include "platform/base/Text.h"
#include "session/cAlias.h"

namespace orv {

namespace {
// The single-line case: false when an alias took the line; otherwise `plain` holds the
// line as it would be sent among others (lower case, trimmed).
bool MatchAlias(const std::string& line, const cAlias& aliases, const EseguiFn& esegui, std::string& plain) {
    std::string s = LCase(Trim(line));
    for (int16_t i = 1; i <= aliases.Count(); ++i) {
        std::string n = LCase(aliases.Azione(i));
        if (s.compare(0, n.size(), n) == 0) {
            SendAliasCommands(aliases, i, s.substr(n.size()), esegui);
            return false;
        }
    }
    plain = s;
    return true;
}
} // namespace

void SendAliasCommands(const cAlias& aliases, int16_t Index, const std::string& Param,
                       const EseguiFn& esegui) {
    std::string c = aliases.Comando(Index);
    if (size_t p = c.find(cAlias::kSeparator); p != std::string::npos) c.erase(p);
    c += "|";
    esegui(ReplaceText(c, "|", Param + "\r\n"));
}

bool ExpandTypedLine(const std::string& Stringa, const cAlias& aliases, const EseguiFn& esegui) {
    std::string plain;
    if (Stringa.find(';') == std::string::npos) return MatchAlias(Stringa, aliases, esegui, plain);
    // Alias pieces leave at once; the plain pieces together afterwards.
    std::string collected;
    size_t pos = 0;
    for (;;) {
        size_t e = Stringa.find(';', pos);
        std::string piece = Stringa.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
        if (MatchAlias(piece, aliases, esegui, plain)) collected += plain + "\r\n";
        if (e == std::string::npos) break;
        pos = e + 1;
    }
    if (!collected.empty()) esegui(collected);
    return false;
}

} // namespace orv
