#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>
#include <filesystem>

#include "platform/sys/Sys.h"

namespace fs = std::filesystem;
using namespace orv::sys;

namespace {

class InstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "orv-inst-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        SetProgramFolder(root_.string());
    }
    void TearDown() override {
        ReleaseProgramFolder();
        SetProgramFolder("");
        fs::remove_all(root_);
    }
    // A second process that claims the folder, says how it went through a pipe and,
    // when it got the folder, waits to be killed while holding it.
    pid_t StartOther(FolderClaim& result) {
        int p[2];
        if (pipe(p) != 0) return -1;
        fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(p[0]);
            ReleaseProgramFolder(); // the copy of this process's descriptor is not a claim
            const char r = static_cast<char>(ClaimProgramFolder());
            if (write(p[1], &r, 1) != 1) _exit(2);
            if (r == static_cast<char>(FolderClaim::kClaimed)) pause();
            _exit(0);
        }
        close(p[1]);
        char r = -1;
        if (read(p[0], &r, 1) != 1) r = -1;
        close(p[0]);
        result = static_cast<FolderClaim>(r);
        return pid;
    }
    // Reaps the process if it ends within 5 s; kills it otherwise, so a broken lock
    // fails the test instead of hanging it.
    static bool EndsByItself(pid_t pid) {
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
            usleep(10000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    fs::path root_;
};

TEST_F(InstanceTest, OneProcessPerProgramFolderEvenAfterACrash) {
    FolderClaim other{};
    const pid_t first = StartOther(other);
    ASSERT_GT(first, 0);
    ASSERT_EQ(other, FolderClaim::kClaimed);
    EXPECT_EQ(ClaimProgramFolder(), FolderClaim::kHeldByAnother);

    // Killed while holding it: the system lets go of the lock.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    EXPECT_EQ(ClaimProgramFolder(), FolderClaim::kClaimed);
    EXPECT_EQ(ClaimProgramFolder(), FolderClaim::kClaimed); // asking again keeps it

    const pid_t second = StartOther(other);
    ASSERT_GT(second, 0);
    EXPECT_EQ(other, FolderClaim::kHeldByAnother);
    EXPECT_TRUE(EndsByItself(second)); // refused, it leaves; let in, it would wait forever

    // Another folder is another client's.
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(elsewhere);
    SetProgramFolder(elsewhere.string());
    const pid_t third = StartOther(other);
    EXPECT_EQ(other, FolderClaim::kClaimed);
    kill(third, SIGKILL);
    waitpid(third, nullptr, 0);
}

// Whatever stands under the lock's name, a claim that cannot take it refuses and leaves
// it as it was.
TEST_F(InstanceTest, ALockThatCannotBeTakenRefusesAndTouchesNothing) {
    const fs::path lock = root_ / kInstanceLockFile;
    const fs::path target = root_ / "target";
    const bool root = geteuid() == 0;
    const struct {
        const char* what;
        std::function<bool()> plant; // false: the case cannot be made here
    } cases[] = {
        {"a dangling link", [&] { fs::create_symlink(target, lock); return true; }},
        {"a link to a file",
         [&] {
             std::ofstream(target) << "x";
             fs::create_symlink(target, lock);
             return true;
         }},
        {"a folder", [&] { fs::create_directory(lock); return true; }},
        {"a pipe", [&] { return mkfifo(lock.c_str(), 0600) == 0; }},
        {"an unreadable file",
         [&] {
             std::ofstream(lock) << "";
             fs::permissions(lock, fs::perms::none);
             return !root; // root reads it anyway
         }},
        {"another user's file",
         [&] {
             std::ofstream(lock) << "";
             return root && chown(lock.c_str(), 65534, 65534) == 0; // only root can give it away
         }},
    };
    for (const auto& c : cases) {
        ReleaseProgramFolder();
        for (const auto& e : fs::directory_iterator(root_)) fs::remove_all(e.path());
        if (!c.plant()) {
            std::printf("skipped: %s (cannot be made as this user)\n", c.what);
            continue;
        }
        const auto listing = [&] {
            std::vector<std::string> out;
            for (const auto& e : fs::directory_iterator(root_)) {
                struct stat st {};
                lstat(e.path().c_str(), &st);
                out.push_back(e.path().filename().string() + " " + std::to_string(st.st_mode) + " " +
                              std::to_string(st.st_size) + " " + std::to_string(st.st_uid));
            }
            std::sort(out.begin(), out.end());
            return out;
        };
        const auto before = listing();
        EXPECT_EQ(ClaimProgramFolder(), FolderClaim::kUnavailable) << c.what;
        EXPECT_EQ(listing(), before) << c.what;
    }
}

// A program folder that cannot be written (a read-only disk) is refused as such, an old
// lock file in it or not: the settings could be neither unpacked nor saved there.
TEST_F(InstanceTest, AReadOnlyFolderIsRefused) {
    const fs::path disk = root_ / "disk";
    fs::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        fs::path at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    SetProgramFolder(disk.string());
    for (const bool oldLock : {true, false}) {
        ReleaseProgramFolder();
        ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, "size=64k"), 0);
        fs::remove(disk / kInstanceLockFile);
        if (oldLock) std::ofstream(disk / kInstanceLockFile) << "";
        ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        EXPECT_EQ(ClaimProgramFolder(), FolderClaim::kNotWritable) << oldLock;
    }
}

} // namespace
