// The temporary skin folder belongs to the player alone, and no reader waits on a pipe.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "core/cBinary.h"
#include "core/cIni.h"
#include "core/cSkin.h"
#include "core/Files.h"
#include "platform/base/RuntimeError.h"
#include "platform/sys/Sys.h"
#include "tests/core/CoreFixture.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

class SkinFolderTest : public CoreTest {
  protected:
    void TearDown() override {
        sys::OverrideUserId(std::nullopt);
        ::unsetenv("XDG_CACHE_HOME");
        if (!run_.empty()) ::setenv("XDG_RUNTIME_DIR", run_.c_str(), 1);
        CoreTest::TearDown();
    }
    // No temporary folder at all: TMPDIR names Missing() and XDG_RUNTIME_DIR is unset;
    // the cache folder is Cache(). Put back at the end.
    void NoTemporaryFolder() {
        run_ = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", Missing().c_str(), 1);
        ::setenv("XDG_CACHE_HOME", Cache().c_str(), 1);
    }
    fs::path Missing() const { return Root() / "gone"; }
    fs::path Cache() const { return Root() / "cache"; }
    // The usual skin folder under the missing temporary one.
    fs::path Usual() const { return Missing() / ("OrvelantSkin-" + std::to_string(::geteuid())); }
    void DefaultSkin(const std::string& skinIni) {
        Write(Program("skins") / "(default).skn", SkinPackage("T", {{"skin.ini", skinIni}, {"p.bmp", "skin's"}}));
    }
    static bool PrivateTo(const fs::path& folder, uid_t uid) {
        struct stat st {};
        return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
               (st.st_mode & 0777) == 0700;
    }

  private:
    std::string run_;
};

// Runs `read` while a watchdog waits: a reader that still blocks in open() on `fifo`
// after a second is let go by writing into the pipe, and the wait is reported.
bool WaitedOnPipe(const fs::path& fifo, const std::function<void()>& read) {
    std::atomic<bool> done{false}, waited{false};
    std::thread dog([&] {
        using namespace std::chrono_literals;
        for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(10ms);
        while (!done) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); // succeeds only with a reader
            if (fd >= 0) {
                waited = true;
                (void)!::write(fd, "x = 1\r\n", 7);
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
    });
    read();
    done = true;
    dog.join();
    return waited;
}

TEST_F(SkinFolderTest, TheFolderIsThePlayersOwnAndClosedToOthers) {
    DefaultSkin("Color = 1\r\n");
    fs::create_directories(SkinFolder());
    fs::permissions(SkinFolder(), fs::perms::all); // left open by somebody: closed again
    cConnector c;
    EXPECT_EQ(c.SkinPath(), SkinFolder().string() + "/");
    EXPECT_TRUE(PrivateTo(SkinFolder(), ::geteuid()));
    EXPECT_FALSE(Exists(Temp() / "OrvelantSkin"));
    EXPECT_EQ(c.RetrInfo("Color"), "1");
    EXPECT_TRUE(boxes.empty());

    // Under the runtime folder when there is one.
    const fs::path run = Root() / "run";
    fs::create_directories(run);
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    const std::string folder = cBinary().EstraiSkin(Program("skins/(default).skn").string());
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(folder, (run / "OrvelantSkin").string() + "/");
    EXPECT_TRUE(PrivateTo(run / "OrvelantSkin", ::geteuid()));
    EXPECT_EQ(Read(run / "OrvelantSkin" / "p.bmp"), "skin's");
}

TEST_F(SkinFolderTest, AFolderThatCannotBeMadeSafeIsNeverUsed) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant; // puts something under the folder's name
        const char* why;
    };
    const fs::path victim = Root() / "victim";
    const Case cases[] = {
        {"another user's open folder with a skin.ini",
         [&](const fs::path& at) {
             fs::create_directories(at);
             fs::permissions(at, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
             Write(at / "skin.ini", "Color = 666\r\n");
         },
         "appartiene a un altro utente"},
        {"another user's closed folder",
         [&](const fs::path& at) {
             fs::create_directories(at);
             fs::permissions(at, fs::perms::owner_all);
         },
         "appartiene a un altro utente"},
        {"a link to a folder of the player's",
         [&](const fs::path& at) { fs::create_directory_symlink(victim, at); }, "non e' una cartella"},
        {"a pipe", [&](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, "non e' una cartella"},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // A temporary folder of its own: a refused folder is told of once per run.
        const fs::path tmp = Root() / ("tmp" + std::to_string(++serial));
        fs::create_directories(tmp);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        fs::remove_all(victim);
        Write(victim / "p.bmp", "precious");
        Write(victim / "skin.ini", "Color = 777\r\n");
        DefaultSkin("Color = 1\r\n");
        // The folders of the player planted by "another user": the tests cannot switch
        // users, so they pretend to be another one instead.
        const bool foreign = std::string(c.why) == "appartiene a un altro utente";
        if (foreign) sys::OverrideUserId(::geteuid() + 1);
        const fs::path mine = tmp / ("OrvelantSkin-" + std::to_string(::geteuid() + (foreign ? 1 : 0)));
        for (const fs::path& at : {tmp / "OrvelantSkin", mine}) c.plant(at);

        {
            cConnector skin;
            EXPECT_EQ(skin.RetrInfo("Color"), "1"); // the package's, never the planted one
            const fs::path used = fs::path(skin.SkinPath()).parent_path();
            EXPECT_NE(used, mine);
            EXPECT_TRUE(PrivateTo(used, ::geteuid())) << used;
            EXPECT_EQ(Read(used / "p.bmp"), "skin's");
            skin.CambiaSkin("(default).skn", false); // extracted again: the same stop-gap, no new box
            EXPECT_EQ(fs::path(skin.SkinPath()).parent_path(), used);
        }
        EXPECT_EQ(Read(victim / "p.bmp"), "precious");
        EXPECT_EQ(Read(victim / "skin.ini"), "Color = 777\r\n");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, "La cartella degli skin " + mine.string() + " " + c.why +
                                     ": gli skin vengono estratti in una cartella privata provvisoria.");
        sys::OverrideUserId(std::nullopt);
    }
}

