/*
 * Tests the skin package listing and the skin chooser window. Choose opens the chooser modally and
 * hands it a callback that counts main-window redraws in `rebuilt`. Each test acts on the list and
 * the buttons, then checks the current skin, the stored setting and skin.bmp. A click applies a
 * skin at once. OK asks for a redraw only when the kept skin differs from the opening one, while
 * Annulla and both ways of closing apply the opening skin again. Failed reads and writes are
 * produced with a read-failing fixture and a file-size limit.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DialogsWorld.h"
#include "core/Globals.h"
#include "core/PackageFormat.h"
#include "dialogs/frmSkin.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/Sys.h"
#include "tests/fixtures/FailingRead.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

TEST(SkinPackageNames, OnlyRegularVisibleNamesEndingInLowerCaseSknInOrdinalOrder) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("orv-skinnames-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "cartella.skn");
    // The names cover a folder named like a package, upper- and mixed-case extensions, names with
    // no stem, a hidden file and a trailing suffix. Only four pass, sorted by byte value, so '('
    // and digits come before upper-case letters, which come before lower-case ones.
    for (const char* name : {"Zeta.skn", "abc.skn", "(default).skn", "1primo.skn", "GRANDE.SKN", "Misto.Skn", "skn",
                             "a", ".nascosto.skn", "note.txt", "x.skn.bak"})
        std::ofstream(dir / name) << "x";
    EXPECT_EQ(SkinPackageNames(dir.string()),
              (std::vector<std::string>{"(default).skn", "1primo.skn", "Zeta.skn", "abc.skn"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(SkinPackageNames((dir / "manca").string()).empty());
    fs::remove_all(dir);
}

class SkinChooser : public DialogsTest {
protected:
    // Opens the chooser as the main window does; `act` must close it.
    void Choose(const std::function<void(frmSkin&)>& act) {
        // The callback stands for the main window's redraw, so `rebuilt` counts how often the
        // chooser asks for one.
        auto f = std::make_unique<frmSkin>([this] { ++rebuilt; });
        WhileModal([&] { act(*f); }, [&] { f->Show(true); });
        EXPECT_FALSE(f->Loaded());
    }
    void Press(frmSkin& f, const Shape& button) { ClickAt(f, button.Bounds()); }
    // The row of the list whose key is `name`.
    static int RowOf(frmSkin& f, const std::string& name) {
        int16_t i = 0;
        // NameExist fills i with the row of the key; 0 is returned when there is no such key.
        return f.lstSkins.NameExist(name, i) ? i : 0;
    }
    static std::string Current() { return cConnector().SkinName(); }
    static std::string StoredSetting() { return sys::GetSetting("Orvelant", "Settings", "Skin"); }
    // Whether skin.bmp shows the current skin's window picture.
    bool PictureIsCurrent() {
        cConnector c;
        auto want = LoadBitmapFile(c.SkinPath() + c.RetrInfo("ImageName"));
        auto got = LoadBitmapFile(Program("skin.bmp").string());
        // Both bitmaps must load and be equal; a file missing or unreadable on either side gives
        // false.
        return want && got && *want == *got;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int rebuilt = 0;
};

TEST_F(SkinChooser, ListsThePackagesByTitleAndAClickAppliesTheSkinAtOnce) {
    Choose([&](frmSkin& f) {
        EXPECT_EQ(f.Caption(), "Cambia Skin");
        EXPECT_EQ(f.lblInfo.Caption(), "Clicca sullo skin che desideri applicare");
        ASSERT_EQ(f.lstSkins.Count(), 2);
        EXPECT_EQ(f.lstSkins.List(1), "Ardesia (predefinito)");
        EXPECT_EQ(f.lstSkins.List(2), "Ambra");
        SavePng(f, "frmSkin-Ardesia");
        ClickRow(f.lstSkins, RowOf(f, "Ambra.skn"));
        EXPECT_EQ(f.lstSkins.Selected(), 0) << "a plain list keeps no selection";
        EXPECT_EQ(Current(), "Ambra.skn");
        EXPECT_EQ(StoredSetting(), "Ambra.skn");
        SavePng(f, "frmSkin-Ambra");
        Press(f, f.cmdOk);
    });
    EXPECT_EQ(Current(), "Ambra.skn");
    EXPECT_EQ(rebuilt, 1);
}

TEST_F(SkinChooser, OkAfterComingBackToTheOpeningSkinDoesNotRedrawTheMainWindow) {
    Choose([&](frmSkin& f) {
        ClickRow(f.lstSkins, RowOf(f, "Ambra.skn"));
        ClickRow(f.lstSkins, RowOf(f, "(default).skn"));
        Press(f, f.cmdOk);
    });
    EXPECT_EQ(Current(), "(default).skn");
    // Coming back to the opening skin before OK leaves nothing to redraw, so `rebuilt` stays 0.
    EXPECT_EQ(rebuilt, 0);
}

TEST_F(SkinChooser, AnnullaAndTheCloseButtonApplyTheOpeningSkinAgain) {
    // skin.bmp as it was before any click, compared byte for byte after each way of leaving.
    const std::string original = Read(Program("skin.bmp"));
    const std::vector<std::function<void(frmSkin&)>> ways = {
        [&](frmSkin& f) { Press(f, f.cmdAnnulla); },
        [&](frmSkin& f) { ClickClose(f); },
        [&](frmSkin& f) { screen.Close(f); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        Choose([&](frmSkin& f) {
            ClickRow(f.lstSkins, RowOf(f, "Ambra.skn"));
            EXPECT_TRUE(PictureIsCurrent()) << i;
            ways[i](f);
        });
        EXPECT_EQ(Current(), "(default).skn") << i;
        EXPECT_EQ(StoredSetting(), "(default).skn") << i;
        EXPECT_TRUE(Read(Program("skin.bmp")) == original) << i;
    }
    EXPECT_EQ(rebuilt, 0);
}

TEST_F(SkinChooser, WithoutPackagesTheListIsEmptyAndAnnullaStillRewritesThePicture) {
    // With no skins folder and no skin.bmp, Annulla still writes skin.bmp for the opening skin,
    // and a later OK with nothing clicked asks for no redraw.
    fs::remove_all(Program("skins"));
    fs::remove(Program("skin.bmp"));
    Choose([&](frmSkin& f) {
        EXPECT_EQ(f.lstSkins.Count(), 0);
        Press(f, f.cmdAnnulla);
    });
    EXPECT_TRUE(fs::exists(Program("skin.bmp")));
    Choose([&](frmSkin& f) { Press(f, f.cmdOk); });
    EXPECT_EQ(rebuilt, 0);
}

TEST_F(SkinChooser, ASkinWhosePictureCannotBeReadIsAppliedAndReported) {
    std::string package;
    AppendString(package, kSkinMarker);
    AppendString(package, "Rotto");
    AppendLong(package, 1);
    AppendString(package, "skin.ini");
    // The ini names a window picture that the package does not hold.
    AppendBlock(package, "[finestra]\r\nImageName = manca.bmp\r\n");
    std::ofstream(Program("skins") / "Rotto.skn", std::ios::binary) << package;
    const std::string before = Read(Program("skin.bmp"));
    Choose([&](frmSkin& f) {
        ASSERT_EQ(f.lstSkins.Count(), 3);
        screen.ExpectMsgBox(vbOK);
        ClickRow(f.lstSkins, RowOf(f, "Rotto.skn"));
        ASSERT_EQ(screen.MsgBoxes().size(), 1u);
        // The reported message names the form.
        EXPECT_NE(screen.MsgBoxes()[0].Text.find("'frmSkin'"), std::string::npos);
        EXPECT_EQ(Current(), "Rotto.skn");
        // skin.bmp keeps the previous picture because the new one could not be loaded.
        EXPECT_TRUE(Read(Program("skin.bmp")) == before);
        Press(f, f.cmdOk);
    });
    // The current skin still changed, so OK asks for one redraw.
    EXPECT_EQ(rebuilt, 1);
}

// A disk that takes the setting and the default skin's files but not the chosen skin's
// (full, here a file-size limit): the click must not pass for a skin applied.
TEST_F(SkinChooser, ASkinWhoseFilesCannotBeWrittenIsReported) {
    // This is the largest file in the current skin folder. The limit set below is one byte more,
    // so the current files can be written again, but the new skin.ini, padded to at least 1024
    // bytes past that size, cannot.
    uintmax_t largest = 0;
    for (const auto& e : fs::directory_iterator(cConnector().SkinPath()))
        largest = std::max(largest, e.file_size());
    std::string package;
    AppendString(package, kSkinMarker);
    AppendString(package, "Grande");
    AppendLong(package, 1);
    AppendString(package, "skin.ini");
    AppendBlock(package, "Color = 255\r\n" + std::string(largest + 1024, ';') + "\r\n");
    std::ofstream(Program("skins") / "Grande.skn", std::ios::binary) << package;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process; the old handler is put back after the chooser closes.
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    Choose([&](frmSkin& f) {
        screen.ExpectMsgBox(vbOK);
        rlimit small = saved;
        // The new limit is capped at the hard limit, which the process cannot raise.
        small.rlim_cur = std::min<rlim_t>(largest + 1, saved.rlim_max);
        setrlimit(RLIMIT_FSIZE, &small);
        ClickRow(f.lstSkins, RowOf(f, "Grande.skn"));
        // The limit is restored right after the click, so later writes such as Annulla's are not
        // affected.
        setrlimit(RLIMIT_FSIZE, &saved);
        // The setting is stored even though the skin's files could not be written.
        EXPECT_EQ(StoredSetting(), "Grande.skn");
        ASSERT_EQ(screen.MsgBoxes().size(), 1u);
        // rfind at position 0 checks that the message starts with this text.
        EXPECT_EQ(screen.MsgBoxes()[0].Text.rfind("Si e' verificato l'errore 75 in 'frmSkin'", 0), 0u)
            << screen.MsgBoxes()[0].Text;
        Press(f, f.cmdAnnulla);
    });
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(Current(), "(default).skn");
    EXPECT_EQ(StoredSetting(), "(default).skn");
    // Applying the opening skin again on Annulla raises no second message.
    EXPECT_EQ(screen.MsgBoxes().size(), 1u);
}

// A disk that fails the read of the settings file as the skin store loads: that run shows
// the default skin, but the stored choice stays the player's until he keeps another.
TEST_F(SkinChooser, ASkinSettingThatCouldNotBeReadIsStoredOverOnlyByASkinKept) {
    // Each case gives how the chooser is left and which skin the setting must hold afterwards.
    const struct {
        const char* name;
        std::function<void(frmSkin&)> act;
        const char* stored;
    } cases[] = {
        {"Annulla", [&](frmSkin& f) { Press(f, f.cmdAnnulla); }, "Ambra.skn"},
        {"the close button", [&](frmSkin& f) { ClickClose(f); }, "Ambra.skn"},
        {"OK without a click", [&](frmSkin& f) { Press(f, f.cmdOk); }, "Ambra.skn"},
        {"a skin clicked, then Annulla",
         [&](frmSkin& f) {
             ClickRow(f.lstSkins, RowOf(f, "(default).skn"));
             Press(f, f.cmdAnnulla);
         },
         "Ambra.skn"},
        {"a skin clicked, then OK",
         [&](frmSkin& f) {
             ClickRow(f.lstSkins, RowOf(f, "(default).skn"));
             Press(f, f.cmdOk);
         },
         "(default).skn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sys::SaveSetting("Orvelant", "Settings", "Skin", "Ambra.skn");
        // Dropping gSkin makes the connector below load the skin store again, so that load meets
        // the failing read.
        gSkin.reset();
        {
            // A failing read is armed for settings.ini, named by its canonical path.
            FailRead(fs::canonical(sys::ConfigFolder() + "/settings.ini").string(), 1);
            // The scope keeps this connector alive across Choose, as the main window's lives for
            // the whole run.
            cConnector run; // the main window's, for the whole run
            ASSERT_TRUE(ReadFailed()) << "settings.ini was not read";
            EXPECT_EQ(Current(), "(default).skn");
            Choose(c.act);
            EXPECT_EQ(Current(), "(default).skn");
        }
        // Once the scope ends, only the case that clicks a skin and keeps it with OK has
        // overwritten the stored choice.
        EXPECT_EQ(StoredSetting(), c.stored);
        // A fresh connector reports the stored skin, as the next run would see it.
        EXPECT_EQ(Current(), c.stored) << "the next run";
    }
    // In every case the skin kept is the run's opening default, so no redraw is ever asked for.
    EXPECT_EQ(rebuilt, 0);
}

} // namespace
} // namespace orv::test
