#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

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
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

namespace {
enum class Place { kReplace, kCreate };

bool WriteSibling(const std::string& requested, const std::string& content, Place place) {
    std::string path = requested;
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        fs::path target = fs::weakly_canonical(path, ec);
        if (!ec) path = target.string();
    }
    std::string tmpl = path + ".tmp-XXXXXX";
    int fd = mkostemp(tmpl.data(), O_CLOEXEC); // mode 0600
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    int saved = 0;
    if (ok) {
        // link() refuses an existing name, which rename() would silently replace.
        ok = (place == Place::kReplace ? rename(tmpl.c_str(), path.c_str()) : link(tmpl.c_str(), path.c_str())) == 0;
        saved = errno;
    }
    if (!ok || place == Place::kCreate) unlink(tmpl.c_str());
    if (!ok) errno = saved;
    return ok;
}
} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content) {
    return WriteSibling(path, content, Place::kReplace);
}

bool CreateFileAtomically(const std::string& path, const std::string& content) {
    return WriteSibling(path, content, Place::kCreate);
}

} // namespace detail
} // namespace orv::sys
