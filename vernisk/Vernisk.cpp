#include "vernisk/Vernisk.h"

#include <algorithm>

#include "platform/base/Rounding.h"

namespace vernisk {

namespace {

int32_t ClampByte(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255));
}

} // namespace

int32_t RingTransparency(int32_t transparency, int32_t ring, int32_t thickness, bool fixed) {
    int32_t t = std::clamp(transparency, 0, 100);
    if (fixed || thickness <= 1) return t;
    // Inner rings let more of the background through, so a thick border reads as a bevel.
    return t + static_cast<int32_t>(static_cast<int64_t>(100 - t) * ring / thickness);
}

orv::Colour MixOver(orv::Colour colour, orv::Colour under, int32_t pct) {
    if (pct <= 0) return colour & 0xFFFFFF;
    if (pct >= 100) return under & 0xFFFFFF;
    auto mix = [pct](int c, int u) {
        return static_cast<uint8_t>(
            orv::RoundHalfEven((c * (100.0 - pct) + u * static_cast<double>(pct)) / 100.0));
    };
    return orv::RGB(mix(orv::RedOf(colour), orv::RedOf(under)),
                    mix(orv::GreenOf(colour), orv::GreenOf(under)),
                    mix(orv::BlueOf(colour), orv::BlueOf(under)));
}

int32_t DisegnaBordi(orv::Dc* hDC, int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                     int32_t TipoBordo, int32_t Spessore, int32_t ColoreChiaro, int32_t ColoreScuro,
                     int32_t Trasparenza, int32_t TraspFissa) {
    if (!hDC || Width <= 0 || Height <= 0 || Spessore <= 0) return 0;
    const orv::Colour light = static_cast<orv::Colour>(ColoreChiaro) & 0xFFFFFF;
    const orv::Colour dark = static_cast<orv::Colour>(ColoreScuro) & 0xFFFFFF;
    // Raised: the light falls on the top and left edges.
    const orv::Colour topLeft = TipoBordo == 1 ? dark : light;
    const orv::Colour bottomRight = TipoBordo == 1 ? light : dark;

    const orv::Surface* surface = hDC->SelectedSurface();
    if (!surface || surface->Empty()) return 0;
    const int64_t sw = surface->Width(), sh = surface->Height();

    // 64-bit edges: callers pass any 32-bit rectangle.
    const int64_t l0 = Left, t0 = Top, r0 = int64_t{Left} + Width - 1, b0 = int64_t{Top} + Height - 1;
    // Rings that lie wholly around the surface draw nothing: start at the first one
    // with an edge on it.
    int64_t first = std::min({-l0, -t0, r0 - (sw - 1), b0 - (sh - 1)});
    first = std::max<int64_t>(first, 0);
    bool drew = false;
    for (int64_t i = first; i < Spessore; ++i) {
        const int64_t l = l0 + i, t = t0 + i, r = r0 - i, b = b0 - i;
        if (l > r || t > b) break;
        if (r < 0 || b < 0 || l >= sw || t >= sh) break; // inner rings lie inside this one
        const int32_t pct = RingTransparency(Trasparenza, static_cast<int32_t>(i), Spessore, TraspFissa != 0);
        // Each pixel of the ring is written once: the bottom row and the right column
        // (corners included) take the bottom-right colour, the rest the top-left one.
        auto plot = [&](int64_t x, int64_t y) {
            const int xi = static_cast<int>(x), yi = static_cast<int>(y);
            const orv::Colour under = hDC->GetPixel(xi, yi);
            const orv::Colour c = (y == b || x == r) ? bottomRight : topLeft;
            hDC->SetPixel(xi, yi, MixOver(c, under, pct));
            drew = true;
        };
        const int64_t xa = std::max<int64_t>(l, 0), xb = std::min(r, sw - 1);
        const int64_t ya = std::max<int64_t>(t + 1, 0), yb = std::min(b - 1, sh - 1);
        auto row = [&](int64_t y) {
            if (y < 0 || y >= sh) return;
            for (int64_t x = xa; x <= xb; ++x)
                plot(x, y);
        };
        auto column = [&](int64_t x) {
            if (x < 0 || x >= sw) return;
            for (int64_t y = ya; y <= yb; ++y)
                plot(x, y);
        };
        row(t);
        if (b != t) row(b);
        column(l);
        if (r != l) column(r);
    }
    return drew ? 1 : 0;
}

int32_t VariaColore(int32_t Colore, int32_t Amount) {
    const auto c = static_cast<orv::Colour>(Colore);
    return static_cast<int32_t>(orv::RGB(static_cast<uint8_t>(ClampByte(int64_t{orv::RedOf(c)} + Amount)),
                                         static_cast<uint8_t>(ClampByte(int64_t{orv::GreenOf(c)} + Amount)),
                                         static_cast<uint8_t>(ClampByte(int64_t{orv::BlueOf(c)} + Amount))));
}

} // namespace vernisk
