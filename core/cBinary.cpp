#include "core/cBinary.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

#include "core/Files.h"
#include "core/Globals.h"
#include "platform/base/RuntimeError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

constexpr int32_t kMaxMembers = 32767;

const std::vector<std::string>& StandardNames() {
    static const std::vector<std::string> names = {"alias.txt", "trigger.txt", "config.ini"};
    return names;
}

void ShowFailure(int32_t number, const std::string& description) {
    MsgBox("Errore " + std::to_string(number) + ": " + description, vbOKOnly | vbCritical);
}

// The package's own guard: a failure shows its box and ends the routine.
template <class Body> bool Boxed(Body&& body) {
    try {
        body();
        return true;
    } catch (const RuntimeError& e) {
        ShowFailure(e.Number(), e.Description());
    } catch (const std::exception& e) {
        int32_t n = ErrorNumberOf(e);
        ShowFailure(n, ErrorDescription(n));
    }
    return false;
}

// One box per refused folder and run: every extraction asks again.
void ReportSkinFolder(const sys::SkinFolder& where) {
    static std::mutex m;
    static std::set<std::string> told;
    {
        std::lock_guard<std::mutex> lock(m);
        if (!told.insert(where.Refused).second) return;
    }
    using T = sys::SkinFolder::Trouble;
    const char* why = where.Problem == T::NotOurs      ? "appartiene a un altro utente"
                      : where.Problem == T::NotAFolder ? "non \xE8 una cartella"
                                                       : "non pu\xF2 essere creata";
    const char* then = where.Path.empty() ? "le skin non possono essere caricate."
                                          : "le skin vengono estratte in una cartella privata provvisoria.";
    MsgBox("La cartella delle skin " + where.Refused + " " + why + ": " + then, vbOKOnly | vbExclamation);
}

} // namespace

cBinary::cBinary() = default;
cBinary::~cBinary() {
    ChiudiFile();
}

void cBinary::ApriFile(const std::string& Path) {
    ChiudiFile();
    path_ = Path;
    std::error_code ec;
    if (!fs::is_regular_file(SystemPath(Path), ec)) Raise(err::kFileNotFound);
    uintmax_t size = fs::file_size(SystemPath(Path), ec);
    if (ec) Raise(err::kPathFileAccess);
    file_.open(SystemPath(Path), std::ios::binary);
    if (!file_) Raise(err::kPathFileAccess);
    remaining_ = size;
}

void cBinary::ChiudiFile() {
    if (file_.is_open()) file_.close();
    file_.clear();
    remaining_ = 0;
}

void cBinary::LeggiByte(char* into, size_t n) {
    // A package that ends early fails the read: nothing past the end is made up.
    if (n > remaining_) Raise(err::kInputPastEnd);
    if (n && !file_.read(into, static_cast<std::streamsize>(n))) Raise(err::kInputPastEnd);
    remaining_ -= n;
}

void cBinary::Salta(uint64_t n) {
    if (n > remaining_) Raise(err::kInputPastEnd);
    file_.seekg(static_cast<std::streamoff>(n), std::ios::cur);
    if (!file_) Raise(err::kInputPastEnd);
    remaining_ -= n;
}

std::string cBinary::LeggiMarcatore() {
    // A file too short to hold a whole marker simply has the wrong one.
    try {
        return LeggiStringa();
    } catch (const RuntimeError& e) {
        if (e.Number() != err::kInputPastEnd) throw;
        return {};
    }
}

std::string cBinary::LeggiStringa() {
    unsigned char len = 0;
    LeggiByte(reinterpret_cast<char*>(&len), 1);
    std::string s(len, '\0');
    LeggiByte(s.data(), len);
    return s;
}

void cBinary::SaltaStringa() {
    unsigned char len = 0;
    LeggiByte(reinterpret_cast<char*>(&len), 1);
    Salta(len);
}

int32_t cBinary::LeggiLong() {
    unsigned char b[4];
    LeggiByte(reinterpret_cast<char*>(b), 4);
    if (b[3] >= 128) Raise(err::kOverflow);
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t{b[3]} << 24));
}

int32_t cBinary::LeggiConteggio() {
    int32_t n = LeggiLong();
    if (n > kMaxMembers) Raise(err::kOverflow);
    return n;
}

std::string cBinary::LeggiBlocco() {
    int32_t n = LeggiLong();
    // Checked against what the file still holds before anything is allocated.
    if (static_cast<uint64_t>(n) > remaining_) Raise(err::kInputPastEnd);
    std::string bytes(static_cast<size_t>(n), '\0');
    LeggiByte(bytes.data(), bytes.size());
    return bytes;
}

