#include "core/cBinary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>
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

// Set while a caller that tells the outcome itself packs the settings.
thread_local bool tQuiet = false;

void ShowFailure(int32_t number, const std::string& description) {
    if (tQuiet) return;
    MsgBox("Errore " + std::to_string(number) + ": " + description, vbOKOnly | vbCritical);
}

// The package's own guard: a failure shows its box and ends the routine.
// `show` false keeps a failure quiet (one box is enough for a run of equal failures).
template <class Body> bool Boxed(Body&& body, bool show = true) {
    try {
        body();
        return true;
    } catch (const RuntimeError& e) {
        if (show) ShowFailure(e.Number(), e.Description());
    } catch (const std::exception& e) {
        int32_t n = ErrorNumberOf(e);
        if (show) ShowFailure(n, ErrorDescription(n));
    }
    return false;
}

// "La cartella degli skin <path> non puo' essere creata", or why else it was refused.
std::string RefusedSkinFolder(const sys::SkinFolder& where) {
    using T = sys::SkinFolder::Trouble;
    const char* why = where.Problem == T::NotOurs      ? "appartiene a un altro utente"
                      : where.Problem == T::NotAFolder ? "non e' una cartella"
                                                       : "non puo' essere creata";
    return "La cartella degli skin " + where.Refused + " " + why;
}

// One box per refused folder and run: every extraction asks again.
void ReportSkinFolder(const sys::SkinFolder& where) {
    static std::mutex m;
    static std::set<std::string> told;
    {
        std::lock_guard<std::mutex> lock(m);
        if (!told.insert(where.Refused).second) return;
    }
    const char* then = where.Path.empty() ? "gli skin non possono essere caricati."
                                          : "gli skin vengono estratti in una cartella privata provvisoria.";
    MsgBox(RefusedSkinFolder(where) + ": " + then, vbOKOnly | vbExclamation);
}

} // namespace

cBinary::cBinary() = default;
cBinary::~cBinary() {
    ChiudiFile();
}

void cBinary::ApriFile(const std::string& Path) {
    ChiudiFile();
    path_ = Path;
    const fs::path path = SystemPath(Path);
    // Opened first and checked through the open file, so the file read is the one checked;
    // non-blocking, so a pipe under the name is refused instead of waited on.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        std::error_code ec;
        Raise(fs::is_regular_file(path, ec) ? err::kPathFileAccess : err::kFileNotFound);
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) Raise(err::kPathFileAccess);
    if (!S_ISREG(st.st_mode)) Raise(err::kFileNotFound);
    remaining_ = static_cast<uint64_t>(st.st_size);
    readFailed_ = false;
}

void cBinary::ChiudiFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    remaining_ = 0;
}

void cBinary::LeggiByte(char* into, size_t n) {
    // A package that ends early fails the read: nothing past the end is made up.
    if (n > remaining_) Raise(err::kInputPastEnd);
    for (size_t done = 0; done < n;) {
        const ssize_t got = ::read(fd_, into + done, n - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // The disk failed, not the package: what it holds past here is still there.
            readFailed_ = true;
            Raise(err::kDeviceIo);
        }
        if (got == 0) Raise(err::kInputPastEnd);
        done += static_cast<size_t>(got);
    }
    remaining_ -= n;
}

