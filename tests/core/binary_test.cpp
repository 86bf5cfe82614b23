/*
 * Tests the package routines of cBinary through the CoreTest fixture. EstraiSettings unpacks
 * orvelant.ini into loose files in the program folder and sets gSettingsOut. SalvaSettings packs
 * the members that came out back into orvelant.ini and deletes them. EstraiSkin and EstraiTitolo
 * read skin packages. Each test builds its input with SettingsPackage or SkinPackage, runs these
 * calls in order (extract, edit the loose files, save), then checks the files on disk and the
 * boxes the fixture collected; cBinaryProbe reaches the lower open, skip and read steps to check
 * how they behave at the end of a file.
 */
#include <cstdint>
#include <optional>

#include "core/Globals.h"
#include "core/cBinary.h"
#include "platform/base/RuntimeError.h"
#include "tests/core/CoreFixture.h"

namespace orv {

// The tests' view of the record routines on an open file: each step gives the bytes it
// read ("" for a skip), or nullopt when it failed past the end.
struct cBinaryProbe {
    static void Open(cBinary& b, const std::string& path) { b.ApriFile(path); }
    // Succeeds with "" because PastEnd gives an empty string for any step that returns; a Salta
    // that runs past the end gives nullopt.
    static std::optional<std::string> Skip(cBinary& b, uint64_t n) {
        return PastEnd([&] { b.Salta(n); });
    }
    // The buffer starts as n zero bytes that LeggiByte fills, so reading 4 from "abcd" gives
    // "abcd"; on a past-end failure the buffer is dropped and nullopt comes back.
    static std::optional<std::string> Read(cBinary& b, size_t n) {
        std::string bytes(n, '\0');
        if (!PastEnd([&] { b.LeggiByte(bytes.data(), n); })) return std::nullopt;
        return bytes;
    }

  private:
    // Only kInputPastEnd becomes nullopt; any other RuntimeError is rethrown, so an unexpected
    // failure ends the test instead of passing as an end-of-file case.
    template <class Step> static std::optional<std::string> PastEnd(Step&& step) {
        try {
            step();
            return std::string();
        } catch (const RuntimeError& e) {
            if (e.Number() != err::kInputPastEnd) throw;
            return std::nullopt;
        }
    }
};

} // namespace orv

