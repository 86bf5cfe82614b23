// The player's settings survive what goes wrong around them: a killed client, refused
// writes (a full disk, a file-size limit), a cut package and hostile member names.
// Each case ends by comparing the package with what it held before, byte for byte.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// A client killed between a file's write and its rename leaves the hidden sibling it
// wrote; the next start clears such leftovers of the player's own, and nothing else.
TEST_F(SettingsFaults, ARestartClearsWhatAKilledWriteLeft) {
    Write(Program("orvelant.ini"), SettingsPackage(kBefore));
    const char* leftovers[] = {".config.ini.new-Ab3xYz", ".orvelant.ini.new-000000", ".alias.txt.new-qxW9eR"};
    for (const char* name : leftovers) Write(Program(name), "half a write");
    // Not what the writer leaves: other names, a folder, a link, another user's file.
    const char* others[] = {"config.ini.new-Ab3xYz", ".config.ini.new-Ab3xY", ".notes.new-Ab3xYz/inside"};
    for (const char* name : others) Write(Program(name), "kept");
    fs::create_symlink(Program("config.ini.new-Ab3xYz"), Program(".trigger.txt.new-Ab3xYz"));
    const fs::path foreign = Program(".skin.bmp.new-Zz9Zz9");
    Write(foreign, "kept");
    const bool given = ::chown(foreign.c_str(), 65534, 65534) == 0; // only root can give a file away
    cBinary().EstraiSettings();
    for (const char* name : leftovers) EXPECT_FALSE(fs::exists(fs::symlink_status(Program(name)))) << name;
    for (const char* name : others) EXPECT_EQ(Read(Program(name)), "kept") << name;
    EXPECT_TRUE(fs::is_symlink(Program(".trigger.txt.new-Ab3xYz")));
    if (given) {
        EXPECT_EQ(Read(foreign), "kept");
    }
    for (const auto& [name, bytes] : kBefore) EXPECT_EQ(Read(Program(name)), bytes) << name;
    EXPECT_TRUE(boxes.empty());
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

// A held file's loose copy, found at a start, is kept under the first free name, and
// only once: a copy equal to one kept before is not kept again, an empty one not at all.
TEST_F(SettingsFaults, EachSessionCopyIsKeptOnceUnderTheFirstFreeName) {
    const Members firstTwo = {{"config.ini.sessione", "A"}, {"config.ini.sessione.2", "B"}};
    const struct {
        const char* what;
        Members before;
        std::string loose;
        Members after;
    } cases[] = {
        {"the first copy", {}, "A", {{"config.ini.sessione", "A"}}},
        {"a second copy", {{"config.ini.sessione", "A"}}, "B", firstTwo},
        {"a copy kept before", firstTwo, "B", firstTwo},
        {"an empty file", {}, "", {}},
    };
    for (const auto& c : cases) {
        for (const auto& e : fs::directory_iterator(Program())) fs::remove_all(e.path());
        Write(Program("orvelant.ini"), SettingsPackage(kBefore));
        Write(Program(".config.ini.trattenuto"), "");
        Write(Program("config.ini"), c.loose);
        for (const auto& [name, bytes] : c.before) Write(Program(name), bytes);
        boxes.clear();
        cBinary().EstraiSettings();
        EXPECT_EQ(Read(Program("config.ini")), kConfig) << c.what;
        EXPECT_TRUE(boxes.empty()) << c.what;
        Members copies;
        for (const auto& e : fs::directory_iterator(Program()))
            if (e.path().filename().string().rfind("config.ini.", 0) == 0)
                copies.emplace_back(e.path().filename().string(), Read(e.path()));
        std::sort(copies.begin(), copies.end());
        EXPECT_EQ(copies, c.after) << c.what;
    }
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
    // What the session wrote there is its own: kept aside, never packed over the stored
    // copy nor dropped without a trace.
    const struct {
        const char* what;
        bool killed, exitPacked;
    } cases[] = {{"the exit packing refused", false, false}, {"killed", true, false}, {"a clean exit", false, true}};
    for (const auto& c : cases) {
        const int status = SessionInAChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            SetMsgBoxHandler([](const MsgBoxRequest&) { return vbOK; });
            rlimit small{};
            getrlimit(RLIMIT_FSIZE, &small);
            const rlimit saved = small;
            small.rlim_cur = 150;
            setrlimit(RLIMIT_FSIZE, &small);
            cBinary().EstraiSettings();
            // The session stores the selected profile in a config.ini of its own.
            std::ofstream(Program("config.ini"), std::ios::binary) << "ProfileSelected = 0\r\n";
            if (c.killed) kill(getpid(), SIGKILL);
            if (c.exitPacked) setrlimit(RLIMIT_FSIZE, &saved);
            if (cBinary().SalvaSettings(true) != c.exitPacked) _exit(1);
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
        EXPECT_EQ(AllFiles(), (std::vector<std::string>{"app/config.ini.sessione", "app/orvelant.ini"})) << c.what;
        EXPECT_EQ(Read(Program("config.ini.sessione")), "ProfileSelected = 0\r\n") << c.what;
    }
}

// A mark of a held file is an empty file made by the client. Anything else under its
// name (never opened, so a pipe cannot hang the start) is replaced: a crashed session's
// loose file is then packed as any other. A folder that holds something cannot be
// replaced: it is told, and the loose file is kept aside before the stored one comes out.
TEST_F(SettingsFaults, MarksThatAreNotEmptyFilesAreReplacedOrTold) {
    const fs::path mark = Program(".alias.txt.trattenuto");
    const fs::path elsewhere = Root() / "elsewhere";
    const Members crashed = {{"alias.txt", "changed"}, {"trigger.txt", kTrigger}, {"config.ini", kConfig}};
    const struct {
        const char* what;
        std::function<void()> plant;
        bool replaced;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(mark.c_str(), 0600), 0); }, true},
        {"an empty folder", [&] { fs::create_directory(mark); }, true},
        {"a link to a file", [&] { fs::create_symlink(elsewhere, mark); }, true},
        {"a file with content", [&] { Write(mark, "x"); }, true},
        {"a folder holding a file", [&] { Write(mark / "x", "x"); }, false},
    };
    for (const auto& c : cases) {
        for (const auto& e : fs::directory_iterator(Program())) fs::remove_all(e.path());
        Write(Program("orvelant.ini"), SettingsPackage(kBefore));
        Write(elsewhere, "not the player's");
        for (const auto& [name, bytes] : crashed) Write(Program(name), bytes);
        c.plant();
        boxes.clear();
        cBinary().EstraiSettings();
        EXPECT_TRUE(gSettingsOut) << c.what;
        EXPECT_EQ(Read(elsewhere), "not the player's") << c.what;
        if (c.replaced) {
            EXPECT_EQ(Read(Program("orvelant.ini")), SettingsPackage(crashed)) << c.what;
            EXPECT_EQ(Read(Program("alias.txt")), "changed") << c.what;
            EXPECT_FALSE(fs::exists(fs::symlink_status(mark))) << c.what;
            EXPECT_TRUE(boxes.empty()) << c.what;
        } else {
            EXPECT_EQ(Read(Program("orvelant.ini")), SettingsPackage(kBefore)) << c.what;
            EXPECT_EQ(Read(Program("alias.txt")), kAlias) << c.what;
            EXPECT_EQ(Read(Program("alias.txt.sessione")), "changed") << c.what;
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_NE(boxes[0].Text.find(mark.string()), std::string::npos) << boxes[0].Text;
        }
        for (size_t i = 1; i < crashed.size(); ++i)
            EXPECT_EQ(Read(Program(crashed[i].first)), crashed[i].second) << c.what << " " << crashed[i].first;
    }
}

// A member that cannot come out is marked without waiting on what stands under the
// mark's name.
TEST_F(SettingsFaults, APipeUnderAMarksNameNeverHangsTheStart) {
    const fs::path mark = Program(".config.ini.trattenuto");
    fflush(nullptr);
    for (const auto& e : fs::directory_iterator(Program())) fs::remove_all(e.path());
    Write(Program("orvelant.ini"), SettingsPackage(kBefore));
    ASSERT_EQ(::mkfifo(mark.c_str(), 0600), 0);
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        SetMsgBoxHandler([](const MsgBoxRequest&) { return vbOK; });
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 150;
        setrlimit(RLIMIT_FSIZE, &small);
        cBinary().EstraiSettings();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) usleep(10000);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "the start waited on the pipe";
    struct stat st {};
    ASSERT_EQ(::lstat(mark.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_size == 0);
    EXPECT_FALSE(Exists(Program("config.ini")));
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
