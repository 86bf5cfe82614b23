/*
 * Checks how cAlias reads and writes its sectioned alias and trigger files, using the session
 * fixture's folder. Write plants a file and LoadAliases or LoadTriggers reads one profile's
 * section from it. Rows then captures each entry's name, command and combination, and boxes
 * gathers every message the code reported. Save rewrites the whole file. The tests then check its
 * text, the sections kept or dropped, and how a planted link or temporary file is handled.
 */
#include "session/cAlias.h"

#include <gtest/gtest.h>

#include "core/cSkin.h"
#include "tests/session/SessionFixture.h"

namespace orv {
namespace {

using test::SessionTest;

const std::string kS = "\xA7"; // the stored-string separator

// Ends every line with CRLF, the last one included, so Lines({"a", "b"}) is "a\r\nb\r\n" and an
// empty list gives "".
std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (auto& l : lines)
        out += l + "\r\n";
    return out;
}

// One entry's three fields, compared as a whole so EXPECT_EQ can compare lists of entries; the
// operator<< below lets gtest print a mismatch.
struct Row {
    std::string azione, comando, combo;
    bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Row& r) {
    return o << "{" << r.azione << " | " << r.comando << " | " << r.combo << "}";
}

// Walks indices 1 through Count(), the 1-based numbering cAlias's accessors take; an empty list
// gives an empty vector.
std::vector<Row> Rows(const cAlias& a) {
    std::vector<Row> out;
    for (int16_t i = 1; i <= a.Count(); ++i)
        out.push_back({a.Azione(i), a.Comando(i), a.Combo(i)});
    return out;
}

class AliasFileTest : public SessionTest {
  protected:
    // Two login profiles, the second one stored as selected.
    void TwoProfiles(int selected) {
        // With this config, each Save test below writes sections 0, 1 and 2, so profile 0 is there
        // besides the two named ones.
        Write("config.ini", "profilo<1> = uno\r\npass<1> = a\r\nprofilo<2> = due\r\npass<2> = b\r\n"
                            "ProfileSelected = " +
                                std::to_string(selected) + "\r\n");
    }
    // A fresh cAlias on each call, so nothing loaded earlier carries into the result.
    std::vector<Row> LoadAliases(int16_t profile) {
        cAlias a;
        a.LoadAliases(profile);
        return Rows(a);
    }
};

// Profile 0 has one entry, profile 1 has two and profile 2 has none; "s = sud|guarda" holds no
// separator, so its combination reads as "".
const std::string kThreeSections =
    Lines({"profile = 0", "count = 1", "zero = z" + kS + "0|0", "profile = 1", "count = 2",
           "n = nord" + kS + "113|2", "s = sud|guarda", "profile = 2", "count = 0"});

TEST_F(AliasFileTest, ReadsTheSectionOfTheProfileAsked) {
    Write("alias.txt", kThreeSections);
    struct Case {
        int16_t profile;
        std::vector<Row> rows;
    } cases[] = {
        {0, {{"zero", "z" + kS + "0|0", "0|0"}}},
        {1, {{"n", "nord" + kS + "113|2", "113|2"}, {"s", "sud|guarda", ""}}},
        {2, {}},
        {3, {}}, // no section
    };
    for (auto& c : cases)
        EXPECT_EQ(LoadAliases(c.profile), c.rows) << "profile " << c.profile;
    // A profile with no section, like 3, is not reported.
    EXPECT_TRUE(boxes.empty());
}

// Profile -1 is resolved through cConnector's selected profile: 1 gives section 1's two entries, 0
// gives section 0's one.
TEST_F(AliasFileTest, TheProfileSelectedAtRunTimeIsMinusOne) {
    Write("alias.txt", kThreeSections);
    cConnector c;
    c.SetProfileSel(1);
    EXPECT_EQ(LoadAliases(-1).size(), 2u);
    c.SetProfileSel(0);
    EXPECT_EQ(LoadAliases(-1).size(), 1u);
}

// Even a trigger whose command carries a separator and a pair gets an empty combination.
TEST_F(AliasFileTest, TriggersHaveNoCombination) {
    Write("trigger.txt", Lines({"profile = 0", "count = 1", "ti attacca = fuggi" + kS + "1|2"}));
    cAlias t;
    t.LoadTriggers(0);
    EXPECT_EQ(t.Mode(), "triggers");
    EXPECT_EQ(Rows(t), (std::vector<Row>{{"ti attacca", "fuggi" + kS + "1|2", ""}}));
}

// A file without profile headers counts as profile 0. Saving after loading profile 1 writes each
// section, with the old entries under 0, and leaves no alias.txt.tmp behind.
TEST_F(AliasFileTest, LegacyFileBelongsToProfileZeroAndIsRewrittenSectioned) {
    TwoProfiles(1);
    Write("alias.txt", Lines({"count = 2", "a = uno", "b = due"}));
    EXPECT_EQ(LoadAliases(0).size(), 2u);
    EXPECT_EQ(LoadAliases(1).size(), 0u);

    cAlias a;
    a.LoadAliases(1);
    a.Add("k", "kill");
    a.Save();
    EXPECT_EQ(Read("alias.txt"), Lines({"profile = 0", "count = 2", "a = uno", "b = due", "profile = 1",
                                        "count = 1", "k = kill", "profile = 2", "count = 0"}));
    EXPECT_FALSE(std::filesystem::exists(Path("alias.txt.tmp")));
}

// Profile 2 has no section, so it loads empty and its new entry gets a section after 1, while
// section 5 lies past the table.
TEST_F(AliasFileTest, SavingAMissingProfileWritesEverySectionOfTheTable) {
    TwoProfiles(2);
    Write("alias.txt", Lines({"profile = 0", "count = 0", "profile = 1", "count = 1", "x = y", "profile = 5",
                              "count = 1", "gone = away"}));
    cAlias a;
    a.LoadAliases(2);
    EXPECT_EQ(a.Count(), 0);
    a.Add("g", "guarda");
    a.Save();
    // Profile 5 lies beyond the table: dropped.
    EXPECT_EQ(Read("alias.txt"), Lines({"profile = 0", "count = 0", "profile = 1", "count = 1", "x = y",
                                        "profile = 2", "count = 1", "g = guarda"}));
}

// Links are planted at both alias.txt and alias.txt.tmp. After Save neither target has changed,
// and alias.txt is a regular file readable and writable by its owner only, with no report.
TEST_F(AliasFileTest, SavingFollowsNoPlantedLinkAndKeepsTheListPrivate) {
    const std::string list = Lines({"profile = 0", "count = 1", "x = y"});
    Write("elsewhere.txt", list);
    Write("other.txt", "not the player's");
    std::filesystem::create_symlink(Path("elsewhere.txt"), Path("alias.txt"));
    std::filesystem::create_symlink(Path("other.txt"), Path("alias.txt.tmp"));
    cAlias a;
    a.LoadAliases(0);
    a.Add("g", "guarda");
    a.Save();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Read("elsewhere.txt"), list);
    EXPECT_EQ(Read("other.txt"), "not the player's");
    const auto st = std::filesystem::symlink_status(Path("alias.txt"));
    EXPECT_EQ(st.type(), std::filesystem::file_type::regular);
    EXPECT_EQ(st.permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Read("alias.txt"), Lines({"profile = 0", "count = 2", "x = y", "g = guarda"}));
}

