// The real client under X against the scripted fake game server: start-up, automatic
// login, password masking, aliases, triggers, ";" lines, colours, the end of a
// session, and settings that survive a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/wait.h>

#include "ClientDriver.h"
#include "tests/fixtures/FakeServer.h"
#include "core/cProfili.h"

#include <X11/Xlib.h>

using namespace orv;
using namespace orv::e2e;
namespace fs = std::filesystem;

namespace {

// The main window fills the work area (the whole Xvfb screen under openbox).
constexpr int kScreenW = 1024, kScreenH = 768;
// Places on the main window, in screen pixels: the tool bar's first button and the
// frame's close button; the menu bar starts at (7, 27) and is 21 high.
constexpr int kConnectX = 7 + 12, kToolY = 57 + 12;
constexpr int kCloseX = kScreenW - 21 + 8, kCloseY = 11;
constexpr int kBarLeft = 7, kBarBottom = 27 + 21;
const std::vector<std::string> kHeads = {"Collegamento", "Profili", "Strumenti", "Chat"};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The day's play log of a program folder ("" when none).
std::string PlayLog(const fs::path& program) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(program / "logs", ec))
        if (e.path().extension() == ".htm") return Slurp(e.path());
    return {};
}

// Whether the program folder's play log holds `text` yet: the client writes out what it
// took once per received text, and each line of its own once it ends.
bool LogHolds(const fs::path& program, const std::string& text) {
    return PlayLog(program).find(text) != std::string::npos;
}

// The colour of one pixel of a picture file, as RRGGBB.
std::string PixelAt(const std::string& png, int x, int y) {
    const std::string out = Capture("convert '" + png + "' -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                                    " -depth 8 txt:- 2>/dev/null");
    const auto hash = out.find('#', out.find('\n'));
    return hash == std::string::npos ? "" : out.substr(hash + 1, 6);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 8000) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (done()) return true;
        ClientDriver::Pause(50);
    }
    return done();
}

// Whether a window of ours of the given size is on screen now.
bool Shown(int width, int height) {
    for (const auto& w : ClientDriver::Windows())
        if (w.Width == width && w.Height == height) return true;
    return false;
}

// Whether a pixel of the colour RRGGBB is on the screen now.
bool ScreenShows(const std::string& rgb) {
    const std::string shot = ClientDriver::Shot("screen_now");
    return Capture("convert '" + shot + "' -unique-colors txt:- 2>/dev/null").find("#" + rgb) != std::string::npos;
}

// The drop-down menu window on screen beside the main window, if any.
bool DropDown(XWindow* found) {
    for (const auto& w : ClientDriver::Windows())
        if (w.Width != kScreenW || w.Height != kScreenH) {
            *found = w;
            return true;
        }
    return false;
}
bool DropDownShown() {
    XWindow w;
    return DropDown(&w);
}

// Opens the drop-down of head `head` (from 1) with one click, as a player waits for it
// to show, and clicks its row `row` once (no other window beside the main one).
void OpenMenu(int head) {
    ClientDriver::Click(kBarLeft + MenuHeadLeft(kHeads, head) + 20, 27 + 10);
    ASSERT_TRUE(WaitFor(DropDownShown, 5000)) << "the drop-down did not open";
    // Whatever the window manager does next (the keyboard handed over) must not close it.
    XWindow drop;
    ASSERT_TRUE(WaitFor([&] { return DropDown(&drop) && ClientDriver::HasKeyboard(drop); }, 5000))
        << "the drop-down closed by itself, or never took the keyboard";
}
void ClickMenuRow(int head, const std::vector<bool>& separators, int row) {
    ClientDriver::Click(kBarLeft + MenuHeadLeft(kHeads, head) + 60, kBarBottom + MenuRowCentreY(separators, row));
}
void ChooseMenu(int head, const std::vector<bool>& separators, int row) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu(head));
    ClickMenuRow(head, separators, row);
    ASSERT_TRUE(WaitFor([] { return !DropDownShown(); }, 5000)) << "the row click left the drop-down open";
}
const std::vector<bool> kStrumentiSeps = {false, false, false, true, false, true, false, false, false};
const std::vector<bool> kProfiliSeps1 = {false, false, true, false}; // one profile

struct ClientE2E : ::testing::Test {
    ClientDriver client;
    XWindow mainWindow; // once started

    void StartAndWaitMain() {
        client.Launch();
        ASSERT_TRUE(client.WaitWindow(kScreenW, kScreenH, 15000, &mainWindow)) << "no main window";
        // Settled once it has the keyboard, which the client asks for when it is shown.
        ASSERT_TRUE(WaitFor([&] { return ClientDriver::HasKeyboard(mainWindow); }))
            << "the main window never took the keyboard";
    }
    // Connetti on the tool bar, once: the player's first click after start must work.
    void Connect(test::FakeServer& server) {
        ClientDriver::Click(kConnectX, kToolY);
        EXPECT_TRUE(WaitFor([&] { return server.ClientConnected(); }, 5000)) << "the first click did not connect";
    }
    // Gandalf's profile with automatic login and the log on, started and connected.
    void LogInAsGandalf(test::FakeServer& server) {
        server.Start();
        client.PointAt(server.Port());
        client.StoreSettings("profilo<1> = Gandalf\r\npass<1> = " + ProteggiPass("mellon") +
                             "\r\nProfileSelected = 1\r\nLogging = True\r\n");
        StartAndWaitMain();
        Connect(server);
    }
    // The chat in use, the server started, the client connected to it and settled.
    void ConnectWithChat(test::FakeServer& server) {
        server.Start();
        client.PointAt(server.Port());
        client.StoreSettings("UseChat = True\r\n");
        StartAndWaitMain();
        Connect(server);
        ASSERT_TRUE(WaitFor([&] { return ClientDriver::HasKeyboard(mainWindow); }))
            << "the main window lost the keyboard on connecting";
    }
    // The chat in use, and `chatText` sent once the player's first line ("uno") arrived.
    void ChatTextAfterTheFirstLine(test::FakeServer& server, const std::string& chatText) {
        server.Send("Benvenuto.\r\n").WaitLine(20000).Send(chatText).WaitLine(20000);
        ASSERT_NO_FATAL_FAILURE(ConnectWithChat(server));
        ClientDriver::Type("uno");
        ClientDriver::Key("Return");
    }
    void Quit() {
        ClientDriver::Click(kCloseX, kCloseY);
        EXPECT_TRUE(client.WaitExit(8000)) << "the client did not end";
    }
};

