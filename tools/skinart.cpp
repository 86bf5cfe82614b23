// Draws the bitmaps of the skins we ship. Run by hand after changing a picture:
//   skinart <assets/skins folder>
// It writes 24-bit BMP files into "(default)" and "Ambra" under that folder; the
// output is committed, and the build only packs it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Defaulted equality compares all three channels; Outline and the key checks rely on it to tell
// the key and rim colours apart.
struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Icon and Mask fill their canvas with this colour, and Outline treats any pixel still holding it
// as empty background.
constexpr Rgb kKey{255, 0, 255}; // the skins' MaskColor: left out when pictures are copied

// Pixels are stored row by row, index y * w + x; at and get do not check bounds, so callers use
// inside first when a coordinate may fall off the image.
struct Image {
    int w, h;
    std::vector<Rgb> px;
    Image(int width, int height, Rgb fill)
        : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}
    Rgb& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
    Rgb get(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};

// Writes an uncompressed 24-bit BMP: a 14-byte file header and a 40-byte info header, hence the
// pixel data starts at offset 54.
void Save(const Image& img, const fs::path& path) {
    // Each row is padded to a multiple of 4 bytes: a 17-pixel row is 51 bytes, and (51 + 3) / 4 *
    // 4 = 52 adds one zero byte.
    const int row = (img.w * 3 + 3) / 4 * 4;
    const uint32_t dataSize = static_cast<uint32_t>(row * img.h);
    std::string out;
    auto u16 = [&](uint32_t v) { out.push_back(char(v & 255)), out.push_back(char((v >> 8) & 255)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    out += "BM";
    // File size, two reserved zero words, then the offset of the pixel data.
    u32(54 + dataSize), u32(0), u32(54);
    // A positive height marks the rows as stored bottom-up; then one plane, 24 bits per pixel,
    // compression 0 (none) and the pixel data size.
    u32(40), u32(uint32_t(img.w)), u32(uint32_t(img.h)), u16(1), u16(24), u32(0), u32(dataSize);
    // 3780 pixels per metre both ways, then zero palette colours used and zero important.
    u32(3780), u32(3780), u32(0), u32(0);
    // Because the height is positive, the bottom row is written first.
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) {
            Rgb c = img.get(x, y);
            // BMP stores each pixel as blue, green, red.
            out.push_back(char(c.b)), out.push_back(char(c.g)), out.push_back(char(c.r));
        }
        for (int p = img.w * 3; p < row; ++p)
            out.push_back(0);
    }
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << out;
}

// ---- Shapes with hard edges: a pixel is in when its centre is. ----

using Inside = std::function<bool(double x, double y)>;

// Every pixel whose centre passes the test takes the colour, so later calls paint over earlier
// ones and the order of calls sets the layering.
void Paint(Image& img, Rgb c, const Inside& in) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (in(x + 0.5, y + 0.5)) img.at(x, y) = c;
}

