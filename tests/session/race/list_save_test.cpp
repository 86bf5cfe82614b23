// A disk that fails one read while the alias or trigger list is saved. The failure is
// made inside the read call itself, so this program replaces the C library's read.
#include <string>

#include "session/cAlias.h"
#include "tests/fixtures/FailingRead.h"
#include "tests/session/SessionFixture.h"

namespace orv::test {
namespace {

using ListSaveReads = SessionTest;

// The save copies the other profiles' lists from the file and learns the profiles from
// config.ini: a read of either that fails must not write the file without them.
TEST_F(ListSaveReads, AFailedReadCostsNoOtherProfilesList) {
    const std::string config = "profilo<1> = uno\r\npass<1> = a\r\nprofilo<2> = due\r\npass<2> = b\r\n"
                               "ProfileSelected = 1\r\n";
    const std::string list = "profile = 0\r\ncount = 1\r\nzero = z\r\nprofile = 1\r\ncount = 1\r\n"
                             "uno = u\r\nprofile = 2\r\ncount = 1\r\ndue = d\r\n";
    for (const char* failing : {"alias.txt", "config.ini"}) {
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(failing) + " read " + std::to_string(nth));
            Write("config.ini", config);
            Write("alias.txt", list);
            boxes.clear();
            cAlias edited;
            edited.LoadAliases(1);
            edited.Add("nuovo", "n");
            FailRead(Path(failing).string(), nth);
            edited.Save();
            if (!ReadFailed()) {
                // Past the save's last read: it went through, every other list kept.
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(Read("alias.txt"), "profile = 0\r\ncount = 1\r\nzero = z\r\nprofile = 1\r\ncount = 2\r\n"
                                             "uno = u\r\nnuovo = n\r\nprofile = 2\r\ncount = 1\r\ndue = d\r\n");
                break;
            }
            EXPECT_EQ(Read("alias.txt"), list);
            EXPECT_EQ(boxes.size(), 1u);
            if (!boxes.empty()) {
                EXPECT_EQ(boxes[0].rfind("Si e' verificato l'errore 75 in ", 0), 0u) << boxes[0];
            }
            ASSERT_LT(nth, 10);
        }
    }
}

} // namespace
} // namespace orv::test
