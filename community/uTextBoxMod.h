#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/uVScroll.h"
#include "platform/base/Event.h"
#include "platform/ui/Controls.h"

namespace orv {

class cErrors;
class cMenu;

// The fixed-width note editor and viewer. Its text is a grid of rows, each exactly
// MaxChars cells wide, free cells holding the filler "§". There is no word wrap: a
// full row pushes its last cell into the next row on an insertion and pulls one back
// on a removal, so text flows cell by cell. It has its own caret, keys and mouse,
// a forward mouse selection copied through a "Copia" context menu, and paints the
// terminal's colour codes. The host paints the background into hDC() on DrawBack.
class uTextBoxMod : public UserControl {
public:
    static constexpr char kFiller = '\xA7'; // "§"
    static constexpr int kInset = 3;
    static constexpr int kScrollStep = 5;

    explicit uTextBoxMod(Widget& parent);
    ~uTextBoxMod() override;

    // Replaces the whole text (CR starts a row, LF is dropped); caret and scroll to the top.
    void SetText(const std::string& Text);
    // Types Testo at the caret and gives the text area the focus.
    void AggiungiTesto(const std::string& Testo);
    // Row Index (from 1) without its free cells.
    std::string GetLine(int16_t Index) const;
    int16_t LineCount() const { return static_cast<int16_t>(mLines.size()); }
    static std::string TrueText(const std::string& Stringa);

    int16_t MaxChars() const { return mMaxChars; }
    // Only rows made afterwards take the new width.
    void SetMaxChars(int16_t v) { mMaxChars = v; }
    bool Locked() const { return mLocked; }
    void SetLocked(bool v) { mLocked = v; }
    // The host's stored design.
    void ReadProperties(bool Locked, int16_t MaxChars) {
        mLocked = Locked;
        mMaxChars = MaxChars;
    }

    std::string SelText() const;
    // Shows the scroll bar over the host's background and repaints.
    void Redraw();
    int32_t ScrollerWidth() const { return Scroller.Width(); }

    // Raised at the start of every repaint: the host paints hDC() over ScaleWidth x ScaleHeight.
    Event<> DrawBack;
    // Declared for hosts; never raised.
    Event<const std::string&> Esegui;

    PictureBox pctText;
    uVScroll Scroller;

    // What the tests and hosts look at: rows as stored (fillers included), caret, selection.
    const std::vector<std::string>& Rows() const { return mLines; }
    int16_t CaretLine() const { return mCaretLine; }
    int16_t CaretCol() const { return mCaretCol; }
    int16_t LineHeight() const { return mLineHeight; }
    int32_t ScrollY() const { return mScrollY; }
    cMenu& ContextMenu() { return *mnuText; }
    // The "Copia" menu is opening (a box that says the skin failed may be open): the
    // editor must not be destroyed before that returns.
    bool Busy() const { return mMenuOpening > 0; }
    // Puts the caret at (row, column) from 0, cut back to the rows and the row's text.
    void SetCaretForTest(int16_t Line, int16_t Col);

protected:
    void SizeChanged() override;

private:
    struct Cell {
        int16_t Line = 0;
        int16_t Col = 0;
        bool operator==(const Cell&) const = default;
    };

    void TypeChar(int16_t Ch, bool Redraw);
    void ShiftCells(size_t Row, int Col, int Dir);
    void FeedText(const std::string& Text);
    std::string PadLine(std::string s) const;
    void ReplaceLine(size_t n, const std::string& s) { mLines[n] = s; }
    int TextLength(const std::string& s) const;
    void CheckRoomForRow() const;
    bool IsFull(const std::string& s) const { return TextLength(s) == mMaxChars; }
    void PlaceCaret();
    Cell PointToCell(float X, float Y);
    int CharWidth();
    void DeleteKey();
    void ClampSelection();
    void ArrowKey(int16_t KeyCode);

    void Render();
    void DrawSelection();
    void DrawBlock(const std::string& Text, int32_t Y);
    void UpdateScroller();
    void ApplyScroll();
    Cell DragEnd(float X, float Y);

    void pctText_KeyPress(int16_t& KeyAscii);
    void pctText_KeyDown(int16_t& KeyCode);
    void pctText_MouseDown(int16_t Button, float X, float Y);
    void pctText_MouseMove(int16_t Button, float X, float Y);
    void pctText_MouseUp(float X, float Y);
    void mnuText_Click(const std::string& Name);

    std::vector<std::string> mLines;
    int16_t mMaxChars = 80;
    bool mLocked = false;
    int16_t mCaretLine = 0;
    int16_t mCaretCol = 0;
    int16_t mLineHeight = 0;
    int32_t mScrollY = 0;
    Cell mSelStart, mSelEnd;
    bool mDragging = false;
    bool mNoScrollEvents = false;
    std::unique_ptr<cMenu> mnuText;
    int mMenuOpening = 0;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
