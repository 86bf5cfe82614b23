// A disk that fails one read of the settings package at the start (an I/O error, not its
// end). The failure is made inside the read call itself, so this program replaces the C
// library's read.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/Globals.h"
#include "core/cBinary.h"
#include "core/cIni.h"
#include "core/cProfili.h"
#include "core/cSkin.h"
#include "tests/core/CoreFixture.h"
#include "tests/fixtures/FailingRead.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;
using FailingReads = CoreTest;

TEST_F(FailingReads, AReadErrorInThePackageCostsNoSettingsFileItHolds) {
    const std::string config = "profilo<1> = Gandalf\r\nProfileSelected = 1\r\n";
    const std::string package = SettingsPackage({{"alias.txt", "a = b\r\n"}, {"config.ini", config}});
    Write(Program("orvelant.ini"), package);
    // The package is read a few bytes at a time: the read that fails falls past alias.txt.
    for (int failing = 1; failing <= 12; ++failing) {
        SCOPED_TRACE(failing);
        for (const auto& e : fs::directory_iterator(Program())) fs::remove_all(e.path());
        Write(Program("orvelant.ini"), package);
        boxes.clear();
        FailRead(Program("orvelant.ini"), failing);
        cBinary().EstraiSettings();
        if (!ReadFailed()) break; // past the last read
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].Text.rfind("Errore 57: ", 0), 0u) << boxes[0].Text;
        // The session changes what it has; the exit packs with the disk well again.
        Write(Program("config.ini"), "ProfileSelected = 0\r\n");
        cBinary().SalvaSettings(true);
        const std::string after = Read(Program("orvelant.ini"));
        EXPECT_NE(after.find(config), std::string::npos) << "the stored config.ini was packed over";
        EXPECT_NE(after.find("a = b\r\n"), std::string::npos) << "the stored alias.txt was packed over";
    }
}


// Every routine that loads config.ini, changes a key and saves it: a load that the disk
// failed saw only part of the file (or none of it), so the save must not write that part
// over the whole.
TEST_F(FailingReads, AFailedReadOfConfigIniIsNeverSavedOverIt) {
    const std::string config = "profilo<1> = Gandalf\r\npass<1> = {prot}AAAA\r\nLogging = True\r\n"
                               "nota_1 = Ciao\r\nProfileSelected = 1\r\n";
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a key saved", [] {
             cIni ini;
             ini.CaricaFile("config.ini");
             ini.AddInfo("UseChat", "True");
             ini.SalvaFile();
         }},
        {"the selected profile", [] { cConnector().SetProfileSel(0); }},
        {"the profiles", [] {
             cProfili profiles;
             profiles.Save();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(Program("config.ini"), config);
        boxes.clear();
        {
            cConnector keep; // the skin store is made before the read is armed
            FailRead(Program("config.ini"), 1);
            c.change();
            EXPECT_TRUE(ReadFailed()) << "config.ini was not read";
        }
        EXPECT_EQ(Read(Program("config.ini")), config);
        EXPECT_EQ(boxes.size(), 1u);
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].Text.rfind("Si e' verificato l'errore 75 in 'cIni'", 0), 0u) << boxes[0].Text;
        }
    }
}

// The profile manager lists the profiles its load read: after a load that the disk
// failed, the list it shows is none of them, and its save must not replace them.
TEST_F(FailingReads, ProfilesLoadedFromAFailedReadAreNotSavedOverTheStoredOnes) {
    const std::string config = "profilo<1> = Gandalf\r\npass<1> = {prot}AAAA\r\nProfileSelected = 1\r\n";
    Write(Program("config.ini"), config);
    cConnector keep;
    cProfili profiles;
    FailRead(Program("config.ini"), 1);
    profiles.Carica();
    ASSERT_TRUE(ReadFailed());
    EXPECT_EQ(profiles.Count(), 0);
    profiles.Add("Frodo", "anello");
    profiles.Save();
    EXPECT_EQ(Read(Program("config.ini")), config);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.rfind("Si e' verificato l'errore 75 in 'cProfili'", 0), 0u) << boxes[0].Text;
}

} // namespace
} // namespace orv::test
