/*
 * Draws an editable, scrollable text box whose text lives in a grid of rows. Each row is exactly
 * mMaxChars cells long, and kFiller marks the cells past the row's text. The keys, SetText and
 * AggiungiTesto all edit through TypeChar, DeleteKey and ShiftCells. These keep every row at full
 * width by moving cells along a run of full rows, and the caret is a row and column in that grid.
 * Render flattens the rows with the filler shown as blanks, paints the selection bands, and then
 * prints the text over them in colour pieces, offset by mScrollY. The scroll bar's range follows
 * the row count, and the popup menu copies a selection made by a mouse drag.
 */
#include "community/uTextBoxMod.h"

#include <algorithm>
#include <cmath>

#include "controls/cMenu.h"
#include "core/Globals.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "platform/base/Rounding.h"
#include "platform/ui/Screen.h"
#include "session/AnsiText.h"

namespace orv {

namespace {
constexpr const char* kSource = "uTextBoxMod";
// The filler as a one-character string, used to replace it in whole rows.
const std::string kFillerText(1, uTextBoxMod::kFiller);
constexpr Colour kTextColour = 0xE0E0E0;
} // namespace

uTextBoxMod::uTextBoxMod(Widget& parent) : UserControl(parent), pctText(*this), Scroller(*this) {
    SetFont(FontSpec{"Courier", 9.75});
    SetBackColor(0);
    SetForeColor(0xFFFFFF);
    Surface& own = Image();
    own.Fill(0);
    pctText.SetName("pctText");
    pctText.SetFont(FontSpec{"Courier", 9.75});
    pctText.SetBackColor(0);
    pctText.SetForeColor(kTextColour);
    pctText.SetMousePointer(vbIbeam);
    pctText.hDC().SetBkMode(BkMode::Transparent);
    Scroller.SetName("Scroller");
    // Scrolling is no reason to stop typing: the keyboard stays where the player was.
    Scroller.SetCanGetFocus(false);

    errObj_ = InitErrObj();
    // The grid always holds at least one row; it starts as a single row of nothing but filler.
    mLines.assign(1, std::string(static_cast<size_t>(mMaxChars), kFiller));
    Scroller.SetValue(0);
    mScrollY = 0;
    mnuText = std::make_unique<cMenu>();
    mnuText->Add("Copia", "mnuCopia");
    mnuText->Draw(nullptr, "popup");

    On(pctText.KeyPress, [this](int16_t& k) { pctText_KeyPress(k); });
    On(pctText.KeyDown, [this](int16_t& k, int16_t) { pctText_KeyDown(k); });
    On(pctText.GotFocus, [this] {
        Guard(errObj_, kSource, [&] {
            caret::Create(pctText, 0, mLineHeight);
            PlaceCaret();
        });
    });
    On(pctText.LostFocus, [this] { Guard(errObj_, kSource, [&] { caret::Hide(); }); });
    On(pctText.MouseDown, [this](int16_t b, int16_t, float x, float y) { pctText_MouseDown(b, x, y); });
    On(pctText.MouseMove, [this](int16_t b, int16_t, float x, float y) { pctText_MouseMove(b, x, y); });
    On(pctText.MouseUp, [this](int16_t, int16_t, float x, float y) { pctText_MouseUp(x, y); });
    On(mnuText->Click, [this](int16_t, const std::string& name) { mnuText_Click(name); });
    On(Scroller.Change, [this] { ApplyScroll(); });
    On(Scroller.Scroll, [this] { ApplyScroll(); });
    mLineHeight = static_cast<int16_t>(TextHeight("A"));
}

uTextBoxMod::~uTextBoxMod() {
    // Only a caret that this box's text area owns is destroyed; another control may hold it by
    // now.
    if (caret::Owner() == &pctText) caret::Destroy();
    mnuText.reset();
}

void uTextBoxMod::SizeChanged() {
    Guard(errObj_, kSource, [&] {
        Scroller.SetVisible(false);
        const int left = ScaleWidth() - uVScroll::kWidth;
        Scroller.Move(left, 0, uVScroll::kWidth, ScaleHeight());
        mLineHeight = static_cast<int16_t>(TextHeight("A"));
        // The text area sits kInset pixels inside each edge and stops kInset pixels before the
        // scroll bar. A box that is too small gets a size of zero, never a negative one.
        pctText.Move(kInset, kInset, std::max(0, Scroller.Left() - 2 * kInset),
                     std::max(0, ScaleHeight() - 2 * kInset));
    });
}

// ---- the grid ----

std::string uTextBoxMod::TrueText(const std::string& Stringa) {
    const size_t p = Stringa.find(kFiller);
    return p == std::string::npos ? Stringa : Stringa.substr(0, p);
}

int uTextBoxMod::TextLength(const std::string& s) const {
    const size_t p = s.find(kFiller);
    // A row with no filler is full, so its length is mMaxChars.
    return p == std::string::npos ? mMaxChars : static_cast<int>(p);
}

std::string uTextBoxMod::PadLine(std::string s) const {
    if (s.size() < static_cast<size_t>(mMaxChars)) s.append(static_cast<size_t>(mMaxChars) - s.size(), kFiller);
    return s;
}

void uTextBoxMod::CheckRoomForRow() const {
    // Rows are counted in 16 bits.
    if (mLines.size() >= 32767) Raise(6);
}

std::string uTextBoxMod::GetLine(int16_t Index) const {
    // Index counts from 1; any value outside 1 to LineCount raises an error.
    if (Index < 1 || Index > LineCount()) Raise(9);
    return TrueText(mLines[static_cast<size_t>(Index - 1)]);
}

// Dir +1 opens a blank cell after the first Col cells of Row; Dir -1 removes cell Col
// (from 1). Either way the rest of the row's run (the row and the full rows after it,
// up to the first that is not full) moves by one cell.
void uTextBoxMod::ShiftCells(size_t Row, int Col, int Dir) {
    // Example with mMaxChars 3, filler shown as _, rows "abc" and "d__", Row 0, Col 1. Row 0 is
    // full, so it becomes "a_bc"; its last cell c is carried and the row is cut back to "a_b". Row
    // 1 is not full: it drops a filler to "d_", takes c in front to become "cd_", and the run
    // ends.
    if (Dir > 0) {
        char carry = kFiller;
        for (size_t i = Row;; ++i) {
            std::string& line = mLines[i];
            const bool full = IsFull(line);
            // A row that is not full gives up a spare filler at its end, so it keeps its width
            // after the insert.
            if (!full && !line.empty()) line.pop_back();
            if (i == Row)
                line.insert(std::min(static_cast<size_t>(Col), line.size()), 1, kFiller);
            else
                line.insert(0, 1, carry);
            if (!full) return;
            carry = line.back();
            line.pop_back();
            // When the run reaches the last row, the carried cell starts a new row.
            if (i + 1 == mLines.size()) {
                CheckRoomForRow();
                mLines.push_back(PadLine(std::string(1, carry)));
                return;
            }
        }
    }
    // Example with mMaxChars 3, rows "abc" and "de_", Row 0, Col 2. Row 0 is full and loses b,
    // leaving "ac". Row 1 gets a filler ("de__"), hands d up so row 0 becomes "acd", and is left
    // as "e__".
    for (size_t i = Row;; ++i) {
        std::string& line = mLines[i];
        const bool full = IsFull(line);
        // A row that is not full gains a filler here, making up for the cell it loses.
        if (!full) line.push_back(kFiller);
        if (i == Row) {
            const size_t at = static_cast<size_t>(Col - 1);
            if (at < line.size()) line.erase(at, 1);
        } else if (!line.empty()) {
            mLines[i - 1].push_back(line.front());
            line.erase(0, 1);
        }
        if (!full) return;
        if (i + 1 == mLines.size()) {
            // A full last row has no next row to refill it, so it ends with a filler.
            mLines[i].push_back(kFiller);
            return;
        }
    }
}

void uTextBoxMod::TypeChar(int16_t Ch, bool Redraw) {
    const size_t r = static_cast<size_t>(mCaretLine);
    const int c = mCaretCol;
    std::string& row = mLines[r];
    const bool hasNext = c < static_cast<int>(row.size());
    const bool nextIsFiller = hasNext && row[static_cast<size_t>(c)] == kFiller;
    if (Ch == vbKeyBack) {
        // Backspace at a row's start joins it to the row above, and the caret goes to that row's
        // end. The row above takes as many leading cells as it has room for. Those cells are then
        // removed from this row from the last to the first, so each index still points at an
        // original cell. The emptied row itself stays.
        if (c == 0 && r > 0) {
            const int d = TextLength(mLines[r - 1]);
            mCaretLine = static_cast<int16_t>(r - 1);
            mCaretCol = static_cast<int16_t>(d);
            if (d < mMaxChars) {
                const int f = mMaxChars - d;
                ReplaceLine(r - 1, TrueText(mLines[r - 1]) + mLines[r].substr(0, static_cast<size_t>(f)));
                for (int k = f; k >= 1; --k) ShiftCells(r, k, -1);
            }
        } else if (c > 0) {
            // At the end of the text, the cell before the caret is just blanked. Inside the text,
            // cell c counted from 1 (the one before the caret) is removed and the rest moves left.
            if (nextIsFiller)
                row[static_cast<size_t>(c - 1)] = kFiller;
            else
                ShiftCells(r, c, -1);
            --mCaretCol;
        }
    } else if (Ch == vbKeyReturn) {
        // Return splits the row at the caret: the head and the tail, each padded back to full
        // width, become two rows.
        const std::string tail = row.size() > static_cast<size_t>(c) ? row.substr(static_cast<size_t>(c)) : "";
        CheckRoomForRow();
        ReplaceLine(r, PadLine(row.substr(0, static_cast<size_t>(c))));
        mLines.insert(mLines.begin() + static_cast<std::ptrdiff_t>(r) + 1, PadLine(tail));
        mCaretLine = static_cast<int16_t>(r + 1);
        mCaretCol = 0;
    } else {
        // Typing on a filler cell, at the text's end, writes in place. Elsewhere, the cells from
        // the caret on move right first.
        if (nextIsFiller) {
            row[static_cast<size_t>(c)] = static_cast<char>(Ch);
        } else {
            // A caret past a full row's last cell types at the start of the next row, which is
            // added when there is none. Example: with mMaxChars 3, row "abc" and the caret at
            // column 3, the letter goes to row 1, column 0.
            if (c >= mMaxChars) {
                if (r + 1 == mLines.size()) {
                    CheckRoomForRow();
                    mLines.push_back(PadLine(""));
                }
                mCaretLine = CheckedInt16(static_cast<int64_t>(r) + 1);
                mCaretCol = 0;
            }
            const size_t rr = static_cast<size_t>(mCaretLine);
            ShiftCells(rr, mCaretCol, +1);
            mLines[rr][static_cast<size_t>(mCaretCol)] = static_cast<char>(Ch);
        }
        ++mCaretCol;
    }
    // FeedText skips this step, so a long text is drawn once rather than once per character.
    if (Redraw) {
        PlaceCaret();
        Render();
        UpdateScroller();
    }
}

void uTextBoxMod::FeedText(const std::string& Text) {
    // LF is dropped, so a CR LF pair ends a row once, through the Return case. Every other byte is
    // typed as a key, widened through unsigned char so that bytes above 127 stay positive.
    for (char ch : ReplaceText(Text, "\n", "")) TypeChar(static_cast<int16_t>(static_cast<unsigned char>(ch)), false);
}

void uTextBoxMod::SetText(const std::string& Text) {
    Guard(errObj_, kSource, [&] {
        mLines.assign(1, PadLine(""));
        mScrollY = 0;
        mCaretLine = 0;
        mCaretCol = 0;
        mSelStart = mSelEnd = Cell{};
        // The text is typed into an empty grid from the top. Afterwards the caret is put back at
        // the top and the view scrolled back to the start.
        FeedText(Text);
        Render();
        UpdateScroller();
        mCaretLine = 0;
        mCaretCol = 0;
        PlaceCaret();
        // Setting the bar's value would fire its events; they are muted so that ApplyScroll does
        // not render a second time.
        mNoScrollEvents = true;
        Scroller.Value(0);
        mNoScrollEvents = false;
    });
}

void uTextBoxMod::AggiungiTesto(const std::string& Testo) {
    Guard(errObj_, kSource, [&] {
        // The text is appended by typing at the current caret, wherever it stands.
        FeedText(Testo);
        Render();
        PlaceCaret();
        UpdateScroller();
        pctText.SetFocus();
    });
}

void uTextBoxMod::SetCaretForTest(int16_t Line, int16_t Col) {
    // The caret is clamped to an existing row and to that row's text length.
    mCaretLine = std::clamp<int16_t>(Line, 0, static_cast<int16_t>(LineCount() - 1));
    mCaretCol = std::clamp<int16_t>(Col, 0, static_cast<int16_t>(TextLength(mLines[static_cast<size_t>(mCaretLine)])));
}

// ---- keys ----

void uTextBoxMod::pctText_KeyPress(int16_t& KeyAscii) {
    Guard(errObj_, kSource, [&] {
        // The keyboard types only the lower half of the code page (and 128).
        if (KeyAscii <= 0 || KeyAscii > 128 || mLocked) return;
        TypeChar(KeyAscii, true);
    });
}

void uTextBoxMod::pctText_KeyDown(int16_t& KeyCode) {
    Guard(errObj_, kSource, [&] {
        // Delete edits the text and so obeys mLocked; the arrow keys move the caret even in a
        // locked box.
        if (KeyCode == vbKeyDelete) {
            if (!mLocked) DeleteKey();
        } else {
            ArrowKey(KeyCode);
        }
    });
}

void uTextBoxMod::DeleteKey() {
    const size_t r = static_cast<size_t>(mCaretLine);
    const int c = mCaretCol;
    const int len = TextLength(mLines[r]);
    const bool lastRow = r + 1 == mLines.size();
    // Delete at the very end of the text does nothing.
    if (lastRow && c == len) return;
    if (c == len) {
        // At a row's end, an empty next row is removed outright. Otherwise as many leading cells
        // of the next row as fit are pulled up, as Backspace does from below.
        if (TextLength(mLines[r + 1]) == 0) {
            mLines.erase(mLines.begin() + static_cast<std::ptrdiff_t>(r) + 1);
            ClampSelection();
        } else {
            const int f = mMaxChars - c;
            if (f > 0) {
                ReplaceLine(r, TrueText(mLines[r]) + mLines[r + 1].substr(0, static_cast<size_t>(f)));
                for (int k = f; k >= 1; --k) ShiftCells(r + 1, k, -1);
            }
        }
    } else {
        // Inside the text, Delete removes the cell under the caret, which is column c+1 counted
        // from 1.
        ShiftCells(r, c + 1, -1);
    }
    PlaceCaret();
    Render();
}

// The selection keeps its rows and columns while the text is edited, but an end in a
// row that went stands at the end of the text: every reader finds its rows.
void uTextBoxMod::ClampSelection() {
    const auto last = static_cast<int16_t>(LineCount() - 1);
    for (Cell* end : {&mSelStart, &mSelEnd})
        if (end->Line > last) *end = Cell{last, static_cast<int16_t>(TextLength(mLines.back()))};
}

void uTextBoxMod::ArrowKey(int16_t KeyCode) {
    const size_t r = static_cast<size_t>(mCaretLine);
    const int c = mCaretCol;
    const bool lastRow = r + 1 == mLines.size();
    auto lengthOf = [&](size_t row) { return TextLength(mLines[row]); };
    switch (KeyCode) {
    case vbKeyRight:
        // Right, past a row's text or past its last cell, wraps to the next row's start. Left at
        // column 0 goes to the end of the row above. Up and Down keep the column, but never past
        // the target row's text.
        if (c == mMaxChars || c == lengthOf(r)) {
            if (!lastRow) {
                ++mCaretLine;
                mCaretCol = 0;
            }
        } else {
            ++mCaretCol;
        }
        break;
    case vbKeyLeft:
        if (c > 0) {
            --mCaretCol;
        } else if (r > 0) {
            --mCaretLine;
            mCaretCol = static_cast<int16_t>(lengthOf(r - 1));
        }
        break;
    case vbKeyUp:
        if (r > 0) {
            --mCaretLine;
            mCaretCol = static_cast<int16_t>(std::min(c, lengthOf(r - 1)));
        }
        break;
    case vbKeyDown:
        if (!lastRow) {
            ++mCaretLine;
            mCaretCol = static_cast<int16_t>(std::min(c, lengthOf(r + 1)));
        }
        break;
    default:
        // Any other key returns without placing the caret.
        return;
    }
    PlaceCaret();
}

// ---- caret and cells ----

int uTextBoxMod::CharWidth() { return pctText.TextWidth("A"); }

void uTextBoxMod::PlaceCaret() {
    caret::Show();
    // The caret is shown either way; it is moved only when this text area owns it. mScrollY is set
    // by ApplyScroll to minus kScrollStep times the bar's value, so scrolled rows sit higher.
    if (caret::Owner() != &pctText) return;
    caret::SetPos(static_cast<int>(RoundHalfEven(static_cast<double>(mCaretCol) * CharWidth())),
                  mLineHeight * mCaretLine + mScrollY);
}

uTextBoxMod::Cell uTextBoxMod::PointToCell(float X, float Y) {
    // Cell sizes are at least 1, so a zero-size font cannot divide by zero. Example: line height
    // 16, width 8, mScrollY -32 and point (20, 10) give row (10+32)/16 = 2 and column 20/8 = 2.
    // The result is then clamped to the existing rows and to that row's text length.
    const int h = std::max<int>(1, mLineHeight);
    const int w = std::max(1, CharWidth());
    const int64_t row = static_cast<int64_t>(RoundHalfEven(static_cast<double>(Y) - mScrollY)) / h;
    const int64_t col = static_cast<int64_t>(RoundHalfEven(X)) / w;
    Cell cell;
    cell.Line = static_cast<int16_t>(std::clamp<int64_t>(row, 0, static_cast<int64_t>(mLines.size()) - 1));
    cell.Col = static_cast<int16_t>(
        std::clamp<int64_t>(col, 0, TextLength(mLines[static_cast<size_t>(cell.Line)])));
    return cell;
}

// ---- painting ----

void uTextBoxMod::Redraw() {
    Guard(errObj_, kSource, [&] {
        Scroller.SetVisible(true);
        // The range follows the text shown, so a note already shown keeps its bar.
        UpdateScroller();
        Scroller.Draw(&hDC(), Scroller.Left(), Scroller.Top());
        Render();
    });
}

void uTextBoxMod::Render() {
    Guard(errObj_, kSource, [&] {
        // The box's own image under the text area is copied in as its background. The selection is
        // painted over it and the text printed last, transparently, so both show.
        DrawBack();
        BitBlt(pctText.hDC(), 0, 0, pctText.ScaleWidth(), pctText.ScaleHeight(), hDC(), kInset, kInset);
        DrawSelection();
        std::string text;
        for (const std::string& row : mLines) {
            // Every row, trailing filler included, becomes a line padded with blanks and ending in
            // CR LF.
            text += ReplaceText(row, kFillerText, " ");
            text += "\r\n";
        }
        // Only a "[0m" at the very start of the text is removed.
        if (text.rfind("[0m", 0) == 0) text.erase(0, 3);
        DrawBlock(text, mScrollY);
        pctText.Refresh();
    });
}

void uTextBoxMod::DrawBlock(const std::string& Text, int32_t Y) {
    if (Text.empty()) return;
    Dc& dc = pctText.hDC();
    dc.SetBkMode(BkMode::Transparent);
    dc.MoveTo(0, Y);
    // Plain pieces are printed where the last one ended; each colour code changes the colour of
    // the pieces after it.
    ForEachColourPiece(
        Text, [&](std::string_view piece) { dc.Print(piece); },
        [&](std::string_view code) { dc.SetTextColour(AnsiColor(code)); });
}

void uTextBoxMod::DrawSelection() {
    Guard(errObj_, kSource, [&] {
        // An empty selection draws nothing.
        if (mSelStart == mSelEnd) return;
        cConnector skin;
        // The skin's TextBox_Sel colour is used, or its Color value when TextBox_Sel is -1.
        int32_t colour = skin.RetrLenient("TextBox_Sel");
        if (colour == -1) colour = skin.RetrStrict("Color");
        const int w = CharWidth();
        const int h = mLineHeight;
        Dc& dc = pctText.hDC();
        auto band = [&](int line, int fromCol, int toCol) {
            const int top = line * h + mScrollY;
            dc.FillRect({fromCol * w, top, toCol * w, top + h}, static_cast<Colour>(colour));
        };
        if (mSelStart.Line == mSelEnd.Line) {
            // A selection whose end lies before its start is collapsed onto the start and drawn as
            // nothing, so a drag backwards selects nothing.
            if (mSelEnd.Col < mSelStart.Col) {
                mSelEnd = mSelStart;
                return;
            }
            band(mSelStart.Line, mSelStart.Col, mSelEnd.Col);
            return;
        }
        if (mSelEnd.Line < mSelStart.Line) {
            mSelEnd = mSelStart;
            return;
        }
        // Over several rows, the first row is banded from its start column to the end of its text.
        // The rows in between are banded over their whole text, and the last row up to its end
        // column.
        band(mSelStart.Line, mSelStart.Col, TextLength(mLines[static_cast<size_t>(mSelStart.Line)]));
        for (int i = mSelStart.Line + 1; i < mSelEnd.Line; ++i) band(i, 0, TextLength(mLines[static_cast<size_t>(i)]));
        band(mSelEnd.Line, 0, mSelEnd.Col);
    });
}

// ---- selection and copy ----

std::string uTextBoxMod::SelText() const {
    std::string out;
    Guard(errObj_, kSource, [&] {
        if (mSelStart == mSelEnd) return;
        auto textOf = [&](int16_t line) { return TrueText(mLines[static_cast<size_t>(line)]); };
        // The substring is empty when the start lies past the row's text, as a selection column
        // may.
        auto mid = [](const std::string& s, size_t from, size_t count) {
            return from >= s.size() ? std::string() : s.substr(from, count);
        };
        if (mSelStart.Line == mSelEnd.Line) {
            if (mSelEnd.Col > mSelStart.Col)
                out = mid(textOf(mSelStart.Line), static_cast<size_t>(mSelStart.Col),
                          static_cast<size_t>(mSelEnd.Col - mSelStart.Col));
            return;
        }
        // A backward selection copies nothing, just as DrawSelection draws nothing for it.
        if (mSelEnd.Line < mSelStart.Line) return;
        out = mid(textOf(mSelStart.Line), static_cast<size_t>(mSelStart.Col), std::string::npos);
        for (int16_t i = static_cast<int16_t>(mSelStart.Line + 1); i < mSelEnd.Line; ++i) out += "\r\n" + textOf(i);
        out += "\r\n" + mid(textOf(mSelEnd.Line), 0, static_cast<size_t>(mSelEnd.Col));
    });
    return out;
}

uTextBoxMod::Cell uTextBoxMod::DragEnd(float X, float Y) {
    // Example: over the e of a row reading "hello" (column 1), the end becomes column 2, so "e" is
    // included. At the text's end the column stays where it is.
    Cell end = PointToCell(X, Y);
    // The character under the pointer is part of the selection.
    if (end.Col != TextLength(mLines[static_cast<size_t>(end.Line)])) ++end.Col;
    return end;
}

void uTextBoxMod::pctText_MouseDown(int16_t Button, float X, float Y) {
    Guard(errObj_, kSource, [&] {
        if (Button == vbLeftButton) {
            const Cell cell = PointToCell(X, Y);
            mCaretLine = cell.Line;
            mCaretCol = cell.Col;
            // A click places the caret and empties the selection; a drag then moves only the
            // selection's end.
            mSelStart = mSelEnd = cell;
            PlaceCaret();
            Render();
        } else if (Button == vbRightButton) {
            // mMenuOpening stays raised while ShowPopup runs.
            ++mMenuOpening;
            mnuText->ShowPopup();
            --mMenuOpening;
        }
    });
}

void uTextBoxMod::pctText_MouseMove(int16_t Button, float X, float Y) {
    Guard(errObj_, kSource, [&] {
        if (Button != vbLeftButton) return;
        mSelEnd = DragEnd(X, Y);
        // A drag is marked here so that a release without one leaves the empty selection alone.
        mDragging = true;
        Render();
    });
}

void uTextBoxMod::pctText_MouseUp(float X, float Y) {
    Guard(errObj_, kSource, [&] {
        if (!mDragging) return;
        mSelEnd = DragEnd(X, Y);
        Render();
        mDragging = false;
    });
}

void uTextBoxMod::mnuText_Click(const std::string& Name) {
    Guard(errObj_, kSource, [&] {
        if (Name != "mnuCopia") return;
        const std::string text = SelText();
        if (text.empty()) return;
        // Only a non-empty selection is copied, and it replaces whatever the clipboard held.
        clipboard::Clear();
        clipboard::SetText(text);
    });
}

// ---- scrolling ----

void uTextBoxMod::UpdateScroller() {
    Guard(errObj_, kSource, [&] {
        const double textHeight = static_cast<double>(mLines.size()) * mLineHeight;
        // The overflow is the text's height beyond the visible area. Example: 30 rows of 16 pixels
        // in a 200-pixel area give 280, and with a kScrollStep of 10 the bar would reach 30.
        const auto overflow = static_cast<int64_t>(RoundHalfEven(textHeight - pctText.ScaleHeight()));
        // Changing the bar here must not scroll the text through ApplyScroll.
        mNoScrollEvents = true;
        if (overflow <= 0) {
            // When all the rows fit, the bar is disabled and the view returns to the top.
            Scroller.SetEnabled(false);
            Scroller.Value(0);
            mScrollY = 0;
        } else {
            Scroller.SetEnabled(true);
            Scroller.SetMax(static_cast<int32_t>(overflow / kScrollStep + 2));
        }
        if (Scroller.Visible()) Scroller.Draw();
        mNoScrollEvents = false;
    });
}

void uTextBoxMod::ApplyScroll() {
    Guard(errObj_, kSource, [&] {
        if (mNoScrollEvents) return;
        // Each step of the bar scrolls kScrollStep pixels: a value of 3 draws the rows 3 times
        // kScrollStep pixels higher.
        mScrollY = -kScrollStep * Scroller.Value();
        Render();
    });
}

} // namespace orv
