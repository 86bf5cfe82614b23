/*
 * Tests the system layer: settings kept in a per-user INI file, Protect and Unprotect of secrets
 * under a per-user key file, the private-file writer and its sync order, folder lookup from the
 * environment, ShellOpen, Beep and process-memory hardening. SysTest points XDG_CONFIG_HOME at a
 * fresh temporary folder, so the settings and key files land under root_ and TearDown deletes
 * them. Parts that need another user, a failing disk or different process limits run in a forked
 * child or through the SetSyncCallForTest hook. Each test puts back the environment variables,
 * umask, file modes and hooks it changed.
 */
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/base/RuntimeError.h"
#include "platform/sys/Sys.h"

namespace fs = std::filesystem;
using namespace orv::sys;

namespace {

// Points the per-user configuration folder at a fresh temporary folder.
class SysTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "orv-sys-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        // ConfigFolder is derived from this variable, so settings.ini and protect.key appear under
        // root_/orvelant.
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    }
    void TearDown() override {
        // Undoes any OverrideProtectionBinding a test made, so the next test protects under the
        // real binding again.
        ResetProtectionBinding();
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(root_);
    }
    fs::path SettingsFile() const { return root_ / "orvelant" / "settings.ini"; }
    std::string ReadSettingsFile() const {
        // Reads the file in binary mode, so CR, NUL and high bytes come back exactly; a missing
        // file reads as an empty string.
        std::ifstream f(SettingsFile(), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    void WriteSettingsFile(const std::string& content) const {
        // Creates the configuration folder first, since a test may hand-write the file before any
        // SaveSetting has made it.
        fs::create_directories(SettingsFile().parent_path());
        std::ofstream(SettingsFile(), std::ios::binary) << content;
    }
    fs::path root_;
};

TEST_F(SysTest, FoldersComeFromTheEnvironment) {
    EXPECT_EQ(ConfigFolder(), (root_ / "orvelant").string());
    // Only an absolute path is taken; a relative one falls back to a folder under the home
    // directory.
    setenv("XDG_CONFIG_HOME", "relative/dir", 1); // invalid: falls back to ~/.config
    EXPECT_NE(ConfigFolder().find("/.config/orvelant"), std::string::npos);

    const char* old = std::getenv("TMPDIR");
    std::string saved = old ? old : "";
    setenv("TMPDIR", "/var/tmp/", 1);
    // The trailing slash is dropped: "/var/tmp/" gives "/var/tmp". With TMPDIR unset, the result
    // is "/tmp".
    EXPECT_EQ(TempFolder(), "/var/tmp");
    unsetenv("TMPDIR");
    EXPECT_EQ(TempFolder(), "/tmp");
    // TMPDIR is restored only if it was set before; otherwise it stays unset, as it began.
    if (old) setenv("TMPDIR", saved.c_str(), 1);

    EXPECT_TRUE(fs::exists(fs::path(ProgramFolder()) / "test_platform_sys"));
    SetProgramFolder("/some/where");
    EXPECT_EQ(ProgramFolder(), "/some/where");
    // Set back to an empty name, as the instance tests' TearDown also does, so the override does
    // not outlast this test.
    SetProgramFolder("");
}

TEST_F(SysTest, SettingsRoundTripAnyText) {
    EXPECT_EQ(GetSetting("Orvelant", "Server", "Host", "localhost"), "localhost");
    const std::string awkward[] = {"plain", "", "  blanks at both ends  ", "a=b\\c/[d]", "line1\r\nline2",
                                   "\xE8 \xC8 \xA7 \x80", std::string("nul\0byte", 8)};
    int i = 0;
    for (const auto& v : awkward) SaveSetting("App", "Sec", "k" + std::to_string(i++), v);
    // Section and key names carrying '=', '/' and brackets must still round-trip.
    SaveSetting("We=ird/App", "[Sec]", "key=x", "value");
    i = 0;
    for (const auto& v : awkward) EXPECT_EQ(GetSetting("App", "Sec", "k" + std::to_string(i++), "?"), v);
    EXPECT_EQ(GetSetting("We=ird/App", "[Sec]", "key=x"), "value");
    // Names compare without regard to case; a second save replaces the value.
    SaveSetting("APP", "sec", "K0", "changed");
    EXPECT_EQ(GetSetting("app", "SEC", "k0"), "changed");
    DeleteSetting("App", "Sec", "k0");
    EXPECT_EQ(GetSetting("App", "Sec", "k0", "gone"), "gone");
    // An empty stored value is returned as "", not the default, so empty and missing stay
    // distinct.
    EXPECT_EQ(GetSetting("App", "Sec", "k1", "?"), "");
    // An empty key name deletes the whole App/Sec section, so k2 is gone too while the other app's
    // section stays.
    DeleteSetting("App", "Sec", "");
    EXPECT_EQ(GetSetting("App", "Sec", "k2", "gone"), "gone");
    EXPECT_EQ(GetSetting("We=ird/App", "[Sec]", "key=x"), "value");
}

TEST_F(SysTest, SettingsFileIsReadableAndWrittenAtomically) {
    SaveSetting("Orvelant", "Server", "Host", "gioco.example");
    SaveSetting("Orvelant", "Server", "Port", "4000");
    // The file layout: one "[App/Section]" header, then one "Key=value" line per setting.
    EXPECT_EQ(ReadSettingsFile(), "[Orvelant/Server]\nHost=gioco.example\nPort=4000\n");
    struct stat st {};
    ASSERT_EQ(stat(SettingsFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Each write replaces the file by renaming a finished copy over it (a new inode)
    // and leaves no temporary behind.
    ino_t before = st.st_ino;
    SaveSetting("Orvelant", "Server", "Port", "4001");
    ASSERT_EQ(stat(SettingsFile().c_str(), &st), 0);
    EXPECT_NE(st.st_ino, before);
    int files = 0;
    for (auto& e : fs::directory_iterator(SettingsFile().parent_path()))
        files += e.path().filename().string().rfind("settings.ini", 0) == 0;
    EXPECT_EQ(files, 1);
    // Hand edits with blanks around the "=" still read.
    WriteSettingsFile("[ Orvelant / Server ]\r\n  Host = other.example \r\n");
    EXPECT_EQ(GetSetting("Orvelant", "Server", "Host"), "other.example");
}

TEST_F(SysTest, MalformedFileKeepsEveryOtherValue) {
    const std::string damaged = std::string("garbage before any header\n"
                                            "[Orvelant/Server]\n"
                                            "Host=kept.example\n"
                                            "no equals sign here\n"
                                            "=value without a key\n"
                                            "\xFF\xFE binary \x01\x02\n"
                                            "[broken header\n"
                                            "Bad\\xZZescape=\\xQQ\n"
                                            "[no slash]\n"
                                            "Lost=not reachable but kept\n"
                                            "[Other/Sec]\n"
                                            "A=1\n") + std::string("\0\n", 2);
    WriteSettingsFile(damaged);
    EXPECT_EQ(GetSetting("Orvelant", "Server", "Host"), "kept.example");
    // An escape that does not parse is kept as literal text, on both the key and the value side.
    EXPECT_EQ(GetSetting("Orvelant", "Server", "Bad\\xZZescape"), "\\xQQ");
    EXPECT_EQ(GetSetting("Other", "Sec", "A"), "1");
    SaveSetting("Orvelant", "Server", "Port", "4000");
    // Writes into an existing section and a new one, then the reads check that neither write lost
    // the other values.
    SaveSetting("New", "Section", "Key", "v");
    EXPECT_EQ(GetSetting("Orvelant", "Server", "Host"), "kept.example");
    EXPECT_EQ(GetSetting("Orvelant", "Server", "Port"), "4000");
    EXPECT_EQ(GetSetting("Other", "Sec", "A"), "1");
    EXPECT_EQ(GetSetting("New", "Section", "Key"), "v");
    // Every line not rewritten is still there, byte for byte.
    std::string now = ReadSettingsFile();
    // Lines the parser cannot use, including the unreachable "[no slash]" section, must survive
    // the rewrite unchanged.
    for (const char* line : {"garbage before any header\n", "no equals sign here\n", "=value without a key\n",
                             "\xFF\xFE binary \x01\x02\n", "[no slash]\n", "Lost=not reachable but kept\n"})
        EXPECT_NE(now.find(line), std::string::npos) << line;
}

TEST_F(SysTest, ProtectRoundTrip) {
    for (const std::string& clear : {std::string(), std::string("segreto"), std::string("\x00\xFF\xA7", 3),
                                    std::string(10000, 'x')}) {
        std::string p = Protect(clear);
        // Only longer texts are searched for: an empty string is found in anything, and a few
        // bytes could appear in the output by chance.
        if (clear.size() > 3) {
            EXPECT_EQ(p.find(clear), std::string::npos);
        }
        auto back = Unprotect(p);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, clear);
    }
    // A fresh nonce each time: the same text never protects to the same bytes.
    EXPECT_NE(Protect("same"), Protect("same"));
    struct stat st {};
    // The first Protect creates the key file, and it must be private to its owner.
    ASSERT_EQ(stat((root_ / "orvelant" / "protect.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SysTest, TamperedOrForeignDataIsRefused) {
    const std::string p = Protect("password");
    for (size_t i = 0; i < p.size(); ++i) {
        std::string t = p;
        // Flipping the low bit of each byte in turn must be caught wherever it lands: header,
        // nonce, ciphertext or tag.
        t[i] = static_cast<char>(t[i] ^ 0x01);
        EXPECT_FALSE(Unprotect(t).has_value()) << "byte " << i;
    }
    EXPECT_FALSE(Unprotect(p.substr(0, p.size() - 1)).has_value());
    EXPECT_FALSE(Unprotect(p + "x").has_value());
    EXPECT_FALSE(Unprotect("").has_value());
    EXPECT_FALSE(Unprotect("password").has_value());

    // The same secret file on another machine, or for another user, opens nothing.
    OverrideProtectionBinding("0123456789abcdef0123456789abcdef", 1000);
    const std::string foreign = Protect("password");
    EXPECT_TRUE(Unprotect(foreign).has_value());
    OverrideProtectionBinding("another-machine", 1000);
    EXPECT_FALSE(Unprotect(foreign).has_value());
    OverrideProtectionBinding("0123456789abcdef0123456789abcdef", 1001);
    EXPECT_FALSE(Unprotect(foreign).has_value());
    ResetProtectionBinding();
    // The real binding differs from the override, so foreign stays refused, while p, made under
    // the real binding, opens again.
    EXPECT_FALSE(Unprotect(foreign).has_value());
    EXPECT_EQ(Unprotect(p).value_or(""), "password");

    // Another user's secret file (a different random key) opens nothing either.
    fs::remove(root_ / "orvelant" / "protect.key");
    // Removing the key means p cannot be opened. Protect then creates a new key, and p stays
    // refused under it too.
    EXPECT_FALSE(Unprotect(p).has_value());
    EXPECT_EQ(Unprotect(Protect("x")).value_or(""), "x");
    EXPECT_FALSE(Unprotect(p).has_value());
}

TEST_F(SysTest, DamagedOrUnreadableSecret) {
    const fs::path key = root_ / "orvelant" / "protect.key";
    const std::string p = Protect("password");
    // Cut short: replaced by a fresh secret; what it protected is lost either way.
    fs::resize_file(key, 7);
    EXPECT_FALSE(Unprotect(p).has_value());
    EXPECT_EQ(fs::file_size(key), 7u); // reading never replaces it
    EXPECT_EQ(Unprotect(Protect("nuovo")).value_or(""), "nuovo");
    EXPECT_EQ(fs::file_size(key), 32u);
    // Present but unreadable: left alone, and protecting fails cleanly.
    fs::remove(key);
    fs::create_directory(key);
    // A folder in the key's place cannot be read as a key. Protect throws and leaves the folder
    // there rather than replacing it.
    EXPECT_THROW(Protect("x"), orv::RuntimeError);
    EXPECT_TRUE(fs::is_directory(key));
}

// What each sync call was given, and whether the file's name held the new content then.
struct SyncRecord {
    std::string path;
    // True when, at that sync, reading the target's name already gives the new content.
    bool newContentNamed;
};
// The sync hooks capture nothing, so they reach the record list and the watched path through these
// globals.
std::vector<SyncRecord> gSyncs;
fs::path gSyncWatched;

std::string FileText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST_F(SysTest, APrivateFileIsSyncedBeforeItsRenameAndItsFolderAfter) {
    const fs::path file = root_ / "config.ini";
    const fs::path elsewhere = root_ / "elsewhere.txt";
    // A zero umask makes the 0600 check measure what WritePrivateFile sets, not what the process
    // mask removes.
    const mode_t oldMask = umask(0);
    const struct {
        const char* what;
        std::function<void()> plant;
        WriteMode mode;
        bool written;
    } cases[] = {
        {"a new file", [] {}, WriteMode::kReplace, true},
        {"an open file of an older version",
         [&] {
             std::ofstream(file) << "old";
             // The old file is readable by everyone (0666), so the check below shows that the mode
             // is tightened, not inherited.
             fs::permissions(file, fs::perms(0666));
         },
         WriteMode::kReplace, true},
        {"a planted link", [&] { fs::create_symlink(elsewhere, file); }, WriteMode::kReplace, true},
        {"a file that must be new", [&] { std::ofstream(file) << "old"; }, WriteMode::kCreate, false},
    };
    for (const auto& c : cases) {
        fs::remove(file);
        std::ofstream(elsewhere) << "not the player's";
        c.plant();
        // symlink_status also sees a dangling link; FileText follows the link to read its target.
        const std::string before = fs::exists(fs::symlink_status(file)) ? FileText(file) : "";
        gSyncs.clear();
        gSyncWatched = file;
        const SyncCall previous = SetSyncCallForTest([](int fd) {
            char buf[4096];
            // readlink on /proc/self/fd/<fd> gives the path the descriptor is open on; if it
            // fails, the record holds an empty path.
            const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
            gSyncs.push_back({std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), FileText(gSyncWatched) == "nuovo"});
            return fsync(fd);
        });
        const bool ok = WritePrivateFile(file.string(), "nuovo", c.mode);
        SetSyncCallForTest(previous);
        EXPECT_EQ(ok, c.written) << c.what;
        // Through every case, the file a planted link points at must keep its text.
        EXPECT_EQ(FileText(elsewhere), "not the player's") << c.what;
        int leftovers = 0;
        // Counts entries whose name starts with a dot; none may remain after a write, failed or
        // not.
        for (const auto& e : fs::directory_iterator(root_)) leftovers += e.path().filename().string()[0] == '.';
        EXPECT_EQ(leftovers, 0) << c.what;
        if (!c.written) {
            EXPECT_EQ(FileText(file), before) << c.what;
            continue;
        }
        struct stat st {};
        ASSERT_EQ(lstat(file.c_str(), &st), 0) << c.what;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what; // a link is replaced, never followed
        EXPECT_EQ(st.st_mode & 0777, 0600u) << c.what;
        EXPECT_EQ(FileText(file), "nuovo") << c.what;
        // Exactly two syncs. First the finished sibling, before the rename, while the name still
        // shows the old text. Then the folder, after the rename, so the rename itself is on disk.
        ASSERT_EQ(gSyncs.size(), 2u) << c.what;
        EXPECT_EQ(fs::path(gSyncs[0].path).parent_path(), root_) << c.what;
        EXPECT_NE(fs::path(gSyncs[0].path).filename(), "config.ini") << c.what; // the sibling, before
        EXPECT_FALSE(gSyncs[0].newContentNamed) << c.what;
        EXPECT_EQ(fs::path(gSyncs[1].path), root_) << c.what; // then the folder
        EXPECT_TRUE(gSyncs[1].newContentNamed) << c.what;
    }
    // A sync that fails (a failing disk) is a failed write. Failing on the file, it leaves
    // the old file and nothing else; failing on the folder, after the rename, the name
    // may not hold the new content after a power cut.
    const struct {
        const char* what;
        SyncCall sync;
        const char* after;
    } failures[] = {
        {"the file's sync",
         [](int) {
             // Fails the first sync, which is the file's, so the rename never happens and "old"
             // stays.
             errno = EIO;
             return -1;
         },
         "old"},
        {"the folder's sync",
         [](int fd) {
             struct stat st {};
             // Fails only the folder's sync. The rename has already happened, so the name reads
             // "nuovo" even though the write reports failure.
             if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
                 errno = EIO;
                 return -1;
             }
             return fsync(fd);
         },
         "nuovo"},
    };
    for (const auto& f : failures) {
        fs::remove(file);
        std::ofstream(file) << "old";
        const SyncCall previous = SetSyncCallForTest(f.sync);
        EXPECT_FALSE(WritePrivateFile(file.string(), "nuovo")) << f.what;
        SetSyncCallForTest(previous);
        EXPECT_EQ(FileText(file), f.after) << f.what;
        int leftovers = 0;
        for (const auto& e : fs::directory_iterator(root_)) leftovers += e.path().filename().string()[0] == '.';
        EXPECT_EQ(leftovers, 0) << f.what;
    }
    // Puts back the caller's mask, since umask changes the whole process.
    umask(oldMask);
}

TEST_F(SysTest, SettingsFileMayBeALink) {
    fs::create_directories(SettingsFile().parent_path());
    const fs::path real = root_ / "dotfiles-settings.ini";
    std::ofstream(real) << "[Orvelant/Server]\nHost=linked.example\n";
    fs::create_symlink(real, SettingsFile());
    EXPECT_EQ(GetSetting("Orvelant", "Server", "Host"), "linked.example");
    SaveSetting("Orvelant", "Server", "Port", "4002");
    // Saving keeps the link in place rather than replacing it with a plain file, and later reads
    // still go through it.
    EXPECT_TRUE(fs::is_symlink(SettingsFile()));
    EXPECT_EQ(GetSetting("Orvelant", "Server", "Host"), "linked.example");
    EXPECT_EQ(GetSetting("Orvelant", "Server", "Port"), "4002");
}

TEST_F(SysTest, UnwritableStoreRaises) {
    SaveSetting("A", "B", "C", "kept");
    if (geteuid() != 0) { // root writes anywhere
        // A folder with mode 0500 refuses new entries to its owner, so the save cannot place its
        // file and must throw. Root ignores the mode, so this part is skipped for root.
        chmod((root_ / "orvelant").c_str(), 0500);
        EXPECT_THROW(SaveSetting("A", "B", "D", "x"), orv::RuntimeError);
        chmod((root_ / "orvelant").c_str(), 0700);
        EXPECT_EQ(GetSetting("A", "B", "C"), "kept");
    }
    // A configuration folder that cannot be created.
    std::ofstream(root_ / "plainfile") << "x";
    // A regular file where the configuration folder should be means the folder can never be
    // created. Saving and protecting throw, and reading falls back to the default.
    setenv("XDG_CONFIG_HOME", (root_ / "plainfile").c_str(), 1);
    EXPECT_THROW(SaveSetting("A", "B", "D", "x"), orv::RuntimeError);
    EXPECT_THROW(Protect("x"), orv::RuntimeError);
    EXPECT_EQ(GetSetting("A", "B", "C", "default"), "default");
}

// A settings file that exists but cannot be read is never written over: the change is
// refused with an error and every stored value stays. Root reads anything, so the
// change is made by a child process that drops to an unprivileged user.
TEST_F(SysTest, AnUnreadableSettingsFileIsNeverWrittenOver) {
    const std::string stored = "[Orvelant/Server]\nHost=mud.example\nPort=4000\nWebHost=web.example\n"
                               "[Altro/Foreign]\nx=1\n";
    WriteSettingsFile(stored);
    chmod(SettingsFile().c_str(), 0);
    const uid_t nobody = 65534;
    if (geteuid() == 0) {
        // The folders belong to the unprivileged user, the file stays root's.
        ASSERT_EQ(chown(root_.c_str(), nobody, nobody), 0);
        ASSERT_EQ(chown(SettingsFile().parent_path().c_str(), nobody, nobody), 0);
    }
    // Flushes stdio first, so buffered output is not written twice, once by each process.
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is set before the user, because after setuid to nobody the process may no
        // longer change its group.
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(3);
        int code = 0;
        try {
            SaveSetting("Orvelant", "Skin", "Skin", "Ambra.skn");
            code = 1;
        } catch (const orv::RuntimeError&) {
        }
        try {
            DeleteSetting("Orvelant", "Server", "Host");
            code = 1;
        } catch (const orv::RuntimeError&) {
        }
        // An unreadable file must also read as missing: the default comes back, not a stored
        // value.
        if (GetSetting("Orvelant", "Server", "Host", "none") != "none") code = 2;
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit 0 means both changes threw and the read gave the default.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a change was written, 2: the value was read, 3: no user";
    chmod(SettingsFile().c_str(), 0600);
    EXPECT_EQ(ReadSettingsFile(), stored);
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(SettingsFile().parent_path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u); // no temporary file left behind
}

TEST_F(SysTest, ShellOpenPassesThePathAsOneArgument) {
    // A stand-in opener that records its arguments.
    const fs::path bin = root_ / "bin";
    fs::create_directories(bin);
    const fs::path log = root_ / "args.txt";
    {
        std::ofstream f(bin / "xdg-open");
        // The script writes the argument count, then each argument, ending every one with '|'. It
        // writes to a .part file and renames it, so the log appears only once complete.
        f << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << log.string() << ".part\"\nmv \"" << log.string()
          << ".part\" \"" << log.string() << "\"\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
    // Blanks, a semicolon, quotes and a $( ) command in the path. If any shell split or expanded
    // it, there would be more than one argument or the pwned file would exist.
    const std::string path = "/tmp/a b;$(touch " + (root_ / "pwned").string() + ")'\".txt";
    EXPECT_TRUE(ShellOpen(path));
    setenv("PATH", saved.c_str(), 1);
    // Waits up to 5 s (500 × 10 ms) for the log, so the checks do not depend on the opener having
    // finished when ShellOpen returns.
    for (int i = 0; i < 500 && !fs::exists(log); ++i) usleep(10000);
    std::ifstream f(log);
    std::stringstream got;
    got << f.rdbuf();
    EXPECT_EQ(got.str(), "1|" + path + "|");
    EXPECT_FALSE(fs::exists(root_ / "pwned"));
    // An empty path opens nothing and reports failure.
    EXPECT_FALSE(ShellOpen(""));
}

TEST_F(SysTest, BeepIsCounted) {
    // Counted from the current value, since other tests in the process may have beeped already.
    int before = BeepCount();
    Beep();
    Beep();
    EXPECT_EQ(BeepCount(), before + 2);
}

TEST(ProcessMemory, WipedSecretsAndNoCoreFiles) {
    // Long enough to be kept outside the string's small inline buffer, so bytes points into a
    // separate allocation.
    std::string secret = "password lunga abbastanza da stare fuori dal buffer interno";
    const char* bytes = secret.data();
    const size_t size = secret.size();
    Wipe(secret);
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(std::string(bytes, size), std::string(size, '\0'));
    // In a child, so that this test process keeps its own settings.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limits are checked in a child: the core size limit must be 0 both soft and hard, and
        // the process must not be dumpable. The exit code carries the result.
        KeepMemoryPrivate();
        rlimit core{};
        getrlimit(RLIMIT_CORE, &core);
        _exit(core.rlim_cur == 0 && core.rlim_max == 0 && prctl(PR_GET_DUMPABLE) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
