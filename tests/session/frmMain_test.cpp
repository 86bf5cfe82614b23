// The main window on the headless screen against the scripted fake game server.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "ClientWorld.h"
#include "tests/fixtures/CaseName.h"
#include "tests/fixtures/FakeServer.h"
#include "community/ChatRecognition.h"
#include "community/CommunityWindows.h"
#include "community/frmChat.h"
#include "community/frmNota.h"
#include "community/frmNote.h"
#include "controls/cMenu.h"
#include "controls/frmMenu.h"
#include "core/Globals.h"
#include "core/cBinary.h"
#include "core/cIni.h"
#include "core/cProfili.h"
#include "core/cSkin.h"
#include "platform/base/Clock.h"
#include "platform/base/Loop.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Compose.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Input.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/headless/HeadlessTest.h"
#include "session/cParser.h"
#include "session/frmMain.h"
#include "session/frmMainText.h"
#include "session/frmSplash.h"
#include "skin/cFinestra.h"

using namespace orv;
using orv::test::ClientWorld;
namespace fs = std::filesystem;

namespace {

struct MainTest : HeadlessTest {
    std::unique_ptr<ClientWorld> world;
    std::unique_ptr<frmMain> win;

    MainTest() {
        InstallDoEventsHook();
        world = ClientWorld::Shipped();
    }
    ~MainTest() override {
        if (win && win->Loaded()) win->Unload();
        win.reset();
    }
    void PointAt(int port) {
        sys::SaveSetting("Orvelant", "Server", "Host", "127.0.0.1");
        sys::SaveSetting("Orvelant", "Server", "Port", std::to_string(port));
    }
    // Settings as a previous run left them: packed into orvelant.ini.
    void Store(const std::string& config, const std::string& alias = "", const std::string& trigger = "") {
        world->WriteFile("config.ini", config);
        world->WriteFile("alias.txt", alias);
        world->WriteFile("trigger.txt", trigger);
        cBinary().SalvaSettings(true);
    }
    // The main window with the real chat and notes windows, or the given stand-ins.
    void Open(frmMain::Community community = CommunityWindows()) {
        win = std::make_unique<frmMain>();
        win->SetCommunity(std::move(community));
        win->Show();
        screen.Settle();
    }
    std::string Log() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(world->Program() / "logs", ec))
            if (e.path().extension() == ".htm") {
                std::ifstream in(e.path(), std::ios::binary);
                std::ostringstream s;
                s << in.rdbuf();
                return s.str();
            }
        return {};
    }
    bool Until(const std::function<bool()>& done) { return test::PumpUntil(done, 5000); }
    // The same, the clock moving on between turns: the server's quiet after its echo-on,
    // which the login's blank lines wait for, passes.
    bool UntilAdvancing(const std::function<bool()>& done) {
        return test::PumpUntil(
            [&] {
                if (done()) return true;
                screen.Advance(100);
                return false;
            },
            5000);
    }
    // What Up recalls, `count` times, newest first.
    std::vector<std::string> Recall(int count) {
        std::vector<std::string> recalled;
        for (int i = 0; i < count; ++i) {
            screen.Key(vbKeyUp);
            recalled.push_back(win->txtInput.Text());
        }
        return recalled;
    }
    // The play log once the window is gone and the log complete.
    std::string LogAfterClosing() {
        win->Unload();
        win.reset();
        return Log();
    }
    void Enter(const std::string& text) {
        screen.Type(text);
        screen.Key(vbKeyReturn);
    }
    // Starts `server`, opens the window and connects, counting the socket's reads.
    void ConnectCountingReads(test::FakeServer& server) {
        server.Start();
        PointAt(server.Port());
        Open();
        countingReads = win->Winsock.DataArrival.Connect([this](int32_t) { ++reads; });
        win->ExecuteCommand("cmdConnect", 1);
    }
    int reads = 0;
    Event<int32_t>::Connection countingReads;
    // The login's questions up to the password's, whose echo-off the stored password
    // answers: `server` then waits for it.
    static test::FakeServer& AsksNameAndPassword(test::FakeServer& server, const std::string& prompt = "Password: ") {
        return server.Send("Come ti chiami? ")
            .WaitLine()
            .Send(prompt + test::Telnet(test::telnet::kWill, test::telnet::kEcho))
            .WaitLine();
    }
    // Starts `server`, opens the window and connects with Gandalf's stored profile.
    void ConnectAsGandalf(test::FakeServer& server, const std::string& options = "") {
        server.Start();
        PointAt(server.Port());
        Store("profilo<1> = Gandalf\r\npass<1> = " + ProteggiPass("mellon") + "\r\nProfileSelected = 1\r\n" + options);
        Open();
        win->ExecuteCommand("cmdConnect", 1);
    }
    // Return on a password typed masked: the server gets it as typed, the view never
    // shows it.
    void ExpectPasswordSentUnseen(test::FakeServer& server, const std::string& password) {
        EXPECT_EQ(win->txtInput.DisplayText(), std::string(password.size(), '#'));
        screen.Key(vbKeyReturn);
        ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
        EXPECT_EQ(server.Received(), password + "\r\n");
        for (const std::string& row : win->txtMud.Rows()) EXPECT_EQ(row.find(password), std::string::npos) << row;
    }
};

TEST_F(MainTest, LoadsMaximisedToTheWorkAreaWithItsMenus) {
    screen.SetUsableBounds({0, 0, 1024, 738});
    Open();
    EXPECT_EQ(win->Caption(), "Orvelant Client 1.0 final");
    EXPECT_TRUE(win->Visible());
    EXPECT_EQ(win->Frame()->Stato(), 2);
    EXPECT_EQ(win->Bounds(), (Rect{0, 0, 1024, 738}));
    EXPECT_EQ(win->Menus.Bounds().Width(), 1024 - 14);
    EXPECT_EQ(win->txtMud.Bounds().Right, 1024 - 9);
    EXPECT_EQ(win->txtMud.Bounds().Bottom, 738 - 7);
    EXPECT_TRUE(gSettingsOut);

    const cMenu& colleg = *win->PopupColleg();
    ASSERT_EQ(colleg.Count(), 4);
    EXPECT_EQ(colleg.Name(1), "cmdConnect");
    EXPECT_EQ(colleg.Name(3), "sep");
    EXPECT_EQ(colleg.Caption(4), "Esci");
    const cMenu& tools = *win->PopupStrumenti();
    ASSERT_EQ(tools.Count(), 9);
    EXPECT_EQ(tools.Name(3), "cmdLogAttiva");
    EXPECT_FALSE(tools.Checked(3));
    EXPECT_FALSE(tools.Checked(5));
    EXPECT_EQ(win->PopupChat()->Count(), 3);
    const cMenu& profiles = *win->PopupProfili();
    ASSERT_EQ(profiles.Count(), 3);
    EXPECT_TRUE(profiles.Checked(1)); // (nessuno)
    EXPECT_EQ(win->Toolbar.GetIndex("cmdEsci"), 8);
    EXPECT_TRUE(win->txtInput.HasFocus());
}

TEST_F(MainTest, AChosenSkinWithABadValueCostsOneBoxAndKeepsTheFrame) {
    // Laid over the shipped default; its colour is no number a reader can take.
    std::string pkg;
    AppendString(pkg, kSkinMarker);
    AppendString(pkg, "Rotta");
    AppendLong(pkg, 1);
    AppendString(pkg, "skin.ini");
    AppendBlock(pkg, "Color = &HFFFFFFFFFF\r\ncolor = &HFFFFFFFFFF\r\n");
    world->WriteFile("skins/Rotta.skn", pkg);
    sys::SaveSetting("Orvelant", "Settings", "Skin", "Rotta.skn");
    screen.ExpectMsgBox(vbOK);
    Open();
    ASSERT_EQ(screen.MsgBoxes().size(), 1u);
    EXPECT_NE(screen.MsgBoxes()[0].Text.find("viene usato lo skin predefinito"), std::string::npos);
    // The frame, its close button and the bars are drawn in the default skin.
    EXPECT_EQ(win->Frame()->ButtonLefts()[0], win->ScaleWidth() - 21);
    EXPECT_TRUE(win->Menus.Visible());
    const float x = static_cast<float>(win->Frame()->ButtonLefts()[0] + 5);
    win->DispatchMouseDown(1, 0, x, 10);
    win->DispatchMouseUp(1, 0, x, 10);
    screen.Settle();
    EXPECT_FALSE(win->Loaded());
}

// The chosen skin fails as a window draws with it, and the box that tells it is where a
// request to end the program comes: the drawing that raised it goes on over a window
// that is gone, and nothing is shown again.
struct QuitInTheSkinsBox : MainTest, ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(QuitInTheSkinsBox, EndsTheProgram) {
    const auto& [values, when] = GetParam();
    std::string pkg;
    AppendString(pkg, kSkinMarker);
    AppendString(pkg, "Rotta");
    AppendLong(pkg, 1);
    AppendString(pkg, "skin.ini");
    AppendBlock(pkg, values);
    world->WriteFile("skins/Rotta.skn", pkg);
    sys::SaveSetting("Orvelant", "Settings", "Skin", "Rotta.skn");
    bool quit = false;
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        // Those the code still on the stack raises then are shown to nobody.
        if (quit) return vbOK;
        quit = true;
        EXPECT_NE(r.Text.find("viene usato lo skin predefinito"), std::string::npos) << r.Text;
        input::QuitRequested();
        return vbOK;
    });
    Open();
    // Only a drop-down reads the menu colours.
    if (std::string(when) == "drop-down") screen.Click(win->Menus, win->Menus.GetLeft(1) + 10, 10);
    if (std::string(when).find("notes") != std::string::npos) {
        win->ExecuteCommand("cmdNote", 7);
        auto* notes = dynamic_cast<frmNote*>(win->Notes());
        ASSERT_NE(notes, nullptr);
        if (std::string(when) == "the notes viewer's menu") {
            screen.Click(notes->txtNota.pctText, 20, 20, vbRightButton);
        } else {
            // As if opened while connected, so that "Nuova" opens a composer.
            notes->Init(win->Parser(), 7);
            screen.Click(notes->mnbDown, notes->mnbDown.GetLeft(1) + 5, 5);
            ASSERT_EQ(notes->Composers().size(), 1u);
            screen.Click(notes->Composers()[0]->txtNota.pctText, 20, 20, vbRightButton);
        }
    }
    ASSERT_TRUE(quit) << "no box";
    EXPECT_FALSE(win->Loaded());
    for (Form* f : Forms()) EXPECT_FALSE(f->Visible()) << f->Name() << " shown after the end";
    EXPECT_FALSE(gSettingsOut);
    for (const char* gone : {"config.ini", "alias.txt", "trigger.txt"})
        EXPECT_FALSE(fs::exists(world->Program() / gone)) << gone << " left out of the package";
}

INSTANTIATE_TEST_SUITE_P(WindowAndDropDown, QuitInTheSkinsBox,
                         ::testing::Values(std::make_tuple("color = rosso\r\n", "loading"),
                                           std::make_tuple("Menu_Back = rosso\r\n", "drop-down"),
                                           std::make_tuple("Menu_Back = rosso\r\n", "the notes viewer's menu"),
                                           std::make_tuple("Menu_Back = rosso\r\n", "a composer of the notes")),
                         [](const auto& info) { return test::CaseName(std::get<1>(info.param)); });

