/*
 * Keeps the bar's items in items_ and gives a button in a cButtons set to each item not named
 * "sep". The set handles the mouse and selection and raises the events forwarded here. Because
 * separators have no button, button numbers differ from item indexes once a separator precedes
 * them, and geom::LayOutBar returns each item's left and its button number. Draw copies the
 * owner's pixels under the bar, moves each button to its left, etches each separator as a groove,
 * and then refreshes once.
 */
#include "controls/uMenuBar.h"

#include "controls/Geometry.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "platform/base/Rounding.h"
#include "skin/cButtons.h"
#include "skin/cGrafica.h"

namespace orv {

namespace {
constexpr const char* kSource = "uMenuBar";
}

uMenuBar::uMenuBar(Widget& parent) : UserControl(parent), mComm(std::make_unique<cButtons>()) {
    errObj_ = InitErrObj();
    // The set gets the bar's DC at once; Draw hands it the DC again before every layout.
    mComm->Init(&hDC());
    SetFont(FontSpec{"Tahoma", 8});
    On(mComm->ClickEvent,
       [this](int16_t i, const std::string& key) { Guard(errObj_, kSource, [&] { Click(i, key); }); });
    On(mComm->ChangeSelEvent, [this] { ChangeSel(); });
    On(mComm->BeforeChangeEvent, [this] { BeforeChange(); });
    On(mComm->DrawnEvent, [this] { Refresh(); });
}

uMenuBar::~uMenuBar() = default;

const uMenuBar::Item& uMenuBar::At(int16_t Index) const {
    // Indexes are 1-based. Out of range raises kSubscript, which GetLeft and GetTop catch through
    // Guard and answer with 0.
    if (Index < 1 || Index > static_cast<int32_t>(items_.size())) Raise(err::kSubscript);
    return items_[Index - 1];
}

int32_t uMenuBar::ItemWidth(int16_t Index) const {
    return Index >= 1 && Index <= static_cast<int32_t>(items_.size()) ? items_[Index - 1].Width : 0;
}

std::string uMenuBar::ItemPicture(int16_t Index) const {
    return Index >= 1 && Index <= static_cast<int32_t>(items_.size()) ? items_[Index - 1].Picture : "";
}

void uMenuBar::Add(const std::string& Name, const std::string& Caption, const std::string& Img) {
    Guard(errObj_, kSource, [&] {
        Item item;
        item.Name = Name;
        item.Caption = Caption;
        item.Height = ScaleHeight();
        // An item without a caption is square, as wide as the bar is high. Otherwise it is the
        // caption's text width plus 40, rounded by RoundHalfEven: a text width of 60 gives 100.
        item.Width = Caption.empty() ? item.Height : RoundHalfEven(TextWidth(Caption) + 40.0);
        // Img is a skin key, and the item keeps the value the skin gives for it.
        if (!Img.empty()) item.Picture = cConnector().RetrInfo(Img);
        if (Name == "sep")
            item.Width = 5;
        else
            mComm->Add(0, 0, item.Width, item.Height, false, item.Picture, "", Caption, false, false, Name);
        items_.push_back(std::move(item));
    });
}

void uMenuBar::Draw(Dc* ownerDc, int32_t Left, int32_t Top) {
    Guard(errObj_, kSource, [&] {
        source_.Update(ownerDc, Left, Top);
        const int32_t w = ScaleWidth(), h = ScaleHeight();
        Dc& dc = hDC();
        source_.CopyUnder(dc, w, h);
        mComm->Init(&dc);

        std::vector<geom::BarItem> flow;
        flow.reserve(items_.size());
        for (const auto& item : items_)
            flow.push_back({item.Name, item.Width});
        const auto places = geom::LayOutBar(flow, w);
        for (size_t i = 0; i < items_.size(); ++i) {
            auto& item = items_[i];
            const auto& place = places[i];
            if (item.Name == "sep") {
                // The groove is 3 pixels wide, 1 pixel in from the left of the separator's 5-pixel
                // slot.
                cGrafica().DisegnaBordi(&dc, place.Left + 1, 0, 3, h, 1, 1, 0, 0, 0, false, true);
                continue;
            }
            mComm->ChangeLeft(static_cast<int16_t>(place.Button), place.Left);
            // The stored left is what GetLeft later reports for this item.
            item.Left = place.Left;
        }
        mComm->Draw(-1);
        Refresh();
    });
}

int16_t uMenuBar::Selected() const {
    return mComm->Selected();
}

void uMenuBar::SetSelected(int16_t Index) {
    mComm->Selected(Index);
}

void uMenuBar::ActiveSel(bool) {
    // The set's selection mode turns on whatever the argument is.
    mComm->ActiveSel(true);
}

void uMenuBar::GenEvent(int16_t Index, const std::string& Name) {
    // Raises Click as a button press would, but without changing the selection.
    Guard(errObj_, kSource, [&] { Click(Index, Name); });
}

int32_t uMenuBar::GetLeft(int16_t Index) const {
    int32_t left = 0;
    Guard(errObj_, kSource, [&] { left = At(Index).Left; });
    return left;
}

int32_t uMenuBar::GetTop(int16_t Index) const {
    int32_t top = 0;
    Guard(errObj_, kSource, [&] { top = At(Index).Top; });
    return top;
}

int16_t uMenuBar::GetIndex(const std::string& Name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Name == Name) return static_cast<int16_t>(i + 1);
    // 0 when no item has that name, since valid indexes start at 1.
    return 0;
}

void uMenuBar::OwnMouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    Guard(errObj_, kSource, [&] { mComm->MouseDown(Button, Shift, X, Y); });
}

void uMenuBar::OwnMouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    Guard(errObj_, kSource, [&] { mComm->MouseUp(Button, Shift, X, Y); });
}

} // namespace orv
