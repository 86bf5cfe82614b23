/*
 * Tests cErrors::RaiseError and ErrorBoxText. The box text has three lines: where the error
 * happened, what became of the settings, and where to report it. A failure raised while
 * gSettingsOut is set packs the loose files. Boxes raised while a box is showing wait their turn,
 * repeats are dropped, and only a bounded number may wait. The tests watch boxes through the
 * fixture's list, or through SetMsgBoxHandler when they must act while a box is open.
 */
#include "core/Globals.h"
#include "core/cBinary.h"
#include "core/cErrors.h"
#include "platform/sys/Sys.h"
#include "tests/core/CoreFixture.h"

namespace orv::test {
namespace {

using ErrorReporter = CoreTest;

// Codes appear unchanged, negative ones included. The buttons are OK only and the title is
// AppTitle().
TEST_F(ErrorReporter, ShowsTheCodeWholeInThreeLines) {
    const struct {
        int32_t code;
        const char* source;
        const char* first;
    } cases[] = {
        {10048, "frmMain", "Si e' verificato l'errore 10048 in 'frmMain'"},
        {40006, "cParser", "Si e' verificato l'errore 40006 in 'cParser'"},
        {-1, "cIni", "Si e' verificato l'errore -1 in 'cIni'"},
    };
    cErrors reporter;
    for (const auto& c : cases) {
        boxes.clear();
        reporter.RaiseError(c.code, c.source);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text,
                  std::string(c.first) +
                      "\r\nLe tue impostazioni sono state salvate correttamente."
                      "\r\nPer segnalare il bug vai su http://www.orvelant.example/download/oclient/bug.htm");
        EXPECT_EQ(boxes[0].Buttons, vbOKOnly);
        EXPECT_EQ(boxes[0].Title, AppTitle());
    }
}

// The fourth argument lists the loose files present. The second line names none of them, one, two
// joined by "e", or three with commas and "e" before the last, followed by the program folder.
TEST_F(ErrorReporter, AFailedSaveNamesOnlyTheLooseFilesThatAreThere) {
    const std::string folder = sys::ProgramFolder();
    const struct {
        std::vector<std::string> loose;
        std::string line;
    } cases[] = {
        {{}, "Non e' stato possibile salvare le tue impostazioni: restano quelle salvate in precedenza."},
        {{"config.ini"}, "Non e' stato possibile salvare le tue impostazioni: sono nel file config.ini nella cartella " +
                             folder + "."},
        {{"alias.txt", "trigger.txt"}, "Non e' stato possibile salvare le tue impostazioni: sono nei file alias.txt e "
                                       "trigger.txt nella cartella " + folder + "."},
        {{"alias.txt", "trigger.txt", "config.ini"},
         "Non e' stato possibile salvare le tue impostazioni: sono nei file alias.txt, trigger.txt e config.ini nella "
         "cartella " + folder + "."},
    };
    for (const auto& c : cases) {
        const std::string text = ErrorBoxText(5, "cIni", false, c.loose);
        // a is just past the first CRLF and b is at the second, so the substring is exactly the
        // second line.
        const size_t a = text.find("\r\n") + 2, b = text.find("\r\n", a);
        EXPECT_EQ(text.substr(a, b - a), c.line);
    }
}

// A WebHost value stored per user under Orvelant/Server replaces the host in the reporting line.
TEST_F(ErrorReporter, TheWebHostIsAPerUserSetting) {
    sys::SaveSetting("Orvelant", "Server", "WebHost", "bugs.example.org");
    EXPECT_NE(ErrorBoxText(5, "x").find("http://bugs.example.org/download/oclient/bug.htm"),
              std::string::npos);
}

// While gSettingsOut is set, RaiseError packs the current loose files into orvelant.ini and leaves
// them on disk. After a save clears the flag, RaiseError writes nothing and the package stays byte
// for byte.
TEST_F(ErrorReporter, PacksTheSettingsOnlyWhileTheyAreOut) {
    Write(Program("orvelant.ini"), SettingsPackage({{"alias.txt", "old alias"}, {"config.ini", "old"}}));
    {
        cBinary bin;
        bin.EstraiSettings();
    }
    ASSERT_TRUE(gSettingsOut);
    Write(Program("config.ini"), "Logging = True\r\n");

    cErrors reporter;
    reporter.RaiseError(5, "frmMain");
    EXPECT_EQ(Read(Program("orvelant.ini")),
              SettingsPackage({{"alias.txt", "old alias"}, {"config.ini", "Logging = True\r\n"}}));
    EXPECT_EQ(Read(Program("config.ini")), "Logging = True\r\n");
    EXPECT_TRUE(Exists(Program("alias.txt")));

    {
        cBinary bin;
        bin.SalvaSettings(true);
    }
    ASSERT_FALSE(gSettingsOut);
    const std::string packed = Read(Program("orvelant.ini"));
    reporter.RaiseError(5, "frmMain");
    EXPECT_EQ(Read(Program("orvelant.ini")), packed);
    EXPECT_FALSE(Exists(Program("config.ini")));
    EXPECT_FALSE(Exists(Program("alias.txt")));
}

TEST_F(ErrorReporter, APackingFailureIsSaidInTheReportersOneBox) {
    // One failure, one box: the package writer's own box would tell the same disk again.
    const std::string package = SettingsPackage({{"config.ini", "old"}});
    Write(Program("orvelant.ini"), package);
    cBinary().EstraiSettings();
    {
        // The failing disk lasts only for RaiseError, so the later read of orvelant.ini works.
        FailingDisk failing;
        cErrors().RaiseError(9, "frmMain");
    }
    ASSERT_EQ(boxes.size(), 1u);
    // Only config.ini came out: the box names it alone.
    EXPECT_EQ(boxes[0].Text, "Si e' verificato l'errore 9 in 'frmMain'\r\nNon e' stato possibile salvare le tue "
                             "impostazioni: sono nel file config.ini nella cartella " +
                                 sys::ProgramFolder() +
                                 ".\r\nPer segnalare il bug vai su http://www.orvelant.example/download/oclient/bug.htm");
    EXPECT_EQ(Read(Program("orvelant.ini")), package);
}

// A failure raised before any extraction neither unpacks nor repacks anything.
TEST_F(ErrorReporter, BeforeTheSettingsAreOutNothingIsCreated) {
    const std::string package = SettingsPackage({{"config.ini", "a = 1\r\n"}});
    Write(Program("orvelant.ini"), package);
    cErrors().RaiseError(6, "cIni");
    EXPECT_EQ(Read(Program("orvelant.ini")), package);
    EXPECT_FALSE(Exists(Program("config.ini")));
}

TEST_F(ErrorReporter, OneBoxAtATimeAndAFailureRepeatedMeanwhileCountsAsTold) {
    // A box's loop goes on receiving: failures met inside it are raised from inside it.
    cErrors reporter;
    std::vector<std::string> firstLines;
    int depth = 0, deepest = 0;
    // The handler runs while a box is showing, so every RaiseError inside it happens during an
    // open box; depth and deepest check that no second box opens inside it.
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        ++depth;
        deepest = std::max(deepest, depth);
        firstLines.push_back(r.Text.substr(0, r.Text.find('\r')));
        if (firstLines.size() == 1) {
            // The thousand repeats of 57 add no box, and the two 13s become the single second box.
            for (int i = 0; i < 1000; ++i) reporter.RaiseError(57, "uTextBox");
            reporter.RaiseError(13, "cParser");
            reporter.RaiseError(13, "cParser");
        } else if (firstLines.size() == 2) {
            // In the second box, the 57 already shown and the 13 being shown both add nothing, so
            // firstLines ends with two entries.
            reporter.RaiseError(57, "uTextBox"); // told already, in the first box
            reporter.RaiseError(13, "cParser");
        }
        --depth;
        return vbOK;
    });
    reporter.RaiseError(57, "uTextBox");
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(firstLines, (std::vector<std::string>{"Si e' verificato l'errore 57 in 'uTextBox'",
                                                    "Si e' verificato l'errore 13 in 'cParser'"}));
    // Once every box is closed, the next failure has its own box again.
    firstLines = {"", ""};
    reporter.RaiseError(13, "cParser");
    EXPECT_EQ(firstLines.size(), 3u);
}

// The limit is on the failures waiting: those already shown leave room for more, and a
// flood of different ones still costs a bounded number of boxes.
TEST_F(ErrorReporter, AtMostSixteenWaitAndThoseShownDoNotCount) {
    cErrors reporter;
    std::vector<int> codes;
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        // The code is parsed from the text just after "errore ".
        const size_t at = r.Text.find("errore ") + 7;
        codes.push_back(std::stoi(r.Text.substr(at)));
        if (codes.size() == 1)
            for (int c = 100; c <= 116; ++c) reporter.RaiseError(c, "uTextBox"); // one more than may wait
        else if (codes.size() == 2)
            reporter.RaiseError(200, "cParser"); // fifteen wait now
        return vbOK;
    });
    reporter.RaiseError(1, "frmMain");
    std::vector<int> expected{1};
    for (int c = 100; c <= 115; ++c) expected.push_back(c);
    expected.push_back(200);
    EXPECT_EQ(codes, expected);
}

} // namespace
} // namespace orv::test
