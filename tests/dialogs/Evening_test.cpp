// What the player types into the settings windows, opened from the main window as the
// program opens them, reaches the fake game server in the next session.
#include <gtest/gtest.h>

#include "DialogsWorld.h"
#include "community/CommunityWindows.h"
#include "dialogs/Dialogs.h"
#include "dialogs/frmAlias.h"
#include "dialogs/frmProfili.h"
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
