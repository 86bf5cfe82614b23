#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/uVScroll.h"
#include "platform/base/Event.h"
#include "platform/ui/Controls.h"
#include "session/PlayLog.h"
#include "session/TerminalFilter.h"

namespace orv {

class cAlias;
class cErrors;
class cKeyCombo;
class cParser;
class TextBox;

// The terminal view: text appended to it becomes word-wrapped rows (raw, with their
// colour codes), the newest printed at the bottom in their colours, older ones reached
// with the scroll bar; an optional input box sits on the last row. Every logical line
// passes the filter (triggers, recogniser) and, while logging, the HTML log.
class uTextBox : public UserControl {
  public:
    explicit uTextBox(Widget& parent);
    ~uTextBox() override;

    // The only way text enters the view. The unterminated last row stays as it is and
    // what follows is added to it.
    void AppendText(std::string_view Stringa);
    // The echo of a typed line, shown as AppendText shows it. A server line it cuts
    // (the player's Enter came while it was half received) still fires the triggers
    // that its two parts hold together, once the rest arrives.
    void AppendEcho(std::string_view Stringa);
    // Binds the input box (none for the chat views), loads the selected profile's
    // aliases and triggers, starts key-combination recognition on the box.
    void Init(TextBox* txtInput = nullptr);
    void SetParser(cParser* Pars);
    void Redraw();

    int32_t ScrollerWidth() const { return Scroller.Width(); }
    bool RicezState() const { return mRicezState; }
    void SetParsComplete(bool v) { mParsComplete = v; }

    // A line that a closed block holds a part of goes whole into the next block.
    void StartLog() {
        if (!mLog.IsOpen()) mLogged = 0;
        mLog.StartLog();
    }
    void StopLog() { mLog.StopLog(); }
    void ShowLog() { mLog.ShowLog(); }
    void AddLineLog(const std::string& Stringa) { mLog.AddLineLog(Stringa); }
    // A line still arriving is logged in parts of at least this many bytes.
    static constexpr size_t kLogInPieces = 1 << 16;
    const PlayLog& Log() const { return mLog; }
    PlayLog& Log() { return mLog; }

    // True when nothing was sent: the caller sends the line itself (with CR alone).
    bool ProseguiInvio(const std::string& Stringa);
    void SendAlias(int16_t Index, const std::string& Param = {});
    // Reloads both lists in place (the key recognition holds the alias list).
    void AggiornaAlias();

    // Raised before each redraw: the host paints the background into hDC().
    Event<> DrawBack;
    // Commands for the server, each ending in CR LF.
    Event<const std::string&> Esegui;
    // Resize is the widget's own event, raised after the view has measured itself.

    uVScroll Scroller;

    // The stored rows, oldest first, and the column count (for tests and the chat views).
    const std::deque<std::string>& Rows() const { return mRows; }
    int32_t Cols() const { return mCols; }
    int16_t LineHeight() const { return mLineHeight; }

  protected:
    void SizeChanged() override;
    void PaintDue() override;

  private:
    // `resume`: the text may be the rest of a server line that an echo cut.
    void ProcessText(std::string_view Stringa, bool resume);
    // The next logical line begins, on a new empty last row.
    void StartLine();
    // More of the current line: to the filter and to its last row.
    void TakePiece(std::string_view piece);
    // Wraps the current line's last row while it is wider than the view.
    void CutRows();
    // Hands `row` the start and length in the current line of each row cut off from
    // mRowStart on while the line is wider than the view there; mRowStart follows.
    template <class Row> void CutLine(Row&& row);
    // A whole line of the text being taken, which began in it, of `plainLength`
    // plain characters: its rows are kept as places in that text until the text's last
    // line, and only those the trim leaves are copied (see KeepPending).
    void PendRows(std::string_view line, size_t plainLength);
    void KeepPending();
    // The oldest `count` rows (the store's, then those pending) go.
    void DropOldest(size_t count);
    void TrimRows();
    // An empty row at the end of the store.
    std::string& NewRow();
    void UpdateView(bool KeepPosition);
    std::string JoinRows(int64_t First, int64_t Last) const;
    // Places the input box and takes the block's last colour now; the block itself is
    // painted when the next picture is due (PaintDue).
    void DrawBlock(std::string Block);
    void ScrollMoved();
    void FocusInput();
    // A key typed into the view: to the bottom, the input line shown with the keyboard.
    // True when it has it.
    bool BackToInput();

    int16_t mLineHeight = 0;
    int32_t mCols = 0;
    std::deque<std::string> mRows;
    std::vector<std::string> mSpareRows;
    // Rows after the store's, from mPendingFrom on, not copied yet.
    std::vector<std::string_view> mPending;
    size_t mPendingFrom = 0;
    // The lines begun and ended in the text being taken.
    std::vector<std::string_view> mWhole;
    // The last row belongs to the current (unterminated) line, whose raw text from
    // mRowStart on it holds; false only before the first text.
    bool mOpenRow = false;
    size_t mRowStart = 0;
    // How much of the open line the log holds already.
    size_t mLogged = 0;
    // A CR that ended the last text: it may begin a CR LF.
    std::string mHeld;
    // The start of a colour code an echo cut off its server line: the next text that
    // is not an echo goes on from it.
    std::string mHeldCode;
    bool mUpdating = false;
    // The block to paint, and the colour its text ahead of the first code takes.
    std::string mShownBlock;
    Colour mShownColour = 0;
    cParser* mBoundParser = nullptr;
    bool mParsComplete = false;
    bool mRicezState = false;
    std::unique_ptr<cAlias> mAliases, mTriggers;
    TextBox* mTxtInput = nullptr;
    std::unique_ptr<cKeyCombo> mCombo;
    Event<int16_t>::Connection mComboConn;
    TerminalFilter mFilter;
    PlayLog mLog;
    std::shared_ptr<cErrors> mErr;
};

} // namespace orv
