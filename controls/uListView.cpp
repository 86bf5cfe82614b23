/*
 * Puts a strip of cButtons header buttons across the top and, below them, the pctLines picture
 * box, where each row's cells are drawn as text at their header's left, with shpSel outlining the
 * selected row. offset_ is the rows' pixel scroll: Scrolled sets it from the scroll bar, and
 * DrawRows, PlaceMark and the mouse handlers use it to map rows to y positions and back. Draw
 * repaints everything and is needed after a size or skin change, while scrolling repaints only the
 * rows and the mark. busy_ keeps scroll values set from code from re-entering Scrolled.
 */
#include "controls/uListView.h"

#include "controls/Geometry.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "skin/cButtons.h"
#include "skin/cGrafica.h"
#include "vernisk/Vernisk.h"

namespace orv {

namespace {
// The notes manager's list reports under the name of the window it came from.
constexpr const char* kSource = "frmListView";
constexpr int32_t kMarkHeight = 12;
} // namespace

uListView::uListView(Widget& parent)
    : UserControl(parent), Scroller(*this), pctLines(*this), shpSel(pctLines),
      mComm(std::make_unique<cButtons>()) {
    errObj_ = InitErrObj();
    SetFont(FontSpec{"Tahoma", 8});
    pctLines.SetFont(FontSpec{"Tahoma", 8});
    busy_ = true;
    Scroller.SetValue(0);
    busy_ = false;
    shpSel.SetVisible(false);
    // The mark is 12 pixels high from the start; Arrange and PlaceMark keep that height.
    shpSel.SetBounds({0, 0, 0, kMarkHeight});
    On(Scroller.Change, [this] { Scrolled(); });
    On(Scroller.Scroll, [this] { Scrolled(); });
    On(mComm->ClickEvent,
       [this](int16_t i, const std::string& key) { Guard(errObj_, kSource, [&] { HeaderClick(i, key); }); });
    On(mComm->DrawnEvent, [this] { Refresh(); });
    // Only the y position matters, because a row spans the full width of the area.
    On(pctLines.MouseDown, [this](int16_t, int16_t, float, float y) { Lines_MouseDown(y); });
    On(pctLines.MouseUp, [this](int16_t, int16_t, float, float y) { Lines_MouseUp(y); });
    On(pctLines.DblClick, [this] { Lines_DblClick(); });
}

uListView::~uListView() = default;

int32_t uListView::HeaderLeft(int16_t column) const {
    return column >= 1 && column <= static_cast<int32_t>(headers_.size()) ? headers_[column - 1].Left : 0;
}

int32_t uListView::HeaderWidthOf(int16_t column) const {
    return column >= 1 && column <= static_cast<int32_t>(headers_.size()) ? headers_[column - 1].Width : 0;
}

void uListView::AddHeader(const std::string& Caption, const std::string& Name, int16_t pWidthPerc) {
    Guard(errObj_, kSource, [&] {
        Header h;
        h.Width = geom::HeaderWidth(ScaleWidth(), uVScroll::kWidth, pWidthPerc);
        // Headers run left to right from x = 3 with 1-pixel gaps. Widths 100 and 50 give lefts 3
        // and 104, and the next header starts at 155.
        h.Left = headers_.empty() ? 3 : headers_.back().Left + headers_.back().Width + 1;
        mComm->Add(h.Left, geom::kHeaderTop, h.Width, geom::kHeaderHeight, false, "", "", Caption, false,
                   false, Name);
        headers_.push_back(h);
        // Each row is sized to the header count when it is added, so adding a column discards
        // every row.
        rows_.clear();
    });
}

void uListView::AddInfo(const std::string& Info) {
    Guard(errObj_, kSource, [&] {
        // A row needs at least one column. Info fills its first cell and the other cells start
        // empty until ModInfo sets them.
        if (headers_.empty()) Raise(err::kSubscript);
        rows_.emplace_back(headers_.size());
        rows_.back()[0] = Info;
    });
}

void uListView::CheckCell(int16_t Index, int16_t Column) const {
    if (Index < 1 || Index > Count() || Column < 1 || Column > static_cast<int32_t>(headers_.size()))
        Raise(err::kSubscript);
}

std::string uListView::GetInfo(int16_t Index, int16_t Column) const {
    std::string text;
    Guard(errObj_, kSource, [&] {
        CheckCell(Index, Column);
        // Both indexes are 1-based; CheckCell has already rejected any that are out of range.
        text = rows_[Index - 1][Column - 1];
    });
    return text;
}

void uListView::ModInfo(int16_t Index, int16_t Column, const std::string& Info) {
    Guard(errObj_, kSource, [&] {
        CheckCell(Index, Column);
        rows_[Index - 1][Column - 1] = Info;
    });
}

void uListView::Clear() {
    Guard(errObj_, kSource, [&] {
        rows_.clear();
        // 0 means no selection; PlaceMark and the mouse handlers test for it.
        selected_ = 0;
        shpSel.SetVisible(false);
        Scroller.Value(0);
    });
}

void uListView::Arrange() {
    const int32_t w = ScaleWidth(), h = ScaleHeight(), sw = uVScroll::kWidth;
    // The row area runs from kRowAreaTop down to 3 pixels above the bottom edge.
    const int32_t top = geom::kRowAreaTop, height = h - geom::kRowAreaTop - 3;
    Scroller.SetBounds({w - sw - 3, top, w - 3, top + height});
    // The inner width less the scroll bar and a 1-pixel gap. For example, w = 200 with a 16-pixel
    // bar gives 200 - 6 - 16 - 1 = 177.
    const int32_t areaWidth = (w - 6) - sw - 1;
    pctLines.SetBounds({3, top, 3 + areaWidth, top + height});
    Rect mark = shpSel.Bounds();
    // The mark keeps its top and takes the new width of the area.
    shpSel.SetBounds({0, mark.Top, areaWidth, mark.Top + kMarkHeight});
}

void uListView::SizeChanged() {
    Arrange();
}

void uListView::Draw() {
    Guard(errObj_, kSource, [&] {
        Arrange();
        Colour back, sel;
        {
            cConnector skin;
            const int32_t lc = skin.RetrStrict("LightColor");
            const int32_t dc = skin.RetrStrict("DarkColor");
            int32_t b = skin.RetrLenient("ListView_Back");
            int32_t s = skin.RetrLenient("ListView_Sel");
            // Without ListView_Back and ListView_Sel in the skin, the background is DarkColor and
            // the selection outline is LightColor.
            back = static_cast<Colour>(b == -1 ? dc : b);
            sel = static_cast<Colour>(s == -1 ? lc : s);
        }
        const int32_t w = ScaleWidth(), h = ScaleHeight();
        Dc& dc = hDC();
        SetBackColor(back);
        dc.FillRect({0, 0, w, h}, back);
        cGrafica().DisegnaBordi(&dc, 0, 0, w, h, 1, 2, 0, 0, 30, false, true);
        Scroller.Draw(&dc, Scroller.Bounds().Left, Scroller.Bounds().Top);
        pctLines.SetBackColor(back);
        shpSel.SetBorderColor(sel);
        mComm->Init(&dc);
        mComm->Draw(-1);
        DrawRows();
    });
}

void uListView::DrawRows() {
    Guard(errObj_, kSource, [&] {
        // Cls wipes the previous rows, since rows are drawn straight onto pctLines.
        pctLines.Cls();
        Colour text, line;
        {
            cConnector skin;
            const int32_t c = skin.RetrStrict("Color");
            const int32_t lc = skin.RetrStrict("LightColor");
            int32_t t = skin.RetrLenient("ListView_Text");
            int32_t l = skin.RetrLenient("ListView_Line");
            text = static_cast<Colour>(t == -1 ? lc : t);
            // The line colour falls back to the skin's Color passed through VariaColore with -40.
            line = static_cast<Colour>(l == -1 ? vernisk::VariaColore(c, -40) : l);
        }
        Dc& dc = pctLines.hDC();
        const int32_t areaWidth = pctLines.ScaleWidth(), areaHeight = pctLines.ScaleHeight();
        dc.SetBkMode(BkMode::Transparent);
        dc.SetTextColour(text);
        for (int32_t r = 1; r <= Count(); ++r) {
            // Row r starts at (r - 1) * kViewRowPitch - offset_. Rows that end above the area or
            // start below it are skipped, but they still count toward the scroll range.
            const int32_t top = (r - 1) * geom::kViewRowPitch - offset_;
            if (top + geom::kViewRowPitch < 0 || top > areaHeight) continue;
            const auto& cells = rows_[r - 1];
            for (size_t c = 0; c < cells.size(); ++c)
                dc.TextOut(headers_[c].Left, top, cells[c]);
            const int32_t y = r * geom::kViewRowPitch - 1 - offset_;
            // The separator is the last pixel line of the row's band, at r * pitch - 1 - offset_.
            dc.FillRect({0, y, areaWidth, y + 1}, line);
        }
        // The range is recomputed after every row repaint, so added or cleared rows change how far
        // the bar can move.
        UpdateScrollRange();
        pctLines.Refresh();
    });
}

void uListView::UpdateScrollRange() {
    const int32_t v = geom::ViewOverflow(Count(), pctLines.ScaleHeight());
    // When all the rows fit, the bar goes back to 0 and is disabled. busy_ stops that value change
    // from calling Scrolled, which would run DrawRows again from inside DrawRows.
    if (v <= 0) {
        busy_ = true;
        Scroller.Value(0);
        busy_ = false;
        Scroller.SetEnabled(false);
        return;
    }
    Scroller.SetEnabled(true);
    busy_ = true;
    Scroller.SetMin(0);
    Scroller.SetMax(geom::ViewScrollMax(v));
    Scroller.Value(Scroller.Value());
    busy_ = false;
}

void uListView::PlaceMark() {
    if (selected_ == 0) {
        shpSel.SetVisible(false);
        return;
    }
    // The +1 sets the mark one pixel into its row. With offset_ 0 and a 15-pixel pitch, row 3
    // gives a top of 31.
    const int32_t top = (selected_ - 1) * geom::kViewRowPitch - offset_ + 1;
    shpSel.SetBounds({0, top, pctLines.ScaleWidth(), top + kMarkHeight});
    shpSel.SetVisible(true);
}

void uListView::Scrolled() {
    if (busy_) return;
    Guard(errObj_, kSource, [&] {
        // One scroll step moves the rows kViewScrollStep pixels.
        offset_ = Scroller.Value() * geom::kViewScrollStep;
        DrawRows();
        if (selected_ != 0) PlaceMark();
    });
}

void uListView::Lines_MouseDown(float Y) {
    Guard(errObj_, kSource, [&] {
        // If ViewRowAt gives 0, the selection clears and the mark hides.
        const int16_t row = geom::ViewRowAt(Y, offset_, Count());
        if (row != selected_) {
            selected_ = row;
            PlaceMark();
        }
    });
}

void uListView::Lines_MouseUp(float Y) {
    Guard(errObj_, kSource, [&] {
        // Click fires only when the release falls on the row the press selected, so moving off the
        // row before release cancels it.
        if (selected_ != 0 && geom::ViewRowAt(Y, offset_, Count()) == selected_) Click(selected_);
    });
}

void uListView::Lines_DblClick() {
    Guard(errObj_, kSource, [&] {
        if (selected_ != 0) DblClick(selected_);
    });
}

void uListView::OwnMouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    // Presses on the control itself, outside pctLines, go to the header buttons.
    Guard(errObj_, kSource, [&] { mComm->MouseDown(Button, Shift, X, Y); });
}

void uListView::OwnMouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    Guard(errObj_, kSource, [&] { mComm->MouseUp(Button, Shift, X, Y); });
}

} // namespace orv
