// One running client per program folder: the settings files there are unpacked at
// start and packed away at exit, so two clients would pack each other's files away.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/sys/Sys.h"

namespace orv::sys {

namespace {
struct Held {
    std::mutex m;
    std::string folder;
    int fd = -1;
};
Held& held() {
    static Held h;
    return h;
}
} // namespace

FolderClaim ClaimProgramFolder() {
    Held& h = held();
    std::lock_guard<std::mutex> lock(h.m);
    const std::string folder = ProgramFolder();
    if (h.fd >= 0 && h.folder == folder) return FolderClaim::kClaimed;
    // Checked first: a read-only open of an old lock file takes the lock just as well.
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EROFS || errno == EACCES || errno == EPERM))
        return FolderClaim::kNotWritable;
    const std::string path = folder + "/" + kInstanceLockFile;
    // The lock belongs to the open file, kept for the process's life and closed by the
    // system when the process ends in any way; never inherited by programs it starts.
    // Never through a link, never waiting on a pipe; only a regular file of this user
    // counts (a folder or a foreign file would take the lock just as well, and so let a
    // second client in wherever someone else left one).
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return FolderClaim::kUnavailable;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return FolderClaim::kUnavailable;
    }
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? FolderClaim::kHeldByAnother : FolderClaim::kUnavailable;
    }
    if (h.fd >= 0) close(h.fd);
    h.fd = fd;
    h.folder = folder;
    return FolderClaim::kClaimed;
}

void ReleaseProgramFolder() {
    Held& h = held();
    std::lock_guard<std::mutex> lock(h.m);
    if (h.fd >= 0) close(h.fd);
    h.fd = -1;
    h.folder.clear();
}

} // namespace orv::sys