TEST_F(ClientE2E, FirstStartShowsSplashThenMaximisedMainAndLeavesOnlyThePackage) {
    client.PointAt(test::UnusedPort());
    client.Launch();
    EXPECT_TRUE(client.WaitWindow(400, 300, 10000)) << "the splash never showed";
    XWindow main;
    ASSERT_TRUE(client.WaitWindow(kScreenW, kScreenH, 15000, &main)) << "no main window";
    EXPECT_EQ(main.X, 0);
    EXPECT_EQ(main.Y, 0);
    // The splash goes once the main window is up.
    EXPECT_TRUE(WaitFor([] { return !Shown(400, 300); })) << "the splash stayed";
    EXPECT_TRUE(fs::exists(client.Program() / "skin.bmp"));
    ClientDriver::Shot("first_start");
    Quit();
    EXPECT_TRUE(fs::exists(client.Program() / "orvelant.ini"));
    EXPECT_FALSE(fs::exists(client.Program() / "skin.bmp"));
    for (const char* loose : {"config.ini", "alias.txt", "trigger.txt"})
        EXPECT_FALSE(fs::exists(client.Program() / loose)) << loose;
}

TEST_F(ClientE2E, AutoLoginAndPasswordMasking) {
    test::FakeServer server;
    // The stored password answers the first prompt; the account's own one, under the
    // same echo-off, is the player's: no blank line of the login answers it.
    server.Send("Benvenuto su Orvelant.\r\nCome ti chiami? ")
        .WaitLine(15000)
        .Send("Password: " + test::Telnet(test::telnet::kWill, test::telnet::kEcho))
        .WaitLine()
        .Send("\r\n\x1b[0;1;33mParola segreta:\x1b[0m ")
        .WaitLine(20000)
        .Send(test::Telnet(test::telnet::kWont, test::telnet::kEcho) + "\r\nBentornato, Gandalf.\r\n");
    LogInAsGandalf(server);
    ASSERT_TRUE(WaitFor([&] { return server.Lines().size() >= 2; })) << server.Failure();
    // The second prompt (bold yellow) is drawn.
    ASSERT_TRUE(WaitFor([] { return ScreenShows("FFFF64"); })) << "the password prompt never showed";
    EXPECT_EQ(server.Received(), "Gandalf\r\nmellon\r\n");
    ClientDriver::Type("segreto");
    ClientDriver::Shot("password_typing");
    ClientDriver::Key("Return");
    ASSERT_TRUE(WaitFor([&] { return server.Lines().size() >= 3; })) << server.Failure();
    EXPECT_EQ(server.Received(), "Gandalf\r\nmellon\r\nsegreto\r\n");
    ASSERT_TRUE(WaitFor([&] { return LogHolds(client.Program(), "Bentornato, Gandalf."); })) << "no welcome back";
    // The history recalls the masked line.
    ClientDriver::Key("Up");
    ClientDriver::Shot("password_masked");
    Quit();
    const std::string log = PlayLog(client.Program());
    EXPECT_NE(log.find("#######"), std::string::npos) << log;
    EXPECT_EQ(log.find("segreto"), std::string::npos);
    EXPECT_EQ(log.find("mellon"), std::string::npos);
}

// The echo negotiations end and start the lines of the login; the server also
// negotiates other options and sends GA.
TEST_F(ClientE2E, AutomaticLoginLeavesNoTelnetBytesOnScreenOrInTheLog) {
    test::FakeServer server;
    server.Send(test::Telnet(test::telnet::kWill, 25) + "Benvenuto su Orvelant.\r\nCome ti chiami? ")
        .WaitLine(15000)
        .Send("Password: " + test::Telnet(test::telnet::kWill, test::telnet::kEcho))
        .WaitLine()
        .Send(test::Telnet(test::telnet::kWont, test::telnet::kEcho) + test::Telnet(test::telnet::kDo, 24) +
              "\r\nBentornato, Gandalf.\r\n> \xFF\xF9")
        .WaitLine(20000)
        .WaitLine(20000);
    LogInAsGandalf(server);
    ASSERT_TRUE(WaitFor([&] { return server.Lines().size() >= 4; })) << server.Failure();
    EXPECT_TRUE(WaitFor([&] { return LogHolds(client.Program(), "Bentornato, Gandalf."); }));
    Quit();
    const std::string log = PlayLog(client.Program());
    EXPECT_NE(log.find("Password: \r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Bentornato, Gandalf."), std::string::npos) << log;
    EXPECT_EQ(log.find('\xFF'), std::string::npos) << log;
}