namespace orv::test {
namespace {

namespace fs = std::filesystem;
using Packages = CoreTest;

// The three loose files a first start with no package must create.
const std::vector<std::string> kStandard = {"alias.txt", "trigger.txt", "config.ini"};

// With no orvelant.ini at all, extraction writes a package of the three members with empty blocks
// and creates each one as an empty regular file, with no box.
TEST_F(Packages, FirstStartWithNothingCreatesThreeEmptyFiles) {
    cBinary().EstraiSettings();
    EXPECT_TRUE(gSettingsOut);
    EXPECT_EQ(Read(Program("orvelant.ini")),
              SettingsPackage({{"alias.txt", ""}, {"trigger.txt", ""}, {"config.ini", ""}}));
    for (auto& n : kStandard) {
        EXPECT_TRUE(fs::is_regular_file(Program(n))) << n;
        EXPECT_EQ(Read(Program(n)), "") << n;
    }
    EXPECT_TRUE(boxes.empty());
}

// Members come out in the package's own order, config.ini before alias.txt, and the save keeps
// that order.
TEST_F(Packages, PackingAndUnpackingKeepsContentAndOrder) {
    Write(Program("orvelant.ini"), SettingsPackage({{"config.ini", "c"}, {"alias.txt", "a"}}));
    cBinary().EstraiSettings();
    EXPECT_EQ(Read(Program("config.ini")), "c");
    EXPECT_EQ(Read(Program("alias.txt")), "a");
    EXPECT_FALSE(Exists(Program("trigger.txt"))); // not listed, not made
    Write(Program("config.ini"), "c2");
    Write(Program("trigger.txt"), "loose but not listed");
    // The save packs only the members the extraction listed, with their edited contents, then
    // deletes those loose files and clears gSettingsOut; trigger.txt stays on disk and out of the
    // package.
    cBinary().SalvaSettings(true);
    EXPECT_FALSE(gSettingsOut);
    EXPECT_EQ(Read(Program("orvelant.ini")), SettingsPackage({{"config.ini", "c2"}, {"alias.txt", "a"}}));
    EXPECT_FALSE(Exists(Program("config.ini")));
    EXPECT_FALSE(Exists(Program("alias.txt")));
    EXPECT_TRUE(Exists(Program("trigger.txt")));
}

// The loose files alone are enough for a save: with the package removed after extraction, the save
// still writes all three members in the standard order.
TEST_F(Packages, RepackAfterThePackageVanished) {
    cBinary().EstraiSettings();
    Write(Program("alias.txt"), "al");
    Write(Program("config.ini"), "co");
    fs::remove(Program("orvelant.ini"));
    cBinary().SalvaSettings(true);
    EXPECT_EQ(Read(Program("orvelant.ini")),
              SettingsPackage({{"alias.txt", "al"}, {"trigger.txt", ""}, {"config.ini", "co"}}));
    EXPECT_FALSE(Exists(Program("alias.txt")));
    EXPECT_FALSE(gSettingsOut);
}

// A zero-length block must still give a regular file, not leave it missing.
TEST_F(Packages, AnEmptyBlockIsAnEmptyFile) {
    Write(Program("orvelant.ini"), SettingsPackage({{"config.ini", ""}}));
    cBinary().EstraiSettings();
    EXPECT_TRUE(fs::is_regular_file(Program("config.ini")));
    EXPECT_EQ(Read(Program("config.ini")), "");
}

// A 255-byte name round-trips byte for byte through extract and save. AppendString writes an empty
// string as a single zero byte, its length, so 256 bytes cannot fit and throw PackageLimitError.
TEST_F(Packages, StringsOfAtMost255Bytes) {
    std::string name(255, 'n');
    const std::string package = SettingsPackage({{name, "x"}, {"config.ini", "c"}});
    Write(Program("orvelant.ini"), package);
    cBinary().EstraiSettings();
    cBinary().SalvaSettings(true);
    EXPECT_EQ(Read(Program("orvelant.ini")), package);
    std::string out;
    AppendString(out, "");
    EXPECT_EQ(out, std::string(1, '\0'));
    EXPECT_THROW(AppendString(out, std::string(256, 'n')), PackageLimitError);
}

// The bad names cover an empty name, the dot names, both separators, a drive prefix, parent
// escapes, an absolute path and a name with an embedded zero. Each is skipped, in the settings
// package and in the skin package alike, with no box, and only config.ini is written in each
// place.
TEST_F(Packages, MembersThatAreNotBareNamesAreNeverWritten) {
    fs::create_directories(Program("a"));
    const std::vector<std::string> bad = {"",    ".",         "..",         "a/b",  "a\\b",
                                          "c:x", "../escape", "..\\escape", "/abs", std::string("nul\0x", 5)};
    std::vector<std::pair<std::string, std::string>> members;
    for (auto& n : bad)
        members.push_back({n, "evil"});
    members.push_back({"config.ini", "good"});
    Write(Program("orvelant.ini"), SettingsPackage(members));
    Write(Temp() / "x.skn", SkinPackage("T", members));
    // The snapshot of every file under the root makes any write outside the two expected places
    // show up as a difference.
    const auto before = AllFiles();

    cBinary().EstraiSettings();
    cBinary().EstraiSkin((Temp() / "x.skn").string());

    auto after = AllFiles();
    std::vector<std::string> expected = before;
    expected.push_back("app/config.ini");
    expected.push_back(fs::relative(SkinFolder() / "config.ini", Root()).string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(boxes.empty());
    for (auto& n : bad)
        EXPECT_FALSE(IsBareFileName(n)) << n;
    EXPECT_TRUE(IsBareFileName("skin.bmp"));
}

// Every prefix of a full package is tried. Because cut stays below full.size(), the final byte of
// config.ini's block is always missing, so config.ini never appears.
TEST_F(Packages, APackageThatEndsEarlyKeepsTheMembersReadInFull) {
    const std::string full = SettingsPackage({{"alias.txt", "AAAA"}, {"config.ini", "CCCC"}});
    const std::string skin = SkinPackage("T", {{"skin.ini", "k = 1"}, {"p.bmp", "PPPP"}});
    for (size_t cut = 0; cut < full.size(); ++cut) {
        fs::remove(Program("alias.txt"));
        fs::remove(Program("config.ini"));
        // Loose files and boxes are reset each round, so each cut is judged alone.
        boxes.clear();
        Write(Program("orvelant.ini"), full.substr(0, cut));
        cBinary().EstraiSettings();
        // alias.txt is complete from byte 30 on (marker 17, count 4, name 10, block 8).
        bool aliasWhole = cut >= 17 + 4 + 10 + 8;
        EXPECT_EQ(Exists(Program("alias.txt")), aliasWhole) << cut;
        if (aliasWhole) {
            EXPECT_EQ(Read(Program("alias.txt")), "AAAA");
        }
        EXPECT_FALSE(Exists(Program("config.ini"))) << cut;
        // A cut marker is a wrong marker, told as such; an empty file holds nothing to tell.
        // Past the marker the package ends early (62): the disk did not fail (57).
        ASSERT_EQ(boxes.size(), cut == 0 ? 0u : 1u) << cut;
        if (cut > 0) {
            EXPECT_EQ(boxes[0].Text.rfind(cut < 17 ? "Il file delle impostazioni " : "Errore 62: ", 0), 0u)
                << cut << ": " << boxes[0].Text;
        }
    }
    // Skin packages cut anywhere still return the skin folder with a trailing slash. p.bmp, the
    // last member, is removed each round and never comes back, because its block is always cut
    // short.
    for (size_t cut = 0; cut < skin.size(); ++cut) {
        Write(Temp() / "t.skn", skin.substr(0, cut));
        fs::remove(SkinFolder() / "p.bmp");
        std::string folder = cBinary().EstraiSkin((Temp() / "t.skn").string());
        EXPECT_EQ(folder, SkinFolder().string() + "/");
        EXPECT_FALSE(Exists(SkinFolder() / "p.bmp")) << cut;
    }
}

// A skip past the end fails and moves nothing, so the count of bytes left never wraps
// and every later bound still holds.
TEST_F(Packages, ASkipPastTheEndFailsAndLeavesThePlace) {
    // skip chooses Salta over LeggiByte, n is the count passed, and got is the probe result
    // expected.
    struct Step {
        bool skip;
        uint64_t n;
        std::optional<std::string> got;
    };
    // Named only so the table reads as outcomes.
    const auto fails = std::nullopt;
    const struct {
        const char* what;
        std::string file;
        std::vector<Step> steps;
    } cases[] = {
        {"to exactly the end", "abcd", {{true, 4, ""}, {false, 1, fails}}},
        {"one past the end", "abcd", {{true, 5, fails}, {false, 4, "abcd"}, {false, 1, fails}}},
        {"one past the end from within", "abcd", {{false, 1, "a"}, {true, 4, fails}, {false, 3, "bcd"}}},
        {"nothing, at the end", "abcd", {{false, 4, "abcd"}, {true, 0, ""}, {false, 1, fails}}},
        {"in an empty file", "", {{true, 0, ""}, {true, 1, fails}, {false, 1, fails}}},
        {"one more once at the end", "abcd", {{true, 4, ""}, {true, 1, fails}, {true, 1, fails}, {false, 1, fails}}},
        {"the largest count", "abcd", {{true, UINT64_MAX, fails}, {false, 4, "abcd"}}},
    };
    // Each case writes a fresh file and opens a fresh cBinary, so it starts at byte 0; its steps
    // share that open file, so each outcome depends on where the earlier steps left it. In "one
    // past the end from within", the read of 1 gives "a", the skip of 4 from byte 1 would need 5
    // bytes and fails, and the read of 3 still gives "bcd".
    for (const auto& c : cases) {
        Write(Temp() / "p.bin", c.file);
        cBinary binary;
        cBinaryProbe::Open(binary, (Temp() / "p.bin").string());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            const auto got = step.skip ? cBinaryProbe::Skip(binary, step.n) : cBinaryProbe::Read(binary, step.n);
            EXPECT_EQ(got, step.got) << c.what << ", step " << i + 1;
        }
    }
}

// withCount writes the marker, then a 4-byte count low byte first, so 32768 becomes bytes 00 80 00
// 00.
TEST_F(Packages, OversizedCountsAndLongsFailWithOverflow) {
    auto withCount = [](uint32_t count) {
        std::string out;
        AppendString(out, kSettingsMarker);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((count >> (8 * i)) & 0xFF));
        return out;
    };
    std::string topBitBlock = SettingsPackage({{"config.ini", ""}});
    // The last byte of a one-member package with an empty block is the top byte of that block's
    // 4-byte length, so 0x80 there makes the length at least 2^31.
    topBitBlock[topBitBlock.size() - 1] = '\x80'; // the block's length: top byte 128
    // A count of 32768, a count with its top bit set, and a block length whose top byte is 128
    // each give the same error 6 box, with OK-only critical buttons and no member written.
    for (const std::string& package : {withCount(32768), withCount(0x80000000u), topBitBlock}) {
        boxes.clear();
        Write(Program("orvelant.ini"), package);
        cBinary().EstraiSettings();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, "Errore 6: Overflow");
        EXPECT_EQ(boxes[0].Buttons, vbOKOnly | vbCritical);
        EXPECT_FALSE(Exists(Program("config.ini")));
    }
    // The largest count is read (and then found missing).
    boxes.clear();
    // 32767 is the largest count accepted; the members it promises are then missing, which gives
    // error 62 instead.
    Write(Program("orvelant.ini"), withCount(32767));
    cBinary().EstraiSettings();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.rfind("Errore 62", 0), 0u);
}

