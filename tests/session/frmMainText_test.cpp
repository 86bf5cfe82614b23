/*
 * Checks the fixed texts the main window prints: the start banner, the caption, a session's
 * opening and ending lines, a socket error line and a typed password's mask.
 */
#include <gtest/gtest.h>

#include "core/cIni.h"
#include "session/frmMainText.h"

using namespace orv;

TEST(MainText, BannerAndSessionLines) {
    const std::string b = StartBanner();
    // rfind starting at position 0 can only match at the start, so this checks that the banner
    // begins with this colour code and rule.
    EXPECT_EQ(b.rfind("\x1b[0;1;37m\r\n############################################\r\n", 0), 0u);
    EXPECT_NE(b.find("\r\n#>  Orvelant Client | versione 1.0 final  <#\r\n"), std::string::npos);
    EXPECT_NE(b.find("\r\n\r\nNessuna sessione attiva, fare click su 'Connetti' per cominciare\r\n"),
              std::string::npos);
    EXPECT_EQ(MainCaption(), "Orvelant Client 1.0 final");
    EXPECT_EQ(SessionOpenText(3), "\r\n#> Sessione 3 <#\r\nConnessione in corso...");
    EXPECT_EQ(SessionEndText(3), "\r\n#> Sessione 3 terminata.\r\n");
    EXPECT_EQ(SocketErrorText(10061, "Connection refused"), "\r\nSocket error 10061: Connection refused\r\n");
    // The mask has one character per letter: the seven letters of "segreto" give "#######".
    EXPECT_EQ(MaskText("segreto", '#'), "#######");
}
