// What the player types into the settings windows, opened from the main window as the
// program opens them, reaches the fake game server in the next session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DialogsWorld.h"
#include "community/CommunityWindows.h"
#include "core/PackageFormat.h"
#include "dialogs/Dialogs.h"
#include "dialogs/frmAlias.h"
#include "dialogs/frmProfili.h"
#include "dialogs/frmSkin.h"
#include "platform/base/Loop.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Input.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Keys.h"
#include "session/frmMain.h"
#include "tests/fixtures/FakeServer.h"

namespace orv::test {
namespace {

class Evening : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        InstallDoEventsHook();
        win = std::make_unique<frmMain>();
        win->SetCommunity(CommunityWindows());
        win->SetDialogs({OpenAliasEditor, OpenProfileManager, OpenSkinChooser, OpenCredits});
        win->Show();
        screen.Settle();
    }
    void TearDown() override {
        if (win && win->Loaded()) win->Unload();
        win.reset();
        DialogsTest::TearDown();
    }
    // Runs `act` on the window of type W that the menu command opens, then closes it by
    // its frame's button.
    template <class W>
    void WithDialog(const std::string& command, int16_t index, const std::function<void(W&)>& act) {
        WhileModal(
            [&] {
                auto* f = dynamic_cast<W*>(ActiveForm());
                ASSERT_NE(f, nullptr);
                act(*f);
                ClickClose(*f);
            },
            [&] { win->ExecuteCommand(command, index); });
    }
    void Connect(FakeServer& server) {
        server.Start();
        win->Winsock.SetRemoteHost("127.0.0.1");
        win->Winsock.SetRemotePort(server.Port());
        win->ExecuteCommand("cmdConnect", 1);
    }
    static void Finish(FakeServer& server) {
        ASSERT_TRUE(PumpUntil([&] { return server.Finished(); }, 5000)) << server.Failure();
        EXPECT_EQ(server.Failure(), "");
    }
    // "Nuovo", a name ended by Return, then a click in `box` and `text` typed there
    // without Return.
    void TypeNew(Form& f, const Shape& nuovo, const std::string& name, TextBox& box, const std::string& text) {
        ClickAt(f, nuovo.Bounds());
        TypeLine(name);
        screen.Click(box);
        screen.Type(text);
    }
    void TypeLine(const std::string& text) {
        screen.Type(text);
        screen.Key(vbKeyReturn);
    }

    std::unique_ptr<frmMain> win;
};

TEST_F(Evening, APasswordTypedBeforeNuovoLogsIn) {
    WithDialog<frmProfili>("cmdProfili", 3, [&](frmProfili& f) {
        TypeNew(f, f.shpNuovo, "Aragorn", f.txtPass, "Segreto42");
        EXPECT_EQ(f.txtPass.DisplayText(), "*********");
        TypeNew(f, f.shpNuovo, "Boromir", f.txtPass, "Corno");
        ClickAt(f, f.shpOk.Bounds());
    });
    // "Aragorn" is the first profile of the rebuilt menu, after "(nessuno)".
    win->ExecuteCommand("cmdProfilo", 2);
    FakeServer server;
    server.Send("Come ti chiami? ").WaitLine().Send("Password: " + Telnet(telnet::kWill, telnet::kEcho)).WaitLine();
    Connect(server);
    Finish(server);
    EXPECT_EQ(server.Received().substr(0, 20), "Aragorn\r\nSegreto42\r\n");
}

TEST_F(Evening, ACommandTypedBeforeSalvaIsSentAlone) {
    WithDialog<frmAlias>("cmdAlias", 1, [&](frmAlias& f) {
        TypeNew(f, f.shpNuovo, "yy", f.txtComando, "balla");
        ClickAt(f, f.shpOk.Bounds());
    });
    EXPECT_NE(ReadFile("alias.txt").find("\r\nyy = balla\xA7" "0|0\r\n"), std::string::npos) << ReadFile("alias.txt");
    FakeServer server;
    server.WaitLine();
    Connect(server);
    ASSERT_TRUE(PumpUntil([&] { return win->Winsock.State() == net::state::kConnected; }, 5000));
    TypeLine("yy");
    Finish(server);
    EXPECT_EQ(server.Received(), "balla\r\n");
}

TEST_F(Evening, ATriggerMadeWithNuovoSendsOnlyItsCommand) {
    WithDialog<frmAlias>("cmdTrigger", 2, [&](frmAlias& f) {
        TypeNew(f, f.shpNuovo, "ti attacca", f.txtComando, "fuggi");
        screen.Key(vbKeyReturn);
        ClickAt(f, f.shpOk.Bounds());
    });
    FakeServer server;
    server.Send("Un orco ti attacca!\r\n").WaitLine();
    Connect(server);
    Finish(server);
    EXPECT_EQ(server.Received(), "fuggi\r\n");
}

} // namespace
} // namespace orv::test

