/*
 * Builds the popup menu window for a cMenu: one label per item, stacked 1 pixel apart, with a
 * picture column for checked items and items with images, and separators drawn as lines. The
 * window closes itself when it loses the focus or is deactivated. Moving the pointer over a row
 * moves the highlight there from the row in mHover, and a click raises Click with the row's
 * 1-based number and its item name.
 */
#include "controls/frmMenu.h"

#include <algorithm>

#include "controls/Geometry.h"
#include "controls/cMenu.h"
#include "core/Globals.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "platform/base/Rounding.h"
#include "skin/cBitmap.h"
#include "skin/cDeviceContext.h"
#include "skin/cGrafica.h"
#include "vernisk/Vernisk.h"

namespace orv {

namespace {
constexpr const char* kSource = "frmMenu";
constexpr Colour kWhite = 0xFFFFFF;
} // namespace

frmMenu::frmMenu() {
    SetShowInTaskbar(false);
    SetPopup(true);
    SetFont(FontSpec{"Tahoma", 8.25});
    On(LoadEvent, [this] { Guard(errObj_, kSource, [&] { errObj_ = InitErrObj(); }); });
    On(LostFocus, [this] { Guard(errObj_, kSource, [&] { Unload(); }); });
    On(Deactivated, [this] { Guard(errObj_, kSource, [&] { Unload(); }); });
    On(QueryUnload, [this](int16_t&, int16_t) { errObj_.reset(); });
    AddLabel(); // label 0 of the design
    lbl[0]->SetBounds({5, 5, 5 + 206, 5 + 17});
}

frmMenu::~frmMenu() = default;

// The index captured by the handlers is the label's 0-based position in lbl; every label after the
// first starts from label 0's bounds and is moved later by Draw.
void frmMenu::AddLabel() {
    const auto index = static_cast<int16_t>(lbl.size());
    auto label = std::make_unique<Label>(*this);
    label->SetFont(Font());
    label->On(label->Click, [this, index] { lbl_Click(index); });
    label->On(label->MouseMove, [this, index](int16_t, int16_t, float, float) { lbl_MouseMove(index); });
    if (!lbl.empty()) label->SetBounds(lbl[0]->Bounds());
    lbl.push_back(std::move(label));
}

// Measured with this window's TextWidth, so it follows the form's font; with blanks 4 pixels wide,
// 19 pixels take 5 blanks.
int frmMenu::SpacesForWidth(int N) {
    return geom::SpacesForWidth(N, [this](std::string_view s) { return TextWidth(s); });
}

void frmMenu::Draw(const cMenu& Menu) {
    Colour maskColor = 0, back = 0, hiBack = 0;
    std::string okPath;
    int P = 0, Q = 0;
    int32_t W = 0;
    const bool ok = Guard(errObj_, kSource, [&] {
        // P blanks indent the captions of rows without a picture, whose label starts at 5, and Q
        // blanks follow the picture in rows whose label starts at 22, so both kinds of caption
        // begin near the same x.
        P = SpacesForWidth(19);
        Q = SpacesForWidth(2);
        cConnector skin;
        const int32_t color = skin.RetrStrict("Color");
        const int32_t light = skin.RetrStrict("LightColor");
        maskColor = static_cast<Colour>(skin.RetrStrict("MaskColor"));
        okPath = skin.SkinPath() + skin.RetrInfo("ok");
        // A skin value of -1 means unset: the back then comes from Color through VariaColore with
        // -60, the highlight from Color, the text from LightColor and the highlighted text from
        // DarkColor.
        int32_t b = skin.RetrStrict("Menu_Back");
        back = static_cast<Colour>(b == -1 ? vernisk::VariaColore(color, -60) : b);
        int32_t hb = skin.RetrStrict("Menu_Back_Sel");
        hiBack = static_cast<Colour>(hb == -1 ? color : hb);
        int32_t t = skin.RetrStrict("Menu_Text");
        mTextColor = static_cast<Colour>(t == -1 ? light : t);
        int32_t ht = skin.RetrStrict("Menu_Text_Sel");
        mTextSelColor = static_cast<Colour>(ht == -1 ? skin.RetrStrict("DarkColor") : ht);

        const std::string pad(static_cast<size_t>(P), ' ');
        for (int16_t k = 1; k <= Menu.Count(); ++k)
            W = std::max(W, TextWidth(pad + Menu.Caption(k)));
        // W is the widest padded caption plus 50 pixels; it sets the labels' widths and, with 10
        // more, the window's.
        W += 50;
    });
    // If measuring or reading the skin fails, nothing is drawn.
    if (!ok) return;

    // From here a step that fails is skipped and the building goes on.
    auto step = [](auto&& body) { Guarded(body, [](int32_t) {}); };
    bool pictures = false;
    for (int16_t k = 1; k <= Menu.Count(); ++k)
        pictures = pictures || Menu.Checked(k) || !Menu.ImgPath(k).empty();
    cDeviceContext pictureDc;
    cBitmap picture;
    if (pictures) step([&] { pictureDc.Create(); });
    step([&] {
        // Sized first, so that nothing painted below falls outside the surface.
        std::vector<std::string> names;
        for (int16_t k = 1; k <= Menu.Count(); ++k)
            names.push_back(Menu.Name(k));
        const auto rows = geom::LayOutMenuRows(names);
        // The window is sized from the row layout, at least 1 pixel high, before Cls clears it to
        // the back colour.
        MovePixels(Bounds().Left, Bounds().Top, W + 10, std::max(rows.WindowHeight, 1));
        SetBackColor(back);
        Cls();
    });

    const std::string padP(static_cast<size_t>(P), ' '), padQ(static_cast<size_t>(Q), ' ');
    Dc& dc = hDC();
    for (int16_t k = 1; k <= Menu.Count(); ++k) {
        const int16_t i = static_cast<int16_t>(k - 1);
        step([&] {
            // Label 0 exists from the constructor and each later item adds one, so label i stands
            // for item i + 1.
            if (i > 0) AddLabel();
            Label* row = At(i);
            if (!row) return;
            Label& label = *row;
            label.SetTransparent(false);
            label.SetBackColor(hiBack);
            label.SetForeColor(mTextColor);
            label.Tag = Menu.Name(k);
            Rect r = label.Bounds();
            // Label 0 keeps its design top of 5; each later one goes 1 pixel under the one before,
            // keeping its own height.
            if (const Label* before = i > 0 ? At(i - 1) : nullptr) {
                Rect prev = before->Bounds();
                const int32_t top = prev.Top + prev.Height() + 1;
                r = {r.Left, top, r.Right, top + r.Height()};
                label.SetBounds(r);
            }
            // A separator keeps a hidden 7-pixel label for the stacking and is painted onto the
            // window surface instead.
            if (label.Tag == "sep") {
                label.SetBounds({r.Left, r.Top, r.Right, r.Top + geom::kMenuSepHeight});
                label.SetVisible(false);
                cGrafica().DisegnaBordi(&dc, 5, r.Top + 2, W, 3, 1, 1, kWhite, 0, 20, false, true);
                return;
            }
            const bool checked = Menu.Checked(k);
            // A checked item shows the skin's ok picture in place of its own image.
            const std::string path = checked ? okPath : Menu.ImgPath(k);
            if (checked || !path.empty()) {
                picture.CreateFromBitmap(path, 17, 17);
                pictureDc.SetBmp(picture);
                if (Dc* src = pictureDc.hDC())
                    ColourKeyBlit(dc, 5, r.Top, 16, 16, *src, 0, 0, 16, 16, maskColor);
                label.SetCaption(padQ + Menu.Caption(k));
                label.SetBounds({22, r.Top, 22 + W - 17, r.Top + geom::kMenuRowHeight});
            } else {
                label.SetCaption(padP + Menu.Caption(k));
                label.SetBounds({5, r.Top, 5 + W, r.Top + geom::kMenuRowHeight});
            }
            // The label turns transparent once placed, so its hiBack colour shows only while
            // lbl_MouseMove highlights it.
            label.SetTransparent(true);
            label.SetVisible(true);
        });
    }

    // A menu without items has no last row to size the window by: that one is reported.
    if (Menu.Count() == 0) {
        if (errObj_) errObj_->RaiseError(err::kSubscript, kSource);
        return;
    }
    step([&] {
        W += 10;
        // The final height is the last row's bottom plus a 5-pixel margin, and the border is drawn
        // round the whole surface.
        const Label* lastRow = At(Menu.Count() - 1);
        if (!lastRow) return;
        Rect last = lastRow->Bounds();
        const int32_t H = last.Top + last.Height() + 5;
        MovePixels(Bounds().Left, Bounds().Top, W, H);
        cGrafica().DisegnaBordi(&dc, 0, 0, ScaleWidth(), ScaleHeight(), 0, 2, kWhite, 0, 0, false, true);
    });
    step([&] {
        pictureDc.FreeBmp();
        pictureDc.Destroy();
        picture.Destroy();
    });
    mHover = -1;
}

Label* frmMenu::At(int i) const {
    return i >= 0 && static_cast<size_t>(i) < lbl.size() ? lbl[static_cast<size_t>(i)].get() : nullptr;
}

void frmMenu::lbl_MouseMove(int16_t Index) {
    Guard(errObj_, kSource, [&] {
        Label* row = At(Index);
        // Separators, unknown indexes and the row already highlighted change nothing.
        if (!row || row->Tag == "sep" || Index == mHover) return;
        row->SetTransparent(false);
        row->SetForeColor(mTextSelColor);
        // At(-1) is null, so the first highlight has no row to restore.
        if (Label* old = At(mHover)) {
            old->SetTransparent(true);
            old->SetForeColor(mTextColor);
        }
        mHover = Index;
    });
}

void frmMenu::lbl_Click(int16_t Index) {
    // Nothing of the window is touched after Click: the menu closes it inside the event.
    const Label* row = At(Index);
    if (!row) return;
    std::string name;
    int16_t number = 0;
    if (!Guard(errObj_, kSource, [&] {
            // Rows are 0-based here and 1-based for cMenu, so label 0 is number 1.
            number = CheckedInt16(Index + 1);
            name = row->Tag;
        }))
        return;
    Click(number, name);
}

} // namespace orv
