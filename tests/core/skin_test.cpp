/*
 * Tests the skin store reached through cConnector: how skin.ini inside a package is read, how a
 * chosen skin lies over the default, how skins are changed, and how handles share one store. Each
 * test writes packages with Skin, then makes a cConnector, which extracts them into SkinFolder()
 * and reads their keys. RetrInfo gives a key's text, while RetrStrict and RetrLenient give
 * numbers. The shared store is gSkin, which counts its holders in NReferenze and is gone once the
 * last handle ends. boxes holds the message boxes shown, and the tests check it.
 */
#include "core/Globals.h"
#include "core/cBinary.h"
#include "core/cErrors.h"
#include "core/cIni.h"
#include "core/cSkin.h"
#include "platform/base/RuntimeError.h"
#include "platform/sys/Sys.h"
#include "tests/core/CoreFixture.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

class SkinStore : public CoreTest {
  protected:
    // Writes a package named file, with the title "T " plus its name, holding skin.ini and then
    // the members in more.
    void Skin(const std::string& file, const std::string& skinIni,
              std::vector<std::pair<std::string, std::string>> more = {}) {
        // Inserting at the front makes skin.ini the package's first member.
        more.insert(more.begin(), {"skin.ini", skinIni});
        Write(Program("skins") / file, SkinPackage("T " + file, more));
    }
};

TEST_F(SkinStore, SkinIniReadingRules) {
    Skin("(default).skn", "[General]\r\n"
                          "Color = 255\r\n"
                          "Colo2=7\r\n"
                          "   LightColor   =   &HFFFFFF   \r\n"
                          "; a comment\r\n"
                          "=broken? no: only in the key part\r\n");
    // The "=" first line stops the key part; keys read before it stay.
    cConnector c;
    EXPECT_EQ(c.RetrInfo("Color"), "255");
    // Keys are looked up without regard to case.
    EXPECT_EQ(c.RetrInfo("COLOR"), "255");
    EXPECT_EQ(c.RetrInfo("Colo"), "7");
    EXPECT_EQ(c.RetrInfo("Colo2"), "");
    // Spaces around both key and value are trimmed, and a hexadecimal value stays text.
    EXPECT_EQ(c.RetrInfo("LightColor"), "&HFFFFFF");
    // With no [info] line, credits are empty.
    EXPECT_EQ(c.RetrInfo("credits"), "");
    // Exactly one box comes from the line that starts with "="; only its first line, up to "\r",
    // is compared.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.substr(0, boxes[0].Text.find('\r')), "Si e' verificato l'errore 5 in 'cSkin'");
}

TEST_F(SkinStore, CreditsFollowTheInfoLine) {
    // The [INFO] line matches with spaces around it and in any case.
    Skin("(default).skn", "Color = 1\r\n  [INFO]  \r\n  Disegnata da noi\r\nx = 1\r\n\r\nfine");
    cConnector c;
    // Everything after it is kept verbatim as credits, leading spaces and key-like lines included,
    // so x is not a key.
    EXPECT_EQ(c.RetrInfo("credits"), "  Disegnata da noi\r\nx = 1\r\n\r\nfine");
    EXPECT_EQ(c.RetrInfo("x"), "");
    EXPECT_EQ(c.RetrInfo("Color"), "1");
}

TEST_F(SkinStore, LenientAndStrictReadersShareOneRule) {
    Skin("(default).skn", "Color = &H604A3A\r\nBad = 12px\r\n");
    cConnector c;
    EXPECT_EQ(c.RetrStrict("Color"), 0x604A3A);
    // A lenient reading takes the leading number of "12px" and gives 0 for a missing key, where
    // the strict one throws for both.
    EXPECT_EQ(c.RetrLenient("Bad"), 12);
    EXPECT_EQ(c.RetrLenient("Missing"), 0);
    EXPECT_THROW((void)c.RetrStrict("Bad"), RuntimeError);
    EXPECT_THROW((void)c.RetrStrict("Missing"), RuntimeError);
}

TEST_F(SkinStore, TheChosenSkinLiesOverTheDefault) {
    Skin("(default).skn", "Color = 1\r\nDarkColor = 2\r\n[info]\r\ndefault credits",
         {{"only-default.bmp", "D"}, {"both.bmp", "d"}});
    Skin("Ambra.skn", "Color = 10\r\n[info]\r\nambra credits", {{"both.bmp", "a"}});
    sys::SaveSetting("Orvelant", "Settings", "Skin", "Ambra.skn");
    cConnector c;
    EXPECT_EQ(c.SkinName(), "Ambra.skn");
    EXPECT_EQ(c.RetrInfo("Color"), "10");
    // Keys the chosen skin lacks come from the default.
    EXPECT_EQ(c.RetrInfo("DarkColor"), "2");
    EXPECT_EQ(c.RetrInfo("credits"), "ambra credits");
    EXPECT_EQ(c.SkinPath(), SkinFolder().string() + "/");
    // Both packages are extracted into the same folder: a member only in the default stays, and
    // the chosen package's both.bmp overwrites the default's.
    EXPECT_EQ(Read(fs::path(c.SkinPath()) / "only-default.bmp"), "D");
    EXPECT_EQ(Read(fs::path(c.SkinPath()) / "both.bmp"), "a");
}

