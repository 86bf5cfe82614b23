#include "session/uTextBox.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/cErrors.h"
#include "platform/base/Rounding.h"
#include "platform/ui/Keys.h"
#include "platform/ui/TextBox.h"
#include "session/AnsiText.h"
#include "session/LineExpansion.h"
#include "session/cAlias.h"
#include "session/cKeyCombo.h"
#include "session/cParser.h"

namespace orv {

namespace {
const char* const kSource = "uTextBox";
const std::string kCrLf = "\r\n";
// The store is trimmed back from this many rows, by kTrimRows.
constexpr size_t kMaxRows = 150;
constexpr size_t kTrimRows = 50;
constexpr size_t kSpareRowBytes = 1024;
constexpr Colour kWhite = 0xFFFFFF;
// A colour code cut off at the end of a line (a server that ended the line or the
// connection there) hides the rest of that row only, not the rows below.
constexpr bool kRowsApart = true;
// "Object variable not set": a view whose Init never ran has no lists.
constexpr int32_t kObjectVariableNotSet = 91;

// The position (from 1) after the last blank among the first Limit characters, or
// Limit when there is none.
size_t FindWrapPoint(std::string_view Text, size_t Limit) {
    if (Text.empty()) return Limit;
    for (size_t p = std::min(Limit, Text.size()); p >= 1; --p)
        if (Text[p - 1] == ' ') return p + 1;
    return Limit;
}

// The length of a row cut from `start` after `cut` characters, brought back to before a
// colour code the cut would divide (the row would end in a piece of it and the next
// begin with the rest, drawn as characters); a code that begins the row stays cut.
size_t KeepCodeWhole(std::string_view raw, size_t start, size_t cut) {
    const size_t next = start + cut;
    if (cut == 0 || next >= raw.size()) return cut;
    // Only this row is looked at (a code start may still reach two characters past it).
    const size_t at = raw.substr(start, cut + 2).rfind("\x1b[0", cut - 1);
    if (at == std::string_view::npos || at == 0) return cut;
    const size_t code = start + at;
    const size_t m = CodeEnd(raw, code);
    return m == std::string_view::npos || m >= next ? code - start : cut;
}

// The first CR LF at or after `from`, npos when none: sixteen places at a time, as a
// flood's text holds thousands.
size_t FindCrLf(std::string_view text, size_t from) {
#if defined(__SSE2__)
    const char* const s = text.data();
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; from + 17 <= text.size(); from += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from + 1));
        if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, cr), _mm_cmpeq_epi8(b, lf)))))
            return from + static_cast<size_t>(std::countr_zero(m));
    }
#endif
    return text.find(kCrLf, from);
}

} // namespace

uTextBox::uTextBox(Widget& parent) : UserControl(parent), Scroller(*this) {
    mErr = InitErrObj();
    Scroller.Move(0, 0, uVScroll::kWidth, 0);
    SetBackColor(0);
    SetForeColor(kWhite);
    SetFont(FontSpec{"Courier", 9.75});
    SetMousePointer(vbIbeam);
    mFilter.ErrObj = mErr;
    mFilter.Esegui = [this](const std::string& s) { Esegui(s); };
    mFilter.PasswordMode = [this](bool on) {
        if (!mTxtInput) return;
        // What was typed under the mask is a password: the server echoing again (a
        // prompt that timed out, a login begun again) neither shows it nor lets it go
        // out as a command.
        if (!on && !mTxtInput->PasswordChar().empty()) mTxtInput->SetText("");
        mTxtInput->SetPasswordChar(on ? "#" : "");
    };
    On(Scroller.Change, [this] { ScrollMoved(); });
    On(Scroller.Scroll, [this] { ScrollMoved(); });
    On(Scroller.GotFocus, [this] { FocusInput(); });
    // While the player reads back the input line is hidden and the view (its bar, when
    // shown) holds the keyboard: a key brings the line back and goes into it.
    for (Widget* w : {static_cast<Widget*>(this), static_cast<Widget*>(&Scroller)}) {
        On(w->KeyDown, [this](int16_t& k, int16_t shift) {
            if (k == vbKeyShift || k == vbKeyControl || k == vbKeyMenu || k == vbKeyCapital) return;
            if (!BackToInput()) return;
            int16_t key = k;
            k = 0;
            mTxtInput->DispatchKeyDown(key, shift);
        });
        On(w->KeyPress, [this](int16_t& k) {
            if (!BackToInput()) return;
            int16_t key = k;
            k = 0;
            mTxtInput->DispatchKeyPress(key);
        });
    }
    On(Click, [this] { FocusInput(); });
}