// A package write that fails part-way leaves the old package and the loose files.
TEST_F(Packages, AFailedWriteLosesNothing) {
    const std::string package =
        SettingsPackage({{"alias.txt", "a0"}, {"trigger.txt", "t0"}, {"config.ini", "c0"}});
    // A disk that fails the write, or a non-empty folder where a loose file must be read.
    const struct {
        const char* what;
        const char* blocker;
    } cases[] = {
        {"failing disk", nullptr},
        {"unreadable loose file", "trigger.txt"},
    };
    for (const auto& c : cases) {
        // The program folder is emptied at the start of each case, so nothing from the previous
        // case is left.
        fs::remove_all(Program());
        fs::create_directories(Program());
        boxes.clear();
        Write(Program("orvelant.ini"), package);
        cBinary().EstraiSettings();
        Write(Program("alias.txt"), "a1");
        Write(Program("config.ini"), "c1");
        // Held in an optional so that the failing disk exists only for its own case; the reset
        // ends it before the checks read files back.
        std::optional<FailingDisk> failing;
        if (c.blocker) {
            fs::remove(Program(c.blocker));
            fs::create_directories(Program(c.blocker) / "blocker");
        } else {
            failing.emplace();
        }
        cBinary().SalvaSettings(true);
        failing.reset();
        // One box, the package unchanged, the edited loose files still present, and gSettingsOut
        // still true.
        EXPECT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(Read(Program("orvelant.ini")), package) << c.what;
        EXPECT_EQ(Read(Program("alias.txt")), "a1") << c.what;
        EXPECT_EQ(Read(Program("config.ini")), "c1") << c.what;
        EXPECT_TRUE(gSettingsOut) << c.what;
    }
}