TEST_F(ClientE2E, AliasTriggerSeparatorsAndColours) {
    test::FakeServer server;
    server.Send("\x1b[0;1;37mBenvenuto su Orvelant\x1b[0m\r\n\r\n")
        .Send("\x1b[0;1;32mLa foresta\x1b[0m\r\n\x1b[0;32mAlberi alti ti circondano. Uscite: nord, est.\x1b[0m\r\n")
        .Send("\x1b[0;36mUn elfo\x1b[0;37m dice: \x1b[0;1;36m'Attento!'\x1b[0m\r\n")
        .Send("\x1b[0;1;31mUn orco ti attacca!\x1b[0m\r\n")
        .Send("\x1b[0;33mHai 20 monete d'oro.\x1b[0m  \x1b[0;35m[magia]\x1b[0m \x1b[0;34m[acqua]\x1b[0m\r\n")
        .Send("\x1b[0;1;35m<PF 100/100 Mana 50/50>\x1b[0m ");
    server.Start();
    client.PointAt(server.Port());
    client.StoreSettings("Logging = True\r\n", "profile = 0\r\ncount = 1\r\nsaluta = say ciao|sorridi\xA7" "0|0\r\n",
                         "profile = 0\r\ncount = 1\r\nti attacca = fuggi\r\n");
    StartAndWaitMain();
    Connect(server);
    ASSERT_TRUE(WaitFor([&] { return server.Received().find("fuggi\r\n") != std::string::npos; }))
        << server.Received();
    ASSERT_TRUE(ClientDriver::WaitKeyboard(mainWindow)) << "the main window lost the keyboard on connecting";
    ClientDriver::Type("saluta amici");
    ClientDriver::Key("Return");
    ClientDriver::Type("Nord;EST");
    ClientDriver::Key("Return");
    ClientDriver::Type("guarda Elfo");
    ClientDriver::Key("Return");
    ASSERT_TRUE(WaitFor([&] { return server.Received().find("guarda Elfo\r\n") != std::string::npos; }))
        << server.Received();
    EXPECT_EQ(server.Received(), "fuggi\r\nsay ciao amici\r\nsorridi amici\r\nnord\r\nest\r\nguarda Elfo\r\n");
    EXPECT_TRUE(WaitFor([&] { return LogHolds(client.Program(), "guarda Elfo"); })) << "the typed line not shown";
    ClientDriver::Shot("main_connected");
    // A drop-down menu, for the eye.
    ASSERT_NO_FATAL_FAILURE(OpenMenu(3));
    ClientDriver::Shot("menu_strumenti");
    ClientDriver::Key("Escape");
    ClientDriver::Click(600, 400); // away from the menu: it closes
    EXPECT_TRUE(WaitFor([] { return !DropDownShown(); }, 5000)) << "the drop-down stayed open";
    Quit();
}

TEST_F(ClientE2E, SessionEndLines) {
    {
        test::FakeServer server;
        // The close comes on its own, after the text.
        server.Send("Ciao.\r\n").Pause(300).Close();
        server.Start();
        client.PointAt(server.Port());
        client.StoreSettings("Logging = True\r\n");
        StartAndWaitMain();
        Connect(server);
        ASSERT_TRUE(WaitFor([&] { return server.Finished(); })) << server.Failure();
        EXPECT_TRUE(WaitFor([&] { return LogHolds(client.Program(), "Sessione 1 terminata."); }));
        // Then a port where nothing listens.
        client.PointAt(test::UnusedPort());
        Quit();
    }
    std::string log = PlayLog(client.Program());
    EXPECT_NE(log.find("Connessione in corso...Ciao."), std::string::npos) << log;
    EXPECT_NE(log.find("Sessione 1 terminata."), std::string::npos) << log;

    StartAndWaitMain();
    ClientDriver::Click(kConnectX, kToolY);
    EXPECT_TRUE(WaitFor([&] { return LogHolds(client.Program(), "Socket error 10061: "); }));
    ClientDriver::Shot("refused");
    Quit();
    log = PlayLog(client.Program());
    EXPECT_NE(log.find("Socket error 10061: "), std::string::npos) << log;
    EXPECT_NE(log.find("Sessione 1 terminata."), std::string::npos);
}

TEST_F(ClientE2E, SettingsSurviveARestart) {
    client.PointAt(test::UnusedPort());
    client.StoreSettings("profilo<1> = Frodo\r\npass<1> = " + ProteggiPass("anello") + "\r\n");
    StartAndWaitMain();
    // Sfondo nero, then Frodo.
    ASSERT_NO_FATAL_FAILURE(ChooseMenu(3, kStrumentiSeps, 5));
    ASSERT_NO_FATAL_FAILURE(ChooseMenu(2, kProfiliSeps1, 2));
    Quit();
    const std::string config = client.PackedConfig();
    EXPECT_NE(config.find("AllBlack = True"), std::string::npos) << config;
    EXPECT_NE(config.find("ProfileSelected = 1"), std::string::npos) << config;

    StartAndWaitMain();
    const std::string shot = ClientDriver::Shot("restart_all_black");
    // Above the banner the terminal is plain black now.
    EXPECT_EQ(PixelAt(shot, 300, 250), "000000");
    // Open Profili: Frodo carries the check mark (seen in the picture).
    ASSERT_NO_FATAL_FAILURE(OpenMenu(2));
    ClientDriver::Shot("restart_profiles");
    ClientDriver::Click(600, 400);
    EXPECT_TRUE(WaitFor([] { return !DropDownShown(); }, 5000)) << "the drop-down stayed open";
    Quit();
    const std::string again = client.PackedConfig();
    EXPECT_NE(again.find("AllBlack = True"), std::string::npos) << again;
    EXPECT_NE(again.find("ProfileSelected = 1"), std::string::npos) << again;
}