uTextBox::~uTextBox() {
    mLog.StopLog();
}

void uTextBox::Init(TextBox* txtInput) {
    Guard(mErr, kSource, [&] {
        mTxtInput = txtInput;
        mAliases = std::make_unique<cAlias>();
        mAliases->LoadAliases(-1);
        mTriggers = std::make_unique<cAlias>();
        mTriggers->LoadTriggers(-1);
        mFilter.Triggers = mTriggers.get();
        mCombo = std::make_unique<cKeyCombo>();
        mCombo->AvviaRicezione(mTxtInput, mAliases.get());
        mComboConn = mCombo->AvviaAlias.Connect([this](int16_t i) { SendAlias(i, ""); });
        Scroller.Draw(&hDC(), Scroller.Left(), Scroller.Top());
        Scroller.SetEnabled(false);
    });
}

void uTextBox::SetParser(cParser* Pars) {
    mBoundParser = Pars;
    mFilter.Parser = Pars;
}

void uTextBox::Redraw() {
    Guard(mErr, kSource, [&] {
        Scroller.SetVisible(true);
        Scroller.Draw(&hDC(), Scroller.Left(), Scroller.Top());
        UpdateView(false);
    });
}

void uTextBox::AppendText(std::string_view Stringa) {
    // A failure met on the way (a log the disk no longer takes) is told once the text
    // is in: the box's loop goes on receiving, and the next text must find the last
    // line complete, not one half taken in.
    cErrors::HoldBoxes();
    Guard(mErr, kSource, [&] { ProcessText(Stringa, true); });
    cErrors::ReleaseBoxes();
}

void uTextBox::AppendEcho(std::string_view Stringa) {
    std::string code;
    Guard(mErr, kSource, [&] {
        if (!mOpenRow || Stringa.find(kCrLf) == std::string_view::npos) return;
        mFilter.HoldCut();
        // A colour code half received waits for its rest, which the server's next text
        // brings: the echo would be taken into it (shown nowhere) and the rest shown as
        // text. The last row holds the line from mRowStart on, so it ends with it too.
        if (mFilter.Line().Settled() < mRowStart) return;
        code = mFilter.Line().TakeUnsettled();
        mRows.back().resize(mRows.back().size() - code.size());
    });
    cErrors::HoldBoxes();
    Guard(mErr, kSource, [&] { ProcessText(Stringa, false); });
    cErrors::ReleaseBoxes();
    mHeldCode += code;
}

