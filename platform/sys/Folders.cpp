#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/sys/Files.h"
#include "platform/sys/Sys.h"

namespace orv::sys {

namespace fs = std::filesystem;

namespace {
std::mutex& folderMutex() {
    static std::mutex m;
    return m;
}
std::string& programFolderOverride() {
    static std::string s;
    return s;
}

std::string HomeFolder() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}
} // namespace

std::string ProgramFolder() {
    {
        std::lock_guard<std::mutex> lock(folderMutex());
        if (!programFolderOverride().empty()) return programFolderOverride();
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec).string();
    return exe.parent_path().string();
}

void SetProgramFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(folderMutex());
    programFolderOverride() = folder;
}

std::string TempFolder() {
    if (const char* t = std::getenv("TMPDIR"); t && *t) {
        std::string s = t;
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    }
    return "/tmp";
}

std::string ConfigFolder() {
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    const char* x = std::getenv("XDG_CONFIG_HOME");
    fs::path base = (x && *x == '/') ? fs::path(x) : fs::path(HomeFolder()) / ".config";
    return (base / "orvelant").string();
}

namespace {

std::optional<unsigned>& userOverride() {
    static std::optional<unsigned> uid;
    return uid;
}

unsigned UserId() {
    std::lock_guard<std::mutex> lock(folderMutex());
    return userOverride().value_or(static_cast<unsigned>(geteuid()));
}

// Whether `folder` is, or has just been made, a folder of `uid` that nobody else can use.
SkinFolder::Trouble MakePrivate(const std::string& folder, unsigned uid) {
    using T = SkinFolder::Trouble;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return T::CannotCreate;
    // Opened without following a link and without waiting on a pipe, so the checks below
    // are of the very folder that the name holds.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOTDIR || errno == ELOOP ? T::NotAFolder : T::CannotCreate;
    struct stat st {};
    T trouble = T::None;
    if (fstat(fd, &st) != 0) trouble = T::CannotCreate;
    else if (!S_ISDIR(st.st_mode)) trouble = T::NotAFolder;
    else if (st.st_uid != uid) trouble = T::NotOurs;
    else if ((st.st_mode & 07777) != 0700 && fchmod(fd, 0700) != 0) trouble = T::CannotCreate;
    close(fd);
    return trouble;
}

// The private folders made for refused ones, by the refused path; removed at exit.
std::map<std::string, std::string>& stopGaps() {
    static std::map<std::string, std::string> m;
    return m;
}

void RemoveStopGaps() {
    std::lock_guard<std::mutex> lock(folderMutex());
    for (const auto& [refused, made] : stopGaps()) {
        std::error_code ec;
        fs::remove_all(made, ec);
    }
}

// Whether `name` ends in `stem` and six letters or digits, as the names that mkdtemp and
// mkostemp make from this program's templates end.
bool EndsAsTemporary(std::string_view name, std::string_view stem) {
    if (name.size() < stem.size() + 6) return false;
    if (name.substr(name.size() - 6 - stem.size(), stem.size()) != stem) return false;
    for (size_t i = name.size() - 6; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Calls `each` with every entry of `folder` and the open folder's descriptor.
void ForEachEntry(const std::string& folder, const std::function<void(int, const char*)>& each) {
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) each(dirfd(d), e->d_name);
    closedir(d);
}

fs::path CacheBase() {
    const char* x = std::getenv("XDG_CACHE_HOME");
    return ((x && *x == '/') ? fs::path(x) : fs::path(HomeFolder()) / ".cache") / "orvelant";
}

// A cache stop-gap is locked by its run for as long as the run lives (the system lets go
// when it ends, however it ends), so one that nobody holds was left by a killed run.
std::vector<int>& stopGapLocks() {
    static std::vector<int> fds;
    return fds;
}

void ClearDeadStopGaps() {
    const fs::path base = CacheBase();
    struct stat st {};
    if (lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return;
    ForEachEntry(base.string(), [&](int at, const char* name) {
        if (std::string_view(name).rfind("OrvelantSkin", 0) != 0 || !EndsAsTemporary(name, "-")) return;
        const int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        struct stat gap {};
        if (fstat(fd, &gap) == 0 && gap.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ec;
            fs::remove_all(base / name, ec);
        }
        close(fd);
    });
}

// A fresh private folder under $XDG_CACHE_HOME (or ~/.cache)/orvelant, locked for the
// run; empty when even that cannot be made.
std::string CacheStopGap(const std::string& name) {
    const fs::path base = CacheBase();
    std::error_code ec;
    fs::create_directories(base.parent_path(), ec);
    if (MakePrivate(base.string(), static_cast<unsigned>(geteuid())) != SkinFolder::Trouble::None) return {};
    std::string tmpl = (base / (name + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) return {};
    const int fd = open(tmpl.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) stopGapLocks().push_back(fd);
    else if (fd >= 0) close(fd);
    return tmpl;
}

} // namespace

SkinFolder SkinTempFolder() {
    // Whatever this run uses, what killed runs left in the cache goes.
    ClearDeadStopGaps();
    const unsigned uid = UserId();
    std::string primary;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (run && *run == '/' && lstat(run, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid)
        primary = (fs::path(run) / "OrvelantSkin").string();
    else
        primary = TempFolder() + "/OrvelantSkin-" + std::to_string(uid);

    SkinFolder out;
    out.Problem = MakePrivate(primary, uid);
    if (out.Problem == SkinFolder::Trouble::None) {
        out.Path = primary;
        return out;
    }
    out.Refused = primary;
    std::lock_guard<std::mutex> lock(folderMutex());
    auto it = stopGaps().find(primary);
    // Made by this process, so checked against its own user, whatever the tests pretend.
    if (it != stopGaps().end() && MakePrivate(it->second, static_cast<unsigned>(geteuid())) == SkinFolder::Trouble::None) {
        out.Path = it->second;
        return out;
    }
    std::string tmpl = primary + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) { // mode 0700
        // No temporary folder at all: the player's own cache folder, which needs no
        // other user's good will.
        tmpl = CacheStopGap(fs::path(primary).filename().string());
        if (tmpl.empty()) return out;
    }
    if (stopGaps().empty()) std::atexit(RemoveStopGaps);
    stopGaps()[primary] = tmpl;
    out.Path = tmpl;
    return out;
}

void OverrideUserId(std::optional<unsigned> uid) {
    std::lock_guard<std::mutex> lock(folderMutex());
    userOverride() = uid;
}

namespace detail {

bool EnsurePrivateFolder(const std::string& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    fs::path p(folder);
    if (p.has_parent_path() && p.parent_path() != p) {
        fs::create_directories(p.parent_path(), ec);
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return fs::is_directory(folder, ec);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    // Non-blocking, so a pipe or a device under the name cannot hang the reader.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return out;
}

bool WriteFileAtomically(const std::string& path, const std::string& content) {
    return WritePrivateFile(path, content, WriteMode::kReplaceLinkTarget);
}

bool CreateFileAtomically(const std::string& path, const std::string& content) {
    return WritePrivateFile(path, content, WriteMode::kCreate);
}

} // namespace detail

namespace {
SyncCall& syncCall() {
    static SyncCall call = ::fsync;
    return call;
}
} // namespace

SyncCall SetSyncCallForTest(SyncCall call) {
    SyncCall old = syncCall();
    syncCall() = call ? call : ::fsync;
    return old;
}

bool SyncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = syncCall()(fd) == 0;
    const int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

void ClearWriteLeftovers(const std::string& folder) {
    ForEachEntry(folder, [](int at, const char* name) {
        if (name[0] != '.' || !EndsAsTemporary(name, ".new-") || std::string_view(name).size() < 13) return;
        struct stat st {};
        if (fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
            unlinkat(at, name, 0);
    });
}

namespace {

// `durable`: the sibling synced before its rename and the folder after.
bool WriteThroughSibling(const std::string& requested, std::string_view content, WriteMode mode, bool durable) {
    fs::path path = requested;
    std::error_code ec;
    if (mode == WriteMode::kReplaceLinkTarget && fs::is_symlink(path, ec)) {
        fs::path target = fs::weakly_canonical(path, ec);
        if (!ec) path = target;
    }
    // A hidden sibling made afresh (mkostemp: O_EXCL, mode 0600), so no link is ever
    // written through; the name is cut so that it stays within the file-name limit.
    std::string tmpl = (path.parent_path() / ("." + path.filename().string().substr(0, 200) + ".new-XXXXXX")).string();
    int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    // On disk before it takes the name: after a power cut the name holds the old
    // content or the new, never an empty file.
    if (ok && durable && syncCall()(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    int saved = errno;
    // Without the syncs nothing needs the old content kept until the rename: the old name
    // goes first, as a rename over a file makes ext4 start writing that file out at once.
    if (ok && !durable && mode == WriteMode::kReplace && unlink(path.c_str()) != 0 && errno != ENOENT) ok = false;
    if (ok) {
        // link() refuses an existing name, which rename() would silently replace.
        ok = (mode == WriteMode::kCreate ? link(tmpl.c_str(), path.c_str()) : rename(tmpl.c_str(), path.c_str())) == 0;
        saved = errno;
    }
    if (!ok || mode == WriteMode::kCreate) unlink(tmpl.c_str());
    // The new name itself on disk.
    if (ok && durable && !SyncFolder(path.parent_path().string())) {
        ok = false;
        saved = errno;
    }
    if (!ok) errno = saved;
    return ok;
}

} // namespace

bool WritePrivateFile(const std::string& path, std::string_view content, WriteMode mode) {
    return WriteThroughSibling(path, content, mode, true);
}

bool WritePrivateCopy(const std::string& path, std::string_view content) {
    return WriteThroughSibling(path, content, WriteMode::kReplace, false);
}

} // namespace orv::sys