double SegDist(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay;
    // t is where p projects onto the segment, clamped to 0..1 so the ends behave as round caps;
    // for p (6.5, 5.5) on (5.5, 5.5)-(11.5, 11.5), t = 6 / 72 and the nearest point is (6, 6),
    // about 0.71 away.
    double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

Inside Line(double ax, double ay, double bx, double by, double halfWidth) {
    return [=](double x, double y) { return SegDist(x, y, ax, ay, bx, by) <= halfWidth; };
}
Inside Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; };
}
// Half-open on both axes: with centres at .5, Box(4, 4, 13, 6) covers columns 4 to 12 and rows 4
// and 5.
Inside Box(double x0, double y0, double x1, double y1) {
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}
Inside Polygon(std::vector<std::pair<double, double>> pts) {
    return [=](double x, double y) {
        bool in = false;
        // Even-odd ray test: j trails i, so the closing edge from the last point to the first is
        // included. The first condition skips horizontal edges, so the division never has a zero
        // divisor.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}

// A dark rim around everything that is not the key, so a glyph reads on any face.
void Outline(Image& img, Rgb rim) {
    // Neighbours are read from this copy, so rim pixels placed in this pass do not spread further;
    // the rim is one pixel wide, found over the eight neighbours.
    Image src = img;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Only key pixels turn into rim, so drawn pixels are never altered.
            if (!(src.get(x, y) == kKey)) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (src.inside(x + dx, y + dy) && !(src.get(x + dx, y + dy) == kKey) &&
                        !(src.get(x + dx, y + dy) == rim))
                        img.at(x, y) = rim;
        }
}

// ---- The pictures ----

constexpr Rgb kGlyph{232, 238, 246};
constexpr Rgb kRim{16, 22, 32};
constexpr Rgb kWhite{250, 250, 250};
constexpr Rgb kGreen{70, 170, 90};
constexpr Rgb kRed{200, 64, 56};
constexpr Rgb kYellow{240, 200, 64};
constexpr Rgb kBlue{70, 120, 196};
constexpr Rgb kPaper{236, 232, 220};

// Outline runs after drawing so it rings the finished shapes, including holes that a picture
// punches with kKey.
Image Icon(const std::function<void(Image&)>& draw) {
    Image img(17, 17, kKey);
    draw(img);
    Outline(img, kRim);
    return img;
}

// The system buttons' and the scroll bar's glyphs.
Image CloseGlyph() {
    return Icon([](Image& i) {
        Paint(i, kGlyph, Line(5.5, 5.5, 11.5, 11.5, 1.1));
        Paint(i, kGlyph, Line(11.5, 5.5, 5.5, 11.5, 1.1));
    });
}
Image MaxGlyph() {
    return Icon([](Image& i) {
        // The top bar is two rows thick (4 and 5); the sides and bottom are one pixel.
        Paint(i, kGlyph, Box(4, 4, 13, 6));
        Paint(i, kGlyph, Box(4, 4, 5, 13));
        Paint(i, kGlyph, Box(12, 4, 13, 13));
        Paint(i, kGlyph, Box(4, 12, 13, 13));
    });
}
Image NormGlyph() {
    return Icon([](Image& i) {
        // The rear window's top and right edges come first; the front window's four edges follow
        // and hide its other corner.
        Paint(i, kGlyph, Box(7, 3, 14, 5));
        Paint(i, kGlyph, Box(13, 3, 14, 10));
        Paint(i, kGlyph, Box(4, 7, 11, 9));
        Paint(i, kGlyph, Box(4, 7, 5, 14));
        Paint(i, kGlyph, Box(10, 7, 11, 14));
        Paint(i, kGlyph, Box(4, 13, 11, 14));
    });
}
Image MinGlyph() {
    return Icon([](Image& i) { Paint(i, kGlyph, Box(5, 11, 12, 13)); });
}
Image ArrowGlyph(bool up) {
    return Icon([up](Image& i) {
        if (up)
            Paint(i, kGlyph, Polygon({{8.5, 5}, {13, 11}, {4, 11}}));
        else
            Paint(i, kGlyph, Polygon({{4, 6}, {13, 6}, {8.5, 12}}));
    });
}
Image ThumbGlyph() {
    return Icon([](Image& i) {
        // Three one-pixel bars at rows 6, 8 and 10.
        for (int y : {6, 8, 10})
            Paint(i, kGlyph, Box(5, y, 12, y + 1));
    });
}

// The tool bar and the dialogs' button pictures.
Image Connect() {
    return Icon([](Image& i) {
        // A radius of 7 about 8.5 reaches pixels 1 to 15, leaving a one-pixel key border for
        // Outline's rim.
        Paint(i, kGreen, Disc(8.5, 8.5, 7));
        Paint(i, kWhite, Polygon({{6.5, 4.5}, {12.5, 8.5}, {6.5, 12.5}}));
    });
}
Image Disconnect() {
    return Icon([](Image& i) {
        Paint(i, kRed, Disc(8.5, 8.5, 7));
        Paint(i, kWhite, Box(5.5, 5.5, 11.5, 11.5));
    });
}
Image Palette() {
    return Icon([](Image& i) {
        // An ellipse with half-axes 7.6 across and 6.4 down.
        Paint(i, kPaper,
              [](double x, double y) { return std::hypot((x - 8.5) / 7.6, (y - 8.5) / 6.4) <= 1; });
        // Painting the key colour cuts a hole, which Outline then rims like an edge.
        Paint(i, kKey, Disc(11.5, 11.5, 1.6));
        Paint(i, kRed, Disc(5.5, 7, 1.6));
        Paint(i, kGreen, Disc(8.5, 4.6, 1.6));
        Paint(i, kBlue, Disc(12, 6.5, 1.6));
        Paint(i, kYellow, Disc(6, 11.2, 1.6));
    });
}
Image Letter(Rgb back, const std::vector<const char*>& rows) {
    return Icon([&](Image& i) {
        // A rounded square: the 9-unit core grows by 2.6; centre 1.5 gives 2.5 and is in, 0.5
        // gives 3.5 and is out, and the corner pixel (1.5, 1.5) lies 3.54 away and stays key.
        Paint(i, back, [](double x, double y) {
            double dx = std::max(0.0, std::abs(x - 8.5) - 4.5), dy = std::max(0.0, std::abs(y - 8.5) - 4.5);
            return std::hypot(dx, dy) <= 2.6;
        });
        // Each '#' sets a white pixel, offset 4 in both directions; spaces leave the background.
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; rows[r][c]; ++c)
                if (rows[r][c] == '#') i.at(4 + c, 4 + static_cast<int>(r)) = kWhite;
    });
}
Image Aliases() {
    // Nine rows of nine characters, landing on pixels 4 to 12.
    return Letter(kBlue, {"   ###   ", "  ## ##  ", " ##   ## ", " ##   ## ", " ####### ", " ##   ## ",
                          " ##   ## ", " ##   ## ", "         "});
}
Image Triggers() {
    return Icon([](Image& i) {
        Paint(i, kYellow, Polygon({{10, 1.5}, {4, 9.5}, {8, 9.5}, {6.5, 15.5}, {13, 7}, {9, 7}}));
    });
}
Image Exit() {
    return Icon([](Image& i) {
        Paint(i, Rgb{150, 104, 60}, Box(2.5, 2.5, 9.5, 14.5));
        Paint(i, Rgb{40, 30, 20}, Box(4, 4, 8, 13));
        Paint(i, kRed, Line(7.5, 8.5, 12, 8.5, 1.1));
        Paint(i, kRed, Polygon({{11, 4.5}, {15.5, 8.5}, {11, 12.5}}));
    });
}
Image Check() {
    return Icon([](Image& i) {
        // The two strokes share the point (7, 12.5), so the tick has a joined bottom.
        Paint(i, kGreen, Line(3.5, 9, 7, 12.5, 1.4));
        Paint(i, kGreen, Line(7, 12.5, 13.5, 4.5, 1.4));
    });
}
Image Floppy() {
    return Icon([](Image& i) {
        Paint(i, kBlue, Box(2.5, 2.5, 14.5, 14.5));
        Paint(i, kWhite, Box(4.5, 2.5, 12.5, 7.5));
        Paint(i, Rgb{36, 48, 70}, Box(5.5, 10.5, 11.5, 14.5));
        Paint(i, Rgb{200, 206, 216}, Box(9.5, 11.5, 10.5, 13.5));
    });
}
Image Plus(Rgb c) {
    return Icon([c](Image& i) {
        Paint(i, c, Box(7, 3, 10, 14));
        Paint(i, c, Box(3, 7, 14, 10));
    });
}
Image Minus(Rgb c) {
    return Icon([c](Image& i) { Paint(i, c, Box(3, 7, 14, 10)); });
}
Image NewSheet() {
    return Icon([](Image& i) {
        Paint(i, kPaper, Polygon({{3.5, 1.5}, {10.5, 1.5}, {13.5, 4.5}, {13.5, 15.5}, {3.5, 15.5}}));
        Paint(i, Rgb{180, 176, 164}, Polygon({{10.5, 1.5}, {13.5, 4.5}, {10.5, 4.5}}));
        Paint(i, kGreen, Box(9, 8, 11, 15));
        Paint(i, kGreen, Box(6.5, 10.5, 13.5, 12.5));
    });
}
Image Cross(Rgb c) {
    return Icon([c](Image& i) {
        Paint(i, c, Line(4.5, 4.5, 12.5, 12.5, 1.5));
        Paint(i, c, Line(12.5, 4.5, 4.5, 12.5, 1.5));
    });
}
Image Abort() {
    return Icon([](Image& i) {
        Paint(i, kRed, Disc(8.5, 8.5, 7));
        // The key disc leaves a ring, and Outline rims both sides of it before the slash crosses
        // the hole.
        Paint(i, kKey, Disc(8.5, 8.5, 4.6));
        Paint(i, kRed, Line(5.2, 11.8, 11.8, 5.2, 1.3));
    });
}