TEST_F(MainTest, AfterAFallBackTheWindowPictureIsTheDefaultSkins) {
    // A chosen skin with a picture of its own and a colour no reader can take: the splash
    // writes its picture before any colour is read, and the main window's frame falls back.
    const Colour chosen = RGB(255, 0, 0);
    const fs::path bmp = world->Program() / "rotta.bmp";
    ASSERT_TRUE(SaveBitmapFile(Surface(64, 48, chosen), bmp.string()));
    std::string pkg;
    AppendString(pkg, kSkinMarker);
    AppendString(pkg, "Rotta");
    AppendLong(pkg, 2);
    AppendString(pkg, "skin.ini");
    AppendBlock(pkg, "Color = &HFFFFFFFFFF\r\nImageName = rotta.bmp\r\n");
    AppendString(pkg, "rotta.bmp");
    AppendBlock(pkg, world->ReadFile("rotta.bmp"));
    world->WriteFile("skins/Rotta.skn", pkg);
    sys::SaveSetting("Orvelant", "Settings", "Skin", "Rotta.skn");
    screen.ExpectMsgBox(vbOK);
    auto splash = std::make_unique<frmSplash>([this] { Open(); });
    splash->Show();
    ASSERT_TRUE(fs::exists(world->Program() / "skin.bmp"));
    screen.Advance(100);
    ASSERT_TRUE(win && win->Visible());
    ASSERT_EQ(screen.MsgBoxes().size(), 1u);
    EXPECT_NE(screen.MsgBoxes()[0].Text.find("viene usato lo skin predefinito"), std::string::npos);

    auto count = [&](const Surface& s) {
        int n = 0;
        for (int y = 0; y < s.Height(); ++y)
            n += static_cast<int>(std::count(s.Row(y), s.Row(y) + s.Width(), chosen));
        return n;
    };
    const auto written = LoadBitmapFile((world->Program() / "skin.bmp").string());
    ASSERT_TRUE(written);
    const auto standard = LoadBitmapFile(gSkin->SkinPath + gSkin->RetrInfo("ImageName"));
    ASSERT_TRUE(standard);
    EXPECT_EQ(written->Width(), standard->Width());
    EXPECT_EQ(written->Height(), standard->Height());
    EXPECT_EQ(count(*written), 0) << "skin.bmp still holds the chosen skin's picture";
    EXPECT_EQ(count(win->Image()), 0) << "the main window shows the chosen skin's picture";
}

TEST_F(MainTest, ClosingPacksTheSettingsAndRemovesThePicture) {
    world->WriteFile("skin.bmp", "BM");
    Open();
    ASSERT_TRUE(fs::exists(world->Program() / "config.ini"));
    win->ExecuteCommand("cmdEsci", 4);
    EXPECT_FALSE(win->Loaded());
    EXPECT_TRUE(fs::exists(world->Program() / "orvelant.ini"));
    for (const char* gone : {"skin.bmp", "config.ini", "alias.txt", "trigger.txt"})
        EXPECT_FALSE(fs::exists(world->Program() / gone)) << gone;
    EXPECT_FALSE(gSettingsOut);
    EXPECT_EQ(gSkin, nullptr);
}

TEST_F(MainTest, ConnectLogsInWithTheSelectedProfile) {
    test::FakeServer server;
    // The game's own login: the echo-off at the password prompt, the echo-on after it.
    server.Send("Come ti chiami? ")
        .WaitLine()
        .Send("Password: " + test::Telnet(test::telnet::kWill, test::telnet::kEcho))
        .WaitLine()
        .Send(test::Telnet(test::telnet::kWont, test::telnet::kEcho) + "\r\nBentornato, Gandalf.\r\n")
        .WaitLine()
        .WaitLine();
    ConnectAsGandalf(server, "Logging = True\r\n");
    ASSERT_TRUE(UntilAdvancing([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Failure(), "");
    EXPECT_EQ(server.Received(), "Gandalf\r\nmellon\r\n \r\n \r\n");
    EXPECT_EQ(win->Sessions(), 1);
    // Nothing of the login is echoed.
    EXPECT_EQ(Log().find("mellon"), std::string::npos);
}

TEST_F(MainTest, APasswordThatDoesNotOpenIsNeverSentAndThePlayerIsToldOnce) {
    test::FakeServer server;
    server.Send("Come ti chiami? ").WaitLine().Pause(300).Close();
    server.Start();
    PointAt(server.Port());
    Store("profilo<1> = Gandalf\r\npass<1> = " + ProteggiPass("mellon") + "\r\nProfileSelected = 1\r\n");
    fs::remove(fs::path(sys::ConfigFolder()) / "protect.key");
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Received(), "Gandalf\r\n") << "the player types the password";
    ASSERT_TRUE(Until([&] { return win->Winsock.State() != net::state::kConnected; }));
    test::FakeServer second;
    second.WaitLine();
    second.Start();
    win->Winsock.SetRemotePort(second.Port());
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return second.Finished(); })) << second.Failure();
    EXPECT_EQ(second.Received(), "Gandalf\r\n");
    size_t told = 0;
    for (const std::string& row : win->txtMud.Rows())
        if (row.find("password salvata") != std::string::npos) ++told;
    EXPECT_EQ(told, 1u);
}

TEST_F(MainTest, MissingProfileKeysSendZeroes) {
    test::FakeServer server;
    server.WaitLine().Send("Password: " + test::Telnet(test::telnet::kWill, test::telnet::kEcho)).WaitLine();
    server.Start();
    PointAt(server.Port());
    Store("ProfileSelected = 3\r\n");
    Open();
    cConnector().SetProfileSel(3);
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Received().substr(0, 6), "0\r\n0\r\n");
}

// A server whose first question is not the name takes the nick for its answer and
// would take the stored password for the next one: a name it shows back, a menu choice,
// a yes or no. The password waits for the server's echo-off.
struct ServerQuestions {
    const char* name;
    const char* first;
    const char* next;
};
struct FirstQuestionNotTheName : MainTest, ::testing::WithParamInterface<ServerQuestions> {};

TEST_P(FirstQuestionNotTheName, TheStoredPasswordWaitsForThePasswordPrompt) {
    const auto& [name, first, next] = GetParam();
    test::FakeServer server;
    server.Send(first).WaitLine().Send(next).Pause(300).Close();
    ConnectAsGandalf(server);
    ASSERT_TRUE(Until([&] { return server.Finished() && win->Winsock.State() == net::state::kClosed; }))
        << server.Failure();
    EXPECT_EQ(server.Received(), "Gandalf\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Servers, FirstQuestionNotTheName,
    ::testing::Values(ServerQuestions{"Banner", "Premi INVIO per continuare.\r\n", "Come ti chiami? "},
                      ServerQuestions{"Menu", "Scegli la lingua (1 Italiano, 2 English): ",
                                      "Scelta non valida.\r\nScegli la lingua: "},
                      ServerQuestions{"UnknownName", "Come ti chiami? ", "Nome sconosciuto.\r\nCome ti chiami? "},
                      ServerQuestions{"YesOrNo", "Sei gia' collegato. Ricollegarti? (s/n) ", "Rispondi s o n: "}),
    [](const auto& info) { return std::string(info.param.name); });

// The password prompt as servers send it: the echo-off after the prompt, alone before
// it, with a go-ahead, one byte per packet, or beside a character-mode offer; the echo
// comes back once the password is read.
struct PasswordPromptForms : MainTest, ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(PasswordPromptForms, TheStoredPasswordAnswersTheEchoOff) {
    test::FakeServer server;
    server.Send("Come ti chiami? ").WaitLine();
    for (const std::string& packet : GetParam()) server.Send(packet).Pause(50);
    server.WaitLine().Send(test::Telnet(test::telnet::kWont, test::telnet::kEcho) + "\r\n").WaitLine().WaitLine();
    ConnectAsGandalf(server);
    ASSERT_TRUE(UntilAdvancing([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Received(), "Gandalf\r\nmellon\r\n \r\n \r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Servers, PasswordPromptForms,
    ::testing::Values(std::vector<std::string>{"\xFF\xFB\x01", "Password: "},
                      std::vector<std::string>{"Password: \xFF\xFB\x01\xFF\xF9"},
                      std::vector<std::string>{"Password: ", "\xFF\xFB\x01", "\xFF\xEF"},
                      std::vector<std::string>{"\xFF", "\xFB", "\x01", "P", "w", ": "},
                      std::vector<std::string>{"\xFF\xFB\x03\xFF\xFB\x01Password: "}));

TEST_F(MainTest, TheStoredPasswordAnswersOnlyThePromptBeforeThePlayerTypes) {
    // The nick went to a banner and the player typed a name: the prompt that follows may
    // belong to another character or to a new one, and the player answers it.
    using namespace test::telnet;
    test::FakeServer server;
    server.Send("Premi INVIO per continuare.\r\n")
        .WaitLine()
        .Send("Come ti chiami? ")
        .WaitLine()
        .Send("Scegli una password: " + test::Telnet(kWill, kEcho))
        .WaitLine();
    ConnectAsGandalf(server);
    ASSERT_TRUE(Until([&] { return win->txtMud.Rows().back() == "Come ti chiami? "; }));
    Enter("Pippo");
    ASSERT_TRUE(Until([&] { return win->txtInput.PasswordChar() == "#"; }));
    Enter("nuova");
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Received(), "Gandalf\r\nPippo\r\nnuova\r\n");
}

// The server takes the stored password and asks again while its echo is still off: a
// wrong password, a new character's confirmation, an account's PIN, the echo turned on
// and off again, a second echo-off; or turns its echo on and then off again for the
// question in a write of its own, which the client reads apart (the server waits for
// the client's answer to its echo-on between them). No blank line of the login answers
// the question (an attempt burned, a confirmation that fails), however long the player
// takes: he does, masked, and types commands once the echo is back.
struct AskedAgain {
    const char* name;
    std::string prompt;
    std::vector<std::string> again; // the server's writes
    std::string shown;              // the second question's line on screen
};
void PrintTo(const AskedAgain& a, std::ostream* os) { *os << a.name; }
struct AskedAgainUnderTheEchoOff : MainTest, ::testing::WithParamInterface<AskedAgain> {};

TEST_P(AskedAgainUnderTheEchoOff, ThePlayerAnswersTheSecondQuestion) {
    using namespace test::telnet;
    const auto& [name, prompt, again, asked] = GetParam();
    test::FakeServer server;
    AsksNameAndPassword(server, prompt);
    for (size_t i = 0; i < again.size(); ++i) {
        server.Send(again[i]);
        if (i + 1 < again.size() && again[i].find(test::Telnet(kWont, kEcho)) != std::string::npos)
            server.WaitTelnet(test::Telnet(kDont, kEcho));
    }
    server.WaitLine()
        .Send(test::Telnet(kWont, kEcho) + "\r\nBentornato, Gandalf.\r\n")
        .WaitLine();
    ConnectAsGandalf(server, "Logging = True\r\n");
    const auto& rows = win->txtMud.Rows();
    ASSERT_TRUE(Until([&] {
        return server.Lines().size() >= 2 && !rows.empty() && rows.back() == asked && win->txtInput.PasswordChar() == "#";
    }))
        << server.Failure() << " lines the server took: " << ::testing::PrintToString(server.Lines());
    // The player takes his time.
    screen.Advance(10000);
    screen.Type("4321");
    EXPECT_EQ(win->txtInput.DisplayText(), "####");
    screen.Key(vbKeyReturn);
    ASSERT_TRUE(Until([&] { return !rows.empty() && rows[rows.size() - 2] == "Bentornato, Gandalf."; }));
    EXPECT_EQ(win->txtInput.PasswordChar(), "");
    Enter("guarda");
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"Gandalf", "mellon", "4321", "guarda"}));
    for (const std::string& row : rows)
        for (const char* secret : {"mellon", "4321"}) EXPECT_EQ(row.find(secret), std::string::npos) << row;
    EXPECT_NE(std::find(rows.begin(), rows.end(), asked + "####"), rows.end());
    EXPECT_EQ(Recall(3), (std::vector<std::string>{"guarda", "####", ""}));
    const std::string log = LogAfterClosing();
    for (const char* secret : {"mellon", "4321"}) EXPECT_EQ(log.find(secret), std::string::npos) << log;
    EXPECT_NE(log.find(asked + "####"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Servers, AskedAgainUnderTheEchoOff,
    ::testing::Values(AskedAgain{"WrongPassword", "Password: ", {"\r\nPassword errata. Password: "},
                                 "Password errata. Password: "},
                      AskedAgain{"NewCharacter", "Scegli una password: ", {"\r\nRipeti la password: "},
                                 "Ripeti la password: "},
                      AskedAgain{"AccountPin", "Password: ", {"\r\nPIN del conto: "}, "PIN del conto: "},
                      AskedAgain{"EchoOnAndOffAgain", "Password: ",
                                 {"\xFF\xFC\x01\r\nPassword errata. Password: \xFF\xFB\x01"},
                                 "Password errata. Password: "},
                      AskedAgain{"SecondEchoOff", "Password: ", {"\r\nPassword errata. Password: \xFF\xFB\x01"},
                                 "Password errata. Password: "},
                      AskedAgain{"EchoOnApartFromTheConfirmation", "Scegli una password: ",
                                 {"\xFF\xFC\x01\r\n", "Ripeti la password: \xFF\xFB\x01"}, "Ripeti la password: "},
                      AskedAgain{"EchoOnAndNoticeApartFromThePrompt", "Password: ",
                                 {"\xFF\xFC\x01\r\nPassword errata.\r\n", "Riprova: \xFF\xFB\x01"}, "Riprova: "},
                      AskedAgain{"EchoOffApartAfterItsPrompt", "Password: ",
                                 {"\xFF\xFC\x01\r\nPassword errata. Password: ", "\xFF\xFB\x01"},
                                 "Password errata. Password: "},
                      AskedAgain{"EchoOnAloneThenTheRetry", "Password: ",
                                 {"\xFF\xFC\x01", "\r\nPassword errata.\r\n", "Riprova: ", "\xFF\xFB\x01"},
                                 "Riprova: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainTest, ARejectedStoredPasswordIsAllTheServerGets) {
    // The server turns the password down and closes: nothing more of the login goes.
    using namespace test::telnet;
    test::FakeServer server;
    AsksNameAndPassword(server)
        .Send("\r\nPassword errata.\r\n")
        .Close();
    ConnectAsGandalf(server);
    const auto& rows = win->txtMud.Rows();
    // The client's close ends what the server records.
    ASSERT_TRUE(Until([&] { return server.ClientClosed(); })) << server.Failure();
    EXPECT_EQ(server.Received(), "Gandalf\r\nmellon\r\n");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Password errata."), rows.end());
}

// A profile kept without a password (the profile manager's new profile has none) leaves
// the server's password prompt to the player: an empty line would be a wrong password.
struct NoStoredPassword : MainTest, ::testing::WithParamInterface<bool> {};

TEST_P(NoStoredPassword, LeavesThePromptToThePlayer) {
    using namespace test::telnet;
    test::FakeServer server;
    AsksNameAndPassword(server)
        .Send(test::Telnet(kWont, kEcho) + "\r\nBentornato, Gandalf.\r\n")
        .WaitLine();
    server.Start();
    PointAt(server.Port());
    // As the profile manager stores it, or as an older file kept it in clear.
    Store("profilo<1> = Gandalf\r\npass<1> = " + (GetParam() ? ProteggiPass("") : "") + "\r\nProfileSelected = 1\r\n");
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->txtInput.PasswordChar() == "#"; })) << server.Failure();
    screen.Advance(5000);
    Enter("mellon");
    const auto& rows = win->txtMud.Rows();
    ASSERT_TRUE(Until([&] { return rows.size() >= 2 && rows[rows.size() - 2] == "Bentornato, Gandalf."; }));
    screen.Advance(5000);
    Enter("guarda");
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Received(), "Gandalf\r\nmellon\r\nguarda\r\n");
}