TEST_F(ClientE2E, ChosenSkinSurvivesARestart) {
    client.PointAt(test::UnusedPort());
    StartAndWaitMain();
    // The window takes the keyboard as it is shown, which can be before its first paint:
    // until then the screen there is still black.
    std::string plain;
    ASSERT_TRUE(WaitFor([&] {
        plain = ClientDriver::Shot("skin_default");
        return PixelAt(plain, 400, 10) != "000000" && PixelAt(plain, 300, 200) != "000000";
    })) << "the main window was never drawn";
    // "Cambia Skin" on the tool bar opens the chooser, centred on the screen.
    XWindow chooser;
    ClientDriver::Click(7 + 67 + 12, kToolY);
    ASSERT_TRUE(client.WaitWindow(420, 311, 8000, &chooser)) << "no skin chooser";
    // The second package ("Ambra"), stored as soon as it is applied, then OK.
    ClientDriver::Click(chooser.X + 210, chooser.Y + 73);
    const fs::path settingsFile = fs::path(std::getenv("XDG_CONFIG_HOME")) / "orvelant" / "settings.ini";
    EXPECT_TRUE(WaitFor([&] { return Slurp(settingsFile).find("Skin=Ambra.skn") != std::string::npos; }))
        << Slurp(settingsFile);
    ClientDriver::Click(chooser.X + 168, chooser.Y + 292);
    // The chooser gone, the main window drawn again in the new skin (caption and terminal).
    std::string before;
    EXPECT_TRUE(WaitFor([&] {
        if (Shown(420, 311)) return false;
        before = ClientDriver::Shot("skin_changed");
        return PixelAt(before, 400, 10) != PixelAt(plain, 400, 10) &&
               PixelAt(before, 300, 200) != PixelAt(plain, 300, 200);
    })) << "the main window was not drawn in the new skin";
    Quit();
    EXPECT_NE(Slurp(settingsFile).find("Skin=Ambra.skn"), std::string::npos) << Slurp(settingsFile);

    StartAndWaitMain();
    // The caption band and the terminal are drawn in the same skin as before the restart,
    // once the window has been painted at all.
    std::string after;
    EXPECT_TRUE(WaitFor([&] {
        after = ClientDriver::Shot("skin_after_restart");
        return PixelAt(after, 400, 10) == PixelAt(before, 400, 10) &&
               PixelAt(after, 300, 200) == PixelAt(before, 300, 200);
    })) << "after the restart: caption " << PixelAt(after, 400, 10) << ", terminal " << PixelAt(after, 300, 200)
        << "; before it: caption " << PixelAt(before, 400, 10) << ", terminal " << PixelAt(before, 300, 200);
    Quit();
}

TEST_F(ClientE2E, TheMainWindowWorksWhileTheNotesManagerWaitsAndClosingEndsTheWait) {
    test::FakeServer server;
    // Silent to "nota lista": only what the player types meanwhile arrives.
    server.Send("Benvenuto.\r\n").WaitLine(60000).WaitLine(60000).Pause(60000);
    server.Start();
    client.PointAt(server.Port());
    client.StoreSettings("Logging = True\r\n");
    StartAndWaitMain();
    Connect(server);
    // The notes manager opens with the connection as the client sees it.
    ASSERT_TRUE(WaitFor([&] { return LogHolds(client.Program(), "Benvenuto."); })) << "not connected";
    // Strumenti, "Gestisci le note" (the notes manager is a window beside the main one
    // too, so ChooseMenu cannot tell it from the drop-down).
    XWindow notes;
    ASSERT_NO_FATAL_FAILURE(OpenMenu(3));
    ClickMenuRow(3, kStrumentiSeps, 7);
    ASSERT_TRUE(client.WaitWindow(635, 441, 5000, &notes)) << "no notes manager";
    ASSERT_TRUE(ClientDriver::WaitKeyboard(notes)) << "the notes manager never took the keyboard";
    // "Scarica intestazioni", the second item of the bar at (7, 27), clicked once.
    const int downloadX = notes.X + 7 + MenuHeadLeft({"Nuova", "Scarica intestazioni"}, 2) + 40;
    ClientDriver::Click(downloadX, notes.Y + 27 + 10);
    ASSERT_TRUE(WaitFor([&] { return server.Received().find("nota lista") != std::string::npos; }, 5000))
        << "the download never started";
    const auto askedAt = std::chrono::steady_clock::now();
    // The main window's terminal, beside or under the notes manager.
    int x = notes.X + notes.Width + 40, y = notes.Y + 100;
    if (x > kScreenW - 40) x = notes.X - 40;
    if (x < 40) {
        x = 300;
        y = std::min(kScreenH - 40, notes.Y + notes.Height + 30);
    }
    ClientDriver::Click(x, y);
    ASSERT_TRUE(ClientDriver::WaitKeyboard(mainWindow)) << "the main window never took the keyboard back";
    ClientDriver::Click(x, y);
    ClientDriver::Type("mentre");
    ClientDriver::Key("Return");
    EXPECT_TRUE(WaitFor([&] { return server.Received().find("mentre\r\n") != std::string::npos; }, 8000))
        << server.Received();
    EXPECT_LT(std::chrono::steady_clock::now() - askedAt, std::chrono::seconds(25)) << "the wait was over already";
    ClientDriver::Shot("typed_during_wait");
    // Closing the main window while the download still waits ends the program at once.
    const auto closedAt = std::chrono::steady_clock::now();
    ClientDriver::Click(kCloseX, kCloseY);
    EXPECT_TRUE(client.WaitExit(5000)) << "the client did not end";
    EXPECT_LT(std::chrono::steady_clock::now() - closedAt, std::chrono::seconds(5));
    EXPECT_TRUE(fs::exists(client.Program() / "orvelant.ini"));
    for (const char* loose : {"config.ini", "alias.txt", "trigger.txt"})
        EXPECT_FALSE(fs::exists(client.Program() / loose)) << loose;
}

