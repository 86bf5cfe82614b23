/*
 * Paints the caption over a left-to-right gradient between two skin colours, with an optional
 * skin-coloured border, every time the caption is set, Refresh is called or the size changes. Each
 * paint opens a fresh cConnector, so skin changes show at the next paint, and any key the skin
 * answers with -1 falls back to white, LightColor or Color.
 */
#include "controls/uLabel.h"

#include "core/cErrors.h"
#include "core/cSkin.h"
#include "platform/base/Rounding.h"
#include "skin/cGrafica.h"
#include "skin/cSfum.h"

namespace orv {

namespace {
constexpr const char* kSource = "uLabel";
}

uLabel::uLabel(Widget& parent) : UserControl(parent) {
    errObj_ = InitErrObj();
    SetFont(FontSpec{"Tahoma", 8});
}

uLabel::~uLabel() = default;

void uLabel::Caption(const std::string& v) {
    caption_ = v;
    Paint();
}

void uLabel::Refresh() {
    Paint();
}

void uLabel::SizeChanged() {
    Paint();
}

void uLabel::Paint() {
    Guard(errObj_, kSource, [&] {
        const int32_t w = ScaleWidth(), h = ScaleHeight();
        cConnector skin;
        const int32_t c = skin.RetrLenient("Color");
        int32_t b1 = skin.RetrLenient("Label_Back1");
        // RetrLenient answers -1 for a key the skin lacks, so each colour below has its own
        // fallback.
        if (b1 == -1) b1 = 0xFFFFFF;
        int32_t b2 = skin.RetrLenient("Label_Back2");
        if (b2 == -1) b2 = skin.RetrLenient("LightColor");
        int32_t t = skin.RetrLenient("Label_Text");
        if (t == -1) t = c;
        const int32_t d = skin.RetrLenient("DarkColor");

        Dc& dc = hDC();
        {
            cSfum sfum;
            sfum.AggiungiColore(b1, 0, 0);
            sfum.AggiungiColore(b2, 100, 0);
            sfum.StampaSfumatura(0, 0, w, h, 0, &dc);
        }
        dc.SetTextColour(static_cast<Colour>(t));
        if (skin.RetrLenient("Label_ShowBorder") != 0)
            cGrafica().DisegnaBordi(&dc, 0, 0, w, h, 1, 1, c, d, 60, false, false);
        dc.SetBkMode(BkMode::Transparent);
        dc.DrawText(caption_, Rect{5, 0, w - 10, h}, TextAlign::Left);
        // Qualified on purpose: uLabel::Refresh itself calls Paint, so an unqualified Refresh here
        // would recurse without end.
        UserControl::Refresh();
    });
}

} // namespace orv