void uTextBox::ProcessText(std::string_view Stringa, bool resume) {
    Guard(mErr, kSource, [&] {
        // A CR that ends a text may be the first half of a CR LF that the next text
        // completes: it waits for it. A telnet command cut by a read is joined on the
        // socket's road; here a final 0xFF is a character like any other. The text is
        // copied only where it changes.
        std::string joined;
        std::string_view text = Stringa;
        // A code an echo cut off waits for a text that is not an echo.
        const bool code = resume && !mHeldCode.empty();
        if (!mHeld.empty() || code) {
            if (code) joined.swap(mHeldCode);
            joined += mHeld;
            joined += Stringa;
            text = joined;
            mHeld.clear();
        }
        if (!text.empty() && text.back() == '\r') {
            mHeld = "\r";
            text.remove_suffix(1);
        }
        std::string echoFree;
        if (text.find('\xFF') != std::string_view::npos) {
            echoFree = text;
            mFilter.DropEchoSequences(echoFree);
            text = echoFree;
        }
        auto flip = [&] {
            mRicezState = !mRicezState;
            if (mBoundParser) {
                mBoundParser->SetRicezState(mRicezState ? -1 : 0);
                mBoundParser->SetLineComplete(mRicezState);
            }
        };
        flip();
        if (!mOpenRow) StartLine();
        if (resume) mFilter.ResumeCut();
        mFilter.ParsComplete = mParsComplete;
        // The unterminated line is kept as it arrived; what follows it is only added,
        // so its cost is what arrives, however long the line grows.
        size_t pos = 0;
        bool first = true;
        try {
            if (const size_t e = FindCrLf(text, 0); e != std::string::npos) {
                TakePiece(text.substr(0, e));
                mFilter.Complete();
                CutRows();
                if (mLog.IsOpen()) mLog.AddLineLog(std::string_view(mFilter.Line().Raw()).substr(mLogged));
                first = false;
                pos = e + 2;
            }
            // The lines begun in this text are walked and searched for the triggers
            // together, then taken one by one.
            mWhole.clear();
            for (size_t e; (e = FindCrLf(text, pos)) != std::string::npos; pos = e + 2)
                mWhole.push_back(text.substr(pos, e - pos));
            if (!mWhole.empty()) mFilter.TakeAhead(mWhole);
            for (size_t i = 0; i < mWhole.size(); ++i) {
                const std::string_view line = mWhole[i];
                mFilter.NewLine();
                mLogged = 0;
                PendRows(line, mFilter.CompleteAhead(i, line).size());
                if (mLog.IsOpen()) mLog.AddLineLog(line);
            }
        } catch (...) {
            KeepPending();
            throw;
        }
        flip();
        if (!first) {
            KeepPending();
            StartLine();
        }
        TakePiece(std::string_view(text).substr(pos));
        mFilter.Unterminated();
        CutRows();
        // A long line still arriving is logged as it settles, so that its end costs
        // no more than what came last, and the log holds what was shown.
        if (mLog.IsOpen()) {
            const GrowingLine& line = mFilter.Line();
            if (line.Raw().size() - mLogged >= kLogInPieces && line.Settled() > mLogged) {
                mLog.AddLinePart(std::string_view(line.Raw()).substr(mLogged, line.Settled() - mLogged));
                mLogged = line.Settled();
            }
            // Once per received text, not per line: a flood stays cheap.
            mLog.Flush();
        }
        UpdateView(false);
    });
}

void uTextBox::StartLine() {
    mFilter.NewLine();
    mLogged = 0;
    mRowStart = 0;
    NewRow();
    mOpenRow = true;
    TrimRows();
}

void uTextBox::TakePiece(std::string_view piece) {
    mFilter.Take(piece);
    mRows.back().append(piece);
}

template <class Row> void uTextBox::CutLine(Row&& row) {
    if (mCols < 2) return; // a wrap could make no progress: the line stays whole
    GrowingLine& line = mFilter.Line();
    const std::string& raw = line.Raw();
    const size_t cols = static_cast<size_t>(mCols);
    while (line.PlainLengthFrom(mRowStart) > cols) {
        const size_t w = FindWrapPoint(std::string_view(raw).substr(mRowStart), cols);
        const size_t length = KeepCodeWhole(raw, mRowStart, w - 1);
        row(mRowStart, length);
        mRowStart += length;
    }
}

void uTextBox::CutRows() {
    // The rows already cut from the line stay as they are: more text cannot change
    // where they end. Only its last row is cut again.
    const std::string& raw = mFilter.Line().Raw();
    bool cut = false;
    CutLine([&](size_t start, size_t length) {
        if (!cut) {
            // A fresh string: the open row may have grown to a whole received text.
            mRows.back() = raw.substr(start, length);
            cut = true;
        } else {
            NewRow().assign(raw, start, length);
        }
        TrimRows();
    });
    if (cut) NewRow().assign(raw, mRowStart);
    TrimRows();
}

