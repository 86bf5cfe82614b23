/*
 * Checks that the two skin packages shipped with the program, the default and Ambra, give the
 * store every key the windows and controls read, with pictures of the right size. Before each test
 * the fixture copies both packages from ORV_SKINS_DIR into the program's skins folder.
 * ExpectComplete then reads each listed key through a cConnector, walks the caption colour stops,
 * and opens the extracted pictures with SizeOf to check their BMP headers. The first test also
 * compares every key line of the extracted skin.ini with the store. The second saves Ambra as the
 * chosen skin, checks what it overrides, and reads both package titles through cBinary.
 */
#include "core/Files.h"
#include "core/cBinary.h"
#include "core/cSkin.h"
#include "platform/base/RuntimeError.h"
#include "platform/base/Text.h"
#include "platform/sys/Sys.h"
#include "tests/core/CoreFixture.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// Every skin key that the windows and controls read, by kind.
const char* const kNumberKeys[] = {
    "Color",          "LightColor",   "DarkColor",     "MaskColor",        "UseMasks",
    "BorderStyle",    "Border_Width", "SpostX",        "SpostY",           "Button_Up",
    "Button_Down",    "Button_Text",  "Win_Back",      "Caption_height",   "Caption_Bold",
    "Caption_Italic", "Capt_Text",    "Capt_Count",    "Scroller_Back",    "Scroller_Transp",
    "Label_Back1",    "Label_Back2",  "Label_Text",    "Label_ShowBorder", "List_Back",
    "ListView_Back",  "ListView_Sel", "ListView_Text", "ListView_Line",    "Menu_Back",
    "Menu_Back_Sel",  "Menu_Text",    "Menu_Text_Sel", "TextBox_Sel",
};
// Keys naming a 17 x 17 mask; its pressed form is the same name after "p_".
const char* const kMaskKeys[] = {"SysMenu_Close", "SysMenu_Max",   "SysMenu_Min",
                                 "Scroller_Up",   "Scroller_Down", "Scroller_Center"};
// Keys naming a 17 x 17 picture of a tool-bar, menu or dialog button.
const char* const kPictureKeys[] = {"Connect", "Disconnect", "Change_skin", "Aliases", "Triggers",
                                    "Exit",    "ok",         "save",        "add",     "remove",
                                    "new",     "delete",     "abort"};
// Pictures read under their own names.
const char* const kFixedPictures[] = {"close.bmp", "max.bmp",  "norm.bmp",  "min.bmp",
                                      "up.bmp",    "down.bmp", "center.bmp"};

// All zeros is what SizeOf returns for a file it cannot read as a BMP, so every size check on such
// a file fails.
struct BmpSize {
    int width = 0, height = 0, bits = 0;
};

BmpSize SizeOf(const fs::path& path) {
    std::string b = ReadWholeFile(path);
    // A BMP file header (14 bytes) plus the common info header (40 bytes) makes 54; a shorter
    // file, or one not starting with "BM", gives all zeros instead of reading past the end.
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0) return {};
    // Reads n little-endian bytes from the highest down: bytes 11 00 00 00 give 0, 0, 0, then
    // 0*256+17 = 17.
    auto u = [&](size_t at, int n) {
        int v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = v * 256 + static_cast<unsigned char>(b[at + i]);
        return v;
    };
    // Width and height sit at offsets 18 and 22 as four bytes each, and bits per pixel at 28 as
    // two.
    return {u(18, 4), u(22, 4), u(28, 2)};
}