// ---- The 17 x 17 masks, shaded by the skin's own colours ----
// Pure white becomes the light colour and black the dark one; a red part from 129 up
// blends the light colour over the face (129 strongest, 255 faintest), from 127 down
// the dark one (0 strongest, 127 faintest); the key colour is left out.

Rgb Grey(int v) {
    return Rgb{uint8_t(v), uint8_t(v), uint8_t(v)};
}

Image Mask(bool pressed) {
    Image m(17, 17, kKey);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 17; ++x) {
            // edge is the distance to the nearest border: 0 for the outer ring, 1 for the next.
            int edge = std::min({x, y, 16 - x, 16 - y});
            // Three pixels at each corner, where the two coordinates' border distances sum to
            // under 2, stay key so the button looks rounded.
            bool corner = (x + y < 2) || (16 - x + y < 2) || (x + 16 - y < 2) || (32 - x - y < 2);
            if (corner) continue;
            // The upper-left quadrant, including (8, 8), and everything above the anti-diagonal
            // count as top-left.
            bool topLeft = (x < 8.5 && y < 8.5) ? true : (x + y < 16);
            int v;
            if (edge == 0) {
                // Pressing swaps light and dark: released, the top-left rim is 255 (the light
                // colour) and the bottom-right 0 (the dark one).
                v = topLeft != pressed ? 255 : 0;
                // The pixels just beside the cut corners use 200 or 40, blends rather than the
                // pure colours.
                if (x + y < 3 || 32 - x - y < 3) v = topLeft != pressed ? 200 : 40; // soften the corners
            } else if (edge == 1) {
                // The second ring blends the same way but less strongly: 170 light or 70 dark.
                v = topLeft != pressed ? 170 : 70;
            } else if (pressed) {
                v = 105;
            } else {
                // A soft sheen: faint light at the top, faint dark at the bottom.
                double t = (y - 2) / 12.0;
                v = t < 0.5 ? int(215 + 70 * t) : int(124 - 40 * (t - 0.5));
                v = std::min(v, 250);
            }
            m.at(x, y) = Grey(v);
        }
    }
    return m;
}

