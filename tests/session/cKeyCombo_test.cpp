/*
 * Checks cKeyCombo in its two uses. After AvviaRiconoscimento on a box, a pressed combination is
 * written there in readable form and sent through SetCombo as key and modifier mask. After
 * AvviaRicezione with a box and a cAlias, a combination that matches an alias fires AvviaAlias
 * with that alias's 1-based index. Play feeds key events with the modifier mask held at each step.
 */
#include "session/cKeyCombo.h"

#include <gtest/gtest.h>

#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/headless/HeadlessTest.h"
#include "session/cAlias.h"
#include "tests/session/SessionFixture.h"

namespace orv {
namespace {

class KeyComboTest : public HeadlessTest {
  protected:
    void SetUp() override {
        form.MovePixels(0, 0, 300, 100);
        box.Move(0, 0, 200, 20);
        form.Show();
        box.SetFocus();
        // The connection is kept in conns for the fixture's lifetime, and captured collects every
        // key and mask pair sent.
        conns.push_back(combo.SetCombo.Connect([this](int16_t k, int16_t s) { captured.push_back({k, s}); }));
    }
    Form form;
    TextBox box{form};
    cKeyCombo combo;
    std::vector<std::pair<int16_t, int16_t>> captured;
    std::vector<Event<int16_t, int16_t>::Connection> conns;
};

// A key sequence: "+17" key down, "-17" key up, "k65" a whole key (down, character, up),
// all with the shift state of the modifiers held at that moment.
void Play(HeadlessScreen& screen, std::initializer_list<std::string> steps) {
    // held is the current modifier mask; bit maps Shift, Ctrl and Alt to their masks and any other
    // key to 0, so other keys leave held unchanged.
    int16_t held = 0;
    auto bit = [](int16_t k) -> int16_t {
        return k == vbKeyShift     ? vbShiftMask
               : k == vbKeyControl ? vbCtrlMask
               : k == vbKeyMenu    ? vbAltMask
                                   : 0;
    };
    for (auto& s : steps) {
        // The digits after the first character are the key code: "+17" presses 17, the Ctrl key
        // that bit maps.
        int16_t k = static_cast<int16_t>(std::stoi(s.substr(1)));
        if (s[0] == '+') {
            held |= bit(k);
            screen.KeyDown(k, held);
        } else if (s[0] == '-') {
            held &= static_cast<int16_t>(~bit(k));
            screen.KeyUp(k, held);
        } else {
            screen.Key(k, held);
        }
    }
}

// A combination is taken only when a key goes down with a modifier held, or when it is an F key
// alone. Shift+A sends {65, 1} and Ctrl+Alt+7 sends mask 6, while releasing Ctrl before F2 sends
// nothing. Arrows and numeric-pad keys show "(nessuna)"; Enter, a plain letter and Shift alone
// leave the text as it was.
TEST_F(KeyComboTest, Capture) {
    struct Case {
        const char* what;
        std::initializer_list<std::string> keys;
        std::string box;
        std::vector<std::pair<int16_t, int16_t>> captured;
    } cases[] = {
        {"Ctrl+F2", {"+17", "+113", "-113", "-17"}, "CTRL + F2", {{113, 2}}},
        {"A alone", {"k65"}, "before", {}},
        {"Shift+A", {"+16", "k65", "-16"}, "SHIFT + A", {{65, 1}}},
        {"Ctrl+Alt+7", {"+17", "+18", "k55", "-18", "-17"}, "CTRL + ALT + 7", {{55, 6}}},
        {"F5 alone", {"k116"}, "F5", {{116, 0}}},
        {"Ctrl released before F2", {"+17", "+113", "-17", "-113"}, "before", {}},
        {"Enter", {"k13"}, "before", {}},
        {"Ctrl+Enter", {"+17", "k13", "-17"}, "before", {}},
        {"an arrow", {"k38"}, "(nessuna)", {}},
        {"a numeric-pad key", {"k100"}, "(nessuna)", {}},
        {"Shift alone", {"+16", "-16"}, "before", {}},
    };
    box.SetLocked(true); // the editor's combination box is read-only
    combo.AvviaRiconoscimento(box);
    for (auto& c : cases) {
        captured.clear();
        box.SetText("before");
        Play(screen, c.keys);
        EXPECT_EQ(box.Text(), c.box) << c.what;
        EXPECT_EQ(captured, c.captured) << c.what;
    }
}

TEST_F(KeyComboTest, ReadableAndStoredForms) {
    // Modifiers are named in the order CTRL, SHIFT, ALT and then the key, so mask 7 gives all
    // three; key 124 has no name, leaving only "CTRL + ".
    EXPECT_EQ(combo.IdentCombo(113, 7), "CTRL + SHIFT + ALT + F2");
    EXPECT_EQ(combo.IdentCombo(123, 0), "F12");
    EXPECT_EQ(combo.IdentCombo(48, 1), "SHIFT + 0");
    EXPECT_EQ(combo.IdentCombo(90, 2), "CTRL + Z");
    EXPECT_EQ(combo.IdentCombo(124, 2), "CTRL + "); // no name: the modifiers alone

    int16_t k = 5, s = 5;
    combo.ScindiCombo("113|2", k, s);
    // Packing both outputs as k * 1000 + s checks them in one comparison; 5005 means both were
    // left at 5.
    EXPECT_EQ(k * 1000 + s, 113 * 1000 + 2);
    combo.ScindiCombo("0|0", k, s);
    EXPECT_EQ(k * 1000 + s, 0);
    k = s = 5;
    combo.ScindiCombo("", k, s);
    EXPECT_EQ(k * 1000 + s, 0);
    // Malformed text shows a message box and leaves both outputs untouched, while "" gives 0 and 0
    // like "0|0".
    for (std::string bad : {"113", "a|b", "1|x"}) {
        k = s = 5;
        screen.ExpectMsgBox(vbOK);
        combo.ScindiCombo(bad, k, s);
        EXPECT_EQ(k * 1000 + s, 5005) << bad;
    }
}

class RecognitionTest : public KeyComboTest {
  protected:
    void SetUp() override {
        KeyComboTest::SetUp();
        test::SetProgramFolderForTest(folder);
        // Three aliases: "n" with "0|0", "k" with 113|2 (Ctrl+F2 in the capture test) and "A" with
        // 65|1 (Shift+A).
        std::ofstream(folder + "/alias.txt", std::ios::binary) << "profile = 0\r\ncount = 3\r\nn = nord\xA7"
                                                                  "0|0\r\nk = kill\xA7"
                                                                  "113|2\r\nA = grande\xA7"
                                                                  "65|1\r\n";
        aliases.LoadAliases(0);
        // The box and the alias list are handed over as pointers, so the list reloaded in a later
        // test is the same object.
        combo.AvviaRicezione(&box, &aliases);
        started = combo.AvviaAlias.Connect([this](int16_t i) { starts.push_back(i); });
    }
    std::string folder = test::FreshFolder("keycombo");
    cAlias aliases;
    std::vector<int16_t> starts;
    Event<int16_t>::Connection started;
};

// Ctrl+F2 starts alias 2, "k", without changing the text; F2 alone matches nothing.
TEST_F(RecognitionTest, Recognition) {
    box.SetText("abc");
    box.SetSelStart(3);
    Play(screen, {"+17", "+113", "-113", "-17"});
    EXPECT_EQ(starts, (std::vector<int16_t>{2}));
    EXPECT_EQ(box.Text(), "abc");
    Play(screen, {"k113"});
    EXPECT_EQ(starts.size(), 1u);

    // Shift+A starts its alias and the capital is not typed; a lower-case a is.
    Play(screen, {"+16", "k65", "-16", "k65"});
    EXPECT_EQ(starts, (std::vector<int16_t>{2, 3}));
    EXPECT_EQ(box.Text(), "abca");
}

TEST_F(RecognitionTest, ReloadedListIsUsedAtOnce) {
    std::ofstream(folder + "/alias.txt", std::ios::binary | std::ios::trunc)
        << "profile = 0\r\ncount = 1\r\nf = fuggi\xA7"
           "116|0\r\n";
    aliases.LoadAliases(0);
    // After the reload, F5 alone starts the new first alias and Ctrl+F2, no longer listed, starts
    // nothing.
    Play(screen, {"+17", "k113", "-17", "k116"});
    EXPECT_EQ(starts, (std::vector<int16_t>{1}));
}

} // namespace
} // namespace orv