void uTextBox::PendRows(std::string_view line, size_t plainLength) {
    // A flood's text leaves only its last rows: those the trim takes are never copied.
    auto pend = [&](std::string_view row) {
        mPending.push_back(row);
        while (mRows.size() + (mPending.size() - mPendingFrom) >= kMaxRows)
            DropOldest(kTrimRows);
    };
    mRowStart = 0;
    if (mCols >= 2 && plainLength > static_cast<size_t>(mCols)) {
        // Only a line to wrap is walked again, for where its rows end (unless it was
        // taken as it came).
        GrowingLine& whole = mFilter.Line();
        if (whole.Raw().empty()) {
            whole.Append(line);
            whole.Finish();
        }
        CutLine([&](size_t start, size_t length) { pend(line.substr(start, length)); });
    }
    pend(line.substr(mRowStart));
}

void uTextBox::KeepPending() {
    for (size_t i = mPendingFrom; i < mPending.size(); ++i)
        NewRow().assign(mPending[i]);
    mPending.clear();
    mPendingFrom = 0;
}

void uTextBox::DropOldest(size_t count) {
    for (; count > 0 && !mRows.empty(); --count) {
        // Only buffers of ordinary size are kept: a huge line's goes.
        if (mSpareRows.size() < kTrimRows && mRows.front().capacity() <= kSpareRowBytes)
            mSpareRows.push_back(std::move(mRows.front()));
        mRows.pop_front();
    }
    mPendingFrom = std::min(mPending.size(), mPendingFrom + count);
}

std::string& uTextBox::NewRow() {
    // Rows trimmed off lend their buffers to new ones: a flood allocates no rows.
    if (mSpareRows.empty()) return mRows.emplace_back();
    mRows.push_back(std::move(mSpareRows.back()));
    mSpareRows.pop_back();
    mRows.back().clear();
    return mRows.back();
}

void uTextBox::TrimRows() {
    // After any line, however many rows it took: the store stays near 150 rows.
    while (mRows.size() >= kMaxRows)
        DropOldest(kTrimRows);
}

std::string uTextBox::JoinRows(int64_t First, int64_t Last) const {
    std::string block;
    for (int64_t i = std::max<int64_t>(First, 1); i <= Last && i <= static_cast<int64_t>(mRows.size()); ++i) {
        if (i > std::max<int64_t>(First, 1)) block += kCrLf;
        block += mRows[static_cast<size_t>(i - 1)];
    }
    return block;
}

void uTextBox::UpdateView(bool KeepPosition) {
    Guard(mErr, kSource, [&] {
        if (mLineHeight <= 0) Raise(err::kDivisionByZero);
        const int64_t visible = RoundHalfEven(static_cast<double>(ScaleHeight()) / mLineHeight);
        const int64_t count = static_cast<int64_t>(mRows.size());
        std::string block;
        if (count > visible) {
            mUpdating = true;
            Scroller.SetMin(0);
            Scroller.SetMax(CheckedInt32(count - visible));
            if (!KeepPosition) Scroller.Value(Scroller.Max());
            Scroller.SetEnabled(true);
            mUpdating = false;
            const int64_t d = Scroller.Max() - Scroller.Value();
            block = JoinRows(count - d - visible + 1, count - d);
        } else {
            Scroller.SetEnabled(false);
            block = JoinRows(1, count);
        }
        DrawBlock(std::move(block));
    });
}