// A press on the main window while a modal dialog is open brings the dialog forward and
// leaves it the keyboard: the main window never holds the X input focus, even for a moment,
// before the dialog is gone (a key typed then would leave the dialog). Needs a display
// without a window manager (ORV_NO_WM=1): one that focuses the window clicked would do it
// itself, and the client hands the keyboard back.
TEST_F(ClientE2E, AClickOnTheMainWindowBehindAModalDialogNeverTakesTheKeyboard) {
    if (!std::getenv("ORV_NO_WM")) GTEST_SKIP() << "needs a display without a window manager";
    client.PointAt(test::UnusedPort());
    StartAndWaitMain();
    // "?", at the bar's right end, opens the credits: a modal dialog.
    ClientDriver::Click(kScreenW - 30, 27 + 10);
    // Settled once it has the keyboard and two looks in a row find it at the same place.
    XWindow dialog;
    ASSERT_TRUE(WaitFor([&] {
        XWindow now;
        if (!DropDown(&now)) return false;
        const bool same = now.X == dialog.X && now.Y == dialog.Y && now.Width == dialog.Width &&
                          now.Height == dialog.Height;
        dialog = now;
        return same && ClientDriver::HasKeyboard(dialog);
    })) << "the credits did not open, or never took the keyboard";
    // Our own connection hears the main window's focus changes and the dialog's unmapping,
    // in the order the server makes them.
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const ::Window mainId = std::strtoul(mainWindow.Id.c_str(), nullptr, 16);
    const ::Window dialogId = std::strtoul(dialog.Id.c_str(), nullptr, 16);
    XSelectInput(x, mainId, FocusChangeMask);
    XSelectInput(x, dialogId, StructureNotifyMask);
    XSync(x, False);
    // The main window's terminal beside the dialog, then the dialog's close button.
    const int besideX = dialog.X > 120 ? dialog.X - 60 : dialog.X + dialog.Width + 60;
    ClientDriver::Click(besideX, dialog.Y + dialog.Height / 2);
    ClientDriver::Click(dialog.X + dialog.Width - 21 + 8, dialog.Y + 11);
    EXPECT_TRUE(WaitFor([] { return !DropDownShown(); }, 5000)) << "the credits did not close";
    XSync(x, False);
    bool gone = false, focusedBefore = false;
    while (XPending(x) > 0) {
        XEvent e;
        XNextEvent(x, &e);
        if (e.type == UnmapNotify && e.xunmap.window == dialogId) gone = true;
        if (e.type == FocusIn && e.xfocus.window == mainId && !gone) focusedBefore = true;
    }
    XCloseDisplay(x);
    EXPECT_TRUE(gone) << "the dialog's unmapping was not heard";
    EXPECT_FALSE(focusedBefore) << "the main window took the keyboard while the dialog was open";
    Quit();
}

// A window of the client of the given size, once it is on screen.
bool FindWindow(ClientDriver& client, int width, int height, XWindow* found) {
    return client.WaitWindow(width, height, 8000, found);
}

TEST_F(ClientE2E, ChatWindowsOpenedByATellLeaveTheKeyboardAndTheirBoxesTakeTheTypedText) {
    test::FakeServer server;
    server.Send("Benvenuto.\r\n")
        .WaitLine(20000)
        .Send("Pippo ti dice 'ciao'\r\n");
    // Every line the test types, each CR LF counted twice.
    for (int i = 0; i < 8; ++i) server.WaitLine(20000);
    ConnectWithChat(server);
    // The tell arrives while the player types in the main input line.
    ClientDriver::Type("uno");
    ClientDriver::Key("Return");
    ClientDriver::Type("d");
    XWindow pub, priv;
    ASSERT_TRUE(FindWindow(client, 620, 420, &pub)) << "no public chat window";
    ASSERT_TRUE(FindWindow(client, 450, 267, &priv)) << "no private chat window";
    ClientDriver::Type("ue");
    ClientDriver::Key("Return");
    ClientDriver::Type("tre");
    ClientDriver::Key("Return");
    ASSERT_TRUE(WaitFor([&] { return server.Lines().size() >= 3; })) << server.Received();
    EXPECT_EQ(server.Received(), "uno\r\ndue\r\ntre\r\n");
    ClientDriver::Shot("chat_opened");
    // Placed by the window manager, never pinned over the main window's menus.
    EXPECT_FALSE(pub.X == 0 && pub.Y == 0) << pub.X << "," << pub.Y;
    EXPECT_FALSE(priv.X == 0 && priv.Y == 0) << priv.X << "," << priv.Y;
    // A click into a chat box, then typing: only the typed text goes out.
    ClientDriver::Click(pub.X + 60, pub.Y + 403);
    ASSERT_TRUE(ClientDriver::WaitKeyboard(pub)) << "the public chat window never took the keyboard";
    ClientDriver::Type("salve");
    ClientDriver::Key("Return");
    // Pippo in the people list flashes his window's task-bar button; the player brings
    // the window to the front there and clicks into its box.
    ClientDriver::Click(pub.X + 478 + 30, pub.Y + 72 + 2 + 3 * 18 + 8);
    ASSERT_TRUE(ClientDriver::Activate(priv)) << "the private chat window never took the keyboard";
    ClientDriver::Click(priv.X + 60, priv.Y + 250);
    ClientDriver::Type("ciao gente");
    ClientDriver::Key("Return");
    // A click on the private window's text passes the keyboard to its box.
    ClientDriver::Click(priv.X + 100, priv.Y + 100);
    ClientDriver::Type("x");
    ClientDriver::Key("Return");
    ASSERT_TRUE(WaitFor([&] { return server.Received().find("di Pippo x") != std::string::npos; }))
        << server.Received();
    EXPECT_EQ(server.Received(), "uno\r\ndue\r\ntre\r\nparla salve\r\ndi Pippo ciao gente\r\ndi Pippo x\r\n");
    Quit();
}

// A chat window that opened by itself while the player typed elsewhere, brought up later
// from the task bar: what he types there goes to its partner, never into the main line.
TEST_F(ClientE2E, AChatWindowThatOpenedByItselfTakesTheKeysWhenThePlayerBringsItUp) {
    test::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(ChatTextAfterTheFirstLine(server, "Pippo ti dice 'ciao'\r\n"));
    XWindow priv;
    ASSERT_TRUE(FindWindow(client, 450, 267, &priv)) << "no private chat window";
    // The player goes on in the main window a while.
    ClientDriver::Click(100, kScreenH - 60);
    ASSERT_TRUE(ClientDriver::WaitKeyboard(mainWindow)) << "the main window did not take the keyboard back";
    ASSERT_TRUE(ClientDriver::Activate(priv)) << "the private chat window never took the keyboard";
    ClientDriver::Type("come va");
    ClientDriver::Key("Return");
    ASSERT_TRUE(WaitFor([&] { return server.Lines().size() >= 2; })) << server.Received();
    EXPECT_EQ(server.Received(), "uno\r\ndi Pippo come va\r\n");
    ClientDriver::Shot("chat_brought_up");
    Quit();
}