TEST_F(SkinFolderTest, NoTemporaryFolderAtAllFallsBackToThePlayersCache) {
    DefaultSkin("Color = 1\r\n");
    NoTemporaryFolder();
    {
        cConnector skin;
        const fs::path used = fs::path(skin.SkinPath()).parent_path();
        EXPECT_EQ(used.parent_path(), Cache() / "orvelant") << used;
        EXPECT_TRUE(PrivateTo(used, ::geteuid())) << used;
        EXPECT_EQ(skin.RetrStrict("Color"), 1); // the windows can read their values
        skin.CambiaSkin("(default).skn", false);
        EXPECT_EQ(fs::path(skin.SkinPath()).parent_path(), used);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "La cartella degli skin " + Usual().string() +
                                 " non puo' essere creata: gli skin vengono estratti in una cartella privata provvisoria.");
    EXPECT_FALSE(Exists(Missing()));
}

TEST_F(SkinFolderTest, NoTemporaryFolderAndARefusedCacheRefuseTheStartInOneBox) {
    NoTemporaryFolder();
    const fs::path cache = Cache();
    const struct {
        const char* name;
        std::function<bool()> make; // false when this user cannot (only root hands a folder to another)
    } cases[] = {
        {"a file", [&] { return (Write(cache, "x"), true); }},
        {"a link to nowhere", [&] { return (fs::create_symlink(Root() / "nowhere", cache), true); }},
        {"another user's folder",
         [&] { return fs::create_directories(cache / "orvelant") && ::chown((cache / "orvelant").c_str(), 4242, 4242) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(cache, ec);
        if (!c.make()) continue;
        const std::vector<std::string> before = AllFiles();
        EXPECT_EQ(cBinary::SkinFolderRefusal(),
                  "Il client non puo' essere avviato. La cartella degli skin " + Usual().string() +
                      " non puo' essere creata, e nemmeno una cartella privata provvisoria puo' essere creata, ne' "
                      "accanto ad essa ne' nella cartella della cache (XDG_CACHE_HOME, altrimenti ~/.cache).\r\n"
                      "Rendi utilizzabile la cartella temporanea o quella della cache, poi avvia di nuovo il client.");
        EXPECT_EQ(AllFiles(), before);
        EXPECT_FALSE(Exists(Missing()));
    }
    // A cache that can be used lets the start go on: the usual box comes at the first extraction.
    fs::remove_all(cache);
    EXPECT_EQ(cBinary::SkinFolderRefusal(), "");
    EXPECT_TRUE(boxes.empty());
}

// A skin folder that takes not even the default skin's keys (a full disk, a file-size
// limit) would start the client with no window picture, no buttons and no word why, or,
// over an older extraction, with a box for every value read. One that takes the keys
// but not every picture lets the start go on.
TEST_F(SkinFolderTest, ASkinFolderThatTakesNotEvenTheKeysRefusesTheStartInOneBox) {
    const std::string picture(4096, 'p');
    Write(Program("skins") / "(default).skn", SkinPackage("T", {{"skin.ini", "Color = 1\r\n"}, {"p.bmp", picture}}));
    Write(SkinFolder() / "p.bmp", "an older extraction");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct {
        const char* name;
        rlim_t limit;
        bool refused;
    } cases[] = {{"no member", 0, true}, {"the keys alone", 1024, false}, {"every member", RLIM_INFINITY, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rlimit small = saved;
        small.rlim_cur = std::min(c.limit, saved.rlim_max);
        setrlimit(RLIMIT_FSIZE, &small);
        const std::string refusal = cBinary::SkinFolderRefusal();
        setrlimit(RLIMIT_FSIZE, &saved);
        if (c.refused)
            EXPECT_EQ(refusal.rfind("Il client non puo' essere avviato. Lo skin predefinito non puo' essere estratto "
                                    "nella cartella " + SkinFolder().string() + ": ", 0), 0u)
                << refusal;
        else
            EXPECT_EQ(refusal, "");
        EXPECT_EQ(Exists(SkinFolder() / "skin.ini"), !c.refused);
    }
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(Read(SkinFolder() / "p.bmp"), picture);
    EXPECT_TRUE(boxes.empty());
}

// A run killed while its skins were in the cache fall-back leaves them there; a later
// start clears them, but never the folder of a client that still runs.
TEST_F(SkinFolderTest, AKilledRunsSkinsInTheCacheAreClearedLater) {
    DefaultSkin("Color = 1\r\n");
    const fs::path cache = Root() / "cache";
    const std::string run = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    // A client that runs on with its skins in the cache: no temporary folder for it.
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    fflush(nullptr);
    const pid_t live = ::fork();
    if (live == 0) {
        ::close(p[0]);
        ::setenv("TMPDIR", (Root() / "gone").c_str(), 1);
        const std::string path = sys::SkinTempFolder().Path + "\n";
        if (::write(p[1], path.data(), path.size()) != static_cast<ssize_t>(path.size())) _exit(2);
        ::pause();
        _exit(0);
    }
    ::close(p[1]);
    std::string livePath;
    for (char ch; ::read(p[0], &ch, 1) == 1 && ch != '\n';) livePath += ch;
    ::close(p[0]);
    const fs::path ours = cache / "orvelant";
    EXPECT_EQ(fs::path(livePath).parent_path(), ours);
    const fs::path dead = ours / ("OrvelantSkin-" + std::to_string(::geteuid()) + "-AbC123");
    Write(dead / "skin.ini", "Color = 2\r\n");
    Write(ours / "other" / "kept", "kept");
    {
        cConnector skin; // the temporary folder is back
        EXPECT_EQ(skin.RetrInfo("Color"), "1");
    }
    EXPECT_FALSE(Exists(dead));
    EXPECT_TRUE(Exists(livePath));
    EXPECT_EQ(Read(ours / "other" / "kept"), "kept");
    ::kill(live, SIGKILL);
    ::waitpid(live, nullptr, 0);
    ::unsetenv("XDG_CACHE_HOME");
    if (!run.empty()) ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
}

// Extracted skins can always be extracted again from their packages: they are written
// without waiting for the disk, yet still privately and never through a link.
int gSyncs = 0;
TEST_F(SkinFolderTest, SkinsAreWrittenWithoutSyncs) {
    DefaultSkin("Color = 1\r\n");
    const fs::path victim = Root() / "victim";
    Write(victim, "precious");
    fs::create_directories(SkinFolder());
    fs::permissions(SkinFolder(), fs::perms::owner_all);
    fs::create_symlink(victim, SkinFolder() / "p.bmp");
    gSyncs = 0;
    const sys::SyncCall previous = sys::SetSyncCallForTest([](int fd) {
        ++gSyncs;
        return ::fsync(fd);
    });
    {
        cConnector skin;
        EXPECT_EQ(skin.RetrInfo("Color"), "1");
    }
    sys::SetSyncCallForTest(previous);
    EXPECT_EQ(gSyncs, 0);
    EXPECT_EQ(Read(victim), "precious");
    for (const char* name : {"skin.ini", "p.bmp"}) {
        struct stat st {};
        ASSERT_EQ(::lstat((SkinFolder() / name).c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    EXPECT_EQ(Read(SkinFolder() / "p.bmp"), "skin's");
}

TEST_F(SkinFolderTest, PipesAreNeverWaitedOn) {
    // The configuration store, the per-user settings store, and the skin store's skin.ini.
    ASSERT_EQ(::mkfifo(Program("config.ini").c_str(), 0600), 0);
    EXPECT_FALSE(WaitedOnPipe(Program("config.ini"), [] {
        cIni ini;
        ini.CaricaFile("config.ini");
        EXPECT_EQ(ini.RetrInfo("x", Variant("none")).ToText(), "none");
    }));
    const fs::path settings = Root() / "cfg" / "orvelant" / "settings.ini";
    fs::create_directories(settings.parent_path());
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    EXPECT_FALSE(WaitedOnPipe(settings, [] { EXPECT_EQ(sys::GetSetting("Orvelant", "Settings", "Skin", "d"), "d"); }));

    // The readers' one helper refuses a pipe with 75 (a device alike).
    ASSERT_EQ(::mkfifo(Program("alias.txt").c_str(), 0600), 0);
    EXPECT_FALSE(WaitedOnPipe(Program("alias.txt"), [&] {
        try {
            (void)ReadWholeFile(Program("alias.txt"));
            ADD_FAILURE() << "a pipe was read";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), 75);
        }
    }));
    EXPECT_THROW((void)ReadWholeFile("/dev/null"), RuntimeError);
}

} // namespace
} // namespace orv::test