class ShippedSkins : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The store looks for packages under Program("skins"), so the shipped ones must be copied
        // there before any cConnector is made.
        fs::create_directories(Program("skins"));
        for (const char* name : {"(default).skn", "Ambra.skn"})
            fs::copy_file(fs::path(ORV_SKINS_DIR) / name, Program("skins") / name);
    }

    // Every key the readers need is there and reads the way its readers read it.
    void ExpectComplete(const cConnector& c) {
        // RetrStrict throws when a key is missing or is not a number, so each listed key must be
        // present and numeric.
        for (const char* key : kNumberKeys)
            EXPECT_NO_THROW((void)c.RetrStrict(key)) << key;
        // Caption stops are numbered from 1 to Capt_Count: a count of 3 means Capt<1> to Capt<3>
        // and Capt_Pos<1> to Capt_Pos<3> must all read.
        const int stops = c.RetrStrict("Capt_Count");
        EXPECT_GE(stops, 2);
        for (int i = 1; i <= stops; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_NO_THROW((void)c.RetrStrict("Capt<" + n + ">")) << n;
            EXPECT_NO_THROW((void)c.RetrStrict("Capt_Pos<" + n + ">")) << n;
        }
        const fs::path folder = c.SkinPath();
        auto expect17 = [&](const std::string& file) {
            BmpSize s = SizeOf(folder / file);
            EXPECT_EQ(s.width, 17) << file;
            EXPECT_EQ(s.height, 17) << file;
            EXPECT_EQ(s.bits, 24) << file;
        };
        for (const char* key : kMaskKeys) {
            // An ASSERT leaves this helper, so an empty file name never sends the folder itself to
            // SizeOf.
            ASSERT_FALSE(c.RetrInfo(key).empty()) << key;
            expect17(c.RetrInfo(key));
            expect17("p_" + c.RetrInfo(key));
        }
        for (const char* key : kPictureKeys) {
            ASSERT_FALSE(c.RetrInfo(key).empty()) << key;
            expect17(c.RetrInfo(key));
        }
        for (const char* file : kFixedPictures)
            expect17(file);
        // The background picture may have any size; it only has to parse as a BMP.
        BmpSize back = SizeOf(folder / c.RetrInfo("ImageName"));
        EXPECT_GT(back.width, 0);
        EXPECT_GT(back.height, 0);
        EXPECT_FALSE(c.RetrInfo("credits").empty());
    }
};

TEST_F(ShippedSkins, TheDefaultSkinSetsEveryKeyAndTheStoreReadsThemAll) {
    cConnector c;
    ExpectComplete(c);
    // Every key line of the packed skin.ini is in the store with its value.
    const std::vector<std::string> lines = SplitLines(ReadWholeFile(fs::path(c.SkinPath()) / "skin.ini"));
    int keys = 0;
    for (const std::string& raw : lines) {
        std::string line = Trim(raw);
        // Lines after [info] are free credits text and not keys, so the comparison stops there.
        if (EqualsNoCase(line, "[info]")) break;
        // Headers, comments and blank lines have no "=" and are skipped.
        if (line.find('=') == std::string::npos) continue;
        std::string key;
        // ScindiRiga returns the value and puts the key into key.
        std::string value = ScindiRiga(line, key);
        EXPECT_EQ(c.RetrInfo(key), value) << key;
        ++keys;
    }
    // More than 50 compared keys keep the loop from passing on a nearly empty skin.ini.
    EXPECT_GT(keys, 50);
    // No message box may have been shown while reading.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ShippedSkins, AmbraLiesOverTheDefault) {
    std::string defaultColor, defaultMasks;
    {
        cConnector c;
        defaultColor = c.RetrInfo("Color");
        defaultMasks = c.RetrInfo("UseMasks");
    }
    sys::SaveSetting("Orvelant", "Settings", "Skin", "Ambra.skn");
    cConnector c;
    ExpectComplete(c);
    EXPECT_NE(c.RetrInfo("Color"), defaultColor);
    // UseMasks must equal the default's, as it does when Ambra leaves that key to the default.
    EXPECT_EQ(c.RetrInfo("UseMasks"), defaultMasks);
    EXPECT_EQ(c.RetrInfo("ImageName"), "ambra.bmp");
    // rfind with position 0 tests that credits start with "Ambra".
    EXPECT_EQ(c.RetrInfo("credits").rfind("Ambra", 0), 0u);

    cBinary bin;
    EXPECT_EQ(bin.EstraiTitolo((Program("skins") / "(default).skn").string()), "Ardesia (predefinito)");
    EXPECT_EQ(bin.EstraiTitolo((Program("skins") / "Ambra.skn").string()), "Ambra");
}

} // namespace
} // namespace orv::test
