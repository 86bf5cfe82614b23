#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "platform/sys/Sys.h"

extern char** environ;

namespace orv::sys {

namespace {
std::atomic<int> beeps{0};
}

bool ShellOpen(const std::string& path) {
    if (path.empty()) return false;
    // A name starting with "-" would read as an option.
    std::string arg = path.front() == '-' ? "./" + path : path;
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) return false;
    // Reap it without holding up the caller.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void Beep() {
    ++beeps;
    if (isatty(STDERR_FILENO)) {
        (void)!write(STDERR_FILENO, "\a", 1);
    }
}

int BeepCount() { return beeps.load(); }

} // namespace orv::sys