// Each case empties profile 1, adds one entry, saves and reloads it. With "h", kS + kS + "1|1"
// reloads with combination kS + "1|1", the text after the first separator; with "g", nothing
// follows it, so the combination is "".
TEST_F(AliasFileTest, WhatSurvivesASaveAndALoad) {
    TwoProfiles(1);
    Write("alias.txt", "");
    struct Case {
        std::string azione, comando;
        Row back;
    } cases[] = {
        {"  nome  ", "  cmd  ", {"nome", "cmd", "0|0"}},
        // The name is cut one character before its first "=", the rest joins the commands.
        {"a=b", "c", {"", "b = c", "0|0"}},
        {"ab=cd", "e", {"a", "cd = e", "0|0"}},
        {"", "solo", {"", "solo", "0|0"}},
        {"f", "uno|due" + kS + "113|2", {"f", "uno|due" + kS + "113|2", "113|2"}},
        {"g", "x" + kS, {"g", "x" + kS, ""}},
        {"h", kS + kS + "1|1", {"h", kS + kS + "1|1", kS + "1|1"}},
    };
    for (auto& c : cases) {
        cAlias a;
        a.LoadAliases(1);
        // Removing index 1 again and again empties the list, since the later entries move down
        // each time.
        while (a.Count() > 0)
            a.Remove(1);
        a.Add(c.azione, c.comando);
        a.Save();
        auto rows = LoadAliases(1);
        ASSERT_EQ(rows.size(), 1u) << c.azione;
        // A loaded combination comes from the text; Add's "0|0" is not stored.
        Row expect = c.back;
        if (expect.combo == "0|0") expect.combo = "";
        EXPECT_EQ(rows[0], expect) << c.azione;
    }
}