INSTANTIATE_TEST_SUITE_P(Profiles, NoStoredPassword, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Protected" : "Clear"; });

// The byte 255 ("\xFF") is the telnet command prefix: in a password, a typed line, the
// player's masked answer or an alias's expansion it goes doubled, as the server reads one
// such character; unsent it would start a command that eats the byte after it ("\xFF\xFC",
// a refusal) and the password would not match. Other letters go as they are.
TEST_F(MainTest, EveryLineToTheServerDoublesItsCommandByte) {
    using namespace test::telnet;
    test::FakeServer server;
    AsksNameAndPassword(server)
        .Send("\r\nPIN del conto: ")
        .WaitLine()
        .Send(test::Telnet(kWont, kEcho) + "\r\nBentornato, G\xFF\xFF.\r\n")
        .WaitLine()
        .WaitLine();
    server.Start();
    PointAt(server.Port());
    Store("profilo<1> = G\xFF\r\npass<1> = " + ProteggiPass("m\xFF\xFCll\xF2n") + "\r\nProfileSelected = 1\r\n",
          "profile = 0\r\ncount = 0\r\nprofile = 1\r\ncount = 1\r\nsf = sfida \xFF\xA7" "0|0\r\n");
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    const auto& rows = win->txtMud.Rows();
    ASSERT_TRUE(Until([&] { return !rows.empty() && rows.back() == "PIN del conto: "; })) << server.Failure();
    Enter("\xFF\xFB" "1");
    ASSERT_TRUE(Until([&] { return rows.size() >= 2 && rows[rows.size() - 2] == "Bentornato, G\xFF."; }));
    Enter("d\xEC \xFF\xFE");
    Enter("sf");
    ASSERT_TRUE(Until([&] { return server.Finished(); }))
        << server.Failure() << " received: " << ::testing::PrintToString(server.Received());
    EXPECT_EQ(server.Received(), "G\xFF\xFF\r\nm\xFF\xFF\xFCll\xF2n\r\n\xFF\xFF\xFB" "1\r\nd\xEC \xFF\xFF\xFE\r\nsfida \xFF\xFF\r\n");
    EXPECT_EQ(server.Negotiations(), test::Telnet(kDo, kEcho) + test::Telnet(kDont, kEcho));
}

TEST_F(MainTest, TheStoredPasswordIsNotKeptForTheNextSession) {
    using namespace test::telnet;
    test::FakeServer first;
    first.Send("Premi INVIO per continuare.\r\n").WaitLine().Close();
    first.Start();
    PointAt(first.Port());
    Store("profilo<1> = Gandalf\r\npass<1> = " + ProteggiPass("mellon") + "\r\nProfileSelected = 1\r\n");
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return first.Finished() && win->Winsock.State() == net::state::kClosed; }));
    test::FakeServer second;
    second.Send("Parola segreta: " + test::Telnet(kWill, kEcho)).WaitLine();
    second.Start();
    win->Winsock.SetRemotePort(second.Port());
    cConnector().SetProfileSel(0);
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->txtInput.PasswordChar() == "#"; }));
    Enter("altra");
    ASSERT_TRUE(Until([&] { return second.Finished(); })) << second.Failure();
    EXPECT_EQ(second.Received(), "altra\r\n");
}

TEST_F(MainTest, PasswordPromptMasksScreenHistoryAndLog) {
    test::FakeServer server;
    server.Send("Parola segreta: " + test::Telnet(test::telnet::kWill, test::telnet::kEcho))
        .WaitLine()
        .Send(test::Telnet(test::telnet::kWont, test::telnet::kEcho) + "\r\nBentornato.\r\n");
    server.Start();
    PointAt(server.Port());
    Store("Logging = True\r\n");
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->txtInput.PasswordChar() == "#"; }));
    screen.Type("segreto");
    EXPECT_EQ(win->txtInput.DisplayText(), "#######");
    screen.Key(vbKeyReturn);
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Received(), "segreto\r\n");
    EXPECT_EQ(win->txtInput.Text(), "");
    // The server's echo-on ends the mask.
    ASSERT_TRUE(Until([&] { return win->txtInput.PasswordChar().empty(); }));
    screen.Key(vbKeyUp);
    EXPECT_EQ(win->txtInput.Text(), "#######");
    ASSERT_TRUE(Until([&] { return win->txtMud.Rows().size() >= 2 && win->txtMud.Rows()[win->txtMud.Rows().size() - 2] == "Bentornato."; }));
    win->Unload();
    win.reset(); // the log file is complete once the view is gone
    const std::string log = Log();
    EXPECT_NE(log.find("#######"), std::string::npos);
    EXPECT_EQ(log.find("segreto"), std::string::npos);
}

TEST_F(MainTest, PasswordModeEndsWithTheSession) {
    test::FakeServer server;
    server.Send("Parola segreta: " + test::Telnet(test::telnet::kWill, test::telnet::kEcho)).Pause(1000).Close();
    server.Start();
    PointAt(server.Port());
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->txtInput.PasswordChar() == "#"; }));
    screen.Type("segr");
    ASSERT_TRUE(Until([&] {
        const auto& rows = win->txtMud.Rows();
        return std::find(rows.begin(), rows.end(), "#> Sessione 1 terminata.") != rows.end();
    }));
    // The half-typed password is neither shown nor left for the next session.
    EXPECT_EQ(win->txtInput.Text(), "");
    screen.Type("guarda");
    EXPECT_EQ(win->txtInput.DisplayText(), "guarda");
    EXPECT_EQ(win->txtInput.PasswordChar(), "");
}

TEST_F(MainTest, TelnetCommandsAloneAfterThePromptKeepThePasswordMasked) {
    // Go ahead or a keep-alive in reads of their own after the echo-off bring no text:
    // the player is still typing the password.
    test::FakeServer server;
    server.Send("Parola segreta: " + test::Telnet(test::telnet::kWill, test::telnet::kEcho))
        .Pause(200)
        .Send("\xFF\xF9")
        .Pause(200)
        .Send("\xFF\xF1")
        .WaitLine();
    ConnectCountingReads(server);
    ASSERT_TRUE(Until([&] { return reads >= 3; })) << reads;
    EXPECT_EQ(win->txtInput.PasswordChar(), "#");
    screen.Type("segreto");
    ExpectPasswordSentUnseen(server, "segreto");
}

TEST_F(MainTest, TextAfterTheEchoOffKeepsThePasswordMasked) {
    // The echo-off ahead of its prompt, and a notice while the password is half typed,
    // each in a read of its own: the password is masked, and stays so after it is sent
    // until the server echoes again.
    test::FakeServer server;
    server.Send(test::Telnet(test::telnet::kWill, test::telnet::kEcho))
        .Pause(200)
        .Send("Parola segreta: ")
        .Pause(200)
        .Send("\r\nHai ancora 30 secondi.\r\n")
        .WaitLine();
    ConnectCountingReads(server);
    ASSERT_TRUE(Until([&] { return reads >= 2; })) << reads;
    screen.Type("segr");
    ASSERT_TRUE(Until([&] { return reads >= 3; })) << reads;
    screen.Type("eto");
    ExpectPasswordSentUnseen(server, "segreto");
    EXPECT_EQ(win->txtInput.PasswordChar(), "#");
}

TEST_F(MainTest, AnEchoOnWhileThePasswordIsHalfTypedDropsIt) {
    // The server gives up on the prompt and begins the login again, echoing: what was
    // typed under the mask must neither show nor go out as the name.
    using namespace test::telnet;
    test::FakeServer server;
    server.Send("Parola segreta: " + test::Telnet(kWill, kEcho))
        .WaitLine()
        .Send(test::Telnet(kWont, kEcho) + "\r\nTempo scaduto.\r\nCome ti chiami? ")
        .WaitLine();
    ConnectCountingReads(server);
    ASSERT_TRUE(Until([&] { return win->txtInput.PasswordChar() == "#"; }));
    screen.Type("nebb");
    // Any line the client sends meanwhile (here the recogniser's) lets the server go on.
    win->Parser()->Send("\r\n");
    ASSERT_TRUE(Until([&] { return win->txtMud.Rows().back() == "Come ti chiami? "; }));
    EXPECT_EQ(win->txtInput.DisplayText(), "");
    Enter("Pippo");
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Received(), "\r\nPippo\r\n");
    for (const std::string& row : win->txtMud.Rows()) EXPECT_EQ(row.find("nebb"), std::string::npos) << row;
    screen.Key(vbKeyUp);
    EXPECT_EQ(win->txtInput.Text(), "Pippo");
}

TEST_F(MainTest, APasswordGoesAsTypedPastAliasesAndSeparators) {
    // An alias of one letter matches every word it starts, and ";" splits a line: the
    // answer to a password prompt is neither expanded nor split nor lower-cased.
    test::FakeServer server;
    server.Send("Parola segreta: " + test::Telnet(test::telnet::kWill, test::telnet::kEcho)).WaitLine().Pause(200);
    server.Start();
    PointAt(server.Port());
    Store("", "profile = 0\r\ncount = 1\r\nn = nord\xA7" "0|0\r\n");
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->txtInput.PasswordChar() == "#"; }));
    Enter("Nebbia;Luna");
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Received(), "Nebbia;Luna\r\n");
}