// ---- Window pictures ----

Image Backdrop(Rgb top, Rgb bottom, Rgb glow) {
    // A 288 by 420 window picture.
    const int w = 288, h = 420;
    Image img(w, h, top);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double t = double(y) / (h - 1);
            // The glow is an ellipse centred at (86.4, 63) with radii 259.2 and 294; g is 1 at its
            // centre and 0 outside.
            double g = std::max(0.0, 1.0 - std::hypot((x - w * 0.3) / (w * 0.9), (y - h * 0.15) / (h * 0.7)));
            auto mix = [&](uint8_t a, uint8_t b, uint8_t c) {
                // A vertical fade from top to bottom plus 35% of the glow, weighted by g squared;
                // the uint8_t operands are promoted to int, so negative differences work. Red at
                // the glow centre of the default backdrop: 52 - 34 * 0.15 + 44 * 0.35, about 62.
                double v = a + (b - a) * t + (c - a) * 0.35 * g * g;
                return uint8_t(std::clamp(std::lround(v), 0L, 255L));
            };
            img.at(x, y) =
                Rgb{mix(top.r, bottom.r, glow.r), mix(top.g, bottom.g, glow.g), mix(top.b, bottom.b, glow.b)};
        }
    }
    return img;
}

// Writes the 22 files shared by the skins: the two button masks, the system and scroll bar glyphs
// and the tool bar pictures.
void WriteCommon(const fs::path& dir) {
    Save(Mask(false), dir / "mask_button.bmp");
    Save(Mask(true), dir / "p_mask_button.bmp");
    Save(CloseGlyph(), dir / "close.bmp");
    Save(MaxGlyph(), dir / "max.bmp");
    Save(NormGlyph(), dir / "norm.bmp");
    Save(MinGlyph(), dir / "min.bmp");
    Save(ArrowGlyph(true), dir / "up.bmp");
    Save(ArrowGlyph(false), dir / "down.bmp");
    Save(ThumbGlyph(), dir / "center.bmp");
    Save(Connect(), dir / "connect.bmp");
    Save(Disconnect(), dir / "disconnect.bmp");
    Save(Palette(), dir / "palette.bmp");
    Save(Aliases(), dir / "aliases.bmp");
    Save(Triggers(), dir / "triggers.bmp");
    Save(Exit(), dir / "exit.bmp");
    Save(Check(), dir / "ok.bmp");
    Save(Floppy(), dir / "save.bmp");
    Save(Plus(kGreen), dir / "add.bmp");
    Save(Minus(kRed), dir / "remove.bmp");
    Save(NewSheet(), dir / "new.bmp");
    Save(Cross(kRed), dir / "delete.bmp");
    Save(Abort(), dir / "abort.bmp");
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the skins folder; otherwise print the usage and return 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: skinart <assets/skins folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    // Only "(default)" receives the common set; Ambra gets just its window picture below.
    WriteCommon(root / "(default)");
    Save(Backdrop({52, 66, 86}, {18, 23, 32}, {96, 116, 146}), root / "(default)" / "back.bmp");
    // Ambra reuses the default's masks and pictures (they are extracted first); only
    // its window picture is its own.
    Save(Backdrop({104, 66, 28}, {34, 20, 8}, {196, 140, 64}), root / "Ambra" / "ambra.bmp");
    return 0;
}