void cBinary::Salta(uint64_t n) {
    if (n > remaining_) Raise(err::kInputPastEnd);
    if (::lseek(fd_, static_cast<off_t>(n), SEEK_CUR) < 0) Raise(err::kInputPastEnd);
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

namespace {

bool IsSettingsFile(const std::string& name) {
    const auto& names = StandardNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool AnyLooseSettingsFile() {
    std::error_code ec;
    for (const std::string& name : StandardNames())
        if (fs::exists(fs::symlink_status(ProgramPath(name), ec))) return true;
    return false;
}

// The settings files that the last unpacking could not write out. Their loose files
// (missing, or made afresh by the session) are not the player's: the stored copies
// are packed in their place. Each is marked by an empty file beside the package, so
// that a later start still knows after a kill or a failed exit packing; an empty file
// can be made on a disk too full for the member itself.
std::set<std::string>& Held() {
    static std::set<std::string> held;
    return held;
}

fs::path HeldMark(const std::string& name) {
    return ProgramPath("." + name + kHeldSuffix);
}

enum class MarkState { None, Mark, Other };

MarkState MarkAt(const fs::path& mark) {
    struct stat st {};
    if (::lstat(mark.c_str(), &st) != 0) return MarkState::None;
    return S_ISREG(st.st_mode) && st.st_size == 0 ? MarkState::Mark : MarkState::Other;
}

void Hold(const std::string& name) {
    Held().insert(name);
    // Whatever else stands under the mark's name is replaced; the mark is never opened
    // through a link nor waited on as a pipe.
    const fs::path mark = HeldMark(name);
    std::error_code ec;
    if (MarkAt(mark) == MarkState::Other) fs::remove(mark, ec);
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    SyncFolderOf(mark);
}

void Release(const std::string& name) {
    Held().erase(name);
    std::error_code ec;
    if (fs::remove(HeldMark(name), ec)) SyncFolderOf(HeldMark(name));
}

void ReleaseAll() {
    for (const std::string& name : StandardNames()) Release(name);
}

// What an earlier session marked as held. Anything but an empty file under a mark's
// name was not left by a mark (marking replaces it), and is removed unopened. A folder
// that holds something cannot be: it is told, and counts as a mark, so that neither the
// stored copy nor the loose one is lost.
void LoadHeld() {
    Held().clear();
    for (const std::string& name : StandardNames()) {
        const fs::path mark = HeldMark(name);
        const MarkState state = MarkAt(mark);
        std::error_code ec;
        if (state == MarkState::None) continue;
        if (state == MarkState::Other && fs::remove(mark, ec)) {
            SyncFolderOf(mark);
            continue;
        }
        Held().insert(name);
        if (state == MarkState::Other)
            MsgBox("Al posto del segno " + mark.string() + " c'e' una cartella, che il client non rimuove: "
                   "rimuovila tu. Finche' c'e', " + name + " viene ripreso dal pacchetto delle impostazioni e "
                   "una sua copia trovata nella cartella del programma viene messa da parte come " + name +
                   kSessionSuffix + ".",
                   vbOKOnly | vbExclamation);
    }
}

bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Where `file` (holding `bytes`) is set aside: `name`, then `name`.2 to .99, the first
// that is free; nullopt when one of them already holds the same.
std::optional<fs::path> AsideName(const std::string& name, const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    for (int i = 1; i < 100; ++i) {
        const fs::path aside = ProgramPath(i > 1 ? name + "." + std::to_string(i) : name);
        if (!fs::exists(fs::symlink_status(aside, ec))) return aside;
        if (SameFile(aside, file) || (fs::is_regular_file(fs::symlink_status(aside, ec)) && ReadWholeFile(aside) == bytes))
            return std::nullopt;
    }
    Raise(err::kPathFileAccess);
}

// A package that cannot be read whole is kept as it stands, beside it under a name
// that says so, before anything replaces it: a copy, or on a full disk a hard link
// (the package itself is only ever replaced by a rename, never written in place).
// The copy made now, if any (none when an earlier start kept it already).
std::optional<fs::path> KeepUnreadablePackage() {
    const fs::path package = ProgramPath(kSettingsPackage);
    std::error_code ec;
    if (!fs::is_regular_file(package, ec) || fs::file_size(package, ec) == 0) return std::nullopt;
    const std::string bytes = ReadWholeFile(package);
    const auto aside = AsideName(std::string(kSettingsPackage) + kUnreadableSuffix, package, bytes);
    if (!aside) return std::nullopt;
    try {
        WriteFileReplacing(*aside, bytes);
    } catch (const RuntimeError&) {
        if (::link(package.c_str(), aside->c_str()) != 0) throw;
    }
    return aside;
}

// The loose file of a held settings file is what a session wrote in its place: packing
// keeps the stored copy, and before the loose one is removed or written over it is moved
// aside (a rename, which a full disk allows), so what the player changed is not lost.
void KeepSessionCopy(const std::string& name) {
    const fs::path loose = ProgramPath(name);
    std::error_code ec;
    if (!Held().count(name) || !fs::is_regular_file(fs::symlink_status(loose, ec))) return;
    const std::string bytes = ReadWholeFile(loose);
    if (bytes.empty()) return;
    const auto aside = AsideName(name + kSessionSuffix, loose, bytes);
    if (!aside) return;
    if (::rename(loose.c_str(), aside->c_str()) != 0) Raise(err::kPathFileAccess);
    SyncFolderOf(loose);
}

} // namespace

cBinary::Listing cBinary::LeggiPacchetto(Package& Out) {
    Out = Package{};
    const fs::path package = ProgramPath(kSettingsPackage);
    std::error_code ec;
    if (!fs::exists(package, ec)) {
        Out.Names = StandardNames();
        return Out.State = Listing::Missing;
    }
    ApriFile(package.string());
    if (LeggiMarcatore() != kSettingsMarker) {
        ChiudiFile();
        return Out.State = Listing::WrongMarker;
    }
    int32_t count = LeggiConteggio();
    for (int32_t i = 0; i < count; ++i) {
        std::string name = LeggiStringa();
        Out.Names.push_back(name);
        Out.Members.push_back({name, LeggiBlocco()});
    }
    ChiudiFile();
    return Out.State = Listing::Read;
}

cBinary::Listing cBinary::LeggiSettings(Package& Out, bool Extract) {
    Listing result = Listing::Failed;
    bool listed = Boxed([&] {
        result = LeggiPacchetto(Out);
        if (result == Listing::Missing) {
            // First start, or the package vanished: build it from the loose files.
            if (!ScriviSettings(Out, false)) return;
            result = LeggiPacchetto(Out);
        }
    });
    ChiudiFile();
    if (!listed) Out.State = result = Listing::Failed;
    if (result == Listing::Failed || result == Listing::WrongMarker) {
        // What could not be read may still be the player's: kept before any packing.
        std::optional<fs::path> kept;
        Out.AsideKept = Boxed([&] { kept = KeepUnreadablePackage(); });
        // At the start the player is told once, or his settings would be gone without a
        // word (a package cut short has told its read's failure already).
        if (kept && Extract && result == Listing::WrongMarker)
            MsgBox("Il file delle impostazioni " + ProgramPath(kSettingsPackage).string() +
                       " non puo' essere letto per intero: e' conservato com'era in " + kept->string() +
                       ", e le impostazioni che non vi si leggono ripartono da quelle predefinite.",
                   vbOKOnly | vbExclamation);
    }
    if (!Extract) return result;
    // Only the settings files are ever written; any other member stays in the package.
    bool reported = false;
    for (const std::string& name : StandardNames()) {
        const Member* m = Out.Stored(name);
        if (!m && readFailed_) {
            // Unread, not missing: held, so no loose file of this session packs over it.
            Hold(name);
        } else if (!m) {
            Release(name);
        } else if (Boxed(
                       [&] {
                           KeepSessionCopy(name);
                           WriteFileReplacing(ProgramPath(name), m->Bytes);
                       },
                       !reported)) {
            Out.Extracted = true;
            Release(name);
        } else {
            reported = true;
            Hold(name);
        }
    }
    return result;
}

const cBinary::Member* cBinary::Package::Stored(const std::string& Name) const {
    // Of two members of one name the later one counts, as when both were written out.
    for (auto it = Members.rbegin(); it != Members.rend(); ++it)
        if (it->Name == Name) return &*it;
    return nullptr;
}

bool cBinary::ScriviSettings(const Package& Old, bool Delete) {
    return Boxed([&] {
        ChiudiFile();
        if ((Old.State == Listing::Failed || Old.State == Listing::WrongMarker) && !Old.AsideKept)
            Raise(err::kPathFileAccess);
        std::vector<std::string> names = Old.Names;
        if (Old.State != Listing::Read) {
            // A package that cannot be read in full lists too little: the settings files
            // join what it listed, so no loose copy is left out of the new package.
            for (const std::string& standard : StandardNames())
                if (std::find(names.begin(), names.end(), standard) == names.end()) names.push_back(standard);
        }
        std::string out;
        size_t count = 0;
        std::string members;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[i];
            std::string bytes;
            const Member* stored = Old.Stored(name);
            if (!IsSettingsFile(name)) {
                // Not ours to read from the folder: carried along as it was, or dropped
                // when the old package no longer held it whole.
                if (i >= Old.Members.size()) continue;
                bytes = Old.Members[i].Bytes;
            } else {
                const fs::path loose = ProgramPath(name);
                std::error_code ec;
                const bool held = Held().count(name) != 0;
                if (stored && (held || !fs::exists(fs::symlink_status(loose, ec)))) {
                    bytes = stored->Bytes;
                } else {
                    if (!fs::exists(fs::symlink_status(loose, ec))) WriteFileReplacing(loose, {});
                    bytes = ReadWholeFile(loose);
                }
            }
            AppendString(members, name);
            AppendBlock(members, bytes);
            ++count;
        }
        AppendString(out, kSettingsMarker);
        AppendLong(out, static_cast<int64_t>(count));
        out += members;
        // The old package is replaced only by a complete new one.
        WriteFileReplacing(ProgramPath(kSettingsPackage), out);
        if (Delete) {
            for (const std::string& name : names) {
                if (!IsSettingsFile(name)) continue;
                if (Old.Stored(name)) KeepSessionCopy(name);
                std::error_code ec;
                fs::remove(ProgramPath(name), ec);
            }
        }
    });
}

void cBinary::EstraiSettings() {
    // The folder is this client's alone (its lock): a hidden sibling of a write there is
    // what a killed write left.
    sys::ClearWriteLeftovers(sys::ProgramFolder());
    // What an earlier session could not unpack is still held: its loose file is not the
    // player's, whatever happened to that session.
    LoadHeld();
    // Loose settings files at start were left by a session that did not end (a crash,
    // a kill): they are the newest copies, packed before anything is unpacked over them.
    if (AnyLooseSettingsFile() && !SalvaSettings(false)) {
        gSettingsOut = true;
        return;
    }
    Package package;
    Listing listing = LeggiSettings(package, true);
    // Out only when the package was read whole or something was written out.
    if (listing == Listing::Read || package.Extracted) gSettingsOut = true;
}

bool cBinary::SalvaSettings(bool Delete, bool Quiet) {
    struct QuietWhile {
        bool was = tQuiet;
        ~QuietWhile() { tQuiet = was; }
    } quiet;
    tQuiet = tQuiet || Quiet;
    Package package;
    LeggiSettings(package, false);
    if (!ScriviSettings(package, Delete)) return false;
    if (Delete) {
        gSettingsOut = false;
        ReleaseAll();
    }
    return true;
}

std::vector<std::string> cBinary::LooseSettingsFiles() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const std::string& name : StandardNames())
        if (!Held().count(name) && fs::is_regular_file(fs::symlink_status(ProgramPath(name), ec))) out.push_back(name);
    return out;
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