// The wrong file is set aside under the .illeggibile name and gSettingsOut stays false. Loose
// files written afterwards still pack into a fresh package in the standard order, and that package
// extracts again.
TEST_F(Packages, AWrongMarkerDoesNotCostTheLooseFiles) {
    Write(Program("orvelant.ini"), "not a package at all");
    cBinary().EstraiSettings();
    EXPECT_FALSE(gSettingsOut); // nothing came out
    EXPECT_EQ(Read(Program("orvelant.ini.illeggibile")), "not a package at all");
    Write(Program("alias.txt"), "a");
    Write(Program("config.ini"), "c");
    cBinary().SalvaSettings(true);
    EXPECT_EQ(Read(Program("orvelant.ini")),
              SettingsPackage({{"alias.txt", "a"}, {"trigger.txt", ""}, {"config.ini", "c"}}));
    cBinary().EstraiSettings();
    EXPECT_EQ(Read(Program("alias.txt")), "a");
    EXPECT_EQ(Read(Program("config.ini")), "c");
}

// The player's profiles and options would be gone at the start with no word, or with a
// box about a list file that the package could not give.
TEST_F(Packages, APackageWithAWrongMarkerIsToldOnceWhereItWasKept) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"another file", "not a package at all"}, {"a skin package", SkinPackage("Ambra", {{"skin.ini", ""}})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the folder also removes the .illeggibile copy from the previous case.
        for (const auto& e : fs::directory_iterator(Program())) fs::remove_all(e.path());
        boxes.clear();
        Write(Program("orvelant.ini"), c.bytes);
        cBinary().EstraiSettings();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, "Il file delle impostazioni " + Program("orvelant.ini").string() +
                                     " non puo' essere letto per intero: e' conservato com'era in " +
                                     Program("orvelant.ini.illeggibile").string() +
                                     ", e le impostazioni che non vi si leggono ripartono da quelle predefinite.");
        EXPECT_EQ(Read(Program("orvelant.ini.illeggibile")), c.bytes);
        // Kept once: the next start tells nothing more.
        cBinary().EstraiSettings();
        EXPECT_EQ(boxes.size(), 1u);
    }
}

