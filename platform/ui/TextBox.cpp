/*
 * Keeps a single line of single-byte text with a selection held as an anchor index and a caret
 * index, and turns mouse presses, drags and keys into caret moves and edits. Every edit goes
 * through Replace, which trims the inserted text to MaxLength, puts the caret after it and calls
 * Edited to redraw and raise Change. Render repaints the whole image after each change, first
 * moving the horizontal scroll so the caret stays inside the box. The caret place and the
 * mouse-to-position mapping both measure prefixes of DisplayText, so with a password character the
 * mask is what gets measured.
 */
#include "platform/ui/TextBox.h"

#include <algorithm>

#include "platform/ui/Screen.h"

namespace orv {

namespace {
constexpr Colour kSelectionBack = 0x6A240A; // dark blue
constexpr Colour kSelectionText = 0xFFFFFF;
constexpr Colour kDisabledText = 0x808080;
constexpr Colour kBorder = 0x808080;
} // namespace

// A windowed control with its own surface. The pointer and the colours are set through the base
// setters, not the overrides, so Render runs once at the end instead of once per setter.
TextBox::TextBox(Widget& parent) : Widget(&parent, Kind::Windowed, true) {
    SetMousePointer(vbIbeam);
    Widget::SetForeColor(0);
    Widget::SetBackColor(0xFFFFFF);
    Render();
}

void TextBox::SetText(const std::string& text) {
    // Compared with the text as given, before any trimming; Change is raised only after the
    // redraw.
    const bool changed = text != text_;
    // A MaxLength of 0 or less means no limit; with MaxLength 5, "abcdefg" is stored as "abcde".
    text_ = maxLength_ > 0 && static_cast<int>(text.size()) > maxLength_ ? text.substr(0, maxLength_) : text;
    // New text drops the selection and puts the caret and the scroll back at the start.
    anchor_ = caret_ = 0;
    scroll_ = 0;
    Render();
    if (changed) Change();
}

void TextBox::SetSelStart(int pos) {
    // Clamped into 0..length, and the selection collapses to that point.
    caret_ = anchor_ = std::clamp(pos, 0, static_cast<int>(text_.size()));
    Render();
}

void TextBox::SetSelLength(int length) {
    // The selection is rebuilt from its start: a negative length counts as 0 and the end is
    // clamped to the text, so start 3 and length 10 on a 6-character text select 3..6.
    anchor_ = SelStart();
    caret_ = std::clamp(anchor_ + std::max(0, length), 0, static_cast<int>(text_.size()));
    Render();
}

std::string TextBox::SelText() const { return text_.substr(SelStart(), SelLength()); }

void TextBox::SetSelText(const std::string& text) { Replace(text); }

void TextBox::SetPasswordChar(const std::string& c) {
    password_ = c.empty() ? 0 : c[0];
    Render();
}

void TextBox::SetBorderStyle(int style) {
    border_ = style ? 1 : 0;
    Render();
}

// One mask character per stored byte, so shown and stored positions match index for index.
std::string TextBox::DisplayText() const { return password_ ? std::string(text_.size(), password_) : text_; }

int TextBox::CaretX() const {
    const std::string shown = DisplayText();
    // Inset, less what is scrolled off, plus the width of the shown prefix up to the caret; Render
    // places the caret bar with the same sum.
    return Inset() - scroll_ + const_cast<TextBox*>(this)->TextWidth(std::string_view(shown).substr(0, caret_));
}

void TextBox::SetEnabled(bool e) {
    Widget::SetEnabled(e);
    Render();
}
void TextBox::SetFont(const FontSpec& font) {
    Widget::SetFont(font);
    Render();
}
void TextBox::SetForeColor(Colour c) {
    Widget::SetForeColor(c);
    Render();
}
void TextBox::SetBackColor(Colour c) {
    Widget::SetBackColor(c);
    Render();
}

int TextBox::PosFromX(int x) {
    // The character boundary nearest to x.
    const std::string shown = DisplayText();
    // x becomes a place in the unscrolled text: subtract the inset, then add what is scrolled off
    // to the left.
    const int target = x - Inset() + scroll_;
    int best = 0;
    // Boundary 0 sits at distance |target|. Each later prefix is measured in turn, and only a
    // strictly smaller distance replaces the best, so a tie keeps the lower position.
    int bestDist = std::abs(target);
    for (int i = 1; i <= static_cast<int>(shown.size()); ++i) {
        const int d = std::abs(TextWidth(std::string_view(shown).substr(0, i)) - target);
        if (d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

void TextBox::MoveCaret(int pos, bool extend) {
    // Clamping makes Left at 0 and Right at the end do nothing. Without extend, the selection
    // collapses onto the caret.
    caret_ = std::clamp(pos, 0, static_cast<int>(text_.size()));
    if (!extend) anchor_ = caret_;
    Render();
}

void TextBox::Replace(const std::string& with) {
    std::string ins = with;
    if (maxLength_ > 0) {
        // Room is the limit less the text kept outside the selection. With limit 10, text 8 and 2
        // selected, room is 4, so a 6-character paste is cut to 4; a negative room inserts
        // nothing.
        const int room = maxLength_ - (static_cast<int>(text_.size()) - SelLength());
        if (room < static_cast<int>(ins.size())) ins.resize(std::max(0, room));
    }
    const int start = SelStart();
    // With an empty selection this removes nothing and is a plain insert at the caret.
    text_.replace(start, SelLength(), ins);
    anchor_ = caret_ = start + static_cast<int>(ins.size());
    Edited();
}

void TextBox::Edited() {
    Render();
    Change();
}

void TextBox::Copy() const {
    // Nothing is copied from a masked box, and an empty selection leaves the clipboard as it was.
    if (password_ || SelLength() == 0) return;
    clipboard::SetText(SelText());
}

void TextBox::Paste() {
    std::string t = clipboard::GetText();
    // One line only: the paste stops at the first line end.
    t = t.substr(0, t.find_first_of("\r\n"));
    Replace(t);
}

void TextBox::OwnMouseDown(int16_t button, int16_t shift, float x, float) {
    if (button != vbLeftButton) return;
    // Shift+click extends the selection from the anchor; a plain click collapses it at the nearest
    // boundary.
    MoveCaret(PosFromX(static_cast<int>(x)), (shift & vbShiftMask) != 0);
}

void TextBox::OwnMouseMove(int16_t buttons, int16_t, float x, float) {
    // A drag with the left button keeps the anchor from the press and moves only the caret.
    if (buttons & vbLeftButton) MoveCaret(PosFromX(static_cast<int>(x)), true);
}

void TextBox::OwnKeyDown(int16_t keyCode, int16_t shift) {
    const bool sh = (shift & vbShiftMask) != 0;
    const bool ctrl = (shift & vbCtrlMask) != 0;
    const int len = static_cast<int>(text_.size());
    switch (keyCode) {
    case vbKeyHome: MoveCaret(0, sh); break;
    case vbKeyEnd: MoveCaret(len, sh); break;
    case vbKeyLeft:
        // Without Shift, Left on a selection collapses it to its start rather than moving; Right
        // below does the same to its end.
        if (!sh && SelLength() > 0)
            MoveCaret(SelStart(), false);
        else
            MoveCaret(caret_ - 1, sh);
        break;
    case vbKeyRight:
        if (!sh && SelLength() > 0)
            MoveCaret(SelStart() + SelLength(), false);
        else
            MoveCaret(caret_ + 1, sh);
        break;
    case vbKeyDelete:
        if (locked_) break;
        // With a password character, the copy does nothing and the text is kept, so a masked box
        // is never cut.
        if (sh) { // cut
            Copy();
            if (!password_) Replace({});
            break;
        }
        // With nothing selected, Delete selects the one character after the caret and removes it;
        // at the end of the text it does nothing.
        if (SelLength() == 0) {
            if (caret_ >= len) break;
            anchor_ = caret_ + 1;
        }
        Replace({});
        break;
    // Ctrl wins when Ctrl and Shift are both held.
    case vbKeyInsert:
        if (ctrl)
            Copy();
        else if (sh && !locked_)
            Paste();
        break;
    default: break;
    }
}

void TextBox::OwnKeyPress(int16_t keyAscii) {
    switch (keyAscii) {
    // These Ctrl combinations arrive as control characters and return before the printable test
    // below.
    case 3: Copy(); return;           // Ctrl+C
    case 22: if (!locked_) Paste(); return;  // Ctrl+V
    case 24:                          // Ctrl+X
        Copy();
        // Copy is tried even when the box is locked; only the removal needs it unlocked and
        // unmasked.
        if (!locked_ && !password_) Replace({});
        return;
    // Backspace: with no selection it selects the character before the caret and removes it; at
    // position 0 it does nothing.
    case 8:
        if (locked_) return;
        if (SelLength() == 0) {
            if (caret_ == 0) return;
            anchor_ = caret_ - 1;
        }
        Replace({});
        return;
    default: break;
    }
    // Other control characters such as Tab and Enter are dropped. Values 32..255 are inserted as
    // one byte, replacing any selection.
    if (keyAscii < 32 || keyAscii > 255 || locked_) return;
    Replace(std::string(1, static_cast<char>(static_cast<unsigned char>(keyAscii))));
}

// Render draws the caret and the selection highlight only while the box has focus, so a change of
// focus needs a redraw.
void TextBox::OwnFocus(bool) { Render(); }

void TextBox::Render() {
    Surface& s = Image();
    // Nothing is drawn while the box has no size; SizeChanged calls Render again once it does.
    if (s.Empty()) return;
    const int w = s.Width();
    const int h = s.Height();
    Dc& dc = hDC();
    s.Fill(BackColor());
    if (border_) dc.FrameRect({0, 0, w, h}, kBorder);
    const int inset = Inset();
    const std::string shown = DisplayText();
    // Keep the caret inside the visible part.
    const int caretAt = TextWidth(std::string_view(shown).substr(0, caret_));
    const int room = std::max(1, w - 2 * inset);
    // With room 100, the caret at 130 and scroll 0, scroll becomes 31, which puts the caret at
    // inset + 99. A caret left of the scroll becomes the new scroll.
    if (caretAt - scroll_ > room - 1) scroll_ = caretAt - room + 1;
    if (caretAt < scroll_) scroll_ = caretAt;
    if (scroll_ < 0) scroll_ = 0;

    const int x0 = inset - scroll_;
    // The text starts two pixels down with a border and at the top without one.
    const int y0 = border_ ? 2 : 0;
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColour(Enabled() ? ForeColor() : kDisabledText);
    dc.TextOut(x0, y0, shown);
    const int textH = TextHeight("A");
    // The selected run is drawn again over a filled band in the selection colours. An unfocused
    // box shows no highlight.
    if (SelLength() > 0 && HasFocus()) {
        const int a = x0 + TextWidth(std::string_view(shown).substr(0, SelStart()));
        const int b = x0 + TextWidth(std::string_view(shown).substr(0, SelStart() + SelLength()));
        dc.FillRect({a, y0, b, y0 + textH}, kSelectionBack);
        dc.SetTextColour(kSelectionText);
        dc.TextOut(a, y0, std::string_view(shown).substr(SelStart(), SelLength()));
    }
    if (HasFocus() && Enabled()) dc.FillRect({x0 + caretAt, y0, x0 + caretAt + 1, y0 + textH}, ForeColor());
    // Drawn again after the text, so text running into the edges does not cover the frame.
    if (border_) dc.FrameRect({0, 0, w, h}, kBorder);
    // Puts the DC's text colour back to the fore colour after the selection colour changed it.
    dc.SetTextColour(ForeColor());
    Refresh();
}

} // namespace orv