TEST_F(MainTest, EchoOffAndOnAgainInOneTextLeavesTheNextLineClear) {
    // An automatic login gets the prompt's echo-off and the echo-on that follows the
    // password in one text: what the player types next is no password.
    test::FakeServer server;
    server.Send("Parola segreta: " + test::Telnet(test::telnet::kWill, test::telnet::kEcho) +
                test::Telnet(test::telnet::kWont, test::telnet::kEcho) + "\r\nBentornato.\r\n")
        .WaitLine();
    server.Start();
    PointAt(server.Port());
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return !win->txtMud.Rows().empty() && win->txtMud.Rows().size() >= 2 &&
                                   win->txtMud.Rows()[win->txtMud.Rows().size() - 2] == "Bentornato."; }));
    screen.Type("guarda");
    EXPECT_EQ(win->txtInput.DisplayText(), "guarda");
    screen.Key(vbKeyReturn);
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    screen.Key(vbKeyUp);
    EXPECT_EQ(win->txtInput.Text(), "guarda");
}

TEST_F(MainTest, APasswordAskedTwiceUnderOneEchoOffStaysMaskedUntilTheEchoIsBack) {
    // A new character's password, asked and asked again while the server echoes
    // nothing: both answers are masked, and the line after the echo-on is a command.
    using namespace test::telnet;
    test::FakeServer server;
    server.Send("Scegli una password per Pippo: " + test::Telnet(kWill, kEcho))
        .WaitLine()
        .Send("\r\nRipeti la password: ")
        .WaitLine()
        .Send(test::Telnet(kWont, kEcho) + "\r\nBenvenuto.\r\n")
        .WaitLine();
    server.Start();
    PointAt(server.Port());
    Store("Logging = True\r\n", "profile = 0\r\ncount = 1\r\nn = nord\xA7" "0|0\r\n");
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->txtInput.PasswordChar() == "#"; }));
    Enter("segreto");
    ASSERT_TRUE(Until([&] { return win->txtMud.Rows().back() == "Ripeti la password: "; }));
    screen.Type("segreto");
    EXPECT_EQ(win->txtInput.DisplayText(), "#######");
    screen.Key(vbKeyReturn);
    ASSERT_TRUE(Until([&] { return win->txtInput.PasswordChar().empty(); }));
    Enter("n");
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Received(), "segreto\r\nsegreto\r\nnord\r\n");
    for (const std::string& row : win->txtMud.Rows()) EXPECT_EQ(row.find("segreto"), std::string::npos) << row;
    const auto& rows = win->txtMud.Rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "n"), rows.end()) << "the command is echoed in clear";
    EXPECT_EQ(Recall(3), (std::vector<std::string>{"n", "#######", ""}));
    const std::string log = LogAfterClosing();
    EXPECT_EQ(log.find("segreto"), std::string::npos) << log;
    EXPECT_NE(log.find("Ripeti la password: #######"), std::string::npos) << log;
}

TEST_F(MainTest, TypedLinesAliasesAndSeparators) {
    test::FakeServer server;
    server.Send("Benvenuto\r\n").Pause(3000);
    server.Start();
    PointAt(server.Port());
    Store("", "profile = 0\r\ncount = 1\r\nsaluta = say ciao|sorridi\xA7" "0|0\r\n",
          "profile = 0\r\ncount = 1\r\nti attacca = fuggi\r\n");
    Open();
    // Not connected: nothing is sent, the history still clears the box.
    Enter("Prima");
    EXPECT_EQ(win->txtInput.Text(), "");
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->Winsock.State() == net::state::kConnected; }));
    Enter("  Guarda ELFO ");
    Enter("saluta amici");
    Enter("Nord;EST");
    const std::string expected = "  Guarda ELFO \r\nsay ciao amici\r\nsorridi amici\r\nnord\r\nest\r\n";
    ASSERT_TRUE(Until([&] { return server.Received().size() >= expected.size(); })) << server.Received();
    EXPECT_EQ(server.Received(), expected);
}

TEST_F(MainTest, TypedLinesEndInCrLfAsEveryOtherLineSent) {
    // A server that reads its lines up to the line feed never completes a line ended by
    // a CR alone: a command, a password, an empty line for its pager.
    using namespace test::telnet;
    test::FakeServer server;
    server.Send("> ")
        .WaitLine()
        .Send("Parola segreta: " + test::Telnet(kWill, kEcho))
        .WaitLine()
        .Send(test::Telnet(kWont, kEcho) + "\r\n[Premi INVIO]")
        .WaitLine();
    server.Start();
    PointAt(server.Port());
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->Winsock.State() == net::state::kConnected; }));
    Enter("guarda");
    ASSERT_TRUE(Until([&] { return win->txtInput.PasswordChar() == "#"; }));
    Enter("segreto");
    ASSERT_TRUE(Until([&] { return win->txtInput.PasswordChar().empty(); }));
    screen.Key(vbKeyReturn);
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Received(), "guarda\r\nsegreto\r\n\r\n");
}

TEST_F(MainTest, TriggersAnswerServerText) {
    test::FakeServer server;
    server.Send("\x1b[0;1;31mUn orco ti ATTACCA!\x1b[0m\r\n").Pause(2000);
    server.Start();
    PointAt(server.Port());
    Store("", "", "profile = 0\r\ncount = 1\r\nti attacca = fuggi|prega\r\n");
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return server.Received().size() >= 14; })) << server.Received();
    EXPECT_EQ(server.Received(), "fuggi\r\nprega\r\n");
}

// The player's Enter lands while a server line has arrived in part: the echo shows
// after that part, and the line's trigger still answers once its rest comes.
TEST_F(MainTest, ATriggerAnswersALineThePlayersEchoCut) {
    const std::string line = "Aldaron dice 'qualcuno ha visto il mercante?'";
    const size_t word = line.find("mercante");
    for (size_t cut = word - 1; cut <= word + 9; ++cut) {
        test::FakeServer server;
        server.Send("\r\n" + line.substr(0, cut)).WaitLine().Send(line.substr(cut) + "\r\n").Pause(3000);
        server.Start();
        PointAt(server.Port());
        Store("", "", "profile = 0\r\ncount = 1\r\nmercante = ridi\r\n");
        Open();
        win->ExecuteCommand("cmdConnect", 1);
        const auto& rows = win->txtMud.Rows();
        ASSERT_TRUE(Until([&] { return !rows.empty() && rows.back() == line.substr(0, cut); })) << "cut at " << cut;
        Enter("guarda");
        ASSERT_TRUE(Until([&] { return rows.size() >= 2 && rows[rows.size() - 2] == line.substr(cut); }))
            << "cut at " << cut;
        // Once, before the typed line when the first part held all of the word.
        const std::string answered = cut >= word + 8 ? "ridi\r\nguarda\r\n" : "guarda\r\nridi\r\n";
        Until([&] { return server.Received().size() >= answered.size(); });
        EXPECT_EQ(server.Received(), answered) << "cut at " << cut;
        win->Unload();
        win.reset();
    }
}

// The window shows only what its present said changed: after a flood of coloured,
// wrapping text its last screen is still the one the whole window painted anew gives.
TEST_F(MainTest, AfterAFloodTheWindowShowsTheLastScreenAsPaintedWhole) {
    screen.PresentWindows();
    static const char* const kColours[] = {"\x1b[0;32m", "\x1b[0;1;33m", "\x1b[0;36m", "\x1b[0;31m"};
    std::string flood;
    for (int i = 0; i < 2000; ++i) {
        flood += kColours[i % 4] + std::string("riga ") + std::to_string(i) + " ";
        flood += std::string(static_cast<size_t>(i % 7) * 30, 'x') + "\x1b[0m\r\n";
    }
    flood += "\x1b[0;1;37mLa tua scelta: ";
    test::FakeServer server;
    server.Send(flood).Close();
    server.Start();
    PointAt(server.Port());
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->Winsock.State() == net::state::kClosed && server.Finished(); }));
    screen.Settle();
    const Surface shown = screen.Shown(*win);
    EXPECT_TRUE(shown == ComposeForm(*win));
    win->txtMud.Redraw();
    EXPECT_TRUE(shown == ComposeForm(*win));
}

TEST_F(MainTest, ServerCloseAndRefusedConnectionPrintTheEnd) {
    {
        test::FakeServer server;
        server.Send("Ciao\r\n").Close();
        server.Start();
        PointAt(server.Port());
        Store("Logging = True\r\n");
        Open();
        win->ExecuteCommand("cmdConnect", 1);
        ASSERT_TRUE(Until([&] { return win->Winsock.State() == net::state::kClosed && server.Finished(); }));
    }
    // Then a port where nothing listens.
    win->Winsock.SetRemotePort(test::UnusedPort());
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->Sessions() == 2 && win->Winsock.State() == net::state::kClosed; }));
    ASSERT_TRUE(Until([&] {
        for (const auto& r : win->txtMud.Rows())
            if (r == "#> Sessione 2 terminata.") return true;
        return false;
    }));
    win->Unload();
    win.reset();
    const std::string log = Log();
    EXPECT_NE(log.find("Connessione in corso...Ciao"), std::string::npos) << log;
    EXPECT_NE(log.find("Sessione 1 terminata."), std::string::npos) << log;
    EXPECT_NE(log.find("Socket error 10061: "), std::string::npos) << log;
    EXPECT_NE(log.find("Sessione 2 terminata."), std::string::npos) << log;
}

TEST_F(MainTest, ALogOntoAFullDiskIsToldInOneBoxAndLoggingGoesOff) {
    // A minute of play, a line every 100 ms, while the disk holds no more of the log.
    test::FakeServer server;
    const std::string line = std::string(200, 'x') + "\r\n";
    for (int i = 0; i < 600; ++i) server.Send(line).Pause(1);
    server.Start();
    PointAt(server.Port());
    Store("Logging = True\r\n");
    Open();
    cMenu& tools = *win->PopupStrumenti();
    ASSERT_TRUE(tools.Checked(3));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024; // room for the settings, not for the log
    setrlimit(RLIMIT_FSIZE, &small);

    // A box's loop goes on receiving, as the drawn boxes do.
    int steps = 0, depth = 0, deepest = 0;
    std::vector<std::string> shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto play = [&] {
        while ((steps < 600 || !server.Finished()) && std::chrono::steady_clock::now() < deadline && depth < 20) {
            screen.Advance(100);
            ++steps;
        }
    };
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        shown.push_back(r.Text);
        ++depth;
        deepest = std::max(deepest, depth);
        play();
        --depth;
        return vbOK;
    });
    win->ExecuteCommand("cmdConnect", 1);
    play();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(server.Failure(), "");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(shown[0].rfind("Si e' verificato l'errore 57 in 'uTextBox'\r\nLe tue impostazioni sono state salvate", 0),
              0u)
        << shown[0];
    EXPECT_FALSE(win->txtMud.Log().IsOpen());
    EXPECT_FALSE(tools.Checked(3));
    SetMsgBoxHandler(nullptr);
}

// The player (or the system's SIGTERM) ends the program while the main window's start
// is still on the stack below a box it raised.
struct StartBox {
    const char* name;
    const char* config;
    const char* alias;
    const char* source;
    bool logsAFile;
};
struct QuitWhileTheStartsBoxIsOpen : MainTest, ::testing::WithParamInterface<StartBox> {};