// Another program wrote over the package during the session: the save keeps it aside
// and packs the session's files, without the start's box (whose "the settings restart
// from the defaults" the save does not do).
TEST_F(Packages, APackageReplacedDuringTheSessionIsKeptAsideAtTheSaveWithoutABox) {
    Write(Program("orvelant.ini"), SettingsPackage({{"alias.txt", "a"}, {"trigger.txt", "t"}, {"config.ini", "c"}}));
    cBinary().EstraiSettings();
    ASSERT_TRUE(boxes.empty()) << boxes[0].Text;
    Write(Program("orvelant.ini"), "not a package at all");
    Write(Program("config.ini"), "c2");
    // The save reports success, keeps the foreign file aside, and packs the three session files
    // with config.ini's new content.
    EXPECT_TRUE(cBinary().SalvaSettings(true));
    EXPECT_TRUE(boxes.empty()) << boxes[0].Text;
    EXPECT_EQ(Read(Program("orvelant.ini.illeggibile")), "not a package at all");
    EXPECT_EQ(Read(Program("orvelant.ini")),
              SettingsPackage({{"alias.txt", "a"}, {"trigger.txt", "t"}, {"config.ini", "c2"}}));
}

// EstraiTitolo gives the skin's title, and "" for a settings package, an empty file or a missing
// file, all with no box. Asking the same object twice gives "Ambra" both times.
TEST_F(Packages, Titles) {
    Write(Temp() / "s.skn", SkinPackage("Ambra", {}));
    Write(Temp() / "empty.skn", "");
    Write(Temp() / "settings.skn", SettingsPackage({}));
    cBinary bin;
    EXPECT_EQ(bin.EstraiTitolo((Temp() / "s.skn").string()), "Ambra");
    EXPECT_EQ(bin.EstraiTitolo((Temp() / "settings.skn").string()), "");
    EXPECT_EQ(bin.EstraiTitolo((Temp() / "empty.skn").string()), "");
    EXPECT_EQ(bin.EstraiTitolo((Temp() / "missing.skn").string()), "");
    EXPECT_EQ(bin.EstraiTitolo((Temp() / "s.skn").string()), "Ambra");
    EXPECT_TRUE(boxes.empty());
}

// EstraiSkin returns the skin folder with a trailing slash. It deletes the skin.ini the package
// does not hold, replaces p.bmp whole even though the old content was longer, writes e.bmp as an
// empty file, and leaves only-old.bmp alone.
TEST_F(Packages, ExtractingASkin) {
    const fs::path folder = SkinFolder();
    Write(folder / "skin.ini", "old");
    Write(folder / "p.bmp", "a much longer earlier picture");
    Write(folder / "only-old.bmp", "kept");
    Write(Temp() / "s.skn", SkinPackage("S", {{"p.bmp", "new"}, {"e.bmp", ""}}));
    EXPECT_EQ(cBinary().EstraiSkin((Temp() / "s.skn").string()), folder.string() + "/");
    EXPECT_FALSE(Exists(folder / "skin.ini"));
    EXPECT_EQ(Read(folder / "p.bmp"), "new");
    EXPECT_EQ(Read(folder / "e.bmp"), "");
    EXPECT_EQ(Read(folder / "only-old.bmp"), "kept");

    Write(folder / "skin.ini", "old");
    // A missing package still clears skin.ini and returns the folder, without a box.
    EXPECT_EQ(cBinary().EstraiSkin((Temp() / "missing.skn").string()), folder.string() + "/");
    EXPECT_FALSE(Exists(folder / "skin.ini"));
    EXPECT_TRUE(boxes.empty());
}

// p.bmp is a symbolic link to a file outside the skin folder. Extraction must put a regular file
// in place of the link and leave the link's target unchanged.
TEST_F(Packages, ExtractionReplacesALinkInsteadOfFollowingIt) {
    const fs::path folder = SkinFolder();
    fs::create_directories(folder);
    Write(Root() / "victim", "precious");
    fs::create_symlink(Root() / "victim", folder / "p.bmp");
    Write(Temp() / "s.skn", SkinPackage("S", {{"p.bmp", "new"}}));
    cBinary().EstraiSkin((Temp() / "s.skn").string());
    EXPECT_EQ(Read(Root() / "victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(folder / "p.bmp"));
    EXPECT_EQ(Read(folder / "p.bmp"), "new");
}

} // namespace
} // namespace orv::test