void uTextBox::DrawBlock(std::string Block) {
    Guard(mErr, kSource, [&] {
        if (Block.empty()) return;
        // What the paint will leave is known without painting: its last colour and the
        // plain text of its last row. Only the block a picture shows is painted; what
        // it shows is what painting every block would have left.
        mShownColour = ForeColor();
        // Walked from its last rows: a flood's text shows a screenful at every text.
        const BlockEnd end = WalkBlockEnd(Block, mShownColour);
        SetForeColor(end.colour);
        mShownBlock = std::move(Block);
        PaintWhenDue();
        if (mTxtInput) {
            if (Scroller.Value() == Scroller.Max()) {
                const int left = TextWidth(end.lastLine);
                // The box lives either inside the view or beside it in the same container.
                const int x = mTxtInput->Parent() == this ? left : Left() + left;
                mTxtInput->Move(x, mTxtInput->Top(), (ScaleWidth() - ScrollerWidth()) - left,
                                mTxtInput->Height());
            }
            mTxtInput->SetForeColor(ForeColor());
        }
    });
}

void uTextBox::PaintDue() {
    Guard(mErr, kSource, [&] {
        if (mShownBlock.empty()) return;
        DrawBack();
        const Colour after = ForeColor();
        SetForeColor(mShownColour);
        SetCurrentX(0);
        SetCurrentY(static_cast<float>(ScaleHeight() - TextHeight(mShownBlock)));
        // The colour is not reset: text ahead of the first code keeps the last one.
        ForEachColourPiece(
            mShownBlock, [&](std::string_view t) { Print(t); },
            [&](std::string_view code) { SetForeColor(AnsiColor(code)); }, kRowsApart);
        SetForeColor(after);
        Refresh();
    });
}

void uTextBox::ScrollMoved() {
    Guard(mErr, kSource, [&] {
        if (!mUpdating) UpdateView(true);
        if (!mTxtInput) return;
        if (Scroller.Value() == Scroller.Max()) {
            mTxtInput->SetVisible(true);
            if (!mUpdating) mTxtInput->SetFocus();
        } else {
            // The keyboard stays with the view, so that the next key can bring the line back.
            const bool typing = mTxtInput->HasFocus();
            mTxtInput->SetVisible(false);
            if (typing) SetFocus();
        }
    });
}

bool uTextBox::BackToInput() {
    bool back = false;
    Guard(mErr, kSource, [&] {
        if (!mTxtInput) return;
        if (Scroller.Value() != Scroller.Max()) Scroller.Value(Scroller.Max());
        // New text may have brought the view back already, leaving the keyboard here.
        if (!mTxtInput->HasFocus()) FocusInput();
        back = mTxtInput->HasFocus();
    });
    return back;
}

void uTextBox::FocusInput() {
    Guard(mErr, kSource, [&] {
        if (mTxtInput && mTxtInput->Visible()) mTxtInput->SetFocus();
    });
}

void uTextBox::SizeChanged() {
    UserControl::SizeChanged();
    Guard(mErr, kSource, [&] {
        Scroller.SetVisible(false);
        Scroller.Move(ScaleWidth() - Scroller.Width(), 0, Scroller.Width(), ScaleHeight());
        mLineHeight = RoundHalfEven16(TextHeight("A"));
        const int a = TextWidth("A");
        mCols = a > 0 ? RoundHalfEven(static_cast<double>(ScaleWidth() - ScrollerWidth()) / a) : 0;
    });
}

bool uTextBox::ProseguiInvio(const std::string& Stringa) {
    bool sendItYourself = true;
    Guard(mErr, kSource, [&] {
        if (!mAliases) Raise(kObjectVariableNotSet);
        sendItYourself = ExpandTypedLine(Stringa, *mAliases, [this](const std::string& s) { Esegui(s); });
    });
    return sendItYourself;
}

void uTextBox::SendAlias(int16_t Index, const std::string& Param) {
    Guard(mErr, kSource, [&] {
        if (!mAliases) Raise(kObjectVariableNotSet);
        SendAliasCommands(*mAliases, Index, Param, [this](const std::string& s) { Esegui(s); });
    });
}

void uTextBox::AggiornaAlias() {
    Guard(mErr, kSource, [&] {
        if (!mAliases || !mTriggers) Raise(kObjectVariableNotSet);
        mAliases->LoadAliases(-1);
        mTriggers->LoadTriggers(-1);
    });
}

} // namespace orv
