/*
 * Tests of the profile list: loading config.ini through Carica, reading and changing entries by
 * their 1-based number, removing entries, the 16-bit limit, and how passwords are stored. Each
 * test writes config.ini in the fixture's program folder and then builds a fresh cProfili. What
 * one object saved is checked by loading it again in a second object or by reading the file
 * through cIni. Errors show up as message boxes collected in `boxes`.
 */
#include <filesystem>

#include "core/cIni.h"
#include "core/cProfili.h"
#include "platform/sys/Sys.h"
#include "tests/core/CoreFixture.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;
using Profiles = CoreTest;

// The first file has no profilo<3>, so profilo<4> is never reached and the count is 2. The second
// has an empty nick at 2, so the count is 1 even though profilo<3> follows.
TEST_F(Profiles, LoadingStopsAtTheFirstMissingOrEmptyNick) {
    const struct {
        const char* file;
        int16_t count;
    } cases[] = {
        {"profilo<1> = a\r\nprofilo<2> = b\r\nprofilo<4> = d\r\n", 2},
        {"profilo<1> = a\r\nprofilo<2> =\r\nprofilo<3> = c\r\n", 1},
        {"", 0},
    };
    for (const auto& c : cases) {
        // The file is rewritten before each load, and its text is streamed into the failure
        // message to tell the cases apart.
        Write(Program("config.ini"), c.file);
        cProfili p;
        p.Carica();
        EXPECT_EQ(p.Count(), c.count) << c.file;
    }
}

// A missing pass<1> reads as the text "0", not as empty. Nick(0) gives "(nessuno)" and raises no
// box, unlike Pass(0) in OutOfRangeNumbersAreReported.
TEST_F(Profiles, AMissingPasswordIsTheTextZeroAndTheSelectionIsRead) {
    Write(Program("config.ini"), "ProfileSelected = 1\r\nprofilo<1> = Gandalf\r\n");
    cProfili p;
    p.Carica();
    EXPECT_EQ(p.ProfileSel(), 1);
    EXPECT_EQ(p.Nick(1), "Gandalf");
    EXPECT_EQ(p.Pass(1), "0");
    EXPECT_EQ(p.Nick(0), "(nessuno)");
}