std::string cBinary::SkinFolderRefusal() {
    const sys::SkinFolder where = sys::SkinTempFolder();
    if (!where.Path.empty()) {
        // A folder that takes not even the default skin's skin.ini (a full disk) leaves every
        // window without its keys: refused as one that cannot be had. One that only some
        // pictures did not fit still lets the windows draw.
        if (cBinary().EstraiSkinIn(where.Path, ProgramPath("skins/(default).skn").string()) ||
            fs::is_regular_file(fs::path(where.Path) / "skin.ini"))
            return {};
        return "Il client non puo' essere avviato. Lo skin predefinito non puo' essere estratto nella cartella " +
               where.Path + ": non vi si puo' scrivere (il disco potrebbe essere pieno).\r\nLibera spazio su quel "
               "disco, poi avvia di nuovo il client.";
    }
    return "Il client non puo' essere avviato. " + RefusedSkinFolder(where) +
           ", e nemmeno una cartella privata provvisoria puo' essere creata, ne' accanto ad essa ne' nella "
           "cartella della cache (XDG_CACHE_HOME, altrimenti ~/.cache).\r\nRendi utilizzabile la cartella "
           "temporanea o quella della cache, poi avvia di nuovo il client.";
}

std::string cBinary::EstraiSkin(const std::string& SknPath, bool* written) {
    const sys::SkinFolder where = sys::SkinTempFolder();
    if (where.Problem != sys::SkinFolder::Trouble::None) ReportSkinFolder(where);
    if (where.Path.empty()) return {};
    if (!EstraiSkinIn(where.Path, SknPath) && written) *written = false;
    return where.Path + "/";
}

bool cBinary::EstraiSkinIn(const std::string& Folder, const std::string& SknPath) {
    const fs::path folder = Folder;
    std::error_code ec;
    fs::remove(folder / "skin.ini", ec);
    bool written = true;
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
                    if (!IsBareFileName(name)) continue;
                    try {
                        WriteCopyReplacing(folder / name, bytes);
                    } catch (const RuntimeError&) {
                        written = false;
                        break;
                    }
                }
            }
        }
    } catch (...) {
        // Silent: the members written so far stay and the folder is still returned.
    }
    ChiudiFile();
    return written;
}

} // namespace orv
