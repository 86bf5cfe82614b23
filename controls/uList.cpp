/*
 * Keeps the rows as caption and name pairs in rows_ and mirrors each one as a button in a cButtons
 * set. The set does the hit-testing and selection and raises the events that are forwarded here.
 * Draw places every button from the scroll position, generates only those that
 * geom::ListRowVisible accepts, and records which ones in painted_. busy_ is set while adding and
 * painting, so the set's DrawnEvent and scroll changes cause no nested repaint. After SelActive,
 * button clicks are no longer forwarded as Click.
 */
#include "controls/uList.h"

#include "controls/Geometry.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "skin/cButtons.h"
#include "skin/cGrafica.h"

namespace orv {

namespace {
constexpr const char* kSource = "uList";
}

uList::uList(Widget& parent) : UserControl(parent), Scroller(*this), mComm(std::make_unique<cButtons>()) {
    errObj_ = InitErrObj();
    Scroller.SetVisible(false);
    // Scrolling to look for a row is no reason to stop typing: the keyboard stays in the
    // box the player was typing in.
    Scroller.SetCanGetFocus(false);
    // Both scroll-bar events redraw the rows through Scrolled, which does nothing while busy_ is
    // set.
    On(Scroller.Change, [this] { Scrolled(); });
    On(Scroller.Scroll, [this] { Scrolled(); });
    On(mComm->ClickEvent, [this](int16_t i, const std::string& key) {
        if (!selMode_) Click(i, key);
    });
    On(mComm->ChangeSelEvent, [this] { ChangeSel(); });
    On(mComm->BeforeChangeEvent, [this] { BeforeChanging(); });
    On(mComm->DrawnEvent, [this] {
        // While AddItem or Draw's painting loop runs, the DrawnEvent of each generated button is
        // ignored; Draw refreshes once at its end.
        if (!busy_) Refresh();
    });
}

uList::~uList() = default;

void uList::CheckIndex(int16_t Index) const {
    // Indexes are 1-based, so the valid range is 1 to Count(); anything else raises kSubscript for
    // the caller's Guard to handle.
    if (Index < 1 || Index > static_cast<int32_t>(rows_.size())) Raise(err::kSubscript);
}

int32_t uList::RowsThatFit() const {
    return geom::RowsThatFit(ScaleHeight());
}

int16_t uList::Count() const {
    return static_cast<int16_t>(rows_.size());
}

bool uList::RowPainted(int16_t Index) const {
    // False for an out-of-range index, and for every row before the first Draw, because painted_
    // is still empty.
    return Index >= 1 && Index <= static_cast<int32_t>(painted_.size()) && painted_[Index - 1];
}

int32_t uList::RowWidth() const {
    const int32_t w = ScaleWidth();
    // When every row fits, rows span the width less 4; when the scroll bar shows, they give up a
    // further kWidth plus 1 pixels to it.
    return Count() <= RowsThatFit() ? w - 4 : w - uVScroll::kWidth - 5;
}

void uList::AddItem(const std::string& Caption, const std::string& Name) {
    Guard(errObj_, kSource, [&] {
        busy_ = true;
        rows_.push_back({Caption, Name, geom::kListRowHeight});
        const int32_t n = Count();
        // Only the first row draws the scroll bar onto the control's DC, at its current bounds.
        if (n == 1) Scroller.Draw(&hDC(), Scroller.Bounds().Left, Scroller.Bounds().Top);
        // Every add scrolls back to the top.
        Scroller.Value(0);
        const int32_t r = RowsThatFit();
        if (n <= r) {
            Scroller.SetVisible(false);
        } else {
            // The Max is the number of rows that overflow. With 5 rows fitting and 8 rows, Max is
            // 3, and Draw then shifts the rows up by at most 3 pitches, which shows rows 4 to 8.
            Scroller.SetMax(n - r);
            Scroller.SetVisible(true);
        }
        // The width and top given here do not last: Draw sets each button's width from RowWidth
        // and its top from the scroll position.
        mComm->Add(2, 0, 500, geom::kListRowHeight, false, "", "", Caption, false, false, Name);
    });
    // Cleared after Guard, so a failure inside the add cannot leave busy_ set and block later
    // redraws.
    busy_ = false;
}

void uList::Clear(bool Draw) {
    Guard(errObj_, kSource, [&] {
        rows_.clear();
        painted_.clear();
        mComm->Clear();
        Scroller.SetVisible(false);
    });
    // Runs after Guard, and with AncheScroll true it repaints the now-hidden scroll bar area as
    // well.
    if (Draw) this->Draw(nullptr, -1, -1, true);
}

std::string uList::List(int16_t Index) const {
    std::string caption;
    Guard(errObj_, kSource, [&] {
        CheckIndex(Index);
        caption = rows_[Index - 1].Caption;
    });
    return caption;
}

void uList::List(int16_t Index, const std::string& Caption) {
    bool ok = Guard(errObj_, kSource, [&] {
        CheckIndex(Index);
        rows_[Index - 1].Caption = Caption;
    });
    // Repaints only when Guard succeeded, so a bad index changes nothing on screen.
    if (ok) Draw(nullptr, -1, -1, false);
}

bool uList::NameExist(const std::string& Name, int16_t& Index) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].Name == Name) {
            Index = static_cast<int16_t>(i + 1);
            return true;
        }
    return false;
}

