/*
 * Holds the one skin store that cConnector handles share through gSkin: the chosen skin's name,
 * taken from the user setting, and a key table filled from the skin.ini of each extracted package.
 * The default package is read first and the chosen one over it, so the chosen package's keys
 * replace the default's. A strict numeric read that fails on a chosen skin drops back to the
 * default keys once before the error reaches the caller. The first handle creates and loads the
 * store, and the last one released destroys it.
 */
#include "core/cSkin.h"

#include <fstream>

#include "core/Files.h"
#include "core/Globals.h"
#include "core/cBinary.h"
#include "core/cErrors.h"
#include "core/cIni.h"
#include "platform/base/Rounding.h"
#include "platform/base/RuntimeError.h"
#include "platform/base/Text.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"

namespace orv {

namespace {
const char* const kApp = "Orvelant";
const char* const kSection = "Settings";
const char* const kKey = "Skin";

std::string PackagePath(const std::string& name) {
    return ProgramPath(std::string("skins\\") + name).string();
}
} // namespace

std::string ScindiRiga(const std::string& line, std::string& key) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
        key.clear();
        return {};
    }
    if (eq == 0) Raise(err::kInvalidCall);
    // For example, with "Back = 5" the "=" is at 5, the key is "Back" trimmed from the first 4
    // characters, and the value is "5".
    key = Trim(std::string_view(line).substr(0, eq - 1));
    return Trim(std::string_view(line).substr(eq + 1));
}

int32_t SkinNumber(const std::string& value, SkinRead how) {
    return how == SkinRead::Strict ? StrictNumber(value) : LenientNumber(value);
}

cSkin::cSkin() : errObj_(std::make_shared<cErrors>()) {}
cSkin::~cSkin() = default;

void cSkin::CaricaSkin() {
    SkinName = sys::GetSetting(kApp, kSection, kKey, kDefaultSkin, unread_);
    CaricaScelto();
}

void cSkin::CaricaScelto() {
    LeggiSkin(PackagePath(kDefaultSkin));
    // laidOver_ records the package read over the default, so a later fall-back knows what to
    // drop.
    laidOver_ = SkinName == kDefaultSkin ? "" : SkinName;
    if (!laidOver_.empty()) LeggiSkin(PackagePath(SkinName));
}

bool cSkin::FallBackToDefault(const std::string& Key) {
    if (laidOver_.empty()) return false;
    const std::string name = laidOver_;
    // This is cleared before reading, so a second strict failure finds no laid-over package and
    // returns false, and the player is told only once.
    laidOver_.clear();
    keys_.clear();
    LeggiSkin(PackagePath(kDefaultSkin));
    if (FallBackFollower) {
        try {
            FallBackFollower();
        } catch (...) {
        }
    }
    MsgBox("Lo skin " + name + " non puo' disegnare le finestre (il valore di " + Key +
               " non e' un numero): viene usato lo skin predefinito.",
           vbOKOnly | vbExclamation);
    return true;
}

void cSkin::LeggiSkin(const std::string& fullPath) {
    {
        cBinary bin;
        // The extraction gets the address of extracted_, which CambiaSkin checks after reading.
        SkinPath = bin.EstraiSkin(fullPath, &extracted_);
    }
    if (SkinPath.empty()) return; // no folder of the player's own: nothing to read
    std::string bytes;
    try {
        bytes = ReadWholeFile(SystemPath(SkinPath) / "skin.ini");
    } catch (const RuntimeError&) {
        return; // no skin.ini: the keys stay as they were
    }
    std::vector<std::string> lines = SplitLines(bytes);
    Guard(errObj_, "cSkin", [&] {
        // Lines before the first "[info]" line (any case, trimmed) that hold "=" are keys, and
        // every later line becomes the credits, joined with CRLF. For example, "A = 1", "[Info]",
        // "x", "y" give credits "x\r\ny"; with no [info] line the credits are empty.
        size_t i = 0;
        for (; i < lines.size(); ++i) {
            std::string t = Trim(lines[i]);
            if (EqualsNoCase(t, "[info]")) break;
            if (t.find('=') != std::string::npos) AggiungiRiga(t);
        }
        std::string credits;
        for (size_t j = i + 1; j < lines.size(); ++j) {
            if (j > i + 1) credits += "\r\n";
            credits += lines[j];
        }
        keys_[UCase("credits")] = credits;
    });
}

