/*
 * Checks the input-line history that cHistory keeps for a TextBox it is bound to with Init. Keys
 * go through the headless screen. Enter stores the box's line and clears the box, while Up and
 * Down step through the stored lines. The test helper notes a beep as "!" when a key runs past
 * either end.
 */
#include "session/cHistory.h"

#include <gtest/gtest.h>

#include "platform/sys/Sys.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/headless/HeadlessTest.h"

namespace orv {
namespace {

class HistoryTest : public HeadlessTest {
  protected:
    // The form is shown and the box focused before Init, so the screen's key presses reach the box
    // the history watches.
    void SetUp() override {
        form.MovePixels(0, 0, 300, 100);
        box.Move(0, 0, 200, 20);
        form.Show();
        box.SetFocus();
        history.Init(box);
    }
    void Enter(const std::string& line) {
        box.SetText(line);
        screen.Key(vbKeyReturn);
    }
    // Presses the keys ("U" Up, "D" Down) and records the box's text after each, with
    // a "!" where the key beeped.
    std::vector<std::string> Recall(const std::string& keys) {
        std::vector<std::string> seen;
        for (char k : keys) {
            // A beep is detected by comparing the beep count before and after the key.
            int beeps = sys::BeepCount();
            screen.Key(k == 'U' ? vbKeyUp : vbKeyDown);
            seen.push_back(box.Text() + (sys::BeepCount() != beeps ? "!" : ""));
            // After every recall the cursor must sit at the end of the text.
            EXPECT_EQ(box.SelStart(), static_cast<int>(box.Text().size()));
        }
        return seen;
    }
    Form form;
    TextBox box{form};
    cHistory history;
};

using V = std::vector<std::string>;

// Up goes back past "uno" to the empty entry and then beeps; Down walks forward again to the empty
// line and beeps past it.
TEST_F(HistoryTest, UpWalksBackToTheEmptyFirstEntryThenBeeps) {
    for (auto l : {"uno", "due", "tre"})
        Enter(l);
    EXPECT_EQ(box.Text(), "");
    EXPECT_EQ(Recall("UUUUU"), (V{"tre", "due", "uno", "", "!"}));
    EXPECT_EQ(Recall("DDDDD"), (V{"uno", "due", "tre", "", "!"}));
}

TEST_F(HistoryTest, BeforeAnyEnter) {
    // With nothing stored, Up beeps at once; Down first shows "" and beeps only on the next press.
    EXPECT_EQ(Recall("UD"), (V{"!", ""}));
    EXPECT_EQ(Recall("D"), (V{"!"}));
}

// Each case uses its own history and box; the fixture's box takes focus back at the end of the
// loop.
TEST_F(HistoryTest, WhatIsStored) {
    struct Case {
        const char* what;
        V entered;
        V recalled; // by Up from the newest
    } cases[] = {
        {"an empty line stores nothing", {"a", ""}, {"a", ""}},
        {"the same line twice in a row is stored once", {"a", "a"}, {"a", ""}},
        {"again after another line it is stored again", {"a", "b", "a"}, {"a", "b", "a", ""}},
    };
    for (auto& c : cases) {
        cHistory h;
        TextBox b{form};
        b.SetFocus();
        h.Init(b);
        for (auto& l : c.entered) {
            b.SetText(l);
            screen.Key(vbKeyReturn);
            EXPECT_EQ(b.Text(), "") << c.what;
        }
        V seen;
        for (size_t i = 0; i < c.recalled.size(); ++i) {
            screen.Key(vbKeyUp);
            seen.push_back(b.Text());
        }
        EXPECT_EQ(seen, c.recalled) << c.what;
        box.SetFocus();
    }
}

// Editing a recalled line is not kept: Up then Down shows "due" unchanged. Enter on recalled "uno"
// stores it again as the newest.
TEST_F(HistoryTest, EditedRecallIsLostAndEnterOnARecallStoresItAgain) {
    for (auto l : {"uno", "due"})
        Enter(l);
    Recall("U");
    box.SetText("due modificato");
    EXPECT_EQ(Recall("UD"), (V{"uno", "due"}));
    Recall("U");
    screen.Key(vbKeyReturn); // "uno" again, the newest now
    EXPECT_EQ(Recall("UUU"), (V{"uno", "due", "uno"}));
    EXPECT_EQ(Recall("DDDD"), (V{"due", "uno", "", "!"}));
}

// Left is not taken by the history: the cursor moves from 2 to 1 and the text stays.
TEST_F(HistoryTest, OtherKeysAreLeftToTheBox) {
    screen.Type("ab");
    screen.Key(vbKeyLeft);
    EXPECT_EQ(box.Text(), "ab");
    EXPECT_EQ(box.SelStart(), 1);
}

} // namespace
} // namespace orv
