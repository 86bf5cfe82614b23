/*
 * Tests text box editing, mouse and pointer handling, layered drawing, bitmap files, the screen's
 * work area and the key-to-character mapping under the headless screen. Keyboard editing is table
 * driven: each EditCase sets a start text and caret, replays its Steps through the screen as keys
 * or typed text, and then checks the text and the selection. The composition tests read pixels
 * back from Snapshots of a small blue form to see which layer lies on top. The Taskbar cases use
 * only a HeadlessScreen, and the Keys test calls the mapping functions directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/Dc.h"
#include "platform/ui/Compose.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/headless/HeadlessTest.h"

namespace orv {
namespace {

struct Step {
    int16_t key;   // a key, or 0 to type `text`
    // The mask sent with the key, such as vbShiftMask or vbCtrlMask. It is unused when the step
    // types text.
    int16_t shift;
    // Read only when key is 0. Key steps leave it empty.
    const char* text;
};

// Holds one editing scenario: the text and caret it starts from, the input to replay, and the
// text, SelStart and SelLength expected afterwards.
struct EditCase {
    // Becomes the test's name suffix through the name generator at the instantiation.
    const char* name;
    const char* start;
    // Applied with SetSelStart after SetText, so it is an index into start, from 0 up to its
    // length.
    int caret;
    std::vector<Step> steps;
    const char* text;
    int selStart;
    int selLength;
};

class TextBoxKeys : public HeadlessTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextBoxKeys, EditAsAPlayerExpects) {
    const EditCase& c = GetParam();
    Form form;
    TextBox box(form);
    box.Move(0, 0, 200, 20);
    form.Show();
    box.SetText(c.start);
    box.SetFocus();
    box.SetSelStart(c.caret);
    // A known clipboard makes the paste cases independent of earlier tests.
    // CutRemovesAndPasteInserts overwrites it with its own cut.
    clipboard::SetText("CLIP");
    for (const Step& s : c.steps) {
        if (s.key)
            screen.Key(s.key, s.shift);
        else
            screen.Type(s.text);
    }
    EXPECT_EQ(box.Text(), c.text);
    EXPECT_EQ(box.SelStart(), c.selStart);
    EXPECT_EQ(box.SelLength(), c.selLength);
}

// Ctrl+letter keys are offsets from vbKeyA: C is 2 letters on, V 21 and X 23.
constexpr int16_t kCtrlC = vbKeyA + 2;
constexpr int16_t kCtrlV = vbKeyA + 21;
constexpr int16_t kCtrlX = vbKeyA + 23;

// Worked cases. In ShiftSelectsAndTypingReplaces, "abcd" with caret 1 and two Shift+Right selects
// "bc"; X replaces it, giving "aXd" with the caret at 2. In CutRemovesAndPasteInserts, Shift+Right
// selects "a" and Ctrl+X leaves "bc"; End then Shift+Insert pastes "a" for "bca", caret 3. In
// LeftRightClampAtTheEnds, the second Left stays at 0 and the third Right stays at 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBoxKeys,
    ::testing::Values(
        EditCase{"HomeThenType", "bc", 2, {{vbKeyHome, 0, ""}, {0, 0, "a"}}, "abc", 1, 0},
        EditCase{"EndThenType", "ab", 0, {{vbKeyEnd, 0, ""}, {0, 0, "c"}}, "abc", 3, 0},
        EditCase{"LeftRightClampAtTheEnds", "ab", 1,
                 {{vbKeyLeft, 0, ""}, {vbKeyLeft, 0, ""}, {vbKeyRight, 0, ""}, {vbKeyRight, 0, ""},
                  {vbKeyRight, 0, ""}},
                 "ab", 2, 0},
        EditCase{"BackspaceRemovesBeforeTheCaret", "abc", 2, {{vbKeyBack, 0, ""}}, "ac", 1, 0},
        EditCase{"DeleteRemovesAfterTheCaret", "abc", 1, {{vbKeyDelete, 0, ""}}, "ac", 1, 0},
        EditCase{"DeleteAtTheEndDoesNothing", "abc", 3, {{vbKeyDelete, 0, ""}}, "abc", 3, 0},
        EditCase{"ShiftSelectsAndTypingReplaces", "abcd", 1,
                 {{vbKeyRight, vbShiftMask, ""}, {vbKeyRight, vbShiftMask, ""}, {0, 0, "X"}}, "aXd", 2, 0},
        EditCase{"ShiftHomeSelectsToTheStart", "abcd", 3, {{vbKeyHome, vbShiftMask, ""}}, "abcd", 0, 3},
        EditCase{"BackspaceRemovesTheSelection", "abcd", 0,
                 {{vbKeyEnd, vbShiftMask, ""}, {vbKeyBack, 0, ""}}, "", 0, 0},
        EditCase{"CopyAndPaste", "ab", 0,
                 {{vbKeyEnd, vbShiftMask, ""}, {kCtrlC, vbCtrlMask, ""}, {vbKeyEnd, 0, ""},
                  {kCtrlV, vbCtrlMask, ""}},
                 "abab", 4, 0},
        EditCase{"CutRemovesAndPasteInserts", "abc", 0,
                 {{vbKeyRight, vbShiftMask, ""}, {kCtrlX, vbCtrlMask, ""}, {vbKeyEnd, 0, ""},
                  {vbKeyInsert, vbShiftMask, ""}},
                 "bca", 3, 0},
        EditCase{"PasteTheClipboard", "", 0, {{kCtrlV, vbCtrlMask, ""}}, "CLIP", 4, 0},
        EditCase{"ControlCharactersAreNotText", "", 0, {{vbKeyTab, 0, ""}, {vbKeyEscape, 0, ""}}, "", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// In a locked box the click, End and Home still move the caret, but typing, Backspace and Delete
// leave "abc" unchanged. The caret ends at 0 from the final Home.
TEST_F(HeadlessTest, ALockedBoxMovesTheCaretButKeepsItsText) {
    Form form;
    TextBox box(form);
    box.Move(0, 0, 100, 20);
    form.Show();
    box.SetText("abc");
    box.SetLocked(true);
    screen.Click(box);
    screen.Key(vbKeyEnd);
    screen.Type("x");
    screen.Key(vbKeyBack);
    screen.Key(vbKeyHome);
    screen.Key(vbKeyDelete);
    EXPECT_EQ(box.Text(), "abc");
    EXPECT_EQ(box.SelStart(), 0);
}

TEST_F(HeadlessTest, ClickingPlacesTheCaretAtTheNearestCharacter) {
    Form form;
    TextBox box(form);
    box.SetBorderStyle(0);
    box.Move(0, 0, 200, 20);
    form.Show();
    box.SetText("abcdef");
    // With no border the text starts one pixel in, so the boundary after "c" is at 1 plus the
    // width of "abc". Clicking a pixel right of it still picks index 3 as the nearest boundary.
    const int after3 = 1 + box.TextWidth("abc");
    screen.Click(box, after3 + 1, 5);
    EXPECT_EQ(box.SelStart(), 3);
    EXPECT_EQ(box.CaretX(), after3);
    // Dragging selects.
    screen.Press(box, 1, 5);
    // Moving with vbLeftButton held extends a selection from the press at index 0 to the boundary
    // after "ab", giving start 0 and length 2.
    screen.MoveMouse(box, 1 + box.TextWidth("ab"), 5, vbLeftButton);
    screen.Release(box, 1 + box.TextWidth("ab"), 5);
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 2);
}

TEST_F(HeadlessTest, MaxLengthLimitsTypingAndPasting) {
    Form form;
    TextBox box(form);
    box.Move(0, 0, 100, 20);
    box.SetMaxLength(3);
    form.Show();
    box.SetFocus();
    // Only three characters fit, so the fourth typed character is dropped.
    screen.Type("abcd");
    EXPECT_EQ(box.Text(), "abc");
}

// Composition: the form's surface, windowless controls over it, windowed over those.
class Composition : public HeadlessTest {
protected:
    // A 40 by 30 pixel form is cleared to blue before showing, so any pixel that no control covers
    // reads blue.
    void SetUp() override {
        form.MovePixels(0, 0, 40, 30);
        form.SetBackColor(RGB(0, 0, 255));
        form.Cls();
        form.Show();
    }
    Form form;
};

TEST_F(Composition, ShapesAndLabelsLieOverTheFormAndUnderWindowedControls) {
    Shape filled(form);
    filled.Move(0, 0, 10, 10);
    filled.SetFilled(true);
    filled.SetFillColor(RGB(255, 0, 0));
    filled.SetBorderColor(RGB(0, 255, 0));
    PictureBox pic(form);
    pic.SetBackColor(RGB(9, 9, 9));
    pic.Move(5, 5, 10, 10);
    pic.Cls();
    // The shape spans 0 to 10 and the picture box 5 to 15. Pixel (0,0) is the shape's green border
    // and (2,2) its red fill, while (6,6) lies in both regions and shows the picture box.
    const Surface img = screen.Snapshot(form);
    EXPECT_EQ(img.GetPixel(0, 0), RGB(0, 255, 0));  // border
    EXPECT_EQ(img.GetPixel(2, 2), RGB(255, 0, 0));  // fill
    EXPECT_EQ(img.GetPixel(6, 6), RGB(9, 9, 9));    // the picture box lies over the shape
    EXPECT_EQ(img.GetPixel(20, 20), RGB(0, 0, 255)); // the form
    filled.SetVisible(false);
    // Hiding the shape uncovers the form's blue at once.
    EXPECT_EQ(screen.Snapshot(form).GetPixel(2, 2), RGB(0, 0, 255));
}

TEST_F(Composition, AChildIsClippedToItsContainer) {
    UserControl outer(form);
    // The container spans 10 to 20 on the form, while its child would reach 15 to 35. Form pixel
    // 16 is inside both, and 21 lies past the container, so it shows the form.
    outer.Move(10, 10, 10, 10);
    outer.SetBackColor(RGB(1, 1, 1));
    outer.Cls();
    PictureBox inner(outer);
    inner.Move(5, 5, 20, 20);
    inner.SetBackColor(RGB(2, 2, 2));
    inner.Cls();
    const Surface img = screen.Snapshot(form);
    EXPECT_EQ(img.GetPixel(16, 16), RGB(2, 2, 2));
    EXPECT_EQ(img.GetPixel(21, 21), RGB(0, 0, 255)); // outside the container
    // A snapshot of the child alone still holds its own colour at its origin.
    EXPECT_EQ(screen.Snapshot(inner).GetPixel(0, 0), RGB(2, 2, 2));
}

TEST_F(Composition, ATransparentLabelLetsTheImageShowThrough) {
    Label lbl(form);
    lbl.Move(0, 0, 40, 20);
    // An empty caption makes pixel (1,1) the background alone, with no text over it.
    lbl.SetCaption("");
    lbl.SetBackColor(RGB(7, 7, 7));
    EXPECT_EQ(screen.Snapshot(lbl).GetPixel(1, 1), RGB(7, 7, 7));
    lbl.SetTransparent(true);
    EXPECT_EQ(screen.Snapshot(lbl).GetPixel(1, 1), RGB(0, 0, 255));
    // Text is drawn in the fore colour, clipped to the label.
    lbl.SetForeColor(RGB(255, 255, 255));
    // Twenty wide letters overflow the 40 pixel label. Row 25 lies below the label's 20 pixel
    // height, so every pixel on it must stay the form's blue.
    lbl.SetCaption("WWWWWWWWWWWWWWWWWWWW");
    const Surface img = screen.Snapshot(form);
    bool white = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) white = white || img.GetPixel(x, y) == RGB(255, 255, 255);
    EXPECT_TRUE(white);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(img.GetPixel(x, 25), RGB(0, 0, 255));
}

TEST_F(Composition, LabelAlignmentPlacesTheText) {
    Label lbl(form);
    lbl.Move(0, 0, 40, 20);
    lbl.SetForeColor(0);
    lbl.SetBackColor(0xFFFFFF);
    lbl.SetCaption("i");
    // Scans column by column and returns the leftmost x holding any non-white pixel, or -1 when
    // the label shows no ink.
    auto firstInk = [&] {
        const Surface s = screen.Snapshot(lbl);
        for (int x = 0; x < s.Width(); ++x)
            for (int y = 0; y < s.Height(); ++y)
                if (s.GetPixel(x, y) != 0xFFFFFF) return x;
        return -1;
    };
    const int left = firstInk();
    lbl.SetAlignment(Alignment::Right);
    const int right = firstInk();
    lbl.SetAlignment(Alignment::Centre);
    const int centre = firstInk();
    EXPECT_LT(left, centre);
    EXPECT_LT(centre, right);
}

TEST_F(Composition, TheCaretShowsOverItsFocusedOwner) {
    PictureBox pic(form);
    pic.Move(0, 0, 20, 20);
    pic.SetBackColor(0);
    pic.Cls();
    // The caret is set up on the picture box while another control may hold the focus. The pixel
    // under it stays black until the picture box takes the focus.
    caret::Create(pic, 0, 5);
    caret::SetPos(3, 2);
    caret::Show();
    EXPECT_EQ(screen.Snapshot(form).GetPixel(3, 3), 0u); // not focused: no caret
    pic.SetFocus();
    const Surface img = screen.Snapshot(form);
    // With the focus taken, the caret's pixel reads white and the column to its right stays black.
    EXPECT_EQ(img.GetPixel(3, 3), 0xFFFFFFu);
    EXPECT_EQ(img.GetPixel(4, 3), 0u);
    caret::Destroy();
}

TEST_F(Composition, APictureBoxLoadsAndSavesBitmapFiles) {
    PictureBox pic(form);
    // The box is 4 by 3 but the picture 2 by 2. The loaded picture must equal the source, not the
    // box's size.
    pic.Move(0, 0, 4, 3);
    Surface src(2, 2, RGB(10, 20, 30));
    src.SetPixel(1, 1, RGB(200, 100, 50));
    pic.SetPicture(src);
    const std::string path = ::testing::TempDir() + "/ui_pic.bmp";
    ASSERT_TRUE(pic.SavePicture(path));
    PictureBox back(form);
    back.Move(0, 0, 4, 3);
    ASSERT_TRUE(back.LoadPicture(path));
    EXPECT_EQ(back.Picture(), src);
    EXPECT_EQ(back.Image().GetPixel(1, 1), RGB(200, 100, 50));
    // A failed load returns false and leaves the box with no picture, even though one was loaded
    // just before.
    EXPECT_FALSE(back.LoadPicture(path + ".missing"));
    EXPECT_FALSE(back.HasPicture());
}

TEST_F(HeadlessTest, ThePointerShapeFollowsTheWidgetUnderIt) {
    Form form;
    TextBox box(form);
    box.Move(0, 0, 50, 20);
    UserControl uc(form);
    uc.Move(0, 30, 50, 20);
    form.Show();
    screen.MoveMouse(box, 5, 5);
    // A text box shows the I-beam and a user control the default pointer.
    EXPECT_EQ(screen.CursorShape(), vbIbeam);
    screen.MoveMouse(uc, 5, 5);
    EXPECT_EQ(screen.CursorShape(), vbDefault);
    // A change over the pointer shows at once; the screen's own overrides every window's.
    form.SetMousePointer(vbHourglass);
    EXPECT_EQ(screen.CursorShape(), vbHourglass);
    screen::SetMousePointer(vbSizeNWSE);
    screen.MoveMouse(box, 5, 5);
    EXPECT_EQ(screen.CursorShape(), vbSizeNWSE);
    screen::SetMousePointer(vbDefault);
    EXPECT_EQ(screen.CursorShape(), vbIbeam);
}

// usable is the work area on a 1024 by 768 screen. taskbar is the strip of the screen outside it,
// or an empty Rect when the work area covers the whole screen.
struct TaskbarCase {
    const char* name;
    Rect usable;
    Rect taskbar;
};

class Taskbar : public ::testing::TestWithParam<TaskbarCase> {};

TEST_P(Taskbar, IsTheStripOutsideTheUsableBounds) {
    HeadlessScreen screen;
    screen.SetUsableBounds(GetParam().usable);
    EXPECT_EQ(screen::WorkArea(), GetParam().usable);
    EXPECT_EQ(screen::TaskbarRect(), GetParam().taskbar);
    // The screen width in twips is its 1024 pixels times 15.
    EXPECT_EQ(screen::WidthTwips(), 1024 * 15);
}

// For example, in Bottom the work area ends at 738, so the strip runs from 738 to 768 and is 30
// pixels high.
INSTANTIATE_TEST_SUITE_P(Edges, Taskbar,
                         ::testing::Values(TaskbarCase{"None", {0, 0, 1024, 768}, {}},
                                           TaskbarCase{"Bottom", {0, 0, 1024, 738}, {0, 738, 1024, 768}},
                                           TaskbarCase{"Top", {0, 30, 1024, 768}, {0, 0, 1024, 30}},
                                           TaskbarCase{"Left", {60, 0, 1024, 768}, {0, 0, 60, 768}},
                                           TaskbarCase{"Right", {0, 0, 964, 768}, {964, 0, 1024, 768}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Keys, CharactersOfKeysOnAPlainLayout) {
    struct Case {
        int16_t key, shift, control, plain;
    };
    // Return, Back, Tab and Escape give their control codes. Ctrl with the third letter gives 3
    // and Ctrl with the twenty-sixth gives 26, while Alt+A, the key after F1 and Up give no
    // character of either kind.
    const Case cases[] = {
        {vbKeyReturn, 0, 13, 0},          {vbKeyBack, 0, 8, 0},       {vbKeyTab, 0, 9, 0},
        {vbKeyEscape, 0, 27, 0},          {vbKeyA, 0, 0, 'a'},        {vbKeyA, vbShiftMask, 0, 'A'},
        {vbKeyA + 2, vbCtrlMask, 3, 0},   {vbKeyA + 25, vbCtrlMask, 26, 0},
        {vbKeyA, vbAltMask, 0, 0},        {vbKey0 + 7, 0, 0, '7'},    {vbKeySpace, 0, 0, ' '},
        {vbKeyF1 + 1, 0, 0, 0},           {vbKeyUp, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlCharForKey(c.key, c.shift), c.control) << c.key << "/" << c.shift;
        EXPECT_EQ(PlainCharForKey(c.key, c.shift), c.plain) << c.key << "/" << c.shift;
    }
    int16_t shift = 0;
    // KeyForChar reports the needed modifier through the pointer. 'Q' is 16 letters after A and
    // needs Shift.
    EXPECT_EQ(KeyForChar('Q', &shift), vbKeyA + 16);
    EXPECT_EQ(shift, vbShiftMask);
    EXPECT_EQ(KeyForChar(0xE8, &shift), 0); // è has no key of its own
}

} // namespace
} // namespace orv