namespace orv::test {
namespace {

// A request to end the program (the system's SIGTERM) while a settings window, or a
// box or pick list it opened, is open: the window and the handler that opened the box
// go on over windows that are gone. The program ends, the settings are packed and
// nothing else is left in the program folder (no loose config.ini, no skin.bmp), and
// the skin a chooser was trying is not kept. Run under the sanitizers, a window freed
// too early shows.
class QuitInADialog;
struct QuitCase {
    const char* name;
    const char* command;
    int16_t index;
    // The quit comes in a box the window opens (else in the window itself).
    bool inABox;
    // Runs inside the window's modal loop; the quit comes in it or in a box it opens.
    void (*inside)(QuitInADialog& test, Form& window);
};

class QuitInADialog : public Evening, public ::testing::WithParamInterface<QuitCase> {
public:
    static void Quit() { input::QuitRequested(); }
    void Press(Form& form, const Rect& r) { ClickAt(form, r); }
    void Row(Widget& list, int row) { ClickRow(list, row); }
};

TEST_P(QuitInADialog, EndsTheProgramAndLeavesOnlyThePackage) {
    WriteProfiles({{"Uno", "a"}}, 0);
    WriteList(true, 0, {{"xx", "balla\xA7" "0|0"}});
    // A skin that cannot draw: the chooser tells so in a box when it is tried.
    std::string pkg;
    AppendString(pkg, kSkinMarker);
    AppendString(pkg, "Rotta");
    AppendLong(pkg, 1);
    AppendString(pkg, "skin.ini");
    AppendBlock(pkg, "color = rosso\r\n");
    std::ofstream(Program("skins/Rotta.skn"), std::ios::binary) << pkg;
    int boxes = 0;
    SetMsgBoxHandler([&](const MsgBoxRequest&) {
        if (boxes++ == 0) QuitInADialog::Quit();
        return vbOK;
    });
    const QuitCase& c = GetParam();
    WhileModal(
        [&] {
            Form* f = ActiveForm();
            ASSERT_NE(f, nullptr);
            c.inside(*this, *f);
        },
        [&] { win->ExecuteCommand(c.command, c.index); });
    EXPECT_FALSE(win->Loaded());
    EXPECT_EQ(boxes, c.inABox ? 1 : 0) << "a box shown after the end, or none where the quit should come";
    for (const auto& e : std::filesystem::directory_iterator(Program())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "orvelant.ini" || name == "skins") << name << " left in the program folder";
    }
    EXPECT_EQ(sys::GetSetting("Orvelant", "Settings", "Skin", "(default).skn"), "(default).skn");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, QuitInADialog,
    ::testing::Values(
        QuitCase{"AliasEditor", "cmdAlias", 1, false, [](QuitInADialog&, Form&) { QuitInADialog::Quit(); }},
        QuitCase{"TriggerEditor", "cmdTrigger", 2, false, [](QuitInADialog&, Form&) { QuitInADialog::Quit(); }},
        QuitCase{"AliasEditorsImpostaBox", "cmdAlias", 1, true,
                 [](QuitInADialog& t, Form& f) {
                     auto& editor = dynamic_cast<frmAlias&>(f);
                     t.Row(editor.lstAlias, 1);
                     t.Press(editor, editor.shpImposta.Bounds());
                 }},
        QuitCase{"AliasEditorsPickList", "cmdAlias", 1, false,
                 [](QuitInADialog& t, Form& f) {
                     auto& editor = dynamic_cast<frmAlias&>(f);
                     PostToLoop([] { QuitInADialog::Quit(); });
                     t.Press(editor, editor.shpImporta.Bounds());
                 }},
        QuitCase{"ProfileManager", "cmdProfili", 3, false, [](QuitInADialog&, Form&) { QuitInADialog::Quit(); }},
        QuitCase{"SkinChooserTryingASkin", "cmdSkin", 9, false,
                 [](QuitInADialog& t, Form& f) {
                     t.Row(dynamic_cast<frmSkin&>(f).lstSkins, 2);
                     QuitInADialog::Quit();
                 }},
        QuitCase{"SkinChoosersBoxOfASkinThatCannotDraw", "cmdSkin", 9, true,
                 [](QuitInADialog& t, Form& f) { t.Row(dynamic_cast<frmSkin&>(f).lstSkins, 3); }},
        QuitCase{"Credits", "help", 5, false, [](QuitInADialog&, Form&) { QuitInADialog::Quit(); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orv::test