void cSkin::AggiungiRiga(const std::string& line) {
    std::string key;
    std::string value = ScindiRiga(line, key);
    if (key.empty()) return;
    // A key met again, in the same file or a later package, replaces the earlier value.
    keys_[UCase(key)] = value;
}

void cSkin::CambiaSkin(const std::string& Nome, bool Save) {
    // This is reset before any reading, so only packages read by this call decide the error at the
    // end.
    extracted_ = true;
    if (Save && unread_) {
        // What the setting holds is unknown: it is not replaced by a skin only tried.
        SkinName = Nome;
        CaricaScelto();
    } else if (Save) {
        sys::SaveSetting(kApp, kSection, kKey, Nome);
        // The setting is written first and read back by CaricaSkin, so the default package and
        // Nome's package are both read again.
        CaricaSkin();
    } else {
        // A try without saving reads Nome's package alone over emptied keys; laidOver_ still names
        // it, so a failed strict read can fall back.
        keys_.clear();
        laidOver_ = Nome == kDefaultSkin ? "" : Nome;
        LeggiSkin(PackagePath(Nome));
    }
    // A full disk: the keys read are those of whatever the folder held, so the change
    // is not passed off as made.
    if (!extracted_) Raise(err::kPathFileAccess);
}

void cSkin::SalvaSkin() {
    if (!unread_) return;
    sys::SaveSetting(kApp, kSection, kKey, SkinName);
    unread_ = false;
}

std::string cSkin::RetrInfo(const std::string& Key) const {
    auto it = keys_.find(UCase(Key));
    return it == keys_.end() ? std::string() : it->second;
}

cConnector::cConnector() {
    if (!gSkin) {
        // The store is in gSkin and counted before it loads, so that anything its
        // loading creates finds it instead of building a second one.
        gSkin = std::make_unique<cSkin>();
        gSkin->NReferenze = 1;
        try {
            gSkin->CaricaSkin();
        } catch (...) {
            gSkin.reset();
            throw;
        }
        return;
    }
    // The sum is made in 64 bits, so CheckedInt16 is given the true count.
    gSkin->NReferenze = CheckedInt16(int64_t{gSkin->NReferenze} + 1);
}

cConnector::~cConnector() {
    if (!gSkin) return;
    --gSkin->NReferenze;
    // The last handle released destroys the store; a handle made after that creates and loads a
    // new one.
    if (gSkin->NReferenze <= 0) gSkin.reset();
}

int16_t cConnector::ProfileSel() const {
    return gSkin->ProfSel;
}

void cConnector::SetProfileSel(int16_t Profile) {
    gSkin->ProfSel = Profile;
    // config.ini is loaded afresh so its other keys are kept; AddInfo moves ProfileSelected to the
    // end of the file.
    cIni ini;
    ini.CaricaFile("config.ini");
    ini.AddInfo("ProfileSelected", Variant(int{Profile}));
    ini.SalvaFile();
}

std::shared_ptr<cErrors> cConnector::GetErrObj() const {
    return gSkin->ErrObj();
}
void cConnector::CambiaSkin(const std::string& Nome, bool Salva) {
    gSkin->CambiaSkin(Nome, Salva);
}
void cConnector::SalvaSkin() {
    gSkin->SalvaSkin();
}
void cConnector::SetFallBackFollower(std::function<void()> Follower) {
    gSkin->FallBackFollower = std::move(Follower);
}
std::string cConnector::SkinPath() const {
    return gSkin->SkinPath;
}
std::string cConnector::SkinName() const {
    return gSkin->SkinName;
}
std::string cConnector::RetrInfo(const std::string& Key) const {
    return gSkin->RetrInfo(Key);
}

int32_t cConnector::RetrStrict(const std::string& Key) const {
    try {
        return SkinNumber(RetrInfo(Key), SkinRead::Strict);
    } catch (const RuntimeError&) {
        // Only a RuntimeError is caught, and it goes on to the caller when no fall-back took
        // place.
        if (!gSkin->FallBackToDefault(Key)) throw;
    }
    // This second read is on the default keys alone, and a failure now propagates because
    // laidOver_ is empty.
    return SkinNumber(RetrInfo(Key), SkinRead::Strict);
}

} // namespace orv