TEST_P(QuitWhileTheStartsBoxIsOpen, EndsTheProgramAndKeepsTheSettings) {
    const StartBox& c = GetParam();
    if (c.logsAFile) world->WriteFile("logs", "a file where the folder should be");
    Store(std::string(c.config) + "profilo<1> = Gandalf\r\nProfileSelected = 1\r\n", c.alias);
    std::vector<std::string> shown;
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        shown.push_back(r.Text);
        input::QuitRequested();
        return vbOK;
    });
    Open();
    SetMsgBoxHandler(nullptr);
    // Boxes raised after the quit are never shown by the real ones; the first is the one.
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].find(std::string("in '") + c.source + "'"), std::string::npos) << shown[0];
    EXPECT_FALSE(win->Loaded());
    EXPECT_FALSE(fs::exists(world->Program() / "config.ini")) << "the settings were left unpacked";
    const std::string package = world->ReadFile("orvelant.ini");
    EXPECT_NE(package.find("profilo<1> = Gandalf"), std::string::npos);
    EXPECT_NE(package.find(c.alias), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, QuitWhileTheStartsBoxIsOpen,
    ::testing::Values(StartBox{"AliasCountNoNumber", "UseChat = True\r\n", "profile = 1\r\ncount = molti\r\n", "cAlias", false},
                      StartBox{"LogCannotBeOpened", "Logging = True\r\n", "", "uTextBox", true},
                      StartBox{"ConfigLineWithNoKey", "= 1\r\n", "", "cIni", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainTest, AQuitWhileTheLogsBoxIsOpenLeavesNoConfigHoldingLoggingAlone) {
    // Its config.ini would be packed over the player's at the next start.
    Store("profilo<1> = Gandalf\r\nProfileSelected = 1\r\n");
    Open();
    world->WriteFile("logs", "a file where the folder should be");
    SetMsgBoxHandler([&](const MsgBoxRequest&) {
        input::QuitRequested();
        return vbOK;
    });
    win->ExecuteCommand("cmdLogAttiva", 3);
    SetMsgBoxHandler(nullptr);
    EXPECT_FALSE(win->Loaded());
    EXPECT_FALSE(fs::exists(world->Program() / "config.ini"));
    cBinary().EstraiSettings();
    EXPECT_NE(world->ReadFile("config.ini").find("profilo<1> = Gandalf"), std::string::npos);
}

TEST_F(MainTest, ALogThatCannotBeOpenedIsToldOnceAndLoggingGoesOff) {
    // At the start, and again when the player turns it on: one box each time, the row
    // unchecked and the option stored off.
    Store("Logging = True\r\n");
    world->WriteFile("logs", "a file where the folder should be");
    std::vector<std::string> shown;
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        shown.push_back(r.Text);
        return vbOK;
    });
    auto stored = [&] {
        cIni config;
        config.CaricaFile("config.ini");
        return StoredOption(config, "Logging");
    };
    Open();
    cMenu& tools = *win->PopupStrumenti();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Si e' verificato l'errore 76 in 'uTextBox'", 0), 0u) << shown[0];
    EXPECT_FALSE(tools.Checked(3));
    EXPECT_FALSE(stored());
    win->ExecuteCommand("cmdLogAttiva", 3);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(tools.Checked(3));
    EXPECT_FALSE(stored());
    SetMsgBoxHandler(nullptr);
    // With a folder to write in, the same row starts the log and stores it on.
    fs::remove(world->Program() / "logs");
    win->ExecuteCommand("cmdLogAttiva", 3);
    EXPECT_TRUE(win->txtMud.Log().IsOpen());
    EXPECT_TRUE(tools.Checked(3));
    EXPECT_TRUE(stored());
}

TEST_F(MainTest, ASessionTheServerEndsWhileTheBoxAsksEndsOnce) {
    test::FakeServer server;
    server.Send("Ciao\r\n").Pause(200).Close();
    server.Start();
    PointAt(server.Port());
    Store("");
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->Winsock.State() == net::state::kConnected; }));
    // Connetti again: the server closes while the player reads the question.
    int asked = 0;
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        ++asked;
        EXPECT_EQ(r.Text, "Terminare la sessione corrente");
        EXPECT_TRUE(Until([&] { return win->Winsock.State() == net::state::kClosed; }));
        win->Winsock.SetRemotePort(test::UnusedPort());
        return vbYes;
    });
    win->ExecuteCommand("cmdConnect", 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(win->Sessions(), 2);
    ASSERT_TRUE(Until([&] { return win->Winsock.State() == net::state::kClosed; }));
    int ends = 0, opened = 0;
    for (const auto& r : win->txtMud.Rows()) {
        ends += r == "#> Sessione 1 terminata.";
        opened += r == "#> Sessione 2 <#";
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(opened, 1);
}

TEST_F(MainTest, StoredOptionsAndTheirToggles) {
    Store("Logging = True\r\nAllBlack = 1\r\nUseChat = false\r\n");
    Open();
    cMenu& tools = *win->PopupStrumenti();
    EXPECT_TRUE(tools.Checked(3));
    EXPECT_TRUE(tools.Checked(5));
    EXPECT_TRUE(win->Frame()->AllBlack());
    EXPECT_FALSE(win->PopupChat()->Checked(1));
    EXPECT_TRUE(fs::exists(world->Program() / "logs"));
    win->ExecuteCommand("cmdLogAttiva", 3);
    EXPECT_FALSE(tools.Checked(3));
    win->ExecuteCommand("cmdUseChat", 1);
    EXPECT_TRUE(win->PopupChat()->Checked(1));
    const std::string config = world->ReadFile("config.ini");
    EXPECT_NE(config.find("Logging = False"), std::string::npos) << config;
    EXPECT_NE(config.find("UseChat = True"), std::string::npos) << config;
}

TEST_F(MainTest, ServerChatLinesReachTheChatWindowAndItsTalkReachesTheServer) {
    test::FakeServer server;
    server.Send("Benvenuto\r\nPippo dice 'ciao a tutti'\r\n").WaitLine().Close();
    server.Start();
    PointAt(server.Port());
    Store("UseChat = True\r\n");
    Open();
    const auto& side = dynamic_cast<const ChatRecognition&>(*win->Parser()->Chat());
    EXPECT_EQ(side.Chat(), nullptr);
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return side.Chat() != nullptr; }));
    frmChat* chat = side.Chat();
    EXPECT_TRUE(chat->Visible());
    EXPECT_EQ(side.LastChatLine(), "Pippo dice 'ciao a tutti'");
    ASSERT_TRUE(Until([&] {
        for (const auto& r : chat->txtChat.Rows())
            if (r.find("ciao a tutti") != std::string::npos) return true;
        return false;
    }));
    // What the chat window sends goes out through the parser and the main window's socket.
    chat->SendEvent("ridi\r\n");
    // Then the server ends the session, which closes the chat window.
    ASSERT_TRUE(Until([&] { return server.Finished() && side.Chat() == nullptr; }));
    EXPECT_EQ(server.Lines(), std::vector<std::string>{"ridi"});
}

// The server ends the session while the chat window asks for a name, then a request to
// end the program comes, in the same box: the chat window stays until its handler
// returns, and the name opens no private window.
TEST_F(MainTest, AQuitRequestWhileTheChatAsksForANameKeepsTheChatWindowUntilTheBoxReturns) {
    test::FakeServer server;
    server.WaitLine().Close();
    server.Start();
    PointAt(server.Port());
    Store("UseChat = True\r\n");
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->Winsock.State() == net::state::kConnected; }));
    win->ExecuteCommand("cmdChat", 3);
    const auto& side = dynamic_cast<const ChatRecognition&>(*win->Parser()->Chat());
    ASSERT_NE(side.Chat(), nullptr);
    frmChat& chat = *side.Chat();
    const WidgetRef window(&chat);
    int boxes = 0;
    SetInputBoxHandler([&](const InputBoxRequest&) {
        ++boxes;
        win->Winsock.SendData("chi\r\n");
        EXPECT_TRUE(Until([&] { return side.Chat() == nullptr; })) << "the session did not end";
        input::QuitRequested();
        EXPECT_TRUE(window) << "the chat window went while its box was open";
        return std::string("Zeno");
    });
    screen.Click(chat.Menus, chat.Menus.GetLeft(1) + 10, 8);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(win->Loaded());
    for (Form* f : Forms()) EXPECT_NE(f->Caption(), "Zeno");
}

TEST_F(MainTest, NotesAndChatCommandsOpenTheirWindows) {
    Store("UseChat = True\r\n");
    Open();
    EXPECT_EQ(win->Notes(), nullptr);
    win->ExecuteCommand("cmdNote", 7);
    auto* notes = dynamic_cast<frmNote*>(win->Notes());
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->Visible());
    EXPECT_TRUE(notes->HoldsParser());
    // Closed and chosen again: the same window, given the parser anew.
    notes->Unload();
    EXPECT_FALSE(notes->HoldsParser());
    win->ExecuteCommand("cmdNote", 7);
    EXPECT_EQ(win->Notes(), notes);
    EXPECT_TRUE(notes->Visible());
    EXPECT_TRUE(notes->HoldsParser());

    win->ExecuteCommand("cmdChat", 3);
    const auto& side = dynamic_cast<const ChatRecognition&>(*win->Parser()->Chat());
    ASSERT_NE(side.Chat(), nullptr);
    EXPECT_TRUE(side.Chat()->Visible());
}

TEST_F(MainTest, ChoosingAProfileMarksItsRowAndStoresIt) {
    Store("profilo<1> = Uno\r\npass<1> = a\r\nprofilo<2> = Due\r\npass<2> = b\r\n");
    Open();
    cMenu& profiles = *win->PopupProfili();
    ASSERT_EQ(profiles.Count(), 5);
    EXPECT_EQ(profiles.Caption(3), "Due");
    win->ExecuteCommand("cmdProfilo", 3);
    EXPECT_FALSE(profiles.Checked(1));
    EXPECT_TRUE(profiles.Checked(3));
    EXPECT_EQ(cConnector().ProfileSel(), 2);
    EXPECT_NE(world->ReadFile("config.ini").find("ProfileSelected = 2"), std::string::npos);
    win->ExecuteCommand("cmdProfilo", 1);
    EXPECT_TRUE(profiles.Checked(1));
    EXPECT_FALSE(profiles.Checked(3));
    EXPECT_EQ(cConnector().ProfileSel(), 0);
}

TEST_F(MainTest, AnotherProfileBringsItsOwnAliasesAndTriggers) {
    // One character's commands (which may buy or give away) must never go out for another.
    test::FakeServer server;
    server.WaitLine()
        .Send("Password: " + test::Telnet(test::telnet::kWill, test::telnet::kEcho))
        .WaitLine()
        .Send(test::Telnet(test::telnet::kWont, test::telnet::kEcho) + "\r\nBenvenuto\r\n")
        .WaitLine()
        .WaitLine()
        .Pause(3000);
    server.Start();
    PointAt(server.Port());
    Store("profilo<1> = Uno\r\npass<1> = " + ProteggiPass("a") + "\r\nprofilo<2> = Due\r\npass<2> = " +
              ProteggiPass("b") + "\r\nProfileSelected = 1\r\n",
          "profile = 0\r\ncount = 0\r\nprofile = 1\r\ncount = 1\r\nk = compra spada\xA7" "0|0\r\n"
          "profile = 2\r\ncount = 1\r\nk = guarda\xA7" "0|0\r\n",
          "profile = 0\r\ncount = 0\r\nprofile = 1\r\ncount = 1\r\nBenvenuto = dai tutto a Bruno\r\n"
          "profile = 2\r\ncount = 1\r\nBenvenuto = saluta\r\n");
    Open();
    win->ExecuteCommand("cmdProfilo", 3);
    win->ExecuteCommand("cmdConnect", 1);
    const std::string login = "Due\r\nb\r\n \r\n \r\n";
    ASSERT_TRUE(Until([&] { return server.Received().size() >= login.size() + 8; })) << server.Received();
    Enter("k");
    const std::string expected = login + "saluta\r\nguarda\r\n";
    ASSERT_TRUE(Until([&] { return server.Received().size() >= expected.size(); })) << server.Received();
    EXPECT_EQ(server.Received(), expected);
}

} // namespace