TEST_F(SkinStore, AMissingChosenPackageDrawsWithTheDefault) {
    Skin("(default).skn", "Color = 1\r\n");
    sys::SaveSetting("Orvelant", "Settings", "Skin", "Deleted.skn");
    cConnector c;
    EXPECT_EQ(c.RetrInfo("Color"), "1");
    // A chosen package that is missing falls back to the default without any box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SkinStore, ChangingSkins) {
    Skin("(default).skn", "Color = 1\r\n");
    Skin("A.skn", "Color = 2\r\nOnlyA = a\r\n");
    Skin("B.skn", "Color = 3\r\n");
    cConnector c;
    EXPECT_EQ(c.SkinName(), "(default).skn");
    c.CambiaSkin("A.skn");
    // With no second argument, CambiaSkin saves the choice as the setting.
    EXPECT_EQ(sys::GetSetting("Orvelant", "Settings", "Skin"), "A.skn");
    EXPECT_EQ(c.SkinName(), "A.skn");
    c.CambiaSkin("B.skn", true);
    EXPECT_EQ(c.RetrInfo("Color"), "3");
    // Changing with true lays the new package's keys over the table already in the store.
    EXPECT_EQ(c.RetrInfo("OnlyA"), "a"); // kept until another package sets it

    // Without saving: the key table is that package's alone; name and setting stay.
    c.CambiaSkin("A.skn", false);
    EXPECT_EQ(c.RetrInfo("Color"), "2");
    c.CambiaSkin("B.skn", false);
    // OnlyA is gone because, without saving, B's keys replaced A's table.
    EXPECT_EQ(c.RetrInfo("OnlyA"), "");
    EXPECT_EQ(c.SkinName(), "B.skn");
    EXPECT_EQ(sys::GetSetting("Orvelant", "Settings", "Skin"), "B.skn");
}

TEST_F(SkinStore, TheDefaultNamedWithOtherCaseReadsTheSameKeys) {
    Skin("(default).skn", "Color = 1\r\nDarkColor = 2\r\n");
    // The comparison is exact, so this reads the same package a second time.
    Write(Program("skins") / "(Default).skn", Read(Program("skins") / "(default).skn"));
    sys::SaveSetting("Orvelant", "Settings", "Skin", "(Default).skn");
    cConnector c;
    // Reading the same package twice gives the same values, not a doubled or mixed table.
    EXPECT_EQ(c.RetrInfo("Color"), "1");
    EXPECT_EQ(c.RetrInfo("DarkColor"), "2");
}

TEST_F(SkinStore, HandlesCountTheirHoldersAndTheLastEndsTheStore) {
    Skin("(default).skn", "Color = 1\r\n");
    {
        cConnector a;
        // The first handle creates the shared store.
        ASSERT_TRUE(gSkin);
        EXPECT_EQ(gSkin->NReferenze, 1);
        auto reporter = a.GetErrObj();
        {
            cConnector b;
            EXPECT_EQ(gSkin->NReferenze, 2);
            // Both handles hand out the same error reporter.
            EXPECT_EQ(b.GetErrObj(), reporter);
        }
        EXPECT_EQ(gSkin->NReferenze, 1);
        EXPECT_EQ(InitErrObj(), reporter); // a moment's handle shares the living store
        EXPECT_EQ(gSkin->NReferenze, 1);
        // The selection is changed and skin.ini removed, so a store built later must show a fresh
        // selection and extract again.
        gSkin->ProfSel = 3;
        fs::remove(fs::path(a.SkinPath()) / "skin.ini");
    }
    // Once the last handle ends, the store is gone.
    EXPECT_FALSE(gSkin);
    cConnector again;
    EXPECT_EQ(again.ProfileSel(), 0);
    EXPECT_TRUE(Exists(fs::path(again.SkinPath()) / "skin.ini")); // extracted anew
}

TEST_F(SkinStore, SetProfileSelStoresTheSelection) {
    Write(Program("config.ini"), "Logging = True\r\nProfileSelected = 1\r\n");
    cConnector c;
    c.SetProfileSel(2);
    EXPECT_EQ(c.ProfileSel(), 2);
    // Only the ProfileSelected line changes; the other lines and their "\r\n" endings are kept.
    EXPECT_EQ(Read(Program("config.ini")), "Logging = True\r\nProfileSelected = 2\r\n");
}

} // namespace
} // namespace orv::test
