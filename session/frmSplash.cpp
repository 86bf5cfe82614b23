#include "session/frmSplash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Globals.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "platform/gfx/Dc.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Screen.h"
#include "session/frmMainText.h"
#include "skin/cFinestra.h"
#include "skin/cGrafica.h"

namespace orv {

namespace {

Colour Lerp(Colour a, Colour b, double t) {
    auto ch = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return RGB(ch(RedOf(a), RedOf(b)), ch(GreenOf(a), GreenOf(b)), ch(BlueOf(a), BlueOf(b)));
}

// A small fixed sequence so the picture is the same on every start.
uint32_t NextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Height of the far hills at column x.
int HillTop(int x) {
    const double t = x / 400.0;
    return 205 + static_cast<int>(14 * std::sin(t * 7.0 + 0.6) + 8 * std::sin(t * 17.0));
}

void Tower(Surface& s, int left, int width, int top, Colour c) {
    Dc dc(&s);
    dc.FillRect({left, top, left + width, 300}, c);
    // Battlements.
    for (int x = left - 2; x < left + width + 2; x += 6) dc.FillRect({x, top - 6, x + 4, top}, c);
    dc.FillRect({left - 2, top - 2, left + width + 2, top}, c);
}

void Window(Surface& s, int x, int y, Colour c) {
    Dc dc(&s);
    dc.FillRect({x, y, x + 3, y + 5}, c);
}

} // namespace

void PaintSplashPicture(Surface& s) {
    s.Resize(kSplashWidth, kSplashHeight);
    // Sky: deep night blue at the top warming to a dusk violet at the horizon.
    const Colour top = RGB(8, 10, 34), mid = RGB(34, 28, 82), low = RGB(120, 62, 96);
    for (int y = 0; y < kSplashHeight; ++y) {
        const double t = y / 230.0;
        const Colour c = t < 0.6 ? Lerp(top, mid, t / 0.6) : Lerp(mid, low, std::min(1.0, (t - 0.6) / 0.4));
        std::fill(s.Row(y), s.Row(y) + kSplashWidth, c);
    }
    uint32_t seed = 20061;
    for (int i = 0; i < 90; ++i) {
        const int x = static_cast<int>(NextRandom(seed) % kSplashWidth);
        const int y = static_cast<int>(NextRandom(seed) % 170);
        const int b = 120 + static_cast<int>(NextRandom(seed) % 136);
        s.SetPixel(x, y, RGB(b, b, std::min(255, b + 20)));
    }
    // The moon with a soft halo.
    const int mx = 318, my = 62;
    for (int y = my - 40; y <= my + 40; ++y)
        for (int x = mx - 40; x <= mx + 40; ++x) {
            const double d = std::hypot(x - mx, y - my);
            const Colour under = s.GetPixel(x, y);
            if (d <= 17)
                s.SetPixel(x, y, Lerp(RGB(250, 244, 220), RGB(226, 218, 190), d / 17.0));
            else if (d <= 40)
                s.SetPixel(x, y, Lerp(under, RGB(120, 110, 150), 0.35 * (1 - (d - 17) / 23.0)));
        }
    // Far hills, then the castle, then the near ground, each darker.
    for (int x = 0; x < kSplashWidth; ++x)
        for (int y = HillTop(x); y < kSplashHeight; ++y) s.SetPixel(x, y, RGB(30, 22, 50));
    const Colour castle = RGB(14, 10, 26);
    Tower(s, 58, 26, 128, castle);
    Tower(s, 96, 40, 160, castle);
    Tower(s, 148, 18, 112, castle);
    Tower(s, 178, 56, 176, castle);
    Tower(s, 246, 22, 140, castle);
    {
        Dc dc(&s);
        dc.FillRect({40, 196, 290, 300}, castle);
        // A pointed roof on the tallest tower.
        for (int i = 0; i < 22; ++i) dc.FillRect({148 + i * 9 / 22, 90 + i, 166 - i * 9 / 22, 91 + i}, castle);
    }
    const Colour lit = RGB(236, 184, 92);
    Window(s, 154, 126, lit);
    Window(s, 68, 146, lit);
    Window(s, 112, 178, lit);
    Window(s, 200, 190, lit);
    Window(s, 254, 156, lit);
    for (int x = 0; x < kSplashWidth; ++x) {
        const int g = 238 + static_cast<int>(6 * std::sin(x / 31.0));
        for (int y = g; y < kSplashHeight; ++y) s.SetPixel(x, y, RGB(6, 5, 14));
    }

    Dc dc(&s);
    dc.SetBkMode(BkMode::Transparent);
    FontSpec title{"Tahoma", 30, 0, true};
    dc.SetFont(title);
    const Rect band{0, 52, kSplashWidth, 100};
    // Shadow, then the title struck twice a pixel apart for a heavier stroke.
    dc.SetTextColour(RGB(0, 0, 0));
    for (int dx = 2; dx <= 3; ++dx)
        dc.DrawText("Orvelant", {band.Left + dx, band.Top + 2, band.Right + dx, band.Bottom + 2}, TextAlign::Centre);
    dc.SetTextColour(RGB(246, 226, 170));
    for (int dx = 0; dx <= 1; ++dx)
        dc.DrawText("Orvelant", {band.Left + dx, band.Top, band.Right + dx, band.Bottom}, TextAlign::Centre);
    dc.SetFont(FontSpec{"Tahoma", 11, 0, true});
    dc.SetTextColour(RGB(200, 196, 226));
    dc.DrawText("client di gioco", {0, 98, kSplashWidth, 118}, TextAlign::Centre);
}

frmSplash::frmSplash(std::function<void()> showMain)
    : Label2(*this), lblVersion(*this), Label1(*this), imgSkin(*this), Timer(100, false),
      showMain_(std::move(showMain)) {
    SetShowInTaskbar(false);
    const FontSpec plain{"Tahoma", 8.25};
    FontSpec bold = plain;
    bold.Bold = true;
    FontSpec underlined = bold;
    underlined.Underline = true;
    auto label = [](Label& l, const char* name, Rect r, Alignment a, const FontSpec& f) {
        l.SetName(name);
        l.SetBounds(r);
        l.SetAlignment(a);
        l.SetTransparent(true);
        l.SetForeColor(0xFFFFFF);
        l.SetFont(f);
    };
    label(Label2, "Label2", {30, 30, 366, 46}, Alignment::Right, plain);
    Label2.SetCaption("Caricamento in corso...");
    label(lblVersion, "lblVersion", {230, 205, 391, 221}, Alignment::Left, bold);
    label(Label1, "Label1", {20, 275, 366, 291}, Alignment::Centre, underlined);
    Label1.SetCaption(kSplashCredit);
    imgSkin.SetName("imgSkin");
    imgSkin.SetVisible(false);
    imgSkin.SetAutoSize(true);
    On(LoadEvent, [this] { Form_Load(); });
    On(QueryUnload, [this](int16_t&, int16_t) { Form_QueryUnload(); });
    On(Timer.Tick, [this] { Timer_Timer(); });
}

frmSplash::~frmSplash() = default;

void frmSplash::Form_Load() {
    // Steps 1 to 3 are guarded; a failure there stops the loading.
    errObj_ = InitErrObj();
    const bool ok = Guard(errObj_, "frmSplash", [&] {
        mConnector = std::make_unique<cConnector>();
        const Rect s = screen::Bounds();
        MovePixels(s.Left + (s.Width() - kSplashWidth) / 2, s.Top + (s.Height() - kSplashHeight) / 2, kSplashWidth,
                   kSplashHeight);
        PaintSplashPicture(Image());
        cGrafica().DisegnaBordi(&hDC(), 0, 0, kSplashWidth, kSplashHeight, 0, 3, 0xFFFFFF, 0, 0, false, true);
    });
    if (!ok) return;
    // From here each step goes on whatever the one before did.
    auto step = [](auto&& body) {
        try {
            body();
        } catch (...) {
        }
    };
    bool loaded = false;
    step([&] { loaded = LoadWindowPicture(imgSkin, mConnector->SkinPath() + mConnector->RetrInfo("ImageName")); });
    step([&] { lblVersion.SetCaption("Versione " + VersionText()); });
    step([&] { Show(); });
    step([&] {
        // Without a picture there is nothing to save, and no skin.bmp is written.
        if (loaded && imgSkin.HasPicture()) imgSkin.SavePicture(sys::ProgramFolder() + "/skin.bmp");
    });
    step([&] { imgSkin.ClearPicture(); });
    // The picture is the chosen skin's: should the store fall back to the default skin
    // (a value of the chosen one read later fails), the picture follows it.
    step([&] { mConnector->SetFallBackFollower(RewriteSkinPicture); });
    step([&] { Timer.SetEnabled(true); });
}

void frmSplash::Timer_Timer() {
    Guard(errObj_, "frmSplash", [&] {
        Timer.SetEnabled(false);
        if (showMain_) showMain_();
        mConnector.reset();
        Unload();
    });
}

void frmSplash::Form_QueryUnload() { errObj_.reset(); }

} // namespace orv
