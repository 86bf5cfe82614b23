// The notes manager's cache in config.ini: the last downloaded header list and every
// note body read. Each routine loads the file afresh and saves it at once when it wrote.
#include <string>
#include <vector>

#include "community/frmNote.h"
#include "core/Globals.h"
#include "core/Variant.h"
#include "core/cIni.h"
#include "platform/base/Rounding.h"
#include "platform/base/Text.h"
#include "platform/ui/MsgBox.h"
#include "session/cParser.h"

namespace orv {

namespace {
constexpr const char* kConfig = "config.ini";
// The mConnState value under which GetNoteText may ask the parser for a body.
constexpr int16_t kConnected = 7;
const std::string kCrLf = "\r\n";
const std::string kBreak = "\xA7"; // a CR LF inside a stored body
constexpr std::string_view kEncoded = "{enc}"; // a cached value written with escapes

// RowKey("id", 3) gives "nota_{id<3>}"; SaveHeaders and LoadHeaders share these keys.
std::string RowKey(const char* field, int i) { return std::string("nota_{") + field + "<" + std::to_string(i) + ">}"; }
} // namespace

// Flags are everything up to the first ']', the sender what precedes the first ':' after it, the
// subject the rest. "[NP] Ada: Re: x" gives flags "[NP]", Sender "Ada", Subject "Re: x", IsNew and
// IsPrivate true; with no ']' the whole line is split, with no ':' the sender stays empty.
NoteHeader SplitNoteHeader(const std::string& Line) {
    NoteHeader h;
    const size_t close = Line.find(']');
    const std::string flags = close == std::string::npos ? std::string() : Trim(Line.substr(0, close + 1));
    const std::string rest = close == std::string::npos ? Line : Line.substr(close + 1);
    const size_t colon = rest.find(':');
    if (colon == std::string::npos) {
        h.Subject = Trim(rest);
    } else {
        h.Sender = Trim(rest.substr(0, colon));
        h.Subject = Trim(rest.substr(colon + 1));
    }
    // One trailing line feed is dropped from the subject.
    if (!h.Subject.empty() && h.Subject.back() == '\n') h.Subject.pop_back();
    h.IsNew = flags.find('N') != std::string::npos;
    h.IsPrivate = flags.find('P') != std::string::npos;
    return h;
}

// "Ada: a=b" becomes "Ada:+a%3Db"; carriage returns and line feeds turn into %0D and %0A so the
// key stays on one line of config.ini.
std::string NoteBodyKey(const std::string& SenderAndSubject) {
    std::string key = ReplaceText(ReplaceText(SenderAndSubject, " ", "+"), "=", "%3D");
    return ReplaceText(ReplaceText(key, "\r", "%0D"), "\n", "%0A");
}

// A value stays readable when nothing needs escaping: no lone CR or LF left once a body's CR LF
// pairs become kBreak, no whitespace Trim would cut, no leading "{enc}", and no kBreak already in
// a body. Otherwise the text is written after "{enc}" with CR LF as kBreak and CR, LF, '%',
// kBreak's byte and leading or trailing spaces as %XX; "  hi" gives "{enc}%20%20hi".
std::string CacheValue(const std::string& Text, bool Body) {
    const std::string plain = Body ? ReplaceText(Text, kCrLf, kBreak) : Text;
    const bool keptWhole = plain.find_first_of("\r\n") == std::string::npos && Trim(plain) == plain &&
                           plain.compare(0, kEncoded.size(), kEncoded) != 0 &&
                           !(Body && Text.find(kBreak) != std::string::npos);
    if (keptWhole) return plain;
    static constexpr char kHex[] = "0123456789ABCDEF";
    // For an all-space text both are npos, so every space is escaped.
    const size_t first = Text.find_first_not_of(' ');
    const size_t last = Text.find_last_not_of(' ');
    std::string out(kEncoded);
    out.reserve(Text.size() + Text.size() / 4 + kEncoded.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
            out += kBreak;
            ++i;
        } else if (c == '\r' || c == '\n' || c == '%' || c == kBreak[0] ||
                   (c == ' ' && (first == std::string::npos || i < first || i > last))) {
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// Inverse of CacheValue: a plain value only has kBreak turned back into CR LF, and only for
// bodies; an "{enc}" value has kBreak become CR LF and each '%' with two hex digits, either case,
// become its byte, any other '%' kept.
std::string CachedText(const std::string& Value, bool Body) {
    if (Value.compare(0, kEncoded.size(), kEncoded) != 0) return Body ? ReplaceText(Value, kBreak, kCrLf) : Value;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(Value.size());
    for (size_t i = kEncoded.size(); i < Value.size(); ++i) {
        const char c = Value[i];
        if (c == kBreak[0]) {
            out += kCrLf;
        } else if (c == '%' && i + 2 < Value.size() && hex(Value[i + 1]) >= 0 && hex(Value[i + 2]) >= 0) {
            out += static_cast<char>(hex(Value[i + 1]) * 16 + hex(Value[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// CR LF between lines, none after the last; no lines give "".
std::string JoinLines(const std::vector<std::string>& Lines) {
    std::string out;
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (i) out += kCrLf;
        out += Lines[i];
    }
    return out;
}

// The body's first line without its flags, e.g. "[N] Ada: Saluti\r\n..." gives "Ada: Saluti", the
// same form as the "Sender: Subject" key GetNoteText builds.
std::string NoteHeaderOf(const std::string& Body) {
    std::string first = Body.substr(0, Body.find(kCrLf));
    const size_t close = first.find(']');
    if (close != std::string::npos) first = first.substr(close + 1);
    return Trim(first);
}

void frmNote::AddHeaderRow(int16_t Number, const std::string& Sender, const std::string& Subject, bool IsNew,
                           bool IsPrivate) {
    Guarded([&] {
        lvwElenco.AddInfo(std::to_string(Number));
        // The row just added is the last, so Count() is its index; columns 2 to 5 hold sender,
        // subject and the new and private marks.
        const int16_t row = lvwElenco.Count();
        lvwElenco.ModInfo(row, 2, Sender);
        lvwElenco.ModInfo(row, 3, Subject);
        if (IsNew) lvwElenco.ModInfo(row, 4, "*");
        if (IsPrivate) lvwElenco.ModInfo(row, 5, "P");
    });
}

void frmNote::SaveHeaders() {
    Guarded([&] {
        cIni ini;
        ini.CaricaFile(kConfig);
        const int16_t count = lvwElenco.Count();
        // Rows past a smaller new count stay in the file; LoadHeaders reads only up to the count.
        ini.AddInfo("nota_{count}", Variant(static_cast<int>(count)));
        for (int16_t i = 1; i <= count; ++i) {
            ini.AddInfo(RowKey("id", i), Variant(lvwElenco.GetInfo(i, 1)));
            ini.AddInfo(RowKey("from", i), Variant(CacheValue(lvwElenco.GetInfo(i, 2), false)));
            ini.AddInfo(RowKey("subject", i), Variant(CacheValue(lvwElenco.GetInfo(i, 3), false)));
            ini.AddInfo(RowKey("new", i), Variant(lvwElenco.GetInfo(i, 4) == "*"));
            ini.AddInfo(RowKey("private", i), Variant(lvwElenco.GetInfo(i, 5) == "P"));
        }
        ini.SalvaFile();
    });
}

// Filters are exclusive: OnlyPrivate wins over OnlyNew, which wins over BySender. An empty
// nickname drops the sender filter and lists every row.
void frmNote::LoadHeaders(bool OnlyPrivate, bool OnlyNew, bool BySender) {
    Guarded([&] {
        lvwElenco.Clear();
        std::string wanted;
        if (BySender) {
            const std::string answer = InputBox("Inserisci un nickname");
            if (!answer.empty()) {
                wanted = LCase(answer);
            } else {
                SelectAllQuietly();
                BySender = false;
            }
        }
        cIni ini;
        ini.CaricaFile(kConfig);
        // A count beyond the 16-bit rows is a damaged file: reported, not looped over.
        const int16_t count = CheckedInt16(LenientNumber(ini.RetrInfo("nota_{count}").ToText()));
        for (int16_t i = 1; i <= count; ++i) {
            bool shown = true;
            if (OnlyPrivate)
                shown = ini.RetrInfo(RowKey("private", i), Variant(false)).ToBool();
            else if (OnlyNew)
                shown = ini.RetrInfo(RowKey("new", i), Variant(false)).ToBool();
            else if (BySender)
                shown = LCase(CachedText(ini.RetrInfo(RowKey("from", i), Variant("")).ToText(), false)) == wanted;
            if (!shown) continue;
            AddHeaderRow(ini.RetrInfo(RowKey("id", i), Variant(0)).ToInteger(),
                         CachedText(ini.RetrInfo(RowKey("from", i), Variant("")).ToText(), false),
                         CachedText(ini.RetrInfo(RowKey("subject", i), Variant("")).ToText(), false),
                         ini.RetrInfo(RowKey("new", i), Variant(false)).ToBool(),
                         ini.RetrInfo(RowKey("private", i), Variant(false)).ToBool());
        }
    });
}

// Returns the body from the cache or the server, "not_found" for an empty download,
// "retr_subj_error" when the server's note has another header, or "" when it cannot fetch.
std::string frmNote::GetNoteText(int16_t Row) {
    std::string result;
    Guarded([&] {
        const std::string key = NoteBodyKey(lvwElenco.GetInfo(Row, 2) + ": " + lvwElenco.GetInfo(Row, 3));
        {
            cIni ini;
            ini.CaricaFile(kConfig);
            const std::string cached = ini.RetrInfo("nota_" + key, Variant("")).ToText();
            if (!cached.empty()) {
                result = CachedText(cached, true);
                return;
            }
        }
        // Without a connection nothing is cached and the result stays empty.
        if (mConnState != kConnected || !mParser) {
            MsgBox("Impossibile recuperare il testo della nota", vbOKOnly);
            return;
        }
        std::vector<std::string> lines;
        // Snapshots taken so that a window closed or a session ended during ScaricaNota, which may
        // wait, can be told apart afterwards.
        const int unloads = mUnloads;
        const uint64_t sessionEnds = mParser->SessionEnds();
        const bool answered = mParser->ScaricaNota(CheckedInt16(LenientNumber(lvwElenco.GetInfo(Row, 1))), lines);
        // Closed while it waited: nothing to show, nothing to store.
        if (mUnloads != unloads) return;
        // The session ended before the body came: the note may well be there.
        if (!answered && SessionCut(sessionEnds)) {
            MsgBox("Impossibile recuperare il testo della nota", vbOKOnly);
            return;
        }
        const std::string text = JoinLines(lines);
        if (text.empty()) {
            result = "not_found";
            return;
        }
        const std::string header = NoteBodyKey(NoteHeaderOf(text));
        const std::string stored = CacheValue(text, true);
        // Loaded after the wait: other windows may have written the file meanwhile.
        cIni ini;
        ini.CaricaFile(kConfig);
        // On a mismatch the body is still cached under its own header's key: a row "Ada: Saluti"
        // whose body starts "[N] Bob: Ciao" stores nota_Bob:+Ciao.
        if (header == key) {
            ini.AddInfo("nota_" + key, Variant(stored));
            result = text;
        } else {
            ini.AddInfo("nota_" + header, Variant(stored));
            result = "retr_subj_error";
        }
        ini.SalvaFile();
    });
    return result;
}

} // namespace orv
