// The player's settings survive what goes wrong around them: a killed client, refused
// writes (a full disk, a file-size limit), a cut package and hostile member names.
// Each case ends by comparing the package with what it held before, byte for byte.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "core/Globals.h"
#include "core/cBinary.h"
#include "core/cErrors.h"
#include "platform/sys/Sys.h"
#include "tests/core/CoreFixture.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;
using Members = std::vector<std::pair<std::string, std::string>>;

const std::string kAlias = "profile = 0\r\ncount = 2\r\nn = nord\xA7" "0|0\r\ns = sud|guarda\xA7" "113|2\r\n";
const std::string kTrigger = "profile = 0\r\ncount = 1\r\nTi attacca = fuggi|fuggi\r\n";
const std::string kConfig = "profilo<1> = Frodo\r\npass<1> = {prot}AAAA\r\nprofilo<2> = Sam\r\n"
                            "pass<2> = {prot}BBBB\r\nProfileSelected = 1\r\nLogging = True\r\nUseChat = True\r\n"
                            "AllBlack = False\r\nChatOnTop = True\r\n";
const Members kBefore = {{"alias.txt", kAlias}, {"trigger.txt", kTrigger}, {"config.ini", kConfig}};
constexpr const char* kNotSaved = "Non e' stato possibile salvare le tue impostazioni";

bool AnyBoxStarts(const std::vector<MsgBoxRequest>& boxes, const std::string& prefix) {
    for (const auto& b : boxes)
        if (b.Text.rfind(prefix, 0) == 0) return true;
    return false;
}

class SettingsFaults : public CoreTest {
  protected:
    // A fresh program folder holding kBefore packed, then one session in a child process;
    // its wait status.
    int SessionInAChild(const std::function<void()>& session) {
        for (const auto& e : fs::directory_iterator(Program())) fs::remove_all(e.path());
        Write(Program("orvelant.ini"), SettingsPackage(kBefore));
        fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            session();
            _exit(0);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) ADD_FAILURE() << "no child session";
        return status;
    }
    void RefusedWrites(const fs::path& folder, const std::function<void()>& refuse,
                       const std::function<void()>& allow);
};

