/*
 * Keeps the login profiles as a 1-based table of nick, clear password and any stored value that
 * does not open here, read from and written to config.ini as numbered profilo<n> and pass<n>
 * pairs. Carica reads pairs until the first empty nick and opens each password with PassInChiaro.
 * Save rewrites the pairs over a fresh load of the file, so other keys survive. savedCount_ links
 * the two calls: it is how many pairs the file held after the last Carica or Save.
 */
#include "core/cProfili.h"

#include "core/Base64.h"
#include "core/cErrors.h"
#include "core/cIni.h"
#include "platform/base/RuntimeError.h"
#include "platform/sys/Sys.h"

namespace orv {

namespace {
// The marker of a protected value; the protected bytes follow in base64.
constexpr std::string_view kProtectedMarker = "{prot}";

std::string ProfiloKey(int n) {
    return "profilo<" + std::to_string(n) + ">";
}
std::string PassKey(int n) {
    return "pass<" + std::to_string(n) + ">";
}
} // namespace

std::string ProteggiPass(const std::string& Pass) {
    return std::string(kProtectedMarker) + EncodeBase64(sys::Protect(Pass));
}

bool IsProtectedPass(const std::string& Value) {
    return Value.compare(0, kProtectedMarker.size(), kProtectedMarker) == 0;
}

std::optional<std::string> PassInChiaro(const std::string& Value) {
    if (!IsProtectedPass(Value)) return Value;
    try {
        // A base64 text that does not decode gives nullopt, and so does a protected value that
        // throws while being opened.
        auto bytes = DecodeBase64(std::string_view(Value).substr(kProtectedMarker.size()));
        if (!bytes) return std::nullopt;
        auto clear = sys::Unprotect(*bytes);
        sys::Wipe(*bytes);
        return clear;
    } catch (...) {
        return std::nullopt;
    }
}

cProfili::cProfili() : errObj_(InitErrObj()) {}
cProfili::~cProfili() {
    for (Profile& p : table_) sys::Wipe(p.Pass);
}

const cProfili::Profile& cProfili::At(int16_t Index) const {
    // Indexes are 1-based: only 1 to Count pass, anything else raises the subscript error.
    if (Index < 1 || Index > Count()) Raise(err::kSubscript);
    return table_[static_cast<size_t>(Index - 1)];
}

void cProfili::Carica() {
    Guard(errObj_, "cProfili", [&] {
        cIni ini;
        ini.CaricaFile("config.ini");
        unread_ = ini.Unread();
        profileSel_ = ini.RetrInfo("ProfileSelected").ToInteger();
        bool clearOnes = false;
        // The bound keeps Count, an int16_t, in range; the first missing or empty nick ends the
        // list, so pairs after a gap are not read.
        for (int n = 1; n <= 32767; ++n) {
            std::string nick = ini.RetrInfo(ProfiloKey(n), "").ToText();
            if (nick.empty()) break;
            const std::string stored = ini.RetrInfo(PassKey(n), 0).ToText();
            std::optional<std::string> clear = PassInChiaro(stored);
            if (clear) {
                table_.push_back({nick, *clear, {}});
                sys::Wipe(*clear);
            } else {
                table_.push_back({nick, {}, stored});
            }
            // A second read with an empty Variant default tells a pass key holding clear text from
            // a missing key, which the first read turned into the text of its 0 default.
            clearOnes = clearOnes || (!IsProtectedPass(stored) && ini.RetrInfo(PassKey(n), Variant()).IsText());
        }
        // Save removes this many pairs before writing the table: with 5 loaded and 2 removed
        // since, keys 1 to 5 go and 1 to 3 are written.
        savedCount_ = Count();
        if (clearOnes) ProtectClearPasswords(ini);
    });
}

// A clear password of an older file is stored protected at once, so that it does not
// stay readable in config.ini and in the settings package.
void cProfili::ProtectClearPasswords(cIni& ini) const {
    try {
        for (int k = 1; k <= Count(); ++k) {
            const Variant v = ini.RetrInfo(PassKey(k), Variant());
            // AddInfo moves each rewritten pass key to the end of the file; an error part way
            // leaves this ini unsaved, so the file keeps its old values.
            if (v.IsText() && !IsProtectedPass(v.ToText()))
                ini.AddInfo(PassKey(k), ProteggiPass(table_[static_cast<size_t>(k - 1)].Pass));
        }
    } catch (const RuntimeError&) {
        return; // no protection key can be made: they stay as they were
    }
    ini.SalvaFile();
}

void cProfili::Save() {
    Guard(errObj_, "cProfili", [&] {
        // Without the stored profiles, the saved count says nothing of what to replace.
        if (unread_) Raise(err::kPathFileAccess);
        // The file is loaded anew here, so ProfileSelected and any key written since Carica are
        // kept.
        cIni ini;
        ini.CaricaFile("config.ini");
        for (int k = 1; k <= savedCount_; ++k) {
            ini.RemoveInfo(ProfiloKey(k));
            ini.RemoveInfo(PassKey(k));
        }
        for (int k = 1; k <= Count(); ++k) {
            const Profile& p = table_[static_cast<size_t>(k - 1)];
            ini.AddInfo(ProfiloKey(k), p.Nick);
            // A new or opened password is protected again on every save; Unopened is written back
            // exactly as it was read.
            ini.AddInfo(PassKey(k), p.Unopened.empty() ? ProteggiPass(p.Pass) : p.Unopened);
        }
        ini.SalvaFile();
        savedCount_ = Count();
    });
}

void cProfili::Add(const std::string& Nick, const std::string& Pass) {
    Guard(errObj_, "cProfili", [&] {
        if (table_.size() >= 32767) Raise(err::kOverflow);
        table_.push_back({Nick, Pass, {}});
    });
}

void cProfili::Remove(int16_t Index) {
    Guard(errObj_, "cProfili", [&] {
        // With one profile the table is emptied whatever Index is, without the range check of At.
        if (table_.size() == 1) {
            sys::Wipe(table_[0].Pass);
            table_.clear();
            return;
        }
        sys::Wipe(At(Index).Pass);
        table_.erase(table_.begin() + (Index - 1));
    });
}

void cProfili::SetNick(int16_t Index, const std::string& Nick) {
    Guard(errObj_, "cProfili", [&] { At(Index).Nick = Nick; });
}

void cProfili::SetPass(int16_t Index, const std::string& Pass) {
    Guard(errObj_, "cProfili", [&] {
        Profile& p = At(Index);
        // Pass is empty while Unopened is set, so setting an empty password keeps the unopened
        // value as well.
        if (p.Pass == Pass) return; // an unopened password stays until a new one is set
        sys::Wipe(p.Pass);
        p.Pass = Pass;
        p.Unopened.clear();
    });
}

std::string cProfili::Nick(int16_t Index) const {
    std::string nick;
    Guard(errObj_, "cProfili", [&] { nick = Index == 0 ? "(nessuno)" : At(Index).Nick; });
    return nick;
}

std::string cProfili::Pass(int16_t Index) const {
    std::string pass;
    Guard(errObj_, "cProfili", [&] { pass = At(Index).Pass; });
    return pass;
}

} // namespace orv