// count is the number of entries loaded and reported is whether any message appeared. In "skip
// runs past the end", profile 1 is asked but section 0 claims 9 lines, so nothing is found and
// nothing is reported. With two sections for profile 0, the first one is used.
TEST_F(AliasFileTest, MalformedFilesReportAndKeepWhatTheRulesSay) {
    struct Case {
        const char* what;
        std::string file;
        int16_t profile;
        size_t count;
        bool reported;
    } cases[] = {
        {"empty file", "", 0, 0, false},
        {"unknown first line", Lines({"hello", "count = 1", "a = b"}), 0, 0, false},
        {"header not a number", Lines({"profile = x", "count = 1", "a = b"}), 0, 0, true},
        {"count not a number", Lines({"profile = 0", "count = many", "a = b"}), 0, 0, true},
        {"fewer lines than the count", Lines({"profile = 0", "count = 3", "a = b"}), 0, 1, true},
        {"line without =", Lines({"profile = 0", "count = 1", "nothing here"}), 0, 1, false},
        {"line starting with =", Lines({"profile = 0", "count = 1", "= bare"}), 0, 1, true},
        {"header last line", Lines({"profile = 0"}), 0, 0, false},
        {"skip runs past the end", Lines({"profile = 0", "count = 9", "a = b"}), 1, 0, false},
        {"first of two equal sections",
         Lines({"profile = 0", "count = 1", "a = 1", "profile = 0", "count = 0"}), 0, 1, false},
        {"legacy lower case", Lines({"COUNT = 1", "a = b"}), 0, 1, false},
        {"bare LF line ends", "profile = 0\ncount = 1\na = b\n", 0, 1, false},
    };
    for (auto& c : cases) {
        // Cleared per case, so each case's report is judged on its own.
        boxes.clear();
        Write("alias.txt", c.file);
        EXPECT_EQ(LoadAliases(c.profile).size(), c.count) << c.what;
        EXPECT_EQ(!boxes.empty(), c.reported) << c.what;
    }
    // "= bare" loads as an empty name with command "bare", and "nothing" as an all-empty row; both
    // count toward the 2.
    Write("alias.txt", Lines({"profile = 0", "count = 2", "= bare", "nothing"}));
    EXPECT_EQ(LoadAliases(0), (std::vector<Row>{{"", "bare", ""}, {"", "", ""}}));
}

// A cut file announcing far more entries than it holds: the list holds the one entry,
// the fault is reported once, and saving writes back no made-up entries.
TEST_F(AliasFileTest, ACountBeyondTheEntriesCreatesNothing) {
    const std::string file = Lines({"profile = 0", "count = 2000", "orco = fuggi"});
    Write("trigger.txt", file);
    {
        cAlias t;
        t.LoadTriggers(0);
        EXPECT_EQ(Rows(t), (std::vector<Row>{{"orco", "fuggi", ""}}));
        ASSERT_EQ(boxes.size(), 1u);
        // The fault is reported by a message whose text carries the location checked for here.
        EXPECT_NE(boxes[0].find("62 in 'cAlias'"), std::string::npos) << boxes[0];
    }
    // Loading leaves the file as it was; only Save rewrites it, with the count it really holds.
    EXPECT_EQ(Read("trigger.txt"), file);
    boxes.clear();
    cAlias t;
    t.LoadTriggers(0);
    t.Save();
    EXPECT_EQ(Read("trigger.txt"), Lines({"profile = 0", "count = 1", "orco = fuggi"}));
}

// A missing file gives an empty list and exactly one message.
TEST_F(AliasFileTest, MissingFileIsReportedAndLeavesTheListEmpty) {
    EXPECT_EQ(LoadAliases(0).size(), 0u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("53 in 'cAlias'"), std::string::npos);
}

// Removing index 2 moves "c" and "d" down. SetComando takes a new combination only from a command
// that carries one, and Add starts at "0|0".
TEST_F(AliasFileTest, EditingTheTable) {
    Write("alias.txt", Lines({"profile = 0", "count = 4", "a = 1", "b = 2", "c = 3", "d = 4"}));
    cAlias a;
    a.LoadAliases(0);
    a.Remove(2);
    EXPECT_EQ(Rows(a), (std::vector<Row>{{"a", "1", ""}, {"c", "3", ""}, {"d", "4", ""}}));

    a.SetComando(1, "nuovo" + kS + "65|1");
    EXPECT_EQ(a.Combo(1), "65|1");
    a.SetComando(1, "senza");
    EXPECT_EQ(a.Combo(1), "65|1"); // kept
    a.Add("e", "x" + kS + "113|2");
    EXPECT_EQ(a.Combo(4), "0|0");

    EXPECT_TRUE(boxes.empty());
    // Index 9 is past the end, so Azione gives ""; SetAzione(0) is out of range too, and the two
    // bad indices make the two messages counted below.
    EXPECT_EQ(a.Azione(9), "");
    a.SetAzione(0, "nope");
    EXPECT_EQ(boxes.size(), 2u);

    cAlias one;
    one.LoadAliases(0);
    while (one.Count() > 1)
        one.Remove(one.Count());
    one.Remove(1);
    EXPECT_EQ(one.Count(), 0);
    // Emptying the list keeps its mode; only a cAlias never loaded has an empty mode.
    EXPECT_EQ(one.Mode(), "aliases");
    EXPECT_EQ(cAlias().Mode(), "");
}

} // namespace
} // namespace orv
