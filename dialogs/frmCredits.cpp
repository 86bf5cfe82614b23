/*
 * Draws the credits logo in code, builds the version and credits texts, and sets up the credits
 * window. The constructor lays out the controls and paints the logo into a hidden picture box. On
 * load the labels get their texts and a skinned frame is created. Each time that frame reports its
 * skin drawn, the logo is copied from the hidden picture onto the form. On unload the frame is
 * kept alive in retired_ rather than destroyed.
 */
#include "dialogs/frmCredits.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/cErrors.h"
#include "core/cSkin.h"
#include "dialogs/DialogKit.h"
#include "platform/gfx/Dc.h"
#include "session/frmMainText.h"
#include "skin/cFinestra.h"

namespace orv {

namespace {
constexpr const char* kSource = "frmCredits";
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kGrey = RGB(128, 128, 128);

Colour Mix(Colour a, Colour b, double t) {
    auto ch = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return RGB(ch(RedOf(a), RedOf(b)), ch(GreenOf(a), GreenOf(b)), ch(BlueOf(a), BlueOf(b)));
}
} // namespace

void PaintCreditsLogo(Surface& s) {
    s.Resize(kLogoWidth, kLogoHeight);
    // A night band that fades into the black body at both ends.
    const Colour sky = RGB(22, 20, 58), dusk = RGB(92, 52, 88);
    for (int y = 0; y < kLogoHeight; ++y) {
        // The exponent 1.6 keeps the upper rows nearer the sky colour: halfway down, t = 0.5^1.6 ≈
        // 0.33 rather than 0.5.
        const Colour row = Mix(sky, dusk, std::pow(y / double(kLogoHeight - 1), 1.6));
        for (int x = 0; x < kLogoWidth; ++x) {
            // Distance to the nearer side edge over 60. Pixels within 60 of either edge fade
            // toward black (x = 30 mixes half), and the clamp leaves the middle at full colour.
            const double edge = std::min(x, kLogoWidth - 1 - x) / 60.0;
            s.SetPixel(x, y, Mix(0, row, std::min(1.0, edge)));
        }
    }
    // Fixed seed, so the stars land in the same places every time the logo is painted.
    uint32_t seed = 2002;
    for (int i = 0; i < 70; ++i) {
        // Linear congruential step. The shifted bits below pick the coordinates, avoiding the
        // weakest low bits.
        seed = seed * 1664525u + 1013904223u;
        // x stays in [40, kLogoWidth - 40), away from the faded edges.
        const int x = 40 + static_cast<int>((seed >> 8) % (kLogoWidth - 80));
        seed = seed * 1664525u + 1013904223u;
        // Stars only in the top 60 rows, above the towers' lowest tops.
        const int y = static_cast<int>((seed >> 8) % 60);
        // Brightness 110..229, with blue raised by 25 and capped at 255 for a slight blue tint.
        const int b = 110 + static_cast<int>((seed >> 4) % 120);
        s.SetPixel(x, y, RGB(b, b, std::min(255, b + 25)));
    }
    Dc dc(&s);
    // Towers on the right, with one lit window each.
    const Colour stone = RGB(10, 8, 20);
    const struct {
        int left, width, top;
    } towers[] = {{362, 16, 44}, {384, 26, 30}, {416, 14, 52}, {436, 20, 40}};
    for (const auto& t : towers) {
        dc.FillRect({t.left, t.top, t.left + t.width, kLogoHeight}, stone);
        // Battlements: 3-pixel merlons every 5 pixels, 4 pixels tall, starting one pixel left of
        // the tower.
        for (int x = t.left - 1; x < t.left + t.width + 1; x += 5) dc.FillRect({x, t.top - 4, x + 3, t.top}, stone);
        // A 3 x 5 window centred on the tower, 10 pixels below its top.
        dc.FillRect({t.left + t.width / 2 - 1, t.top + 10, t.left + t.width / 2 + 2, t.top + 15},
                    RGB(236, 184, 92));
    }
    // A low wall across the towers' feet, in the same stone colour.
    dc.FillRect({340, 78, 470, kLogoHeight}, stone);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetFont(FontSpec{"Tahoma", 26, 0, true});
    const Rect title{34, 14, 340, 58};
    dc.SetTextColour(0);
    // The title is drawn first in black, offset by 2 pixels, as a shadow under the coloured pass
    // that follows.
    dc.DrawText("Orvelant", {title.Left + 2, title.Top + 2, title.Right + 2, title.Bottom + 2}, TextAlign::Left);
    dc.SetTextColour(RGB(246, 226, 170));
    dc.DrawText("Orvelant", title, TextAlign::Left);
    dc.SetFont(FontSpec{"Tahoma", 10});
    dc.SetTextColour(RGB(200, 196, 226));
    dc.DrawText("client di gioco", {38, 56, 340, 74}, TextAlign::Left);
}

std::string CreditsVersionLine() {
    return "versione " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + " final";
}

std::string CreditsText() {
    const std::string lines[] = {
        "Orvelant Client, scritto dal gruppo Orvelant nel 2002",
        "",
        "Grazie a Selene, la nostra beta tester, e a tutti quelli che hanno provato il programma",
        "ed un enorme grazie anche agli inventori di Orvelant!",
        "",
        "",
        "per info, segnalazione di bug, consigli, critiche, insulti ecc...",
        std::string("scrivete al mio indirizzo e-mail <:: ") + kContactAddress + " ::>",
    };
    std::string text;
    // Separators go only between lines, so there is no trailing CR LF. The empty entries become
    // blank lines.
    for (size_t i = 0; i < std::size(lines); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

frmCredits::frmCredits()
    : imgLogo(*this), lblVersion(*this), lblCredits(*this), lineTop(*this), Label1(*this), lineBottom(*this),
      lblSkin(*this) {
    SetShowInTaskbar(false);
    SetCaption("Credits");
    SetBackColor(0);
    SetFont(FontSpec{"Tahoma", 8.25});
    dialogs::CentreOnScreen(*this, kWidth, kHeight);
    dialogs::PlaceControl(imgLogo, "imgLogo", dialogs::At(2, 27, kLogoWidth, kLogoHeight));
    // The box stays hidden. Its picture is only the source that mFine_SkinDrawn copies onto the
    // form.
    imgLogo.SetVisible(false);
    Surface logo;
    PaintCreditsLogo(logo);
    imgLogo.SetPicture(logo);

    FontSpec bold{"Tahoma", 8.25};
    bold.Bold = true;
    // Shared styling for every label: transparent, white text, then its own alignment and font.
    auto label = [](Label& l, const char* name, const Rect& r, Alignment a, const FontSpec& f) {
        dialogs::PlaceControl(l, name, r);
        l.SetTransparent(true);
        l.SetForeColor(kWhite);
        l.SetAlignment(a);
        l.SetFont(f);
    };
    label(lblVersion, "lblVersion", dialogs::At(10, 105, 186, 16), Alignment::Left, bold);
    label(lblCredits, "lblCredits", dialogs::At(40, 130, 416, 111), Alignment::Left, FontSpec{"Tahoma", 8.25});
    label(Label1, "Label1", dialogs::At(5, 250, 491, 16), Alignment::Centre, bold);
    Label1.SetCaption("skin credits");
    label(lblSkin, "lblSkin", dialogs::At(45, 275, 416, 71), Alignment::Centre, FontSpec{"Courier New", 8.25});
    // The two dividers are borderless filled shapes one pixel high.
    for (Shape* line : {&lineTop, &lineBottom}) {
        line->SetBorderStyle(0);
        line->SetFilled(true);
        line->SetFillColor(kGrey);
    }
    dialogs::PlaceControl(lineTop, "lineTop", dialogs::At(2, 245, 500, 1));
    dialogs::PlaceControl(lineBottom, "lineBottom", dialogs::At(2, 270, 500, 1));

    On(LoadEvent, [this] { Form_Load(); });
    On(QueryUnload, [this](int16_t&, int16_t) { Form_QueryUnload(); });
}

frmCredits::~frmCredits() = default;

void frmCredits::Form_Load() {
    errObj_ = InitErrObj();
    Guard(errObj_, kSource, [&] {
        lblVersion.SetCaption(CreditsVersionLine());
        lblCredits.SetCaption(CreditsText());
        // The current skin's own credits, as the connector reports them.
        lblSkin.SetCaption(cConnector().RetrInfo("credits"));
        mFine = std::make_unique<cFinestra>();
        // Subscribed before Init, so any skin drawing that Init does already reaches the handler.
        On(mFine->SkinDrawn, [this] { mFine_SkinDrawn(); });
        mFine->SetBackGround(false);
        mFine->SetResizable(false);
        mFine->SetBackColor(0);
        mFine->Init(*this, true);
    });
}

void frmCredits::mFine_SkinDrawn() {
    Guard(errObj_, kSource, [&] {
        const Surface& logo = imgLogo.Picture();
        // Dc takes a non-const pointer. Here it is only the source of the copy.
        Dc source(const_cast<Surface*>(&logo));
        // Copies the whole logo to the picture box's position on the form's DC.
        BitBlt(hDC(), imgLogo.Left(), imgLogo.Top(), logo.Width(), logo.Height(), source, 0, 0);
        Refresh();
    });
}

void frmCredits::Form_QueryUnload() {
    errObj_.reset();
    // Moved into retired_, not destroyed, so the frame outlives an unload that starts inside one
    // of its own handlers.
    retired_ = std::move(mFine);
}

} // namespace orv
