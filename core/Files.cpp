/*
 * Provides file helpers over POSIX calls: backslash paths become std::filesystem paths under the
 * program folder, text splits into lines, and a whole regular file can be read. The write wrappers
 * turn failed sys writes into raised error numbers. Every failure is raised through Raise, except
 * in OpenPrivateForAppend, which returns nullptr.
 */
#include "core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/base/RuntimeError.h"
#include "platform/sys/Sys.h"

namespace orv {

namespace fs = std::filesystem;

fs::path SystemPath(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return fs::path(s);
}

fs::path ProgramPath(std::string_view relative) {
    return SystemPath(sys::ProgramFolder()) / SystemPath(relative);
}

std::vector<std::string> SplitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        // CR LF is one line end: "a\r\nb" gives "a", "b", while "a\r\rb" gives "a", "", "b".
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last end becomes a line; "a\n" gives only "a".
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string ReadWholeFile(const fs::path& path) {
    // Non-blocking, so a pipe or a device under the name is refused instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A missing path or a missing folder on the way is "not found"; any other open failure, such
    // as a permission refusal, is an access error.
    if (fd < 0) Raise(errno == ENOENT || errno == ENOTDIR ? err::kFileNotFound : err::kPathFileAccess);
    struct stat st {};
    // A directory, pipe or device leaves ok false, so the loop is skipped and the descriptor is
    // closed before Raise.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::string bytes;
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // EINTR retries, 0 is the end of the file and counts as success, and any other read
        // failure fails the whole read.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) Raise(err::kPathFileAccess);
    return bytes;
}

void WriteFileReplacing(const fs::path& path, std::string_view bytes) {
    if (!sys::WritePrivateFile(path.string(), bytes)) Raise(err::kPathFileAccess);
}

void WriteCopyReplacing(const fs::path& path, std::string_view bytes) {
    if (!sys::WritePrivateCopy(path.string(), bytes)) Raise(err::kPathFileAccess);
}

void SyncFolderOf(const fs::path& path) {
    sys::SyncFolder(path.parent_path().string());
}

std::FILE* OpenPrivateForAppend(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    ::fchmod(fd, 0600); // one made by an earlier version
    std::FILE* f = ::fdopen(fd, "ab");
    // Closing on failure leaves no descriptor open behind a nullptr.
    if (!f) ::close(fd);
    return f;
}

} // namespace orv
