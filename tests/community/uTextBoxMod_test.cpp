/*
 * Tests uTextBoxMod, an editor whose rows have a fixed number of cells, with free cells holding
 * kFiller. The fixture puts the editor in a shown HostWindow, and Start sets the row width, the
 * text, the focus and the caret, in that order. Rows prints the grid with '.' for each free cell
 * and '/' between rows, so a case can state the whole layout in one string. The mouse helpers turn
 * a (line, column) pair into the pixel centre of that cell, using the width of 'A' for every
 * column and the editor's line height for every row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommunityWorld.h"
#include "community/uTextBoxMod.h"
#include "controls/cMenu.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Screen.h"
#include "tests/fixtures/CaseName.h"

namespace orv::test {
namespace {

// The free-cell character, which Grid prints as '.'.
constexpr char F = uTextBoxMod::kFiller;

// Rows written with "." for a free cell and "/" between rows.
std::string Grid(const std::vector<std::string>& rows) {
    // Example: a row 'ab' plus three free cells, then a row 'c' plus four free cells, prints as
    // 'ab.../c....'.
    std::string out;
    for (const std::string& row : rows) {
        if (!out.empty()) out += '/';
        for (char c : row) out += c == F ? '.' : c;
    }
    return out;
}

class EditorTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        hostWindow = std::make_unique<HostWindow>();
        editorControl = std::make_unique<uTextBoxMod>(*hostWindow);
        host().MovePixels(0, 0, 700, 400);
        host().Show();
        editor().Move(10, 10, 300, 200);
    }
    // maxChars defaults to 5, the row width the table cases are written for; the caret's line and
    // column count from 0.
    void Start(const std::string& text, int16_t line, int16_t col, int16_t maxChars = 5) {
        editor().SetMaxChars(maxChars);
        editor().SetText(text);
        editor().pctText.SetFocus();
        editor().SetCaretForTest(line, col);
    }
    std::string Rows() const { return Grid(editor().Rows()); }
    std::pair<int, int> Caret() const { return {editor().CaretLine(), editor().CaretCol()}; }
    // The centre of cell (line, col) on the text area.
    void Press(int line, int col) {
        screen.Press(editor().pctText, CellX(col), CellY(line));
    }
    void Drag(int line, int col) { screen.MoveMouse(editor().pctText, CellX(col), CellY(line), vbLeftButton); }
    void Release(int line, int col) { screen.Release(editor().pctText, CellX(col), CellY(line)); }
    // A press on one cell, a drag to another and the release there.
    void Select(int fromLine, int fromCol, int toLine, int toCol) {
        Press(fromLine, fromCol);
        Drag(toLine, toCol);
        Release(toLine, toCol);
    }
    // Column col's centre: col widths of 'A' plus half of one, so with 'A' 8 pixels wide column 3
    // is at x 28.
    int CellX(int col) { return col * editor().pctText.TextWidth("A") + editor().pctText.TextWidth("A") / 2; }
    int CellY(int line) const { return line * editor().LineHeight() + editor().LineHeight() / 2; }
    void Copy() { editor().ContextMenu().Click(1, "mnuCopia"); }

    void TearDown() override {
        // The editor goes before the window it was built on.
        editorControl.reset();
        hostWindow.reset();
        CommunityTest::TearDown();
    }
    std::unique_ptr<HostWindow> hostWindow;
    std::unique_ptr<uTextBoxMod> editorControl;
    HostWindow& host() const { return *hostWindow; }
    uTextBoxMod& editor() const { return *editorControl; }
};

// A step: a key going down and up (with its character), or typed text.
struct Step {
    // A nonzero key is pressed with screen.Key, and zero means text is typed instead.
    int16_t key = 0;
    std::string text;
};
Step K(int16_t key) { return {key, {}}; }
Step T(const std::string& text) { return {0, text}; }

struct EditCase {
    const char* what;
    std::string text; // what SetText is given
    // Starting caret, counted from 0.
    int16_t line, col;
    std::vector<Step> steps;
    // The expected grid in Grid's notation.
    std::string rows;
    int caretLine, caretCol;
};

class EditTable : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditTable, RowsAndCaret) {
    const EditCase& c = GetParam();
    Start(c.text, c.line, c.col);
    for (const Step& s : c.steps) {
        if (s.key)
            screen.Key(s.key);
        else
            screen.Type(s.text);
    }
    EXPECT_EQ(Rows(), c.rows) << c.what;
    EXPECT_EQ(Caret(), std::make_pair(c.caretLine, c.caretCol)) << c.what;
}

// Traced case: 'abcdefg' lays out as 'abcde/fg...'; typing X at (0,2) gives 'abXcdefg', laid out
// as 'abXcd/efg..', with the caret at (0,3). A '\r' in the text starts a new row, an overflow past
// a full last row opens a row instead of dropping a character, and the caret may stand at column
// 5, just past a full row's last cell.
INSTANTIATE_TEST_SUITE_P(
    FiveCells, EditTable,
    ::testing::Values(
        EditCase{"typing into an empty editor", "", 0, 0, {T("abc")}, "abc..", 0, 3},
        EditCase{"the sixth character opens a row", "", 0, 0, {T("abcdef")}, "abcde/f....", 1, 1},
        EditCase{"an insertion flows into the row below", "abcdefg", 0, 2, {T("X")}, "abXcd/efg..", 0, 3},
        EditCase{"a full last row grows a new one", "abcdefghij", 0, 0, {T("X")}, "Xabcd/efghi/j....", 0, 1},
        EditCase{"delete pulls the row below back", "abcdefg", 0, 2, {K(vbKeyDelete)}, "abdef/g....", 0, 2},
        EditCase{"delete in a single full row", "abcde", 0, 2, {K(vbKeyDelete), K(vbKeyRight), K(vbKeyRight), T("X")},
                 "abdeX", 0, 5},
        EditCase{"backspace at the end of a full row", "abcdefg", 0, 5, {K(vbKeyBack)}, "abcdf/g....", 0, 4},
        EditCase{"delete at the end of the text joins a full last row", "abc\rdefgh", 0, 3, {K(vbKeyDelete)},
                 "abcde/fgh..", 0, 3},
        EditCase{"backspace at a row start joins and keeps the row", "abc\rde", 1, 0, {K(vbKeyBack)}, "abcde/.....",
                 0, 3},
        EditCase{"delete removes an empty next row", "abcde\r", 0, 5, {K(vbKeyDelete)}, "abcde", 0, 5},
        EditCase{"enter splits the row", "abcde", 0, 2, {K(vbKeyReturn)}, "ab.../cde..", 1, 0},
        EditCase{"down and up keep the column within the text", "abcd\rxy", 0, 4, {K(vbKeyDown)}, "abcd./xy...", 1,
                 2},
        EditCase{"up after down", "abcd\rxy", 0, 4, {K(vbKeyDown), K(vbKeyUp)}, "abcd./xy...", 0, 2},
        EditCase{"right at the end of the last row stays", "ab", 0, 2, {K(vbKeyRight)}, "ab...", 0, 2},
        EditCase{"left at the start stays", "ab", 0, 0, {K(vbKeyLeft)}, "ab...", 0, 0},
        EditCase{"left at a row start goes to the end of the row above", "abc\rd", 1, 0, {K(vbKeyLeft)},
                 "abc../d....", 0, 3},
        EditCase{"backspace at the very start changes nothing", "ab", 0, 0, {K(vbKeyBack)}, "ab...", 0, 0},
        EditCase{"tab is stored as a cell", "", 0, 0, {K(vbKeyTab)}, "\t....", 0, 1}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST_F(EditorTest, AccentedLettersCannotBeTypedButTheirTextCanBeSet) {
    Start("", 0, 0);
    // Key code 233 sent through KeyPress inserts nothing, while SetText takes the byte \xE9 as
    // given.
    screen.KeyPress(static_cast<int16_t>(233));
    EXPECT_EQ(Rows(), ".....");
    editor().SetText("\xE9");
    EXPECT_EQ(editor().GetLine(1), "\xE9");
}

TEST_F(EditorTest, LockedEditorRefusesEditsButMovesTheCaret) {
    Start("abc\rde", 0, 1);
    // Locked: typing, Enter, Backspace and Delete leave the rows as they were, but Down and a
    // press still move the caret, Down from (0,1) going to (1,1).
    editor().SetLocked(true);
    screen.Type("X");
    screen.Key(vbKeyReturn);
    screen.Key(vbKeyBack);
    screen.Key(vbKeyDelete);
    EXPECT_EQ(Rows(), "abc../de...");
    screen.Key(vbKeyDown);
    EXPECT_EQ(Caret(), std::make_pair(1, 1));
    Press(0, 2);
    EXPECT_EQ(Caret(), std::make_pair(0, 2));
}

TEST_F(EditorTest, SetTextMakesOneRowPerLineAndPutsTheCaretAtTheTop) {
    // '\r\n' counts as one break, so 'a\r\nb' gives two rows.
    Start("a\r\nb", 0, 0);
    EXPECT_EQ(Rows(), "a..../b....");
    EXPECT_EQ(Caret(), std::make_pair(0, 0));
    EXPECT_EQ(editor().LineCount(), 2);
    EXPECT_EQ(editor().GetLine(2), "b");
    // TrueText cuts a row at its first free cell and drops what follows it.
    EXPECT_EQ(uTextBoxMod::TrueText(std::string("ab") + F + "c"), "ab");
    EXPECT_EQ(uTextBoxMod::TrueText("abc"), "abc");
}

TEST_F(EditorTest, AggiungiTestoTypesAtTheCaretAndTakesTheFocus) {
    editor().SetMaxChars(80);
    editor().SetText("ciao mondo");
    editor().SetCaretForTest(0, 5);
    // The host takes the focus first, so the check below shows AggiungiTesto moves it back to the
    // text area.
    host().SetFocus();
    editor().AggiungiTesto("{{T");
    EXPECT_EQ(editor().GetLine(1), "ciao {{Tmondo");
    EXPECT_TRUE(editor().pctText.HasFocus());
}

TEST_F(EditorTest, DragSelectsFromPressToReleaseAndCopies) {
    // The characters under the press and the release and those between; a copy of
    // nothing leaves the clipboard as it was.
    struct Case {
        const char* what;
        std::string text;
        int fromLine, fromCol, toLine, toCol;
        std::string selected;
    } cases[] = {
        {"the characters under the pointer", "abcde", 0, 1, 0, 3, "bcd"},
        {"beyond the text: to its end", "abc", 0, 1, 0, 4, "bc"},
        {"backwards: nothing", "abcdefghij", 1, 3, 0, 1, ""},
        {"over several rows: their texts joined", "abcde\rfg\rhij", 0, 2, 2, 0, "cde\r\nfg\r\nh"},
    };
    // Each case restarts the editor, puts a known text on the clipboard and copies; the clipboard
    // changes only when something was selected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.text, 0, 0);
        Select(c.fromLine, c.fromCol, c.toLine, c.toCol);
        EXPECT_EQ(editor().SelText(), c.selected);
        clipboard::SetText("before");
        Copy();
        EXPECT_EQ(clipboard::GetText(), c.selected.empty() ? "before" : c.selected);
    }
}

TEST_F(EditorTest, CopyAfterEditsStopsAtTheRowsFirstFiller) {
    // Editing keeps the selection's columns, so they may now cover free cells.
    Start("abcde", 0, 0);
    Select(0, 1, 0, 3);
    for (int i = 0; i < 3; ++i) screen.Key(vbKeyDelete);
    ASSERT_EQ(editor().GetLine(1), "ae");
    Copy();
    // The selection still covers columns 1 to 3, which on 'ae...' are 'e' and two free cells, and
    // the copy stops at the first free one.
    EXPECT_EQ(clipboard::GetText(), "e");
    Start("abcde", 0, 0);
    Select(0, 3, 0, 4);
    for (int i = 0; i < 3; ++i) screen.Key(vbKeyDelete);
    clipboard::SetText("kept");
    Copy();
    EXPECT_EQ(clipboard::GetText(), "kept") << "a selection of free cells only copies nothing";
}

TEST_F(EditorTest, RowsDeletedUnderASelectionAreNeitherPaintedNorCopied) {
    // Delete removes empty rows that the selection still spans: the selection then ends
    // at the end of the text, so rows made later in their place are not selected.
    struct Case {
        const char* what;
        std::string text;
        int pressLine, pressCol, dragLine;
        std::vector<int16_t> keys;
        int rowsLeft;
        std::string copied;
    } cases[] = {
        // The fuzzer's find: the drag ends on the last row, and the rows under both
        // ends go, the last one among them.
        {"both ends gone", "a\rb\rc\r\r", 3, 0, 9, {vbKeyBack, vbKeyDelete, vbKeyDelete}, 3, ""},
        {"the end gone", "a\rb\rc\rd\r\r\r\r\r\r\rx", 3, 1, 9, std::vector<int16_t>(6, vbKeyDelete), 5, "\r\nx"},
    };
    // Each case selects on 35-cell rows, presses the keys, checks the rows left and the selected
    // text, and keeps the image; it then grows rows back with Enter until the dragged-to row
    // exists again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.text, 0, 0, 35);
        Select(c.pressLine, c.pressCol, c.dragLine, 0);
        for (int16_t key : c.keys) screen.Key(key);
        ASSERT_EQ(editor().LineCount(), c.rowsLeft);
        EXPECT_EQ(editor().SelText(), c.copied);
        const Surface selected = editor().pctText.Image();
        // Column 35 is the end of a 35-cell row, so each Enter there adds an empty row without
        // splitting any text.
        editor().SetCaretForTest(static_cast<int16_t>(c.rowsLeft - 1), 35);
        while (editor().LineCount() <= c.dragLine) screen.Key(vbKeyReturn);
        EXPECT_EQ(editor().SelText(), c.copied) << "rows made again where the removed ones stood";
        Press(0, 0);
        const Surface plain = editor().pctText.Image();
        // Only the area below the rows left is compared: selection paint there would make it
        // differ from the image after a press at (0,0).
        for (int y = c.rowsLeft * editor().LineHeight(); y < plain.Height(); ++y)
            for (int x = 0; x < plain.Width(); ++x)
                ASSERT_EQ(selected.GetPixel(x, y), plain.GetPixel(x, y)) << x << "," << y;
    }
}

TEST_F(EditorTest, LockedViewerCopiesToo) {
    Start("abcde", 0, 0);
    editor().SetLocked(true);
    // A locked editor still selects, and the characters under both ends are copied.
    Select(0, 0, 0, 1);
    Copy();
    EXPECT_EQ(clipboard::GetText(), "ab");
}

// Counts the pixels of one colour in a row band of the text area.
int CountColour(const Surface& s, int top, int height, Colour c) {
    int n = 0;
    // Rows past the surface's bottom are skipped.
    for (int y = top; y < top + height && y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.GetPixel(x, y) == c) ++n;
    return n;
}

TEST_F(EditorTest, ColourCodesColourTheTextUntilTheNextCode) {
    Start("", 0, 0, 40);
    // Text after an ESC [ ... m code takes that code's colour, carried onto the next row, and text
    // before any code is drawn in 0xE0E0E0.
    editor().SetText("abc \x1b[0;31mrosso\r\naltro");
    const Surface& s = editor().pctText.Image();
    const int h = editor().LineHeight();
    EXPECT_GT(CountColour(s, 0, h, RGB(200, 0, 0)), 0);
    EXPECT_GT(CountColour(s, h, h, RGB(200, 0, 0)), 0) << "the next row stays red";
    EXPECT_GT(CountColour(s, 0, h, 0xE0E0E0), 0) << "text before the code in light grey";
}

TEST_F(EditorTest, ACodeWithoutItsEndStopsThePrinting) {
    Start("", 0, 0, 40);
    // The code lacks its closing 'm'; drawing stops there, so the next row shows no
    // default-coloured pixels.
    editor().SetText("ab\x1b[0;31cd\r\nrow");
    const Surface& s = editor().pctText.Image();
    const int h = editor().LineHeight();
    EXPECT_GT(CountColour(s, 0, h, 0xE0E0E0), 0);
    EXPECT_EQ(CountColour(s, h, h, 0xE0E0E0), 0) << "nothing after the cut code";
}

TEST_F(EditorTest, LeadingResetWithoutEscapeIsDropped) {
    Start("", 0, 0, 40);
    editor().SetText("abc");
    const Surface plain = editor().pctText.Image();
    // A '[0m' at the very start, with no ESC before it, draws as if it were not there, while the
    // same text after 'x' changes the image.
    editor().SetText("[0mabc");
    EXPECT_TRUE(editor().pctText.Image() == plain);
    editor().SetText("x[0mabc");
    EXPECT_FALSE(editor().pctText.Image() == plain);
}

TEST_F(EditorTest, ScrollRangeFollowsTheOverflow) {
    const int h = editor().LineHeight();
    // Fifteen rows plus 6 pixels: 15 one-character rows fit, so the bar starts disabled and 30
    // rows enable it.
    editor().Move(10, 10, 300, 15 * h + 6);
    editor().Redraw();
    std::string fifteen, thirty;
    // Builds 'r\r' thirty times, the first fifteen in fifteen; pop_back drops its final '\r' so it
    // makes exactly 15 rows, and the 30-row text joins the two parts with one '\r' after trimming
    // thirty's last one.
    for (int i = 0; i < 30; ++i) (i < 15 ? fifteen : thirty) += "r\r";
    fifteen.pop_back();
    Start(fifteen, 0, 0, 40);
    EXPECT_FALSE(editor().Scroller.Enabled());
    EXPECT_EQ(editor().ScrollY(), 0);
    editor().SetText(fifteen + "\r" + thirty.substr(0, thirty.size() - 1));
    ASSERT_EQ(editor().LineCount(), 30);
    // Scrolled to the end, the last row stands 6 to 10 pixels clear of the bottom edge,
    // whatever the overflow's remainder in 5-pixel steps (five heights, one pixel apart).
    for (int extra = 0; extra < 5; ++extra) {
        SCOPED_TRACE(extra);
        editor().Move(10, 10, 300, 15 * h + 6 + extra);
        editor().SetText(fifteen + "\r" + thirty.substr(0, thirty.size() - 1));
        // overflow is how far 30 rows go past the drawable height.
        const int overflow = 30 * h - editor().pctText.ScaleHeight();
        ASSERT_GT(overflow, 0);
        EXPECT_TRUE(editor().Scroller.Enabled());
        // At Max the view is scrolled to the end; ScrollY is then negative, its size being how far
        // the content has moved up.
        editor().Scroller.Value(editor().Scroller.Max());
        EXPECT_EQ(editor().Scroller.Value(), editor().Scroller.Max());
        EXPECT_GE(-editor().ScrollY() - overflow, 6);
        EXPECT_LE(-editor().ScrollY() - overflow, 10);
    }
}

TEST_F(EditorTest, ScrollingLeavesTheCaretWhereItWas) {
    const int h = editor().LineHeight();
    editor().Move(10, 10, 300, 5 * h + 6);
    std::string text;
    for (int i = 0; i < 20; ++i) text += "r\r";
    Start(text, 0, 0, 40);
    const Rect before = caret::Place();
    // One scroll step moves the content up 5 pixels, as Value 1 gives ScrollY -5, while the
    // caret's screen rectangle stays where it was.
    editor().Scroller.Value(1);
    EXPECT_EQ(editor().ScrollY(), -5);
    EXPECT_EQ(caret::Place(), before);
}

} // namespace
} // namespace orv::test
