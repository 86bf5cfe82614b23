/*
 * Tests the drawn message and input boxes by scripting them from inside their own modal loop. Each
 * test first posts a script through WhileShown, then calls ShowMessageWindow or ShowInputWindow,
 * whose modal loop runs that script with the box as the active form. The script clicks, types or
 * presses keys through the headless screen, and the test then checks the answer the call returns.
 * The script must be posted before the show call, because the show call does not return until the
 * box is answered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/base/Loop.h"
#include "platform/ui/Boxes.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"
#include "platform/ui/headless/HeadlessTest.h"

namespace orv {
namespace {

// The drawn boxes, driven through the same dispatch as any window.
class DrawnBoxes : public HeadlessTest {
protected:
    // Runs `script` inside the box's modal loop, with the box as the active window.
    void WhileShown(std::function<void(Form&)> script) {
        // The script is deferred until a loop turn, and that turn happens inside the box's modal
        // loop. A failed ASSERT here returns only from this lambda, so a missing or non-modal box
        // skips the script.
        PostToLoop([this, script] {
            Form* box = ActiveForm();
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->IsModal());
            script(*box);
        });
    }
    Widget& Find(Form& box, const char* name) {
        Widget* w = box.FindControl(name);
        EXPECT_NE(w, nullptr) << name;
        // On a missing control this falls back to the box itself, so the caller still gets a
        // reference. The EXPECT above has already recorded the failure with the name.
        return w ? *w : box;
    }
};

TEST_F(DrawnBoxes, AnswerWithTheClickedButton) {
    WhileShown([this](Form& box) {
        EXPECT_EQ(box.Caption(), "Conferma");
        screen.Click(Find(box, "No"));
    });
    // The message, the button and icon flags (or-ed together) and the caption go in as one braced
    // argument. The call returns the value of the clicked button, here vbNo.
    EXPECT_EQ(ShowMessageWindow({"Vuoi chiudere la connessione?", vbYesNo | vbQuestion, "Conferma"}), vbNo);
}

TEST_F(DrawnBoxes, EnterPressesTheFirstButtonAndEscapeCancels) {
    // Enter answers with the first button, which is Yes for vbYesNo. Escape answers No, and
    // closing an OK-only box answers vbOK.
    WhileShown([this](Form&) { screen.Key(vbKeyReturn); });
    EXPECT_EQ(ShowMessageWindow({"Sicuro?", vbYesNo, "T"}), vbYes);
    WhileShown([this](Form&) { screen.Key(vbKeyEscape); });
    EXPECT_EQ(ShowMessageWindow({"Sicuro?", vbYesNo, "T"}), vbNo);
    WhileShown([this](Form& box) { screen.Close(box); });
    EXPECT_EQ(ShowMessageWindow({"Errore grave", vbCritical, "T"}), vbOK);
}

TEST_F(DrawnBoxes, TheKeyThatClosesABoxDoesNotReachTheWindowBehind) {
    Form main;
    TextBox line(main);
    line.Move(0, 0, 100, 20);
    main.Show();
    line.SetFocus();
    int enters = 0;
    // Adding the bool adds one for each Return that reaches the line behind the box. Zero
    // afterwards shows that the box consumed the Enter that closed it.
    auto c = line.KeyPress.Connect([&](int16_t& k) { enters += k == vbKeyReturn; });
    WhileShown([this](Form&) { screen.Key(vbKeyReturn); });
    ShowMessageWindow({"Fatto", vbOKOnly, "T"});
    EXPECT_EQ(enters, 0);
    EXPECT_TRUE(main.Active());
}

// A box raised while a menu is open (a failure on received text) is the window's behind
// the menu: the menu closes as the box takes the keyboard, and the box stays above that
// window.
TEST_F(DrawnBoxes, ABoxOpenedOverAMenuBelongsToTheWindowBehindIt) {
    Form main, menu;
    main.Show();
    menu.SetPopup(true);
    menu.SetShowInTaskbar(false);
    auto closes = menu.Deactivated.Connect([&] { menu.Unload(); });
    menu.Show();
    ASSERT_TRUE(menu.Active());
    // The owner is read inside the script because the box no longer exists once ShowMessageWindow
    // returns.
    const Form* owner = nullptr;
    WhileShown([&](Form& box) {
        owner = box.Owner();
        EXPECT_FALSE(menu.Loaded());
        screen.Key(vbKeyReturn);
    });
    ShowMessageWindow({"Errore", vbOKOnly, "T"});
    EXPECT_EQ(owner, &main);
    EXPECT_TRUE(main.Active());
}

TEST_F(DrawnBoxes, InputBoxReturnsTheTypedTextOrNothing) {
    WhileShown([this](Form&) {
        screen.Type("Nuovo");
        screen.Key(vbKeyReturn);
    });
    // Typed text replaces the default "vecchio". Pressing End first, as the next script does,
    // appends to it instead and gives "vecchio2".
    EXPECT_EQ(ShowInputWindow({"Nome del profilo:", "Profili", "vecchio"}), "Nuovo");
    WhileShown([this](Form& box) {
        screen.Key(vbKeyEnd);
        screen.Type("2");
        screen.Click(Find(box, "OK"));
    });
    EXPECT_EQ(ShowInputWindow({"Nome:", "Profili", "vecchio"}), "vecchio2");
    // Annulla yields the empty string, not the default text.
    WhileShown([this](Form& box) { screen.Click(Find(box, "Annulla")); });
    EXPECT_EQ(ShowInputWindow({"Nome:", "Profili", "vecchio"}), "");
}

TEST_F(DrawnBoxes, TimersKeepTickingWhileABoxIsOpen) {
    Timer t(100);
    int ticks = 0;
    auto c = t.Tick.Connect([&] { ++ticks; });
    WhileShown([this](Form&) {
        // Advancing 500 ms inside the modal loop with a 100 ms timer gives the 5 ticks checked
        // below.
        screen.Advance(500);
        screen.Key(vbKeyReturn);
    });
    ShowMessageWindow({"Attendi", vbOKOnly, "T"});
    EXPECT_EQ(ticks, 5);
}

} // namespace
} // namespace orv
