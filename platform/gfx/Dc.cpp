/*
 * Implements a drawing context: it draws onto whichever Surface is selected, keeping pen, brush,
 * font, text and background settings and a current position. Edge coordinates are computed in
 * 64-bit and, for sampling products, 128-bit arithmetic before clipping, so extreme int arguments
 * cannot overflow. Fill is the one primitive that rectangles, frames, wide lines, text backgrounds
 * and text decorations all go through. DrawRun blends glyph coverage with MixColour, and Sample
 * does the nearest-pixel mapping that StretchBlt and AlphaBlend share. The font face is loaded on
 * first use and cached until SetFont changes the spec.
 */
#include "platform/gfx/Dc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/gfx/FontFace.h"

namespace orv {

namespace {

using i64 = long long;
// Holds products such as (2i + 1) * sw, which can reach 2^63 for int-sized operands.
__extension__ using i128 = __int128;

// Colours are stored with the top byte cleared.
constexpr Colour kColourMask = 0x00FFFFFF;

int Saturate(i64 v) {
    return static_cast<int>(std::clamp<i64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The part of [l, r) x [t, b) inside `clip`, computed without overflow.
Rect ClipTo(i64 l, i64 t, i64 r, i64 b, const Rect& clip) {
    // Returns an empty Rect when nothing of the area lies inside the clip. Only clipped values are
    // narrowed back to int.
    const i64 kl = std::max<i64>(l, clip.Left), kt = std::max<i64>(t, clip.Top);
    const i64 kr = std::min<i64>(r, clip.Right), kb = std::min<i64>(b, clip.Bottom);
    if (kr <= kl || kb <= kt) return {};
    return {static_cast<int>(kl), static_cast<int>(kt), static_cast<int>(kr), static_cast<int>(kb)};
}

// Clips to both the given clip and the surface, so callers may pass any 64-bit edges.
void Fill(Surface& s, i64 l, i64 t, i64 r, i64 b, Colour c, const Rect& clip) {
    const Rect k = ClipTo(l, t, r, b, Intersect(clip, s.Bounds()));
    for (int y = k.Top; y < k.Bottom; ++y) std::fill(s.Row(y) + k.Left, s.Row(y) + k.Right, c & kColourMask);
}

// Each channel (fg * alpha + bg * (255 - alpha) + 127) / 255, red and blue side by side
// in one word: a 16-bit lane holds at most 65152, and (t + 1 + (t >> 8)) >> 8 is t / 255
// for every such t.
Colour MixColour(Colour fg, Colour bg, unsigned alpha) {
    const unsigned rest = 255 - alpha;
    // Red and blue sit 16 bits apart, so one multiply serves both. The largest lower lane, 65152
    // plus the rounding terms, stays below 65536 and cannot carry into blue.
    uint32_t rb = (fg & 0xFF00FF) * alpha + (bg & 0xFF00FF) * rest + 0x7F007F;
    uint32_t g = ((fg & 0xFF00) >> 8) * alpha + ((bg & 0xFF00) >> 8) * rest + 0x7F;
    rb = ((rb + 0x10001 + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    // For example, fg 255, bg 0, alpha 128: t = 32767 and (32767 + 1 + 127) >> 8 = 128. Alpha 255
    // gives fg exactly and alpha 0 gives bg.
    g = (g + 1 + (g >> 8)) >> 8;
    return rb | (g << 8);
}

// Runs `op(dstPixel, srcPixel)` for every destination pixel of the w x h rectangle at
// (x, y) that lies on the destination, with the source pixel under its centre in the
// sw x sh rectangle at (sx, sy); pixels whose source lies off the source are skipped.
template <class Op>
void Sample(Surface& dst, int x, int y, int w, int h, const Surface& srcIn, int sx, int sy, int sw, int sh, Op op) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || dst.Empty() || srcIn.Empty()) return;
    // A copy within one surface reads from a snapshot, so the result does not depend on order.
    Surface snapshot;
    const Surface* src = &srcIn;
    // Without the snapshot, an overlapping self-copy would read pixels it had already overwritten.
    if (&srcIn == &dst) {
        snapshot = srcIn;
        src = &snapshot;
    }
    // [iLo, iHi) and [jLo, jHi) are the offsets within the w x h block that fall on the
    // destination.
    const i64 iLo = std::max<i64>(0, -static_cast<i64>(x));
    const i64 iHi = std::min<i64>(w, static_cast<i64>(dst.Width()) - x);
    const i64 jLo = std::max<i64>(0, -static_cast<i64>(y));
    const i64 jHi = std::min<i64>(h, static_cast<i64>(dst.Height()) - y);
    if (iLo >= iHi || jLo >= jHi) return;
    std::vector<int> cols(static_cast<size_t>(iHi - iLo));
    for (i64 i = iLo; i < iHi; ++i) {
        // Source column under the centre of destination column i. For example, w = 4 and sw = 2
        // give 0, 0, 1, 1. A column that falls off the source is marked -1.
        const i64 c = sx + static_cast<i64>((static_cast<i128>(2 * i + 1) * sw) / (2 * static_cast<i128>(w)));
        cols[static_cast<size_t>(i - iLo)] = c >= 0 && c < src->Width() ? static_cast<int>(c) : -1;
    }
    for (i64 j = jLo; j < jHi; ++j) {
        const i64 r = sy + static_cast<i64>((static_cast<i128>(2 * j + 1) * sh) / (2 * static_cast<i128>(h)));
        // Rows off the source leave the destination untouched.
        if (r < 0 || r >= src->Height()) continue;
        const Colour* srow = src->Row(static_cast<int>(r));
        Colour* drow = dst.Row(static_cast<int>(y + j));
        for (i64 i = iLo; i < iHi; ++i) {
            const int c = cols[static_cast<size_t>(i - iLo)];
            if (c >= 0) op(drow[x + i], srow[c]);
        }
    }
}

} // namespace

// Returns the previously selected surface so the caller can select it again.
Surface* Dc::SelectSurface(Surface* surface) {
    Surface* old = surface_;
    surface_ = surface;
    return old;
}

// A width below 1 is drawn as 1.
void Dc::SetPen(Colour colour, int width) {
    penColour_ = colour & kColourMask;
    penWidth_ = std::max(width, 1);
}

void Dc::SetSolidBrush(Colour colour) {
    brushStyle_ = BrushStyle::Solid;
    brushColour_ = colour & kColourMask;
}

void Dc::SetHollowBrush() { brushStyle_ = BrushStyle::Hollow; }

void Dc::SetFont(const FontSpec& spec) {
    // Reselecting the same spec keeps the loaded face; any other spec drops it for Face to reload.
    if (spec == fontSpec_ && font_) return;
    fontSpec_ = spec;
    font_.reset();
}

const FontFace& Dc::Face() const {
    if (!font_) font_ = GetFont(fontSpec_);
    return *font_;
}

FontMetrics Dc::Metrics() const { return MetricsOf(Face()); }

// Without a surface, kInvalidColour is returned.
Colour Dc::GetPixel(int x, int y) const { return surface_ ? surface_->GetPixel(x, y) : kInvalidColour; }

bool Dc::SetPixel(int x, int y, Colour c) {
    // kInvalidColour is never written; false reports no surface, that colour or a point outside
    // the surface.
    if (!surface_ || c == kInvalidColour || !surface_->Bounds().Contains(x, y)) return false;
    surface_->SetPixel(x, y, c);
    return true;
}

void Dc::FillRect(const Rect& r, Colour c) {
    if (surface_) Fill(*surface_, r.Left, r.Top, r.Right, r.Bottom, c, surface_->Bounds());
}

void Dc::FrameRect(const Rect& r, Colour c) {
    if (!surface_ || r.Empty()) return;
    const Rect all = surface_->Bounds();
    // Four one-pixel bands, each clipped on its own. The + 1 and - 1 are done in i64 so INT_MAX
    // edges cannot overflow.
    Fill(*surface_, r.Left, r.Top, r.Right, static_cast<i64>(r.Top) + 1, c, all);
    Fill(*surface_, r.Left, static_cast<i64>(r.Bottom) - 1, r.Right, r.Bottom, c, all);
    Fill(*surface_, r.Left, r.Top, static_cast<i64>(r.Left) + 1, r.Bottom, c, all);
    Fill(*surface_, static_cast<i64>(r.Right) - 1, r.Top, r.Right, r.Bottom, c, all);
}

void Dc::Rectangle(const Rect& rIn) {
    if (!surface_) return;
    // The corners may come in either order. A zero-width or zero-height rectangle draws nothing.
    const i64 l = std::min(rIn.Left, rIn.Right), r = std::max(rIn.Left, rIn.Right);
    const i64 t = std::min(rIn.Top, rIn.Bottom), b = std::max(rIn.Top, rIn.Bottom);
    if (l == r || t == b) return;
    const Rect all = surface_->Bounds();
    const i64 pw = penWidth_;
    // The brush fills the interior inset by the pen width, and the pen bands are drawn inside the
    // edges afterwards. For example, (0,0)-(10,6) with pen 2 fills (2,2)-(8,4). Each band is
    // capped at the rectangle's size, so a wide pen simply covers it.
    if (brushStyle_ == BrushStyle::Solid) Fill(*surface_, l + pw, t + pw, r - pw, b - pw, brushColour_, all);
    const i64 tb = std::min(pw, b - t), lr = std::min(pw, r - l);
    Fill(*surface_, l, t, r, t + tb, penColour_, all);
    Fill(*surface_, l, b - tb, r, b, penColour_, all);
    Fill(*surface_, l, t, l + lr, b, penColour_, all);
    Fill(*surface_, r - lr, t, r, b, penColour_, all);
}

void Dc::LineTo(int xEnd, int yEnd) {
    const Point from = pos_;
    // The position moves even when nothing can be drawn.
    pos_ = {xEnd, yEnd};
    if (!surface_ || surface_->Empty()) return;
    const i64 dx = static_cast<i64>(xEnd) - from.x, dy = static_cast<i64>(yEnd) - from.y;
    const i64 adx = std::llabs(dx), ady = std::llabs(dy);
    const bool xMajor = adx >= ady;
    // Steps along the major axis, one pixel each, so a zero-length line draws nothing.
    const i64 n = xMajor ? adx : ady; // pixels drawn: the end point is left out
    if (n == 0) return;
    const i64 amin = xMajor ? ady : adx;
    const i64 m0 = xMajor ? from.x : from.y, k0 = xMajor ? from.y : from.x;
    const int sm = (xMajor ? dx : dy) < 0 ? -1 : 1, sk = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const i64 limit = xMajor ? surface_->Width() : surface_->Height();
    // A width capped at 2 * max side + 1 already covers the surface from any point on it, and the
    // cap keeps the arithmetic below small.
    const i64 pw = std::min<i64>(penWidth_, 2 * static_cast<i64>(std::max(surface_->Width(), surface_->Height())) + 1);
    // The pen square spans from p - before to p - before + pw. For example, pw 3 covers p-1 to
    // p+1, and pw 4 covers p-1 to p+2.
    const i64 before = (pw - 1) / 2; // a wide pen is a square centred on each point
    // Only the steps whose major coordinate can touch the surface are walked.
    i64 lo = 0, hi = n;
    if (sm > 0) {
        lo = std::max(lo, -pw - m0);
        hi = std::min(hi, limit + pw - m0);
    } else {
        lo = std::max(lo, m0 - limit - pw);
        hi = std::min(hi, m0 + pw + 1);
    }
    const Rect all = surface_->Bounds();
    for (i64 i = lo; i < hi; ++i) {
        const i64 m = m0 + sm * i;
        // Minor coordinate is round(i * amin / n), with halves rounded up. For example, (0,0) to
        // (4,1) draws (0,0), (1,0), (2,1), (3,1).
        const i64 k = k0 + sk * static_cast<i64>((static_cast<i128>(2) * i * amin + n) / (2 * static_cast<i128>(n)));
        const i64 px = xMajor ? m : k, py = xMajor ? k : m;
        if (pw == 1) {
            // A one-pixel pen writes directly after a bounds check; wider pens go through Fill as
            // a square.
            if (px >= 0 && py >= 0 && px < surface_->Width() && py < surface_->Height())
                surface_->Row(static_cast<int>(py))[px] = penColour_;
        } else {
            Fill(*surface_, px - before, py - before, px - before + pw, py - before + pw, penColour_, all);
        }
    }
}

// (x, y) is the top left of the text cell; the baseline lies Ascent below it.
void Dc::DrawRun(i64 x, i64 y, std::string_view text, const Rect& clipIn) {
    if (!surface_) return;
    const Rect clip = Intersect(clipIn, surface_->Bounds());
    if (clip.Empty()) return;
    const FontFace& f = Face();
    const i64 width = MeasureText(f, text);
    // The opaque background covers the measured width and the font height and is drawn before the
    // glyphs.
    if (bkMode_ == BkMode::Opaque) Fill(*surface_, x, y, x + width, y + f.Metrics.Height, bkColour_, clip);
    const i64 baseline = y + f.Metrics.Ascent;
    const Colour fg = textColour_ & kColourMask;
    i64 pen = x;
    for (unsigned char ch : text) {
        const Glyph& g = f.Glyphs[ch];
        // Once the pen is more than two em past the clip's right edge, the rest of the run is
        // skipped.
        if (pen - 2 * f.PixelsPerEm > clip.Right) break;
        const i64 gx = pen + g.Left, gy = baseline - g.Top;
        pen += g.Advance;
        // A glyph without coverage, such as a blank, only advances the pen.
        if (g.Coverage.empty()) continue;
        const Rect k = ClipTo(gx, gy, gx + g.Width, gy + g.Height, clip);
        for (int py = k.Top; py < k.Bottom; ++py) {
            const uint8_t* cov = g.Coverage.data() + static_cast<size_t>(py - gy) * g.Width;
            Colour* row = surface_->Row(py);
            for (int px = k.Left; px < k.Right; ++px) {
                const unsigned a = cov[px - gx];
                // Full coverage is stored, partial coverage is blended with what is already there,
                // and zero leaves the pixel as it is.
                if (a == 255) row[px] = fg;
                else if (a != 0) row[px] = MixColour(fg, row[px], a);
            }
        }
    }
    // Underline and strikeout span the measured width at offsets from the baseline.
    if (f.Underline) {
        const i64 top = baseline + f.UnderlineOffset;
        Fill(*surface_, x, top, x + width, top + f.UnderlineThickness, fg, clip);
    }
    if (f.Strikeout) {
        const i64 top = baseline + f.StrikeoutOffset;
        Fill(*surface_, x, top, x + width, top + f.StrikeoutThickness, fg, clip);
    }
}

void Dc::TextOut(int x, int y, std::string_view text) {
    if (surface_) DrawRun(x, y, text, surface_->Bounds());
}

void Dc::DrawText(std::string_view text, const Rect& r, TextAlign align) {
    if (!surface_ || r.Empty()) return;
    const i64 w = MeasureText(Face(), text);
    const i64 h = Face().Metrics.Height;
    // Only Centre moves x; every other alignment starts at r.Left. Vertically the text is always
    // centred. For example, r from 0 to 100 with w 40 gives x = 30. The run is clipped to r.
    const i64 x = align == TextAlign::Centre ? (static_cast<i64>(r.Left) + r.Right - w) / 2 : r.Left;
    const i64 y = (static_cast<i64>(r.Top) + r.Bottom - h) / 2;
    DrawRun(x, y, text, r);
}

namespace {
// Calls `line(piece, last)` for each piece of `text` between CR LF pairs.
template <class F>
void ForEachLine(std::string_view text, F line) {
    for (;;) {
        // Only CR LF splits. A lone CR or LF stays in the piece. Text ending in CR LF ends with an
        // empty last piece.
        const size_t at = text.find("\r\n");
        if (at == std::string_view::npos) {
            line(text, true);
            return;
        }
        line(text.substr(0, at), false);
        text.remove_prefix(at + 2);
    }
}
} // namespace

void Dc::Print(std::string_view text) {
    const int height = Face().Metrics.Height;
    ForEachLine(text, [&](std::string_view piece, bool last) {
        // Each CR LF moves the position to x 0 on the next line; the last piece advances x by its
        // width. The position moves even without a surface.
        if (surface_) DrawRun(pos_.x, pos_.y, piece, surface_->Bounds());
        if (last) pos_.x = Saturate(static_cast<i64>(pos_.x) + MeasureText(Face(), piece));
        else pos_ = {0, Saturate(static_cast<i64>(pos_.y) + height)};
    });
}

int Dc::TextWidth(std::string_view text) const {
    int widest = 0;
    // The widest line.
    ForEachLine(text, [&](std::string_view piece, bool) { widest = std::max(widest, MeasureText(Face(), piece)); });
    return widest;
}

int Dc::TextHeight(std::string_view text) const {
    i64 rows = 0;
    ForEachLine(text, [&](std::string_view, bool) { ++rows; });
    // Lines times the font height. Empty text still counts as one line.
    return Saturate(rows * Face().Metrics.Height);
}

bool BitBlt(Dc& dst, int x, int y, int w, int h, const Dc& src, int sx, int sy) {
    Surface* d = dst.SelectedSurface();
    const Surface* s = src.SelectedSurface();
    // False only when either context has no surface. An empty block succeeds and copies nothing.
    if (!d || !s) return false;
    if (w <= 0 || h <= 0) return true;
    // Offsets into the w x h block that land on both surfaces.
    const i64 iLo = std::max<i64>({0, -static_cast<i64>(x), -static_cast<i64>(sx)});
    const i64 iHi = std::min<i64>({w, static_cast<i64>(d->Width()) - x, static_cast<i64>(s->Width()) - sx});
    const i64 jLo = std::max<i64>({0, -static_cast<i64>(y), -static_cast<i64>(sy)});
    const i64 jHi = std::min<i64>({h, static_cast<i64>(d->Height()) - y, static_cast<i64>(s->Height()) - sy});
    if (iLo >= iHi || jLo >= jHi) return true;
    const size_t n = static_cast<size_t>(iHi - iLo);
    // Within one surface, walk rows away from the overlap; memmove handles the columns.
    const bool up = s == d && sy < y;
    for (i64 k = 0; k < jHi - jLo; ++k) {
        const i64 j = up ? jHi - 1 - k : jLo + k;
        std::memmove(d->Row(static_cast<int>(y + j)) + (x + iLo), s->Row(static_cast<int>(sy + j)) + (sx + iLo),
                     n * sizeof(Colour));
    }
    return true;
}

bool StretchBlt(Dc& dst, int x, int y, int w, int h, const Dc& src, int sx, int sy, int sw, int sh) {
    Surface* d = dst.SelectedSurface();
    const Surface* s = src.SelectedSurface();
    if (!d || !s) return false;
    Sample(*d, x, y, w, h, *s, sx, sy, sw, sh, [](Colour& to, Colour from) { to = from; });
    return true;
}

bool AlphaBlend(Dc& dst, int x, int y, int w, int h, const Dc& src, int sx, int sy, int sw, int sh,
                uint32_t blend) {
    Surface* d = dst.SelectedSurface();
    const Surface* s = src.SelectedSurface();
    if (!d || !s) return false;
    // blend packs op in the low byte, flags next, the constant alpha in the third byte and the
    // format in the top byte. Any nonzero op, flags or format returns false.
    const uint32_t op = blend & 0xFF, flags = (blend >> 8) & 0xFF, format = blend >> 24;
    if (op != 0 || flags != 0 || format != 0) return false;
    const unsigned alpha = (blend >> 16) & 0xFF;
    // Alpha 0 would leave every pixel unchanged, so nothing is sampled.
    if (alpha == 0) return true;
    Sample(*d, x, y, w, h, *s, sx, sy, sw, sh, [alpha](Colour& to, Colour from) { to = MixColour(from, to, alpha); });
    return true;
}

} // namespace orv