// A selection that is not a number stops the whole load. It gives one box with error 13, so not
// even profilo<1> is counted.
TEST_F(Profiles, ASelectionThatIsNotANumberIsReportedAndLoadsNothing) {
    Write(Program("config.ini"), "ProfileSelected = due\r\nprofilo<1> = a\r\n");
    cProfili p;
    p.Carica();
    EXPECT_EQ(p.Count(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find("errore 13 in 'cProfili'"), std::string::npos);
}

TEST_F(Profiles, AClearPasswordOfAnOlderFileIsRewrittenProtected) {
    Write(Program("config.ini"), "profilo<1> = Gandalf\r\npass<1> = mellon\r\n");
    {
        // The object lives in its own block, so it is gone before the file is read back. Save
        // replaces the clear "mellon" with a value starting "{prot}", which a new load opens
        // again.
        cProfili p;
        p.Carica();
        EXPECT_EQ(p.Pass(1), "mellon");
        p.Save();
    }
    const std::string file = Read(Program("config.ini"));
    EXPECT_EQ(file.find("mellon"), std::string::npos);
    EXPECT_NE(file.find("pass<1> = {prot}"), std::string::npos);
    cProfili again;
    again.Carica();
    EXPECT_EQ(again.Pass(1), "mellon");
}

// Removing 3 drops both profilo<3> and pass<3>. The file then starts with the kept Logging key,
// and the remaining profiles follow with protected passwords.
TEST_F(Profiles, SavingRemovesTheKeysOfRemovedProfiles) {
    Write(Program("config.ini"), "profilo<1> = a\r\npass<1> = 1\r\nprofilo<2> = b\r\npass<2> = 2\r\nLogging "
                                 "= True\r\nprofilo<3> = c\r\npass<3> = 3\r\n");
    cProfili p;
    p.Carica();
    p.Remove(3);
    p.Save();
    cIni ini;
    ini.CaricaFile("config.ini");
    EXPECT_EQ(ini.RetrInfo("profilo<3>", "missing"), Variant("missing"));
    EXPECT_EQ(ini.RetrInfo("pass<3>", "missing"), Variant("missing"));
    const std::string file = Read(Program("config.ini"));
    EXPECT_EQ(file.rfind("Logging = True\r\nprofilo<1> = a\r\npass<1> = {prot}", 0), 0u) << file;
    EXPECT_NE(file.find("\r\nprofilo<2> = b\r\npass<2> = {prot}"), std::string::npos);
}

TEST_F(Profiles, Removing) {
    const struct {
        int16_t index;
        const char* left;
    } cases[] = {{2, "ACD"}, {4, "ABC"}, {1, "BCD"}};
    for (const auto& c : cases) {
        cProfili p;
        for (const char* n : {"A", "B", "C", "D"})
            p.Add(n, "x");
        p.Remove(c.index);
        std::string left;
        for (int16_t i = 1; i <= p.Count(); ++i)
            left += p.Nick(i);
        EXPECT_EQ(left, c.left) << c.index;
    }
    cProfili one;
    one.Add("A", "x");
    // Index 7 is past the one entry, yet the list ends empty and no box is raised.
    one.Remove(7);
    EXPECT_EQ(one.Count(), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Profiles, OutOfRangeNumbersAreReported) {
    cProfili p;
    p.Add("A", "pw");
    p.SetNick(1, "B");
    p.SetPass(1, "pw2");
    EXPECT_EQ(p.Nick(1), "B");
    EXPECT_EQ(p.Pass(1), "pw2");
    EXPECT_TRUE(boxes.empty());
    // In-range SetNick and SetPass raise nothing. Pass(0) and Nick(2) each return empty text and
    // add one box, two in all.
    EXPECT_EQ(p.Pass(0), "");
    EXPECT_EQ(p.Nick(2), "");
    EXPECT_EQ(boxes.size(), 2u);
}

// The list is numbered in 16 bits: one past the largest number is refused, not wrapped.
TEST_F(Profiles, AFullListTakesNoMore) {
    cProfili p;
    for (int i = 0; i < 32767; ++i) p.Add("Gandalf", "");
    EXPECT_TRUE(boxes.empty());
    // The call past 32767 leaves the count and the last entry unchanged and adds exactly one box.
    p.Add("Frodo", "");
    EXPECT_EQ(p.Count(), 32767);
    EXPECT_EQ(p.Nick(32767), "Gandalf");
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Profiles, StoredPasswordForms) {
    // PassInChiaro returns an optional. It gives the clear text for a protected value, returns a
    // value without the "{prot}" prefix as it stands, and gives nullopt for a protected value that
    // fails to open.
    const std::string stored = ProteggiPass("s3gr3to");
    EXPECT_EQ(stored.find("s3gr3to"), std::string::npos);
    EXPECT_EQ(PassInChiaro(stored), "s3gr3to");
    EXPECT_EQ(PassInChiaro(ProteggiPass("")), "");
    EXPECT_EQ(PassInChiaro("plain"), "plain") << "a clear value of an older file";
    // Protected values that do not open are no password at all.
    for (const std::string& v : {std::string("{prot}"), std::string("{prot}not base64!"),
                                 std::string("{prot}AAAAAAAA"), stored.substr(0, stored.size() - 4)})
        EXPECT_EQ(PassInChiaro(v), std::nullopt) << v;
}

TEST_F(Profiles, APasswordWhoseKeyIsGoneIsEmptyAndKeptStoredUntilReplaced) {
    const std::string stored = ProteggiPass("mellon");
    Write(Program("config.ini"), "profilo<1> = Gandalf\r\npass<1> = " + stored + "\r\nprofilo<2> = Frodo\r\npass<2> = " +
                                     ProteggiPass("anello") + "\r\n");
    // Removing protect.key makes every stored password fail to open. Its bytes are kept in
    // `secret` so the key can be put back later.
    const fs::path key = Root() / "cfg" / "orvelant" / "protect.key";
    const std::string secret = Read(key);
    fs::remove(key);
    {
        cProfili p;
        p.Carica();
        ASSERT_EQ(p.Count(), 2);
        EXPECT_EQ(p.Pass(1), "");
        // An empty SetPass on a password that did not open leaves the stored value as it was. A
        // non-empty one replaces it.
        p.SetPass(1, ""); // the profile manager commits its empty box
        p.SetPass(2, "nuova");
        p.Save();
    }
    cIni ini;
    ini.CaricaFile("config.ini");
    EXPECT_EQ(ini.RetrInfo("pass<1>").ToText(), stored) << "never protected twice, never lost";
    EXPECT_EQ(PassInChiaro(ini.RetrInfo("pass<2>").ToText()), "nuova") << "a new password replaces one that did not open";
    Write(key, secret);
    cProfili back;
    back.Carica();
    EXPECT_EQ(back.Pass(1), "mellon") << "it opens again once its key is back";
    EXPECT_TRUE(boxes.empty());
}

// Loading alone, with no Save, rewrites the clear pass<2> in protected form. The absent pass<3> is
// not created and still reads as "0".
TEST_F(Profiles, ClearPasswordsAreStoredProtectedAsSoonAsTheyAreRead) {
    Write(Program("config.ini"), "profilo<1> = a\r\npass<1> = " + ProteggiPass("uno") +
                                     "\r\nprofilo<2> = b\r\npass<2> = due\r\nprofilo<3> = c\r\n");
    {
        cProfili p;
        p.Carica();
        EXPECT_EQ(p.Pass(2), "due");
    }
    // The stored value itself: the protected form is random, so searching the whole
    // file for the clear text would now and then find it there by chance.
    cIni ini;
    ini.CaricaFile("config.ini");
    const std::string stored = ini.RetrInfo("pass<2>").ToText();
    EXPECT_TRUE(IsProtectedPass(stored)) << stored;
    EXPECT_EQ(PassInChiaro(stored), "due");
    EXPECT_EQ(ini.RetrInfo("pass<3>", "missing"), Variant("missing")) << "a missing password stays missing";
    cProfili again;
    again.Carica();
    EXPECT_EQ(again.Pass(1), "uno");
    EXPECT_EQ(again.Pass(2), "due");
    EXPECT_EQ(again.Pass(3), "0");
}

} // namespace
} // namespace orv::test