namespace {

TEST_F(MainTest, AHeadOpensItsDropDownAndARowRunsItsCommand) {
    Open();
    cMenu& tools = *win->PopupStrumenti();
    screen.Click(win->Menus, win->Menus.GetLeft(3) + 10, 10);
    ASSERT_NE(tools.Window(), nullptr);
    EXPECT_TRUE(tools.Window()->Visible());
    EXPECT_TRUE(tools.Window()->Active());
    // Row 5, "Sfondo nero", below two rows of 18 and a separator of 8.
    screen.Click(*tools.Window(), 40, 5 + 18 + 18 + 18 + 8 + 8);
    EXPECT_TRUE(tools.Checked(5));
    EXPECT_TRUE(win->Frame()->AllBlack());
    EXPECT_TRUE(win->txtInput.HasFocus());
}

// A click on the bars beside their buttons runs no command: what the player types next
// still goes into the input line.
TEST_F(MainTest, AClickBesideTheBarsButtonsLeavesTheKeyboardInTheInputLine) {
    Open();
    const int barLeft = win->Menus.GetLeft(win->Menus.GetIndex("help"));
    const int toolRight = win->Toolbar.GetLeft(win->Toolbar.GetIndex("cmdEsci")) + 40;
    for (auto [bar, x] : {std::pair<uMenuBar*, int>{&win->Menus, barLeft - 30}, {&win->Toolbar, toolRight}}) {
        win->txtInput.SetText("");
        screen.Click(*bar, x, 5);
        screen.Type("x");
        EXPECT_EQ(win->txtInput.Text(), "x") << (bar == &win->Menus ? "menu bar" : "tool bar");
    }
}

TEST_F(MainTest, WhatIsTypedWhileTheCornerIsDraggedGoesIntoTheInputLine) {
    Open();
    win->Frame()->SetStato(0);
    screen.Type("nord");
    const int w = win->ScaleWidth(), h = win->ScaleHeight();
    screen.MoveMouse(*win, w - 3, h - 3);
    screen.Press(*win, w - 3, h - 3);
    screen.MoveMouse(*win, w + 40, h + 30, vbLeftButton);
    ASSERT_FALSE(win->txtInput.Visible()) << "the corner drag draws the quick frame";
    screen.Type(" e sud");
    screen.Release(*win, w + 40, h + 30);
    ASSERT_GT(win->ScaleWidth(), w);
    EXPECT_TRUE(win->txtInput.HasFocus());
    screen.Type(" poi");
    EXPECT_EQ(win->txtInput.Text(), "nord e sud poi");
}

} // namespace

namespace {

// The window manager refits the maximised main window while a dialog is open: the
// resize that follows leaves the keyboard with the dialog.
TEST_F(MainTest, AResizeWhileADialogIsOpenLeavesTheKeyboardWithTheDialog) {
    Open();
    Form dialog;
    TextBox entry(dialog);
    entry.Move(0, 0, 100, 20);
    const Rect before = win->txtMud.Bounds();
    bool ran = false;
    PostToLoop([&] {
        ran = true;
        ASSERT_TRUE(dialog.Active());
        screen.SetWindowBorders(*win, {2, 20, 2, 2});
        EXPECT_NE(win->txtMud.Bounds(), before) << "no resize";
        EXPECT_TRUE(dialog.Active());
        screen.Type("x");
        EXPECT_EQ(entry.Text(), "x");
        dialog.Hide();
    });
    dialog.Show(true);
    EXPECT_TRUE(ran);
    EXPECT_EQ(win->txtInput.Text(), "");
    EXPECT_TRUE(win->txtInput.HasFocus());
}

TEST_F(MainTest, SettingsWindowsOpenThroughTheProgramsHooks) {
    Open();
    std::vector<std::string> opened;
    frmMain::Dialogs d;
    d.AliasEditor = [&](const std::string& kind) {
        opened.push_back(kind);
        world->WriteFile("alias.txt", "profile = 0\r\ncount = 1\r\nn = north\xA7" "0|0\r\n");
    };
    d.ProfileManager = [&] {
        opened.push_back("profili");
        world->WriteFile("config.ini", "profilo<1> = Nuovo\r\npass<1> = x\r\n");
    };
    d.SkinChooser = [&](const std::function<void()>& rebuild) {
        opened.push_back("skin");
        rebuild();
    };
    d.Credits = [&] { opened.push_back("credits"); };
    win->SetDialogs(d);
    win->ExecuteCommand("cmdAlias", 1);
    win->ExecuteCommand("cmdTrigger", 2);
    win->ExecuteCommand("cmdProfili", 4);
    win->ExecuteCommand("cmdSkin", 9);
    win->ExecuteCommand("help", 5);
    EXPECT_EQ(opened, (std::vector<std::string>{"Aliases", "Triggers", "profili", "skin", "credits"}));
    // The profile menu was built again from what the manager stored.
    ASSERT_EQ(win->PopupProfili()->Count(), 4);
    EXPECT_EQ(win->PopupProfili()->Caption(2), "Nuovo");
    // The aliases were loaded again after the editor closed.
    EXPECT_FALSE(win->txtMud.ProseguiInvio("nord"));
    EXPECT_TRUE(win->txtInput.HasFocus());
}

} // namespace

// The notes manager waits for a server that stays silent: the main window goes on
// working meanwhile, and closing it ends the wait at once and packs the settings.
namespace {

const char* const kCachedNote = "nota_{count} = 1\r\nnota_{id<1>} = 1\r\nnota_{from<1>} = Pippo\r\n"
                                "nota_{subject<1>} = Ciao\r\nnota_{new<1>} = False\r\nnota_{private<1>} = False\r\n";

struct WaitTest : MainTest {
    test::FakeServer server;
    frmNote* notes = nullptr;
    PollerId poller = 0;
    // Runs once, from inside the loop, as soon as a download waits.
    std::function<void()> duringWait;
    bool ran = false;
    int64_t startedAt = 0, ranAt = 0;
    std::chrono::steady_clock::time_point lastAdvance{};

    ~WaitTest() override {
        if (poller) RemovePoller(poller);
    }
    // Connected, with the notes manager open on its cached list of one note (and the
    // rest of config.ini given).
    void OpenNotes(const std::string& config = "") {
        server.Start();
        PointAt(server.Port());
        Store(kCachedNote + config);
        Open();
        win->ExecuteCommand("cmdConnect", 1);
        ASSERT_TRUE(Until([&] { return win->Winsock.State() == net::state::kConnected; }));
        win->ExecuteCommand("cmdNote", 7);
        notes = dynamic_cast<frmNote*>(win->Notes());
        ASSERT_NE(notes, nullptr);
        cParser* parser = win->Parser();
        // A turn of the loop moves virtual time 50 ms, so a wait nobody ends still stops
        // at its time-out; but at most once every 5 real ms, so the fake server's thread
        // has seconds of real time to answer however busy the machine.
        poller = AddPoller([this, parser] {
            const auto now = std::chrono::steady_clock::now();
            if (auto* c = VirtualClock::Current(); c && now - lastAdvance >= std::chrono::milliseconds(5)) {
                c->Advance(50);
                lastAdvance = now;
            }
            if (!ran && parser->Waiting()) {
                ran = true;
                ranAt = NowMs();
                duringWait();
            }
            return false;
        });
    }
    // "Scarica intestazioni", or a double click on the note (its body is not cached).
    void Download(bool body) {
        startedAt = NowMs();
        if (body) {
            screen.DoubleClick(notes->lvwElenco.pctLines, 40, 7);
        } else {
            uMenuBar& bar = notes->mnbDown;
            screen.Click(bar, bar.GetLeft(2) + bar.ItemWidth(2) / 2, bar.GetTop(2) + 5);
        }
    }
};

struct ClosingDuringAWait : WaitTest, ::testing::WithParamInterface<std::tuple<bool, std::string>> {};

TEST_P(ClosingDuringAWait, EndsTheWaitAtOnceAndPacksTheSettings) {
    const auto& [body, how] = GetParam();
    server.Pause(60000);
    duringWait = [&] {
        if (how == "close button")
            screen.Click(*win, frame::SysButtonLefts(win->ScaleWidth())[0] + 8, 11);
        else if (how == "close request")
            screen.Close(*win);
        else if (how == "Esci")
            win->ExecuteCommand("cmdEsci", 8);
        else
            input::QuitRequested();
    };
    OpenNotes();
    Download(body);
    ASSERT_TRUE(ran) << "no wait";
    EXPECT_FALSE(win->Loaded());
    EXPECT_FALSE(notes->Loaded());
    EXPECT_LT(NowMs() - ranAt, 1000) << "the wait went on after the window closed";
    EXPECT_TRUE(fs::exists(world->Program() / "orvelant.ini"));
    for (const char* gone : {"config.ini", "alias.txt", "trigger.txt"})
        EXPECT_FALSE(fs::exists(world->Program() / gone)) << gone << " written after the settings were packed";
    EXPECT_FALSE(gSettingsOut);
    EXPECT_EQ(server.Received().find("pausa"), std::string::npos) << server.Received();
    win.reset();
    cBinary().EstraiSettings();
    EXPECT_NE(world->ReadFile("config.ini").find("nota_{from<1>} = Pippo"), std::string::npos)
        << "the cached list survives";
}

INSTANTIATE_TEST_SUITE_P(HeadersAndBodies, ClosingDuringAWait,
                         ::testing::Combine(::testing::Bool(), ::testing::Values("close button", "close request",
                                                                                  "Esci", "termination request")),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param) ? "Body" : "Headers") + "_" +
                                                std::get<1>(info.param);
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

TEST_F(WaitTest, TheMainWindowActivatesAndSendsTypedLinesWhileTheHeadersWait) {
    // The list comes only once the line typed during the wait has arrived.
    // The pause stands for a fake server slowed by a busy machine.
    server.WaitLine().WaitLine().WaitLine(10000).Pause(100).Send("[N    ] Pippo: Ciao\r\n\r\nFine.\r\n").Pause(3000);
    duringWait = [&] {
        EXPECT_FALSE(notes->Enabled());
        screen.Click(win->txtMud, 40, 40);
        EXPECT_TRUE(win->Active());
        EXPECT_FALSE(notes->Active());
        EXPECT_TRUE(win->txtInput.HasFocus());
        Enter("mentre");
    };
    OpenNotes();
    Download(false);
    ASSERT_TRUE(ran) << "no wait";
    EXPECT_EQ(server.Received(), "\r\nnota lista\r\nmentre\r\n");
    EXPECT_LT(NowMs() - startedAt, cParser::kDefaultWaitTimeoutMs) << "the list came after the time-out";
    EXPECT_EQ(notes->lvwElenco.Count(), 1);
    EXPECT_TRUE(notes->Enabled());
    const auto& rows = win->txtMud.Rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& r) { return r.find("mentre") != r.npos; }))
        << "the typed line is echoed";
}

// "Scarica intestazioni" while a note is being read (the notes window stays enabled
// then): the list would take over the reading's waits, the note would be said to be
// missing and the page length put back as whatever was read before, 0 at first. The
// click is refused, as a second reading is: the reading goes as if it came alone.
TEST_F(WaitTest, AHeaderDownloadAskedWhileANoteIsReadIsRefused) {
    server.WaitLine().Send("Lunghezza pagina impostata a 24\r\n")
        .WaitLine().Send("Ok.\r\n")
        .WaitLine().Send("[N    ] Pippo: Ciao\r\nriga uno\r\n")
        .WaitLine().Send("Ok.\r\n");
    duringWait = [&] {
        // The double click's second press is let go first.
        screen.Release(notes->lvwElenco.pctLines, 40, 7);
        uMenuBar& bar = notes->mnbDown;
        screen.Click(bar, bar.GetLeft(2) + bar.ItemWidth(2) / 2, bar.GetTop(2) + 5);
    };
    OpenNotes();
    Download(true);
    ASSERT_TRUE(ran) << "no wait";
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_EQ(server.Received(), "Info\r\npausa 60\r\nnota leggi 1\r\npausa 24\r\n");
    EXPECT_EQ(notes->txtNota.GetLine(1), "[N    ] Pippo: Ciao");
    EXPECT_EQ(notes->lvwElenco.Count(), 1);
    EXPECT_TRUE(notes->Enabled());
}

// The player connects again while a download waits for the server (Connetti, and Sì to
// the box that asks whether to end the session): what the download still had to say,
// the page length to put back or an answer to the pager, was meant for the session
// that ended, and the new one hears none of it. The cached list stays.
struct ReconnectingDuringAWait : WaitTest, ::testing::WithParamInterface<bool> {};