// Two private windows of one size open one cascade step apart, so neither hides the other.
TEST_F(ClientE2E, TwoPrivateChatWindowsDoNotOpenOneOnTheOther) {
    test::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(
        ChatTextAfterTheFirstLine(server, "Pippo ti dice 'come va?'\r\nAnna dice al gruppo 'andiamo'\r\n"));
    XWindow pippo, gruppo;
    auto titled = [](const std::string& title, XWindow* out) {
        for (const auto& w : ClientDriver::Windows())
            if (w.Title == title && w.Width == 450 && w.Height == 267) {
                *out = w;
                return true;
            }
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return titled("Pippo", &pippo) && titled("Gruppo", &gruppo); }, 8000))
        << "the two private windows never both showed";
    ClientDriver::Shot("two_private_windows");
    EXPECT_EQ(gruppo.X - pippo.X, 24) << pippo.X << "," << pippo.Y << " and " << gruppo.X << "," << gruppo.Y;
    EXPECT_EQ(gruppo.Y - pippo.Y, 24) << pippo.X << "," << pippo.Y << " and " << gruppo.X << "," << gruppo.Y;
    Quit();
}

// The window a client window is transient for ("" for none), as the window manager reads it.
std::string TransientFor(const XWindow& w) {
    const std::string out = Capture("xprop -id " + w.Id + " WM_TRANSIENT_FOR 2>/dev/null");
    const auto at = out.find("# ");
    return at == std::string::npos ? "" : out.substr(at + 2, out.find_first_of("\r\n", at) - at - 2);
}

// Whether the window manager stacks `upper` above `lower` (its list runs bottom to top).
bool StackedAbove(const XWindow& upper, const XWindow& lower) {
    const std::string list = Capture("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null");
    auto at = [&](const XWindow& w) { return list.find(w.Id); };
    return at(upper) != std::string::npos && at(lower) != std::string::npos && at(upper) > at(lower);
}

// "In primo piano" keeps the open chat window above the main window at once, and lets it
// go at once when released.
TEST_F(ClientE2E, InPrimoPianoTakesEffectWhileTheChatWindowIsOpen) {
    test::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(ChatTextAfterTheFirstLine(server, "Luca urla 'aiuto!'\r\n"));
    XWindow main, pub;
    ASSERT_TRUE(FindWindow(client, kScreenW, kScreenH, &main));
    ASSERT_TRUE(FindWindow(client, 620, 420, &pub)) << "no public chat window";
    const int toggleX = pub.X + 513 + 50, toggleY = pub.Y + 27 + 10;
    auto clickMain = [] { ClientDriver::Click(100, 700); };
    ASSERT_EQ(TransientFor(pub), "");
    ClientDriver::Click(toggleX, toggleY);
    auto number = [](const std::string& id) { return id.empty() ? 0ul : std::stoul(id, nullptr, 16); };
    EXPECT_TRUE(WaitFor([&] { return number(TransientFor(pub)) == number(main.Id); }, 3000))
        << "owned by " << TransientFor(pub) << ", not " << main.Id;
    clickMain();
    EXPECT_TRUE(WaitFor([&] { return StackedAbove(pub, main); }, 3000)) << "the chat went behind";
    ClientDriver::Shot("chat_in_front");
    ClientDriver::Click(toggleX, toggleY);
    EXPECT_TRUE(WaitFor([&] { return TransientFor(pub).empty(); }, 3000)) << "still owned by " << TransientFor(pub);
    clickMain();
    EXPECT_TRUE(WaitFor([&] { return StackedAbove(main, pub); }, 3000)) << "the chat stayed in front";
    ClientDriver::Shot("chat_let_go");
    Quit();
}

bool BoxShown(XWindow* found = nullptr);

// Half a line typed, then at once whatever a player clicks or drags over in the main
// window that takes no keys of its own: what he types before and after goes out as one
// line. No wait between: the keys may reach the client before or after the click.
TEST_F(ClientE2E, ALineTypedAroundClicksAndDragsInTheMainWindowGoesOutWhole) {
    test::FakeServer server;
    server.Send("Benvenuto.\r\n").WaitLine(20000);
    server.Start();
    client.PointAt(server.Port());
    StartAndWaitMain();
    Connect(server);
    ASSERT_TRUE(WaitFor([&] { return ClientDriver::HasKeyboard(mainWindow); }));
    static constexpr int viewX = 300, viewY = 300;
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"a click on the view", [] { ClientDriver::Click(viewX, viewY); }},
        {"a double click on the view",
         [] {
             ClientDriver::Click(viewX, viewY);
             ClientDriver::Click(viewX, viewY);
         }},
        {"a right and a middle click on the view",
         [] {
             ClientDriver::Click(viewX, viewY, 3);
             ClientDriver::Click(viewX, viewY, 2);
         }},
        {"the wheel over the view",
         [] {
             ClientDriver::Click(viewX, viewY, 4);
             ClientDriver::Click(viewX, viewY, 5);
         }},
        {"a drag over the view's text", [] { ClientDriver::Drag({{viewX, viewY}, {viewX + 60, viewY + 30}, {viewX + 120, viewY + 60}}); }},
        {"a click beside the tool bar's buttons", [] { ClientDriver::Click(500, kToolY); }},
        {"a click beside the menu heads", [] { ClientDriver::Click(600, 27 + 10); }},
        {"a drag from the view onto the tool bar", [] { ClientDriver::Drag({{viewX, viewY}, {400, kToolY}, {402, kToolY}}); }},
        // Connetti let go elsewhere is no click: no second connection, no box.
        {"Connetti pressed and let go over the view", [] { ClientDriver::Drag({{kConnectX, kToolY}, {viewX, viewY}, {viewX, viewY + 4}}); }},
    };
    std::string line;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const std::string part(2, static_cast<char>('a' + i));
        ClientDriver::Type(part);
        steps[i].act();
        line += part;
    }
    ClientDriver::Type("z");
    ClientDriver::Key("Return");
    ASSERT_TRUE(WaitFor([&] { return !server.Lines().empty(); })) << server.Received();
    ClientDriver::Shot("line_around_clicks");
    EXPECT_EQ(server.Received(), line + "z\r\n");
    EXPECT_FALSE(BoxShown());
    Quit();
}