int16_t uList::Selected() const {
    return mComm->Selected();
}

void uList::SetSelected(int16_t Index) {
    Guard(errObj_, kSource, [&] { mComm->Selected(Index); });
}

void uList::SelActive(bool) {
    Guard(errObj_, kSource, [&] {
        // Selection mode turns on whatever the argument is, and nothing in this class turns it
        // off.
        selMode_ = true;
        mComm->ActiveSel(true);
    });
}

void uList::Draw(Dc* ownerDc, int32_t Left, int32_t Top, bool AncheScroll) {
    Guard(errObj_, kSource, [&] {
        source_.Update(ownerDc, Left, Top);
        const int32_t w = ScaleWidth(), h = ScaleHeight();
        const int32_t rowWidth = RowWidth();
        Dc& dc = hDC();
        // The owner's pixels under the control are copied in first, so without a List_Back colour
        // the inside shows the owner through.
        source_.CopyUnder(dc, w, h);
        {
            cConnector skin;
            const int32_t back = skin.RetrLenient("List_Back");
            if (back != -1) dc.FillRect({2, 2, w - 2, h - 2}, static_cast<Colour>(back));
        }
        cGrafica().DisegnaBordi(&dc, 0, 0, w, h, 1, 2, 0, 0, 30, false, true);

        // The scroll value counts whole rows. With value 2, the first row starts 2 * kListRowPitch
        // above the inner top edge at 2.
        int32_t top = 2 - Scroller.Value() * geom::kListRowPitch;
        for (size_t i = 0; i < rows_.size(); ++i) {
            const auto index = static_cast<int16_t>(i + 1);
            mComm->ChangeCaption(index, rows_[i].Caption);
            mComm->ChangeWidth(index, rowWidth);
            mComm->ChangeTop(index, top);
            // Each next top is the previous top plus the row's height plus a 1-pixel gap.
            top += rows_[i].Height + 1;
        }
        mComm->Init(&dc);

        busy_ = true;
        painted_.assign(rows_.size(), false);
        for (size_t i = 0; i < rows_.size(); ++i) {
            const auto index = static_cast<int16_t>(i + 1);
            // Rows outside the visible band keep their new position, but they are not generated or
            // marked as painted.
            if (geom::ListRowVisible(mComm->GetTop(index), h)) {
                mComm->Generate(index, true);
                painted_[i] = true;
            }
        }
        busy_ = false;

        if (AncheScroll) Scroller.Draw(&dc, Scroller.Bounds().Left, Scroller.Bounds().Top);
        Refresh();
    });
    // Cleared again outside Guard for the case where painting failed midway.
    busy_ = false;
}

void uList::Scrolled() {
    if (!busy_) Draw(nullptr, -1, -1, false);
}

void uList::SizeChanged() {
    const int32_t w = ScaleWidth(), h = ScaleHeight(), sw = uVScroll::kWidth;
    // The scroll bar sits against the right edge, 2 pixels in, so it stays inside the border.
    Scroller.SetBounds({w - sw - 2, 2, w - 2, h - 2});
}

void uList::OwnMouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    Guard(errObj_, kSource, [&] { mComm->MouseDown(Button, Shift, X, Y); });
}

void uList::OwnMouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    Guard(errObj_, kSource, [&] { mComm->MouseUp(Button, Shift, X, Y); });
}

} // namespace orv