TEST_P(ReconnectingDuringAWait, TellsTheNewSessionNothingOfTheOldDownload) {
    const bool body = GetParam();
    if (body)
        server.WaitLine().Send("Lunghezza pagina impostata a 24\r\n").WaitLine().Send("Ok.\r\n");
    server.WaitLine().Pause(60000);
    // The next session greets with a line that holds "[", and a pager prompt.
    test::FakeServer next;
    next.Send("[Orvelant] Benvenuto\r\n[Batti (C)ontinua, (R)ipeti, (I)ndietro, (E)sci, o INVIO]:").WaitLine();
    next.Start();
    int asked = 0;
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        // What the reading then tells of its note is not looked at here.
        if (r.Text != "Terminare la sessione corrente") return vbOK;
        ++asked;
        return vbYes;
    });
    duringWait = [] {};
    OpenNotes();
    cParser* parser = win->Parser();
    const cParser::State awaited = body ? cParser::BodyAwaited : cParser::ListAwaited;
    bool reconnected = false;
    const PollerId reconnect = AddPoller([&] {
        if (reconnected || parser->StateForTest() != awaited) return false;
        reconnected = true;
        win->Winsock.SetRemotePort(next.Port());
        win->ExecuteCommand("cmdConnect", 1);
        return true;
    });
    Download(body);
    RemovePoller(reconnect);
    ASSERT_TRUE(reconnected) << "the download never waited for the server";
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(win->Sessions(), 2);
    // A line typed in the new session is the first thing it hears.
    ASSERT_TRUE(Until([&] { return win->Winsock.State() == net::state::kConnected; }));
    ASSERT_TRUE(Until([&] {
        const auto& rows = win->txtMud.Rows();
        return std::any_of(rows.begin(), rows.end(), [](const std::string& r) { return r.find("Benvenuto") != r.npos; });
    }));
    screen.Click(win->txtMud, 40, 40);
    Enter("chi");
    ASSERT_TRUE(Until([&] { return next.Finished(); })) << next.Failure();
    EXPECT_EQ(next.Received(), "chi\r\n");
    EXPECT_EQ(notes->lvwElenco.Count(), 1);
    EXPECT_NE(world->ReadFile("config.ini").find("nota_{from<1>} = Pippo"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(HeadersAndBodies, ReconnectingDuringAWait, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Body" : "Headers"); });

// As above with a profile, and a box opens while Connetti still waits for the new
// connection (a settings window, here): the new session greets while it is open. The
// old download's wait lies below both and cannot end before they return; what the new
// session says meanwhile is no answer to it. It took the greeting's "[" line for its
// list and answered the pager's prompt with "C" at the new login, or for the note's
// body: cached under the greeting's name, and told as a note that does not match.
struct ReconnectingWithABoxOpenDuringAWait : WaitTest, ::testing::WithParamInterface<bool> {};

TEST_P(ReconnectingWithABoxOpenDuringAWait, TheNewSessionHearsOnlyItsLogin) {
    const bool body = GetParam();
    server.WaitLine();
    if (body)
        server.WaitLine().Send("Lunghezza pagina impostata a 24\r\n").WaitLine().Send("Ok.\r\n");
    server.WaitLine().Pause(60000);
    test::FakeServer next;
    next.Send("[Orvelant] Benvenuto\r\n[Batti (C)ontinua, (R)ipeti, (I)ndietro, (E)sci, o INVIO]:")
        .WaitLine()
        .WaitLine();
    next.Start();
    std::vector<std::string> told;
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        if (r.Text == "Terminare la sessione corrente") return vbYes;
        told.push_back(r.Text);
        return vbOK;
    });
    std::atomic<bool> release{false};
    bool greeted = false;
    frmMain::Dialogs d;
    d.AliasEditor = [&](const std::string&) {
        release = true;
        greeted = Until([&] {
            const auto& rows = win->txtMud.Rows();
            return std::any_of(rows.begin(), rows.end(), [](const std::string& r) { return r.find("Batti") != r.npos; });
        });
    };
    duringWait = [] {};
    OpenNotes("profilo<1> = Gandalf\r\nProfileSelected = 1\r\n");
    win->SetDialogs(d);
    cParser* parser = win->Parser();
    const cParser::State awaited = body ? cParser::BodyAwaited : cParser::ListAwaited;
    bool reconnected = false, boxed = false;
    const PollerId reconnect = AddPoller([&] {
        if (reconnected || parser->StateForTest() != awaited) return false;
        reconnected = true;
        win->Winsock.SetRemotePort(next.Port());
        net::TcpClient::SetResolveHook([&](const std::string&) {
            for (int i = 0; i < 5000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        win->ExecuteCommand("cmdConnect", 1);
        return true;
    });
    const PollerId box = AddPoller([&] {
        if (!reconnected || boxed || win->Winsock.State() != net::state::kResolvingHost) return false;
        boxed = true;
        win->ExecuteCommand("cmdAlias", 1);
        return true;
    });
    Download(body);
    RemovePoller(reconnect);
    RemovePoller(box);
    net::TcpClient::SetResolveHook({});
    ASSERT_TRUE(boxed) << "no box while the next connection was made";
    EXPECT_TRUE(greeted);
    ASSERT_TRUE(Until([&] { return win->Winsock.State() == net::state::kConnected; }));
    screen.Click(win->txtMud, 40, 40);
    Enter("chi");
    ASSERT_TRUE(Until([&] { return next.Finished(); })) << next.Failure();
    EXPECT_EQ(next.Received(), "Gandalf\r\nchi\r\n");
    // The reading was cut by the session's end, and says so.
    EXPECT_EQ(told, body ? std::vector<std::string>{"Impossibile recuperare il testo della nota"}
                         : std::vector<std::string>{});
    EXPECT_EQ(world->ReadFile("config.ini").find("Benvenuto"), std::string::npos) << world->ReadFile("config.ini");
    EXPECT_EQ(notes->lvwElenco.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(HeadersAndBodies, ReconnectingWithABoxOpenDuringAWait, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Body" : "Headers"); });


// The notes window was opened in a session the server has ended, and the player asks
// it for the server while Connetti is still making the next connection: a header list,
// a note that is not cached, a composer's note. Nothing can go yet; what was asked
// fails at once, as after the session's end, and says so where it says anything. It
// must not wait (for an answer to a command that never went) above the automatic
// login, which would then go out only once that wait gave up, nor leave a composer's
// note lost.
struct AskedWhileConnecting : MainTest, ::testing::WithParamInterface<std::string> {};

TEST_P(AskedWhileConnecting, FailsAtOnceAndTheLoginGoes) {
    const std::string& what = GetParam();
    test::FakeServer first;
    first.WaitLine().WaitLine().Close();
    first.Start();
    PointAt(first.Port());
    Store(std::string(kCachedNote) + "profilo<1> = Gandalf\r\npass<1> = " + ProteggiPass("mellon") +
          "\r\nProfileSelected = 1\r\n");
    Open();
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return win->Winsock.State() == net::state::kConnected; }));
    win->ExecuteCommand("cmdNote", 7);
    auto* notes = dynamic_cast<frmNote*>(win->Notes());
    ASSERT_NE(notes, nullptr);
    auto clickBar = [&](uMenuBar& bar, int16_t item) {
        screen.Click(bar, bar.GetLeft(item) + bar.ItemWidth(item) / 2, bar.GetTop(item) + 5);
    };
    frmNota* composer = nullptr;
    if (what == "composer") {
        clickBar(notes->mnbDown, 1);
        ASSERT_EQ(notes->Composers().size(), 1u);
        composer = notes->Composers()[0].get();
        composer->txtTo.SetText("Anna");
        composer->txtSubject.SetText("Ciao");
        composer->txtNota.SetText("a domani");
    }
    win->Winsock.SendData("fine\r\n");
    ASSERT_TRUE(Until([&] { return win->Winsock.State() == net::state::kClosed; }));

    test::FakeServer next;
    next.Send("Come ti chiami? ").WaitLine();
    next.Start();
    win->Winsock.SetRemotePort(next.Port());
    // The lookup of the game's address is held until what is asked has run.
    std::atomic<bool> release{false};
    net::TcpClient::SetResolveHook([&](const std::string&) {
        for (int i = 0; i < 5000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::vector<std::string> told;
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        told.push_back(r.Text);
        release = true;
        return vbOK;
    });
    bool asked = false;
    const PollerId asker = AddPoller([&] {
        if (asked || win->Winsock.State() != net::state::kResolvingHost) return false;
        asked = true;
        if (what == "headers")
            clickBar(notes->mnbDown, 2);
        else if (what == "body")
            screen.DoubleClick(notes->lvwElenco.pctLines, 40, 7);
        else
            screen.Click(composer->mnbSend, composer->mnbSend.GetLeft(1) + 5, 5);
        release = true;
        return true;
    });
    win->ExecuteCommand("cmdConnect", 1);
    RemovePoller(asker);
    net::TcpClient::SetResolveHook({});
    ASSERT_TRUE(asked);
    ASSERT_TRUE(Until([&] { return next.Finished(); })) << next.Failure();
    EXPECT_EQ(next.Received(), "Gandalf\r\n") << "the login goes out as soon as the connection stands";
    const std::vector<std::string> expected =
        what == "headers" ? std::vector<std::string>{}
        : what == "body"  ? std::vector<std::string>{"Impossibile recuperare il testo della nota"}
                          : std::vector<std::string>{"Impossibile inviare la nota: la sessione e' terminata."};
    EXPECT_EQ(told, expected);
    EXPECT_EQ(notes->lvwElenco.Count(), 1);
    EXPECT_NE(world->ReadFile("config.ini").find("nota_{from<1>} = Pippo"), std::string::npos)
        << "the cached list stays";
    if (composer) {
        ASSERT_TRUE(composer->Loaded()) << "the note was lost";
        EXPECT_EQ(composer->txtNota.GetLine(1), "a domani");
    }
}

INSTANTIATE_TEST_SUITE_P(Notes, AskedWhileConnecting, ::testing::Values("headers", "body", "composer"));

// Connetti with a profile, against a game whose address takes a while to look up.
struct ConnectingSlowly : MainTest {
    test::FakeServer server;
    std::atomic<bool> release{false};
    int boxes = 0;
    bool namedInsideTheBox = false;
    std::vector<std::string> told;

    void SetUp() override {
        MainTest::SetUp();
        server.Send("Come ti chiami? ").WaitLine().Send("Bentornato, Gandalf.\r\n").Pause(300);
        server.Start();
        PointAt(server.Port());
        Store(std::string(kCachedNote) + "profilo<1> = Gandalf\r\npass<1> = " + ProteggiPass("mellon") +
              "\r\nProfileSelected = 1\r\n");
        Open();
        // The lookup of the game's address is held until the box is open.
        net::TcpClient::SetResolveHook([this](const std::string&) {
            for (int i = 0; i < 5000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    void TearDown() override {
        net::TcpClient::SetResolveHook({});
        MainTest::TearDown();
    }
    // The box's own loop: the connection is made and the server asks while it runs.
    void InsideTheBox() {
        ++boxes;
        release = true;
        namedInsideTheBox = Until([&] { return server.Received().find("Gandalf\r\n") != std::string::npos; });
    }
    bool NameSentOnce() const {
        const std::string got = server.Received();
        const size_t first = got.find("Gandalf\r\n");
        return first != std::string::npos && got.find("Gandalf\r\n", first + 1) == std::string::npos;
    }
    // Runs `open` once, from inside the Connetti's wait, while the address is looked up.
    void ConnectAndWhileConnecting(const std::function<void()>& open) {
        bool opened = false;
        const PollerId opener = AddPoller([&] {
            if (opened || win->Winsock.State() != net::state::kResolvingHost) return false;
            opened = true;
            open();
            return true;
        });
        win->ExecuteCommand("cmdConnect", 1);
        RemovePoller(opener);
        ASSERT_TRUE(opened) << "the connection was made before the box could open";
    }
};

// Connetti again while the attempt is under way: it goes on, logs in once, and nothing
// is told. The second attempt was refused by the socket, which showed as an error box
// inviting a bug report, with a "Sessione 2" line for an attempt that never was (and
// the box held the login of the first one).
TEST_F(ConnectingSlowly, ConnettiAgainLeavesTheAttemptUnderWayToLogIn) {
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        told.push_back(r.Text);
        release = true;
        return vbOK;
    });
    ConnectAndWhileConnecting([&] {
        win->ExecuteCommand("cmdConnect", 1);
        release = true;
    });
    EXPECT_EQ(told, std::vector<std::string>{});
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(NameSentOnce()) << server.Received();
    EXPECT_EQ(win->Sessions(), 1);
    const auto& rows = win->txtMud.Rows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "#> Sessione 1 <#"), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "#> Sessione 2 <#"), 0);
}

// Disconnetti while the attempt is under way ends it, as it ends a session: the attempt
// went on, and the automatic login logged the player in all the same.
TEST_F(ConnectingSlowly, DisconnettiWhileConnectingEndsTheAttempt) {
    ConnectAndWhileConnecting([&] {
        win->ExecuteCommand("cmdSConnect", 2);
        release = true;
    });
    EXPECT_EQ(win->Winsock.State(), net::state::kClosed);
    EXPECT_EQ(server.Received(), "");
    const auto& rows = win->txtMud.Rows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "#> Sessione 1 terminata."), 1);
    EXPECT_TRUE(told.empty());
}

// While the connection is still being made the player does something that opens a box
// or a settings window: the server greets and asks for the name while it is open. The
// automatic login answers then, as it does with no box: a login that waited for the
// box to close would keep the server waiting (one that gives the login a minute drops
// the player), and it goes only once.
struct ConnectingWhileABoxIsOpen : ConnectingSlowly, ::testing::WithParamInterface<std::string> {};

TEST_P(ConnectingWhileABoxIsOpen, TheLoginStillAnswersTheServer) {
    const std::string& box = GetParam();
    frmMain::Dialogs d;
    d.AliasEditor = [&](const std::string&) { InsideTheBox(); };
    d.ProfileManager = [&] { InsideTheBox(); };
    win->SetDialogs(d);
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        told.push_back(r.Text);
        InsideTheBox();
        return vbOK;
    });
    ConnectAndWhileConnecting([&] {
        if (box == "alias editor") {
            win->ExecuteCommand("cmdAlias", 1);
        } else if (box == "profile manager") {
            win->ExecuteCommand("cmdProfili", 4);
        } else if (box == "chat refused") {
            win->ExecuteCommand("cmdChat", 1);
        } else {
            // The notes window opened now holds a state that is not connected.
            win->ExecuteCommand("cmdNote", 7);
            auto* notes = dynamic_cast<frmNote*>(win->Notes());
            ASSERT_NE(notes, nullptr);
            uMenuBar& bar = notes->mnbDown;
            screen.Click(bar, bar.GetLeft(2) + bar.ItemWidth(2) / 2, bar.GetTop(2) + 5);
        }
    });
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(namedInsideTheBox) << "the name went only once the box was closed: " << server.Received();
    ASSERT_TRUE(Until([&] { return server.Finished(); })) << server.Failure();
    EXPECT_TRUE(NameSentOnce()) << server.Received();
    EXPECT_EQ(win->Sessions(), 1);
    if (box == "chat refused") {
        EXPECT_EQ(told, std::vector<std::string>{"Attiva l'opzione per poter usare la chat"});
    } else if (box == "notes refused") {
        EXPECT_EQ(told, std::vector<std::string>{"Per scaricare le intestazioni e' necessario connettersi"});
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, ConnectingWhileABoxIsOpen,
                         ::testing::Values("alias editor", "profile manager", "chat refused", "notes refused"),
                         [](const auto& info) { return test::CaseName(info.param); });

} // namespace