TEST_F(ClientE2E, AKeyTypedWhileScrolledBackReachesTheServer) {
    std::string many;
    for (int i = 1; i <= 80; ++i) many += "riga " + std::to_string(i) + "\r\n";
    // After the first line, a line of the game comes while the player reads back again.
    constexpr int kArrivesAfterMs = 2500;
    test::FakeServer server;
    server.Send(many).WaitLine(20000).Pause(kArrivesAfterMs).Send("Un goblin arriva.\r\n").WaitLine(20000);
    server.Start();
    client.PointAt(server.Port());
    client.StoreSettings("Logging = True\r\n");
    StartAndWaitMain();
    Connect(server);
    ASSERT_TRUE(WaitFor([&] { return LogHolds(client.Program(), "riga 80"); })) << "the lines never came";
    // The terminal's scroll bar runs down its right edge; its upper arrow is at the top.
    const int barX = kScreenW - 9 - 10, arrowY = 87 + 8;
    ClientDriver::Click(barX, arrowY);
    ClientDriver::Click(barX, arrowY);
    ClientDriver::Shot("scrolled_back");
    ClientDriver::Type("look");
    ClientDriver::Key("Return");
    ASSERT_TRUE(WaitFor([&] { return !server.Lines().empty(); })) << server.Received();
    EXPECT_EQ(server.Received(), "look\r\n");

    ClientDriver::Click(barX, arrowY);
    ClientDriver::Click(barX, arrowY);
    ASSERT_TRUE(WaitFor([&] { return LogHolds(client.Program(), "Un goblin arriva."); }, kArrivesAfterMs + 8000))
        << "the goblin never came";
    ClientDriver::Shot("back_at_the_bottom");
    ClientDriver::Type("guarda");
    ClientDriver::Key("Return");
    ASSERT_TRUE(WaitFor([&] { return server.Lines().size() >= 2; })) << server.Received();
    EXPECT_EQ(server.Received(), "look\r\nguarda\r\n");
    Quit();
}

// The selection last, where the client writes it again at every start.
// The password stored protected (for this test's user folder), as the client keeps it.
std::string StoredConfig(const std::string& extra = {}) {
    static std::string pass;
    static std::string forFolder;
    if (forFolder != std::getenv("XDG_CONFIG_HOME")) {
        forFolder = std::getenv("XDG_CONFIG_HOME");
        pass = ProteggiPass("x");
    }
    return "profilo<1> = Frodo\r\npass<1> = " + pass + "\r\nLogging = False\r\n" + extra + "ProfileSelected = 1\r\n";
}
const std::string kStoredAlias = "profile = 0\r\ncount = 1\r\nn = nord\xA7" "0|0\r\n";
const std::string kStoredTrigger = "profile = 0\r\ncount = 1\r\nTi attacca = fuggi\r\n";

// A window of ours that is neither the main window nor the splash: a message box.
bool BoxShown(XWindow* found) {
    for (const auto& w : ClientDriver::Windows())
        if (!(w.Width == kScreenW && w.Height == kScreenH) && !(w.Width == 400 && w.Height == 300)) {
            if (found) *found = w;
            return true;
        }
    return false;
}

// Answers a box as a player does: a click on it, and Return once it has the keyboard.
bool AnswerBox(const XWindow& box) {
    ClientDriver::Click(box.X + box.Width / 2, box.Y + box.Height / 2);
    const bool keyboard = ClientDriver::WaitKeyboard(box);
    ClientDriver::Key("Return");
    return keyboard;
}

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Waits for the box of a client that refuses to start, shoots it and answers it. The
// client's wait status once it ended (-1 when it did not, and was killed); nullopt when
// no box came.
std::optional<int> AnswerRefusal(pid_t pid, const std::string& shot) {
    XWindow box;
    const bool shown = WaitFor([&] { return BoxShown(&box); }, 10000);
    if (shown) {
        ClientDriver::Shot(shot);
        EXPECT_TRUE(AnswerBox(box)) << "the box never took the keyboard";
    }
    const int status = ClientDriver::WaitPid(pid, 8000); // killed when it does not end
    if (!shown) return std::nullopt;
    return status;
}

TEST_F(ClientE2E, ASecondClientInTheSameFolderTouchesNothing) {
    client.PointAt(test::UnusedPort());
    client.StoreSettings(StoredConfig(), kStoredAlias, kStoredTrigger);
    const fs::path program = client.Program();
    const std::string package = Slurp(program / "orvelant.ini");
    StartAndWaitMain();
    std::map<std::string, std::string> loose;
    for (const char* n : {"config.ini", "alias.txt", "trigger.txt"}) loose[n] = Slurp(program / n);
    EXPECT_EQ(loose["config.ini"], StoredConfig());

    const pid_t second = client.LaunchAnother();
    ASSERT_GT(second, 0);
    XWindow box;
    ASSERT_TRUE(WaitFor([&] { return BoxShown(&box); }, 10000)) << "the second client showed no box";
    ClientDriver::Shot("second_instance");
    EXPECT_TRUE(AnswerBox(box)) << "the box never took the keyboard";
    const int status = ClientDriver::WaitPid(second, 8000);
    EXPECT_TRUE(status != -1 && WIFEXITED(status)) << "the second client did not end";
    EXPECT_TRUE(client.Running());
    EXPECT_EQ(Slurp(program / "orvelant.ini"), package);
    for (const auto& [name, bytes] : loose) EXPECT_EQ(Slurp(program / name), bytes) << name;

    Quit();
    EXPECT_EQ(Slurp(program / "orvelant.ini"), package);
    EXPECT_EQ(client.PackedConfig(), StoredConfig());
}