// A client killed (SIGKILL) after a change, then started again.
TEST_F(SettingsFaults, ARestartAfterAKillKeepsTheChangedFiles) {
    const struct {
        const char* what;
        std::function<void()> change;
        Members after;
    } cases[] = {
        {"one file changed",
         [this] { Write(Program("alias.txt"), "changed"); },
         {{"alias.txt", "changed"}, {"trigger.txt", kTrigger}, {"config.ini", kConfig}}},
        {"killed while the loose files were being removed",
         [this] {
             // The package is complete; two of the three were removed when the end came.
             fs::remove(Program("alias.txt"));
             fs::remove(Program("trigger.txt"));
         },
         kBefore},
    };
    for (const auto& c : cases) {
        const int status = SessionInAChild([&] {
            cBinary().EstraiSettings();
            c.change();
            kill(getpid(), SIGKILL);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << c.what;

        boxes.clear();
        cBinary().EstraiSettings();
        EXPECT_TRUE(gSettingsOut) << c.what;
        EXPECT_EQ(Read(Program("orvelant.ini")), SettingsPackage(c.after)) << c.what;
        for (const auto& [name, bytes] : c.after) EXPECT_EQ(Read(Program(name)), bytes) << c.what << " " << name;
        EXPECT_TRUE(boxes.empty()) << c.what;
        cBinary().SalvaSettings(true);
        EXPECT_EQ(Read(Program("orvelant.ini")), SettingsPackage(c.after)) << c.what;
    }
}

// Writes that the system refuses while the settings are unpacked: nothing already
// stored is packed over, the reporter says when it could not save, and once writing
// works again the package is what it was.
void SettingsFaults::RefusedWrites(const fs::path& folder, const std::function<void()>& refuse,
                                   const std::function<void()>& allow) {
    sys::SetProgramFolder(folder.string());
    auto at = [&](const std::string& name) { return folder / name; };
    Write(at("orvelant.ini"), SettingsPackage(kBefore));
    refuse();
    cBinary().EstraiSettings();
    EXPECT_TRUE(AnyBoxStarts(boxes, "Errore 75: ")) << "no file was refused";
    EXPECT_TRUE(gSettingsOut);
    // What came out is whole; what could not is not there.
    for (const auto& [name, bytes] : kBefore) {
        if (fs::exists(at(name))) {
            EXPECT_EQ(Read(at(name)), bytes) << name;
        }
    }
    EXPECT_FALSE(fs::exists(at("config.ini")));

    boxes.clear();
    cErrors().RaiseError(5, "frmMain");
    ASSERT_FALSE(boxes.empty());
    const std::string last = boxes.back().Text;
    EXPECT_NE(last.find(kNotSaved), std::string::npos) << last;
    EXPECT_NE(last.find(folder.string()), std::string::npos) << last;
    EXPECT_EQ(last.find("salvate correttamente"), std::string::npos) << last;
    EXPECT_EQ(Read(at("orvelant.ini")), SettingsPackage(kBefore));

    allow();
    // The session made the file it missed afresh, as the configuration store does.
    Write(at("config.ini"), "Logging = False\r\n");
    boxes.clear();
    EXPECT_TRUE(cBinary().SalvaSettings(true));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Read(at("orvelant.ini")), SettingsPackage(kBefore));
    cBinary().EstraiSettings();
    for (const auto& [name, bytes] : kBefore) EXPECT_EQ(Read(at(name)), bytes) << name;
    sys::SetProgramFolder(Program().string());
}

// A file-size limit: the members up to the limit come out, config.ini (longer) does not.
TEST_F(SettingsFaults, AFileSizeLimitLosesNothing) {
    ASSERT_GT(kConfig.size(), 150u);
    ASSERT_LT(std::max(kAlias.size(), kTrigger.size()), 150u);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    RefusedWrites(
        Program(),
        [&] {
            rlimit small = saved;
            small.rlim_cur = 150;
            setrlimit(RLIMIT_FSIZE, &small);
        },
        [&] { setrlimit(RLIMIT_FSIZE, &saved); });
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
}

// A member that could not come out is still the stored one after the session ends
// badly (its exit packing refused, or a kill) and a later start finds the loose file
// that the session made afresh in its place.
TEST_F(SettingsFaults, AMemberThatNeverCameOutIsNotPackedOverByALaterStart) {
    const struct {
        const char* what;
        bool killed;
    } cases[] = {{"the exit packing refused", false}, {"killed", true}};
    for (const auto& c : cases) {
        const int status = SessionInAChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            SetMsgBoxHandler([](const MsgBoxRequest&) { return vbOK; });
            rlimit small{};
            getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 150;
            setrlimit(RLIMIT_FSIZE, &small);
            cBinary().EstraiSettings();
            // The session stores the selected profile in a config.ini of its own.
            std::ofstream(Program("config.ini"), std::ios::binary) << "ProfileSelected = 0\r\n";
            if (c.killed) kill(getpid(), SIGKILL);
            if (cBinary().SalvaSettings(true)) _exit(1);
        });
        if (c.killed)
            ASSERT_TRUE(WIFSIGNALED(status)) << c.what;
        else
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;

        boxes.clear();
        cBinary().EstraiSettings();
        EXPECT_EQ(Read(Program("orvelant.ini")), SettingsPackage(kBefore)) << c.what;
        EXPECT_EQ(Read(Program("config.ini")), kConfig) << c.what;
        EXPECT_TRUE(boxes.empty()) << c.what;
        EXPECT_TRUE(cBinary().SalvaSettings(true)) << c.what;
        EXPECT_EQ(Read(Program("orvelant.ini")), SettingsPackage(kBefore)) << c.what;
        // Nothing is left to say that a file is held.
        EXPECT_EQ(AllFiles(), std::vector<std::string>{fs::relative(Program("orvelant.ini"), Root()).string()})
            << c.what;
    }
}