// The main window with recording stand-ins for the chat and notes windows: what it asks
// of the side above it, and when.
namespace {

class RecordingChat : public ChatSide {
public:
    explicit RecordingChat(std::vector<std::string>& log) : log_(log) {}
    ~RecordingChat() override { log_.push_back("chat released"); }
    void StartUseChat() override { log_.push_back("use chat"); }
    void StopUseChat() override { log_.push_back("stop chat"); }
    void StartChatPause() override { log_.push_back("pause"); }
    void StopChatPause() override { log_.push_back("resume"); }
    void ApriChat() override { log_.push_back("open chat"); }
    void ChiudiChat() override { log_.push_back("close chat"); }
    void RedrawSkin() override { ++redraws; }
    void HandleChatLine(const std::string& T) override { log_.push_back("line " + T); }
    int redraws = 0;

private:
    std::vector<std::string>& log_;
};

class RecordingNotes : public NotesManager {
public:
    explicit RecordingNotes(std::vector<std::string>& log) : log_(log) {}
    ~RecordingNotes() override { log_.push_back("notes released"); }
    void Init(cParser* Parser, int16_t State) override {
        parser = Parser;
        log_.push_back("notes " + std::to_string(State));
    }
    void Close() override { log_.push_back("notes closed"); }
    bool Busy() const override { return false; }
    cParser* parser = nullptr;

private:
    std::vector<std::string>& log_;
};

// A telnet server that waits for the client's answer to its negotiations before it goes
// on, as servers built on a telnet library do: a request left unanswered stalls them,
// and their echo, once offered, cannot be taken back before the client took it.
struct AwaitedAnswers {
    const char* name;
    std::function<void(test::FakeServer&)> script;
    std::vector<std::string> typed;
};

void PrintTo(const AwaitedAnswers& a, std::ostream* os) { *os << a.name; }

struct ServersAwaitingAnswers : MainTest, ::testing::WithParamInterface<AwaitedAnswers> {};

TEST_P(ServersAwaitingAnswers, GetThemAndGoOn) {
    test::FakeServer server;
    GetParam().script(server);
    server.Close();
    ConnectCountingReads(server);
    for (const std::string& line : GetParam().typed) {
        // Each prompt ends in "> ".
        ASSERT_TRUE(Until([&] {
            const std::string& last = win->txtMud.Rows().back();
            return server.Finished() || (last.size() >= 2 && last.compare(last.size() - 2, 2, "> ") == 0);
        })) << win->txtMud.Rows().back();
        ASSERT_EQ(server.Failure(), "");
        Enter(line);
    }
    ASSERT_TRUE(Until([&] { return server.Finished(); }));
    EXPECT_EQ(server.Failure(), "");
    EXPECT_EQ(server.Lines(), GetParam().typed);
    // The last line typed showed as typed after its prompt: the echo is the client's own
    // again.
    const std::string echo = "> " + GetParam().typed.back();
    const auto& rows = win->txtMud.Rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
        return row.size() >= echo.size() && row.compare(row.size() - echo.size(), echo.size(), echo) == 0;
    })) << ::testing::PrintToString(rows);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ServersAwaitingAnswers,
    ::testing::Values(
        AwaitedAnswers{"TerminalTypeAndWindowSizeAskedFirst",
                       [](test::FakeServer& s) {
                           using namespace test::telnet;
                           s.Send(test::Telnet(kDo, 24) + test::Telnet(kDo, 31) + test::Telnet(kDo, 39))
                               .WaitTelnet(test::Telnet(kWont, 24), 2000)
                               .WaitTelnet(test::Telnet(kWont, 31), 2000)
                               .WaitTelnet(test::Telnet(kWont, 39), 2000)
                               .Send("Benvenuto.\r\nCome ti chiami> ")
                               .WaitLine();
                       },
                       {"Gandalf"}},
        AwaitedAnswers{"CompressionAndDataOffered",
                       [](test::FakeServer& s) {
                           using namespace test::telnet;
                           s.Send(test::Telnet(kWill, 86) + test::Telnet(kWill, 201) + test::Telnet(kWill, 70))
                               .WaitTelnet(test::Telnet(kDont, 86), 2000)
                               .WaitTelnet(test::Telnet(kDont, 201), 2000)
                               .WaitTelnet(test::Telnet(kDont, 70), 2000)
                               .Send("Testo in chiaro.\r\nComandi> ")
                               .WaitLine();
                       },
                       {"guarda"}},
        AwaitedAnswers{"EchoTakenBackOnlyOnceTaken",
                       [](test::FakeServer& s) {
                           using namespace test::telnet;
                           s.Send("Password> " + test::Telnet(kWill, kEcho))
                               .WaitTelnet(test::Telnet(kDo, kEcho), 2000)
                               .WaitLine()
                               .Send(test::Telnet(kWont, kEcho) + "\r\nBenvenuto.\r\nComandi> ")
                               .WaitTelnet(test::Telnet(kDont, kEcho), 2000)
                               .WaitLine();
                       },
                       {"mellon", "guarda"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StandInTest : MainTest {
    std::vector<std::string> log;
    RecordingChat* chat = nullptr;
    RecordingNotes* notes = nullptr;
    int notesMade = 0;

    void OpenWithStandIns() {
        Open({[this] {
                  auto c = std::make_unique<RecordingChat>(log);
                  chat = c.get();
                  return c;
              },
              [this] {
                  ++notesMade;
                  auto n = std::make_unique<RecordingNotes>(log);
                  notes = n.get();
                  return n;
              }});
    }
};

TEST_F(StandInTest, ChatLinesCommandsAndTheNotesManagerGoThroughTheSideAbove) {
    test::FakeServer server;
    server.Send("Benvenuto\r\nPippo dice 'ciao a tutti'\r\n").WaitLine().Close();
    server.Start();
    PointAt(server.Port());
    Store("UseChat = True\r\n");
    OpenWithStandIns();
    ASSERT_NE(chat, nullptr);
    EXPECT_GT(chat->redraws, 0) << "the frame's drawing redraws the chat windows";
    EXPECT_EQ(log, std::vector<std::string>{"use chat"}) << "the stored option";

    // A chat line of the server reaches the side; what it sends reaches the server.
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return std::find(log.begin(), log.end(), "line Pippo dice 'ciao a tutti'") != log.end(); }));
    chat->SendEvent("ridi\r\n");
    // The server's end of the session closes the chat.
    ASSERT_TRUE(Until([&] { return server.Finished() && win->Winsock.State() == net::state::kClosed; }));
    EXPECT_EQ(server.Lines(), std::vector<std::string>{"ridi"});
    EXPECT_EQ(log, (std::vector<std::string>{"use chat", "line Pippo dice 'ciao a tutti'", "close chat"}));

    log.clear();
    win->ExecuteCommand("cmdChat", 3);
    win->ExecuteCommand("cmdUseChat", 1);
    frmMain::Dialogs d;
    d.AliasEditor = [&](const std::string& kind) { log.push_back("editor " + kind); };
    win->SetDialogs(d);
    win->ExecuteCommand("cmdAlias", 1);
    // The notes manager is made at its first opening and kept; each opening hands it the parser.
    win->ExecuteCommand("cmdNote", 7);
    win->ExecuteCommand("cmdNote", 7);
    EXPECT_EQ(notesMade, 1);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->parser, win->Parser());
    EXPECT_EQ(log, (std::vector<std::string>{"open chat", "stop chat", "pause", "editor Aliases", "resume", "notes 0",
                                             "notes 0"}));

    // Closing: the notes manager goes before the parser, whose chat side closes last.
    log.clear();
    win->ExecuteCommand("cmdEsci", 4);
    EXPECT_FALSE(win->Loaded());
    EXPECT_EQ(log, (std::vector<std::string>{"notes closed", "notes released", "close chat", "close chat",
                                             "chat released"}));
}

TEST_F(StandInTest, WithoutTheSideAboveChatLinesGoNowhereAndNotesOnlyFocusTheInput) {
    test::FakeServer server;
    server.Send("Pippo dice 'ciao'\r\n").Close();
    server.Start();
    PointAt(server.Port());
    Store("UseChat = True\r\n");
    Open(frmMain::Community{});
    EXPECT_EQ(win->Parser()->Chat(), nullptr);
    win->ExecuteCommand("cmdConnect", 1);
    ASSERT_TRUE(Until([&] { return server.Finished() && win->Winsock.State() == net::state::kClosed; }));
    win->ExecuteCommand("cmdChat", 3);
    win->ExecuteCommand("cmdNote", 7);
    EXPECT_EQ(win->Notes(), nullptr);
    EXPECT_TRUE(win->txtInput.HasFocus());
}

} // namespace