void cBinary::SaltaBlocco() {
    Salta(static_cast<uint64_t>(LeggiLong()));
}

cBinary::Listing cBinary::LeggiSettings(std::vector<std::string>& Names, bool Extract) {
    const fs::path package = ProgramPath(kSettingsPackage);
    Listing result = Listing::Failed;
    Boxed([&] {
        std::error_code ec;
        if (!fs::exists(package, ec)) {
            // First start, or the package vanished: build it from the loose files.
            Names = StandardNames();
            ScriviSettings(Names, false);
            if (!fs::exists(package, ec)) return;
        }
        Names.clear();
        ApriFile(package.string());
        if (LeggiMarcatore() != kSettingsMarker) {
            ChiudiFile();
            result = Listing::WrongMarker;
            return;
        }
        int32_t count = LeggiConteggio();
        for (int32_t i = 0; i < count; ++i) {
            std::string name = LeggiStringa();
            Names.push_back(name);
            if (!Extract) {
                SaltaBlocco();
                continue;
            }
            std::string bytes = LeggiBlocco();
            if (IsBareFileName(name)) WriteFileReplacing(ProgramPath(name), bytes);
        }
        ChiudiFile();
        result = Listing::Read;
    });
    ChiudiFile();
    return result;
}

bool cBinary::ScriviSettings(const std::vector<std::string>& Names, bool Delete) {
    return Boxed([&] {
        ChiudiFile();
        std::string out;
        AppendString(out, kSettingsMarker);
        AppendLong(out, static_cast<int64_t>(Names.size()));
        for (const std::string& name : Names) {
            std::string bytes;
            if (IsBareFileName(name)) {
                const fs::path loose = ProgramPath(name);
                std::error_code ec;
                if (!fs::exists(loose, ec)) WriteFileReplacing(loose, {});
                bytes = ReadWholeFile(loose);
            }
            AppendString(out, name);
            AppendBlock(out, bytes);
        }
        // The old package is replaced only by a complete new one.
        WriteFileReplacing(ProgramPath(kSettingsPackage), out);
        if (Delete) {
            for (const std::string& name : Names) {
                std::error_code ec;
                if (IsBareFileName(name)) fs::remove(ProgramPath(name), ec);
            }
        }
    });
}

void cBinary::EstraiSettings() {
    std::vector<std::string> names;
    LeggiSettings(names, true);
    gSettingsOut = true;
}

void cBinary::SalvaSettings(bool Delete) {
    std::vector<std::string> names;
    Listing listing = LeggiSettings(names, false);
    if (listing != Listing::Read) {
        // A package that cannot be read in full would list too little: the standard
        // files join what it listed, so no loose copy is left out of the new package.
        for (const std::string& standard : StandardNames())
            if (std::find(names.begin(), names.end(), standard) == names.end()) names.push_back(standard);
    }
    if (ScriviSettings(names, Delete) && Delete) gSettingsOut = false;
}

std::string cBinary::EstraiTitolo(const std::string& SknPath) {
    std::string title;
    Boxed([&] {
        ChiudiFile();
        std::error_code ec;
        if (!fs::is_regular_file(SystemPath(SknPath), ec)) return;
        ApriFile(SknPath);
        if (LeggiMarcatore() == kSkinMarker) title = LeggiStringa();
    });
    ChiudiFile();
    return title;
}

std::string cBinary::EstraiSkin(const std::string& SknPath) {
    const sys::SkinFolder where = sys::SkinTempFolder();
    if (where.Problem != sys::SkinFolder::Trouble::None) ReportSkinFolder(where);
    if (where.Path.empty()) return {};
    const fs::path folder = where.Path;
    std::error_code ec;
    fs::remove(folder / "skin.ini", ec);
    try {
        ChiudiFile();
        if (fs::is_regular_file(SystemPath(SknPath), ec)) {
            ApriFile(SknPath);
            if (LeggiMarcatore() == kSkinMarker) {
                SaltaStringa();
                int32_t count = LeggiConteggio();
                for (int32_t i = 0; i < count; ++i) {
                    std::string name = LeggiStringa();
                    std::string bytes = LeggiBlocco();
                    if (IsBareFileName(name)) WriteFileReplacing(folder / name, bytes);
                }
            }
        }
    } catch (...) {
        // Silent: the members written so far stay and the folder is still returned.
    }
    ChiudiFile();
    return folder.string() + "/";
}

} // namespace orv