TEST_F(ClientE2E, ALockThatIsALinkRefusesTheStartAndTouchesNothing) {
    client.PointAt(test::UnusedPort());
    client.StoreSettings(StoredConfig(), kStoredAlias, kStoredTrigger);
    const fs::path program = client.Program();
    fs::create_symlink(program / "nowhere", program / ".orvelant.lock");
    const std::vector<std::string> before = NamesIn(program);
    const std::string package = Slurp(program / "orvelant.ini");

    const pid_t refused = client.LaunchAnother();
    ASSERT_GT(refused, 0);
    const std::optional<int> status = AnswerRefusal(refused, "lock_link");
    ASSERT_TRUE(status) << "the client showed no box";
    EXPECT_TRUE(*status != -1 && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "the client did not refuse";
    EXPECT_EQ(NamesIn(program), before);
    EXPECT_TRUE(fs::is_symlink(program / ".orvelant.lock"));
    EXPECT_FALSE(fs::exists(program / "nowhere"));
    EXPECT_EQ(Slurp(program / "orvelant.ini"), package);
}

TEST_F(ClientE2E, NoFolderForTheSkinsAnywhereRefusesTheStartInOneBox) {
    client.PointAt(test::UnusedPort());
    client.StoreSettings(StoredConfig(), kStoredAlias, kStoredTrigger);
    const fs::path program = client.Program();
    const std::vector<std::string> before = NamesIn(program);
    const std::string package = Slurp(program / "orvelant.ini");

    // No temporary folder, and a cache folder that is a file.
    const fs::path root = program.parent_path();
    std::ofstream(root / "cache", std::ios::binary) << "x";
    std::map<std::string, std::string> saved;
    for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
        if (const char* v = std::getenv(name)) saved[name] = v;
    ::setenv("TMPDIR", (root / "gone").c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    const pid_t refused = client.LaunchAnother();
    for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        if (saved.count(name))
            ::setenv(name, saved[name].c_str(), 1);
        else
            ::unsetenv(name);
    }
    ASSERT_GT(refused, 0);

    // One box: once it is answered the client ends (one that goes on shows more, and is killed).
    const std::optional<int> status = AnswerRefusal(refused, "no_skin_folder");
    ASSERT_TRUE(status) << "the client showed no box";
    EXPECT_TRUE(*status != -1 && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "the client did not refuse";
    std::vector<std::string> after = NamesIn(program);
    after.erase(std::remove(after.begin(), after.end(), ".orvelant.lock"), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(Slurp(program / "orvelant.ini"), package);
    EXPECT_FALSE(fs::exists(root / "gone"));
}

TEST_F(ClientE2E, AKillAfterAChangeLosesNothingAtTheNextStart) {
    client.PointAt(test::UnusedPort());
    client.StoreSettings(StoredConfig(), kStoredAlias, kStoredTrigger);
    const fs::path program = client.Program();
    StartAndWaitMain();
    // Sfondo nero, stored at once in the loose config.ini.
    ChooseMenu(3, kStrumentiSeps, 5);
    if (HasFatalFailure()) {
        client.Kill();
        return;
    }
    ASSERT_TRUE(WaitFor([&] { return Slurp(program / "config.ini").find("AllBlack = True") != std::string::npos; }));
    const std::string changed = Slurp(program / "config.ini");
    client.Kill();

    StartAndWaitMain();
    EXPECT_EQ(PixelAt(ClientDriver::Shot("after_kill"), 300, 250), "000000");
    Quit();
    // The killed session's file, the selection written again last.
    EXPECT_EQ(client.PackedConfig(), StoredConfig("AllBlack = True\r\n"));
    EXPECT_EQ(changed, StoredConfig() + "AllBlack = True\r\n");
}

TEST_F(ClientE2E, AFileSizeLimitIsAnErrorNotTheEnd) {
    client.PointAt(test::UnusedPort());
    client.StoreSettings(StoredConfig(), kStoredAlias, kStoredTrigger);
    const std::string package = Slurp(client.Program() / "orvelant.ini");
    client.Launch(100);
    // Whatever box a refused write brings is answered; the client goes on to its window.
    bool main = false;
    for (int waited = 0; waited < 20000 && !main && client.Running(); waited += 500) {
        XWindow box;
        if (BoxShown(&box)) AnswerBox(box);
        main = client.WaitWindow(kScreenW, kScreenH, 500, &mainWindow);
    }
    ASSERT_TRUE(main) << (client.Running() ? "no main window" : "the client ended");
    // Settled once it has the keyboard, which a box shown later would take.
    ASSERT_TRUE(WaitFor([&] {
        XWindow box;
        if (BoxShown(&box)) AnswerBox(box);
        return ClientDriver::HasKeyboard(mainWindow);
    })) << "the main window never took the keyboard";
    Quit();
    EXPECT_EQ(Slurp(client.Program() / "orvelant.ini"), package);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Skipped (77) without a display or the X tools.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || std::system("xdpyinfo >/dev/null 2>&1") != 0 ||
        std::system("command -v xdotool >/dev/null && command -v import >/dev/null && command -v convert >/dev/null") !=
            0) {
        std::puts("no X display or X tools: skipped");
        return 77;
    }
    return RUN_ALL_TESTS();
}
