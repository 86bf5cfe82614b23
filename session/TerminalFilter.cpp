#include "session/TerminalFilter.h"

#include "core/Globals.h"
#include "core/cErrors.h"
#include "platform/base/Text.h"
#include "session/AnsiText.h"
#include "session/cAlias.h"
#include "session/cParser.h"

namespace orv {

namespace {
const std::string kWillEcho = "\xFF\xFB\x01";
const std::string kWontEcho = "\xFF\xFC\x01";
} // namespace

bool TerminalFilter::DropEchoSequence(std::string& Line) {
    // The server puts WILL ECHO at the end of its password prompt and WONT ECHO at the
    // start of the next line. The sequence itself goes, wherever it stands: a received
    // text may end just after it (before the line end), and cutting the line's last
    // three characters would then eat the line end and the text around it.
    if (size_t p = Line.find(kWillEcho); p != std::string::npos) {
        Line.erase(p, 3);
        return true;
    }
    if (size_t p = Line.find(kWontEcho); p != std::string::npos) Line.erase(p, 3);
    return false;
}

std::string TerminalFilter::FilterLine(std::string& Line, bool ToParser) {
    std::string plain;
    bool done = Guard(ErrObj, "uTextBox", [&] {
        if (Parser && ToParser && ParsComplete) Parser->Processa(Line);
        if (!Line.empty()) {
            if (DropEchoSequence(Line) && PasswordMode) PasswordMode();
            plain = PlainText(Line);
        }
        // Every matching trigger fires, in list order; an empty line matches none.
        if (ToParser && Triggers && !plain.empty()) {
            for (int16_t i = 1; i <= Triggers->Count(); ++i)
                if (InStrNoCase(1, plain, Triggers->Azione(i)) > 0 && Esegui)
                    Esegui(ReplaceText(Triggers->Comando(i), "|", "\r\n") + "\r\n");
        }
        if (Parser && ToParser && !ParsComplete) Parser->Processa(plain);
    });
    return done ? plain : std::string();
}

} // namespace orv
