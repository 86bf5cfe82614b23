/*
 * Tests the credits window. ShowCredits opens it modally through WhileModal, runs a check while it
 * is shown, closes it with the frame's close button and then expects it unloaded. The checks
 * compare the captions and the current skin's credits text, and they compare the logo's pixels
 * against the window image, including after the frame is painted again.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "DialogsWorld.h"
#include "core/Globals.h"
#include "core/PackageFormat.h"
#include "dialogs/frmCredits.h"
#include "platform/base/Text.h"
#include "skin/cFinestra.h"

namespace orv::test {
namespace {

class Credits : public DialogsTest {
protected:
    // The check runs before the close, so every check sees the window still loaded and shown.
    void ShowCredits(const std::function<void(frmCredits&)>& act) {
        auto f = std::make_unique<frmCredits>();
        WhileModal(
            [&] {
                act(*f);
                ClickClose(*f);
            },
            [&] { f->Show(true); });
        EXPECT_FALSE(f->Loaded());
    }
    // Whether the window shows the logo at its place.
    static bool LogoShown(frmCredits& f) {
        // Each logo pixel is compared with the window image at offset (2, 27), and the first
        // mismatch returns false; a logo of zero width or height passes without any comparison.
        const Surface& logo = f.imgLogo.Picture();
        for (int y = 0; y < logo.Height(); ++y)
            for (int x = 0; x < logo.Width(); ++x)
                if (f.Image().GetPixel(2 + x, 27 + y) != logo.GetPixel(x, y)) return false;
        return true;
    }
};

TEST_F(Credits, ShowsTheVersionTheFixedTextAndTheSkinsCredits) {
    ShowCredits([&](frmCredits& f) {
        EXPECT_EQ(f.Caption(), "Credits");
        EXPECT_EQ(f.lblVersion.Caption(), "versione 1.0 final");
        const std::string text = f.lblCredits.Caption();
        // The fixed text holds seven CRLF breaks; the searches below look for whole lines framed
        // by them.
        EXPECT_EQ(CountOccurrences(text, "\r\n"), 7);
        EXPECT_NE(text.find("\r\ned un enorme grazie anche agli inventori di Orvelant!\r\n"), std::string::npos);
        EXPECT_NE(text.find("\r\nper info, segnalazione di bug, consigli, critiche, insulti ecc...\r\n"),
                  std::string::npos);
        EXPECT_NE(text.find("\r\nscrivete al mio indirizzo e-mail <:: "), std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 4), " ::>");
        EXPECT_EQ(f.Label1.Caption(), "skin credits");
        // The skin credits come from the current skin's "credits" info, not from fixed text.
        EXPECT_EQ(f.lblSkin.Caption(), cConnector().RetrInfo("credits"));
        EXPECT_FALSE(f.lblSkin.Caption().empty());
        EXPECT_TRUE(LogoShown(f));
        SavePng(f, "frmCredits");
    });
}

TEST_F(Credits, TheLogoIsPaintedAgainAfterEveryRedrawOfTheFrame) {
    ShowCredits([&](frmCredits& f) {
        // Painting the whole client area white wipes out the logo, so only DrawSkin can make it
        // show again.
        f.hDC().FillRect({0, 0, f.ScaleWidth(), f.ScaleHeight()}, 0xFFFFFF);
        ASSERT_FALSE(LogoShown(f));
        f.Frame()->DrawSkin();
        EXPECT_TRUE(LogoShown(f));
        EXPECT_EQ(f.Image().GetPixel(10, 200), 0u) << "the body is black";
    });
}

TEST_F(Credits, ASkinWithoutCreditsLeavesTheAreaEmpty) {
    std::string package;
    // A package with a single skin.ini entry that has only a colours section, so the skin carries
    // no credits info.
    AppendString(package, kSkinMarker);
    AppendString(package, "Muto");
    AppendLong(package, 1);
    AppendString(package, "skin.ini");
    AppendBlock(package, "[colori]\r\nColor = &H404040\r\n");
    std::ofstream(Program("skins") / "Muto.skn", std::ios::binary) << package;
    cConnector().CambiaSkin("Muto.skn", true);
    ShowCredits([&](frmCredits& f) {
        EXPECT_EQ(f.lblSkin.Caption(), "");
        EXPECT_EQ(f.Label1.Caption(), "skin credits");
    });
}

} // namespace
} // namespace orv::test
