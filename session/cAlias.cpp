#include "session/cAlias.h"

#include <filesystem>

#include "core/Files.h"
#include "core/Variant.h"
#include "core/cErrors.h"
#include "core/cProfili.h"
#include "core/cSkin.h"
#include "platform/base/RuntimeError.h"
#include "platform/base/Text.h"

namespace orv {

namespace {
const char* const kSource = "cAlias";
constexpr int16_t kAliases = 1;
constexpr int16_t kTriggers = 2;

// The lines of a list file, read one at a time. CR LF ends a line; a bare CR or LF
// is taken as a line end too, so a file edited by hand still reads.
class LineReader {
  public:
    explicit LineReader(std::string content) : text_(std::move(content)) {}
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Reading past the end is the classic "input past end of file".
    std::string Next() {
        if (AtEnd()) Raise(err::kInputPastEnd);
        size_t e = text_.find_first_of("\r\n", pos_);
        if (e == std::string::npos) e = text_.size();
        std::string line = text_.substr(pos_, e - pos_);
        pos_ = e;
        if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        return line;
    }

  private:
    std::string text_;
    size_t pos_ = 0;
};

std::string ComboOf(const std::string& commands) {
    size_t p = commands.find(cAlias::kSeparator);
    return p == std::string::npos ? std::string() : commands.substr(p + 1);
}
} // namespace

cAlias::cAlias() {
    mErr = InitErrObj();
}
cAlias::~cAlias() = default;

std::string cAlias::ListFileName() const {
    if (mKind == kAliases) return "alias.txt";
    if (mKind == kTriggers) return "trigger.txt";
    return {};
}

std::string cAlias::Mode() const {
    if (mKind == kAliases) return "aliases";
    if (mKind == kTriggers) return "triggers";
    return {};
}

void cAlias::LoadAliases(int16_t Profile) {
    mKind = kAliases;
    LoadSection(Profile);
}

void cAlias::LoadTriggers(int16_t Profile) {
    mKind = kTriggers;
    LoadSection(Profile);
}

std::string cAlias::SplitKeyValue(const std::string& Line, std::string& Key) const {
    std::string value;
    Guard(mErr, kSource, [&] {
        size_t eq = Line.find('=');
        if (eq == std::string::npos) return;
        value = Trim(std::string_view(Line).substr(eq + 1));
        // The name stops one character before the "=": the blank a written file puts there.
        if (eq == 0) Raise(err::kInvalidCall);
        Key = Trim(std::string_view(Line).substr(0, eq - 1));
    });
    return value;
}

template <class Lines> void cAlias::ReadEntries(Lines& file, int32_t EntryCount) {
    if (EntryCount == 0) return;
    if (EntryCount < 0) Raise(err::kSubscript);
    // The list holds the lines the file holds: a count beyond them is reported (reading
    // past the end) and adds no empty entries, which would match every received line.
    for (int32_t i = 0; i < EntryCount; ++i) {
        std::string line = file.Next();
        Entry entry;
        std::string key;
        entry.Comando = SplitKeyValue(line, key);
        entry.Azione = key;
        if (mKind == kAliases) entry.Combo = ComboOf(entry.Comando);
        mTable.push_back(std::move(entry));
    }
}

void cAlias::LoadSection(int16_t Profile, const std::string* content) {
    Guard(mErr, kSource, [&] {
        if (Profile == -1) Profile = cConnector().ProfileSel();
        mTable.clear();
        ++mVersion;
        LineReader file(content ? *content : ReadWholeFile(ProgramPath(ListFileName())));
        if (file.AtEnd()) return;
        std::string header = file.Next();
        std::string key;
        std::string form = LCase(header.substr(0, 5));
        if (form == "count") {
            if (Profile == 0) ReadEntries(file, Variant(SplitKeyValue(header, key)).ToInteger());
            return;
        }
        if (form != "profi") return;
        for (;;) {
            int16_t n = Variant(SplitKeyValue(header, key)).ToInteger();
            if (file.AtEnd()) return;
            int16_t m = Variant(SplitKeyValue(file.Next(), key)).ToInteger();
            if (n == Profile) {
                ReadEntries(file, m);
                return;
            }
            for (int32_t i = 0; i < m && !file.AtEnd(); ++i)
                file.Next();
            if (file.AtEnd()) return;
            header = file.Next();
        }
    });
}

void cAlias::Save() {
    Guard(mErr, kSource, [&] {
        const std::string crlf = "\r\n";
        auto section = [&](std::string& out, const cAlias& list) {
            out += "count = " + std::to_string(list.Count()) + crlf;
            for (const auto& e : list.mTable)
                out += e.Azione + " = " + e.Comando + crlf;
        };
        // What the disk failed to give is not written over: the profiles that config.ini
        // holds, and the other profiles' lists, read once from the file as it stands.
        cProfili profiles;
        profiles.Carica();
        if (profiles.Unread()) Raise(err::kPathFileAccess);
        std::string stored;
        try {
            stored = ReadWholeFile(ProgramPath(ListFileName()));
        } catch (const RuntimeError& e) {
            if (e.Number() != err::kFileNotFound) throw;
        }
        int16_t n = profiles.Count(), s = profiles.ProfileSel();
        std::string out;
        for (int32_t p = 0; p <= n; ++p) {
            out += "profile = " + std::to_string(p) + crlf;
            if (p == s) {
                section(out, *this);
            } else {
                cAlias other;
                other.mKind = mKind;
                other.LoadSection(static_cast<int16_t>(p), &stored);
                section(out, other);
            }
        }
        // Replaced in one step: the list file is never missing nor half written.
        WriteFileReplacing(ProgramPath(ListFileName()), out);
    });
}

void cAlias::Add(const std::string& Azione, const std::string& Comando) {
    Guard(mErr, kSource, [&] {
        mTable.push_back({Azione, Comando, "0|0"});
        ++mVersion;
    });
}

const cAlias::Entry& cAlias::At(int16_t Index) const {
    if (Index < 1 || Index > Count()) Raise(err::kSubscript);
    return mTable[static_cast<size_t>(Index - 1)];
}

void cAlias::Remove(int16_t Index) {
    Guard(mErr, kSource, [&] {
        At(Index);
        mTable.erase(mTable.begin() + (Index - 1));
        ++mVersion;
    });
}

std::string cAlias::Azione(int16_t Index) const {
    std::string v;
    Guard(mErr, kSource, [&] { v = At(Index).Azione; });
    return v;
}

void cAlias::SetAzione(int16_t Index, const std::string& Value) {
    Guard(mErr, kSource, [&] {
        At(Index).Azione = Value;
        ++mVersion;
    });
}

std::string cAlias::Comando(int16_t Index) const {
    std::string v;
    Guard(mErr, kSource, [&] { v = At(Index).Comando; });
    return v;
}

void cAlias::SetComando(int16_t Index, const std::string& Value) {
    Guard(mErr, kSource, [&] {
        auto& e = At(Index);
        e.Comando = Value;
        if (mKind == kAliases && Value.find(kSeparator) != std::string::npos) e.Combo = ComboOf(Value);
    });
}

std::string cAlias::Combo(int16_t Index) const {
    std::string v;
    Guard(mErr, kSource, [&] { v = At(Index).Combo; });
    return v;
}

} // namespace orv