// A program folder on a nearly full disk: one page left, which the first member takes.
TEST_F(SettingsFaults, AFullDiskLosesNothing) {
    const fs::path disk = Root() / "disk";
    fs::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (AFileSizeLimitLosesNothing refuses writes instead)";
    struct Unmount {
        fs::path at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    const fs::path filler = disk / "skin.bmp";
    RefusedWrites(
        disk,
        [&] {
            struct statvfs st {};
            ASSERT_EQ(statvfs(disk.c_str(), &st), 0);
            const uint64_t room = uint64_t{st.f_bavail} * st.f_frsize;
            ASSERT_GE(room, 8192u);
            std::ofstream(filler, std::ios::binary) << std::string(room - 4096, 'x');
            ASSERT_EQ(fs::file_size(filler), room - 4096);
        },
        [&] { fs::remove(filler); });
}

// A package cut short is kept aside, as it is, before the first packing replaces it;
// the members read in full come out and go back unchanged.
TEST_F(SettingsFaults, ACutPackageIsKeptAside) {
    const std::string full = SettingsPackage(kBefore);
    const size_t configStart = full.size() - kConfig.size() - 4 - 11;
    const struct {
        const char* what;
        size_t size;
        Members whole; // the members read in full
    } cases[] = {
        {"60 bytes short", full.size() - 60, {{"alias.txt", kAlias}, {"trigger.txt", kTrigger}}},
        {"in config.ini's name", configStart + 5, {{"alias.txt", kAlias}, {"trigger.txt", kTrigger}}},
        {"in the count", 19, {}},
        {"the marker only", 17, {}},
        {"in the marker", 9, {}},
    };
    for (const auto& c : cases) {
        for (const auto& e : fs::directory_iterator(Program())) fs::remove_all(e.path());
        boxes.clear();
        const std::string cut = full.substr(0, c.size);
        Write(Program("orvelant.ini"), cut);
        cBinary().EstraiSettings();
        for (const auto& [name, bytes] : kBefore) {
            const bool whole = std::find(c.whole.begin(), c.whole.end(), std::pair(name, bytes)) != c.whole.end();
            EXPECT_EQ(Exists(Program(name)), whole) << c.what << " " << name;
            if (whole) {
                EXPECT_EQ(Read(Program(name)), bytes) << c.what << " " << name;
            }
        }
        EXPECT_EQ(Read(Program("orvelant.ini.illeggibile")), cut) << c.what;
        Write(Program("config.ini"), "Logging = False\r\n");
        cErrors().RaiseError(5, "frmMain");
        cBinary().SalvaSettings(true);
        // Kept once, unchanged by every packing.
        EXPECT_EQ(Read(Program("orvelant.ini.illeggibile")), cut) << c.what;
        EXPECT_FALSE(Exists(Program("orvelant.ini.illeggibile.2"))) << c.what;
        Members after = c.whole;
        for (const auto& [name, bytes] : kBefore)
            if (std::find(c.whole.begin(), c.whole.end(), std::pair(name, bytes)) == c.whole.end())
                after.push_back({name, name == "config.ini" ? "Logging = False\r\n" : ""});
        EXPECT_EQ(Read(Program("orvelant.ini")), SettingsPackage(after)) << c.what;
    }
}

// Members that are not the three settings files are never written into the program
// folder, and travel along in the package untouched.
TEST_F(SettingsFaults, OnlyTheSettingsFilesAreExtracted) {
    Write(Program("orvelant"), "the program itself");
    Write(Program("skins/(default).skn"), "a skin");
    Write(Program("skin.bmp"), "a picture");
    const Members hostile = {{"orvelant", "13 bytes evil"}, {"alias.txt", kAlias},   {"skins", "not a folder"},
                             {"skin.bmp", "evil"},          {"Config.ini", "other"}, {"../up", "evil"},
                             {"config.ini", kConfig},       {"trigger.txt", kTrigger}};
    Write(Program("orvelant.ini"), SettingsPackage(hostile));
    const auto before = AllFiles();
    cBinary().EstraiSettings();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Read(Program("orvelant")), "the program itself");
    EXPECT_EQ(Read(Program("skins/(default).skn")), "a skin");
    EXPECT_EQ(Read(Program("skin.bmp")), "a picture");
    auto expected = before;
    for (const char* n : {"app/alias.txt", "app/config.ini", "app/trigger.txt"}) expected.push_back(n);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(AllFiles(), expected);

    Write(Program("config.ini"), "Logging = False\r\n");
    EXPECT_TRUE(cBinary().SalvaSettings(true));
    EXPECT_TRUE(boxes.empty());
    Members after = hostile;
    after[6].second = "Logging = False\r\n";
    EXPECT_EQ(Read(Program("orvelant.ini")), SettingsPackage(after));
    EXPECT_EQ(Read(Program("orvelant")), "the program itself");
}

} // namespace
} // namespace orv::test
