/*
 * Opens each settings window the way the main window does and, from inside its modal loop, checks
 * its caption and that it is modal, then closes it with the frame's button. Afterwards the lists
 * and config must be unchanged and the default skin kept.
 */
#include <gtest/gtest.h>

#include "DialogsWorld.h"
#include "dialogs/Dialogs.h"
#include "platform/ui/EventLoop.h"

namespace orv::test {
namespace {

class OpeningDialogs : public DialogsTest {};

// The way the main window opens each window: modal, closed by the frame's button,
// nothing written and the skin of the opening kept.
TEST_F(OpeningDialogs, EachOpensModallyAndEndsWithItsCloseButton) {
    struct Case {
        const char* caption;
        std::function<void()> open;
    };
    int rebuilt = 0;
    const Case cases[] = {
        {"Aliases [(nessuno)]", [] { OpenAliasEditor("Aliases"); }},
        {"Triggers [(nessuno)]", [] { OpenAliasEditor("Triggers"); }},
        {"Gestione profili", [] { OpenProfileManager(); }},
        {"Cambia Skin", [&] { OpenSkinChooser([&] { ++rebuilt; }); }},
        {"Credits", [] { OpenCredits(); }},
    };
    // Read before any window opens, so the end can show that closing wrote nothing.
    const std::string aliases = ReadFile("alias.txt"), config = ReadFile("config.ini");
    for (const Case& c : cases) {
        std::string seen;
        WhileModal(
            [&] {
                Form* f = ActiveForm();
                ASSERT_NE(f, nullptr);
                seen = f->Caption();
                EXPECT_TRUE(f->IsModal());
                ClickClose(*f);
            },
            c.open);
        EXPECT_EQ(seen, c.caption);
    }
    EXPECT_EQ(ReadFile("alias.txt"), aliases);
    EXPECT_EQ(ReadFile("config.ini"), config);
    EXPECT_EQ(cConnector().SkinName(), "(default).skn");
    // The skin chooser's rebuild callback must never run when it is closed without a choice.
    EXPECT_EQ(rebuilt, 0);
}

} // namespace
} // namespace orv::test
