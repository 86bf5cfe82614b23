// A disk that fails one read of the settings package at the start (an I/O error, not its
// end). The failure is made inside the read call itself, so this program replaces the C
// library's read.
#include <dlfcn.h>
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/Globals.h"
#include "core/cBinary.h"
#include "tests/core/CoreFixture.h"

namespace {

// While set, the gReadsLeft-th read of gFailing (counted from 1) fails with EIO. Plain
// arrays: files are read before and after any object of this program lives.
char gFailing[4096];
int gReadsLeft = 0;

bool Names(int fd, const char* path) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n < 0) return false;
    target[n] = '\0';
    return std::strcmp(target, path) == 0;
}

} // namespace

extern "C" ssize_t read(int fd, void* buf, size_t size) {
    auto next = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(::dlsym(RTLD_NEXT, "read"));
    if (gFailing[0] && Names(fd, gFailing) && --gReadsLeft == 0) {
        gFailing[0] = '\0';
        errno = EIO;
        return -1;
    }
    return next(fd, buf, size);
}

namespace orv::test {
namespace {

namespace fs = std::filesystem;
using FailingReads = CoreTest;

TEST_F(FailingReads, AReadErrorInThePackageCostsNoSettingsFileItHolds) {
    const std::string config = "profilo<1> = Gandalf\r\nProfileSelected = 1\r\n";
    const std::string package = SettingsPackage({{"alias.txt", "a = b\r\n"}, {"config.ini", config}});
    Write(Program("orvelant.ini"), package);
    // The package is read a few bytes at a time: the read that fails falls past alias.txt.
    for (int failing = 1; failing <= 12; ++failing) {
        SCOPED_TRACE(failing);
        for (const auto& e : fs::directory_iterator(Program())) fs::remove_all(e.path());
        Write(Program("orvelant.ini"), package);
        boxes.clear();
        std::snprintf(gFailing, sizeof gFailing, "%s", Program("orvelant.ini").c_str());
        gReadsLeft = failing;
        cBinary().EstraiSettings();
        const bool failed = gFailing[0] == '\0';
        gFailing[0] = '\0';
        if (!failed) break; // past the last read
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].Text.rfind("Errore 57: ", 0), 0u) << boxes[0].Text;
        // The session changes what it has; the exit packs with the disk well again.
        Write(Program("config.ini"), "ProfileSelected = 0\r\n");
        cBinary().SalvaSettings(true);
        const std::string after = Read(Program("orvelant.ini"));
        EXPECT_NE(after.find(config), std::string::npos) << "the stored config.ini was packed over";
        EXPECT_NE(after.find("a = b\r\n"), std::string::npos) << "the stored alias.txt was packed over";
    }
}

} // namespace
} // namespace orv::test
