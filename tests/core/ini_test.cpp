/*
 * Tests cIni, the key = value store behind config.ini. CaricaFile loads a file from the program
 * folder, RetrInfo, AddInfo and RemoveInfo find keys without regard to case, and SalvaFile writes
 * "key = value" lines ending in CRLF. The tests cover round trips, private file permissions,
 * parsing quirks, and the errors reported through boxes, including a save made before any load.
 */
#include <filesystem>

#include "core/Globals.h"
#include "core/cBinary.h"
#include "core/cIni.h"
#include "tests/core/CoreFixture.h"

namespace orv::test {
namespace {

using ConfigStore = CoreTest;

TEST_F(ConfigStore, SavingUnchangedReadsBackTheSame) {
    Write(Program("config.ini"), "ProfileSelected = 2\r\nprofilo<1> = Gandalf\r\nLogging = True\r\n");
    {
        cIni ini;
        ini.CaricaFile("config.ini");
        ini.SalvaFile();
    }
    EXPECT_EQ(Read(Program("config.ini")),
              "ProfileSelected = 2\r\nprofilo<1> = Gandalf\r\nLogging = True\r\n");
}

// SalvaFile, SalvaSettings and EstraiSettings each leave their file readable and writable by the
// owner only, even when it was 0644 before. gSettingsOut is set by hand so that the save runs
// without an extraction.
TEST_F(ConfigStore, SavedSettingsAreThePlayersAlone) {
    namespace fs = std::filesystem;
    const auto privateMode = fs::perms::owner_read | fs::perms::owner_write;
    // Files an earlier version left readable by everyone.
    Write(Program("config.ini"), "pass<1> = segreto\r\n");
    fs::permissions(Program("config.ini"), fs::perms(0644));
    {
        cIni ini;
        ini.CaricaFile("config.ini");
        ini.SalvaFile();
    }
    EXPECT_EQ(fs::status(Program("config.ini")).permissions(), privateMode);
    Write(Program("orvelant.ini"), "");
    fs::permissions(Program("orvelant.ini"), fs::perms(0644));
    gSettingsOut = true;
    cBinary().SalvaSettings(true);
    EXPECT_EQ(fs::status(Program("orvelant.ini")).permissions(), privateMode);
    cBinary().EstraiSettings();
    EXPECT_EQ(fs::status(Program("config.ini")).permissions(), privateMode);
}

// Keys match without regard to case. The later line wins and brings its position, at the end, and
// its spelling.
TEST_F(ConfigStore, ALaterLineReplacesTheKeyAndMovesIt) {
    Write(Program("config.ini"), "ProfileSelected = 2\r\nLogging = False\r\nprofileselected = 3\r\n");
    cIni ini;
    ini.CaricaFile("config.ini");
    EXPECT_EQ(ini.RetrInfo("PROFILESELECTED"), Variant("3"));
    ini.SalvaFile();
    EXPECT_EQ(Read(Program("config.ini")), "Logging = False\r\nprofileselected = 3\r\n");
}

// Re-adding "a" after "A" replaces the value and moves the key after B with the new case. Removing
// a missing key changes nothing, and true is written as "True".
TEST_F(ConfigStore, AddInfoMovesAKeyToTheEndWithItsNewCase) {
    cIni ini;
    ini.CaricaFile("config.ini");
    ini.AddInfo("A", 1);
    ini.AddInfo("B", true);
    ini.AddInfo("a", "x");
    ini.RemoveInfo("missing");
    ini.SalvaFile();
    EXPECT_EQ(Read(Program("config.ini")), "B = True\r\na = x\r\n");
    ini.RemoveInfo("B");
    ini.SalvaFile();
    EXPECT_EQ(Read(Program("config.ini")), "a = x\r\n");
}

TEST_F(ConfigStore, MissingKeysGiveTheDefault) {
    cIni ini;
    ini.CaricaFile("config.ini");
    // With no default given, a missing key gives Variant(0).
    EXPECT_EQ(ini.RetrInfo("nothing"), Variant(0));
    EXPECT_EQ(ini.RetrInfo("nothing", ""), Variant(""));
}

// The value is whatever follows the first '=', trimmed, so it may itself hold '='. Lines without
// '=' are dropped, and an empty value is kept.
TEST_F(ConfigStore, ReadingRules) {
    const struct {
        const char* line;
        const char* key; // "" = no key stored
        const char* value;
    } cases[] = {
        {"nota_x = a=b", "nota_x", "a=b"},
        {"   Logging   =   True   ", "Logging", "True"},
        {"Color=255", "Colo", "255"}, // the character before "=" is not part of the key
        {"C=1", "", ""},              // its key comes out empty
        {"no equals sign", "", ""},
        {"[Section]", "", ""},
        {"k =", "k", ""},
    };
    for (const auto& c : cases) {
        Write(Program("config.ini"), std::string(c.line) + "\r\n");
        cIni ini;
        ini.CaricaFile("config.ini");
        ini.SalvaFile();
        // A case with no key expects an empty file, because nothing was stored.
        std::string expected = *c.key ? std::string(c.key) + " = " + c.value + "\r\n" : "";
        EXPECT_EQ(Read(Program("config.ini")), expected) << c.line;
    }
    EXPECT_TRUE(boxes.empty());
}

// A line that starts with '=' gives one error 5 box from cIni, yet the lines before and after it
// still load.
TEST_F(ConfigStore, AnEqualsSignFirstIsReportedAndTheRestLoads) {
    Write(Program("config.ini"), "a = 1\r\n=oops\r\nb = 2\r\n");
    cIni ini;
    ini.CaricaFile("config.ini");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.substr(0, boxes[0].Text.find('\r')), "Si e' verificato l'errore 5 in 'cIni'");
    EXPECT_EQ(ini.RetrInfo("a"), Variant("1"));
    EXPECT_EQ(ini.RetrInfo("b"), Variant("2"));
}

TEST_F(ConfigStore, AMissingFileLoadsEmptyAndSavingCreatesIt) {
    cIni ini;
    ini.CaricaFile("config.ini");
    ini.AddInfo("UseChat", false);
    ini.SalvaFile();
    EXPECT_EQ(Read(Program("config.ini")), "UseChat = False\r\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ConfigStore, SavingBeforeLoadingIsReported) {
    cIni ini;
    ini.SalvaFile();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find("in 'cIni'"), std::string::npos);
}

// When the write fails, one cIni box appears and the file keeps its old content, without the added
// key.
TEST_F(ConfigStore, AFileThatCannotBeWrittenIsReportedAndKept) {
    Write(Program("config.ini"), "a = 1\r\n");
    cIni ini;
    ini.CaricaFile("config.ini");
    ini.AddInfo("b", 2);
    {
        FailingDisk failing;
        ini.SalvaFile();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find("in 'cIni'"), std::string::npos);
    EXPECT_EQ(Read(Program("config.ini")), "a = 1\r\n");
}

} // namespace
} // namespace orv::test
