/*
 * Tests text measuring and drawing through Dc. Each test draws onto a Surface with a chosen font,
 * background mode and colours, then checks the result in one of three ways: pixel by pixel against
 * a reference drawn another way, by the bounding box that Ink finds, or against TextWidth,
 * TextHeight and the font metrics. Pattern gives an uneven background, so a transparent draw can
 * be checked at every pixel. Checks that need exact Tahoma sizes run only when FontFileFor names a
 * Tahoma file.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/gfx/Dc.h"

namespace orv {
namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kInk = RGB(0, 0, 128);

// Each pixel's colour is worked out from its coordinates, so neighbouring pixels differ and any
// stray write shows up. For example, (1,2) gets RGB(10, 11, 2).
Surface Pattern(int w, int h) {
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.SetPixel(x, y, RGB(x * 3 + 7, y * 5 + 1, (x * y) & 0xFF));
    return s;
}

const FontSpec kTahoma{};
const FontSpec kCourier{.Face = "Courier", .SizePoints = 9.75};

// The bounding box of the pixels that differ from `blank`.
Rect Ink(const Surface& s, Colour blank) {
    Rect r{s.Width(), s.Height(), 0, 0};
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.GetPixel(x, y) != blank) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                // Right and Bottom are exclusive: one past the last differing pixel.
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

TEST(Text, TransparentTextLeavesPixelsWithoutInkUnchanged) {
    // The same text is drawn on white and on Pattern. Every pixel the white copy left white must
    // still hold its pattern colour, so in transparent mode only inked pixels change.
    for (const FontSpec& spec : {kTahoma, kCourier, FontSpec{.Face = "Tahoma", .Bold = true, .Italic = true}}) {
        const std::string text = "Il mio \xE8 Wj";
        Surface onWhite(90, 20, kWhite);
        Surface onPattern = Pattern(90, 20);
        for (Surface* s : {&onWhite, &onPattern}) {
            Dc dc(s);
            dc.SetFont(spec);
            dc.SetBkMode(BkMode::Transparent);
            dc.SetTextColour(kInk);
            dc.TextOut(2, 3, text);
        }
        const Surface original = Pattern(90, 20);
        int untouchedInCell = 0;
        Dc probe(&onWhite);
        probe.SetFont(spec);
        const Rect cell{2, 3, 2 + probe.TextWidth(text), 3 + probe.TextHeight(text)};
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 90; ++x) {
                // Pixels inked on the white copy are skipped; the comparison covers every other
                // pixel.
                if (onWhite.GetPixel(x, y) != kWhite) continue;
                ASSERT_EQ(onPattern.GetPixel(x, y), original.GetPixel(x, y)) << spec.Face << " " << x << "," << y;
                if (cell.Contains(x, y)) ++untouchedInCell;
            }
        EXPECT_GT(untouchedInCell, 0);
        EXPECT_NE(Ink(onWhite, kWhite), Rect({90, 20, 0, 0}));
    }
}

// In opaque mode the changed pixels must fill exactly the measured cell, and its top-left pixel
// takes the back colour.
TEST(Text, OpaqueTextFillsItsCellWithTheBackColour) {
    Surface s(60, 20, kWhite);
    Dc dc(&s);
    dc.SetBkMode(BkMode::Opaque);
    dc.SetBkColour(RGB(0, 255, 0));
    dc.SetTextColour(kInk);
    dc.TextOut(3, 2, "ab c");
    const Rect cell{3, 2, 3 + dc.TextWidth("ab c"), 2 + dc.TextHeight("ab c")};
    EXPECT_EQ(Ink(s, kWhite), cell);
    EXPECT_EQ(s.GetPixel(cell.Left, cell.Top), RGB(0, 255, 0));
}

// The same Courier spec must measure the same through two Dcs and through MeasureText, falling
// between 7 and 9 pixels.
TEST(Text, CourierWidthOfAIsStableAndPlausible) {
    Dc first;
    first.SetFont(kCourier);
    const int w = first.TextWidth("A");
    Dc second;
    second.SetFont(FontSpec{.Face = "Courier", .SizePoints = 9.75});
    EXPECT_EQ(second.TextWidth("A"), w);
    EXPECT_EQ(MeasureText(*GetFont(kCourier), "A"), w);
    EXPECT_GE(w, 7);
    EXPECT_LE(w, 9);
    // Fixed width: every character takes the same room.
    EXPECT_EQ(first.TextWidth("iiii"), first.TextWidth("WWWW"));
    EXPECT_EQ(first.TextWidth("AAAAAAAAAA"), 10 * w);
    Dc courierNew;
    courierNew.SetFont(FontSpec{.Face = "Courier New", .SizePoints = 9.75});
    // "Courier New" at the same size is expected to measure like "Courier".
    EXPECT_EQ(courierNew.TextWidth("A"), w);
}

TEST(Text, SizesAtNinetySixDotsPerInch) {
    // 8.25 points is 11 pixels per em; 8 points rounds to the same face; a cell
    // height of 13 is the same Tahoma.
    const auto at825 = GetFont(kTahoma);
    // Asking twice for the same spec must give equal results.
    EXPECT_EQ(GetFont(kTahoma), at825);
    const FontMetrics m = MetricsOf(*at825);
    const auto at8 = GetFont(FontSpec{.SizePoints = 8});
    // At 8 points the font must match 8.25 points in both height and width.
    EXPECT_EQ(MetricsOf(*at8).Height, m.Height);
    EXPECT_EQ(MeasureText(*at8, "Connetti"), MeasureText(*at825, "Connetti"));
    EXPECT_EQ(m.Height, m.Ascent + m.Descent);
    // The exact 13-pixel height is checked only when the resolved file is a Tahoma one.
    if (FontFileFor(kTahoma).find("tahoma") != std::string::npos) {
        EXPECT_EQ(m.Height, 13);
        EXPECT_EQ(MetricsOf(*GetFont(FontSpec{.CellHeight = 13})).Height, 13);
    }
    Dc dc;
    // A Dc with no font set measures with the default spec's height.
    EXPECT_EQ(dc.TextHeight("A"), m.Height);
    EXPECT_GT(dc.TextWidth("Hello"), dc.TextWidth("Hell"));
    EXPECT_EQ(dc.TextWidth(""), 0);
}

TEST(Text, SmallTahomaIsCrisp) {
    // Skipped without a Tahoma face. With one, black text on white must leave only pure black or
    // white pixels, with no blended edges.
    if (FontFileFor(kTahoma).find("tahoma") == std::string::npos) GTEST_SKIP() << "no Tahoma-metric face";
    Surface s(80, 16, kWhite);
    Dc dc(&s);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColour(0);
    dc.TextOut(0, 0, "Connetti Esci");
    for (Colour c : s.Pixels()) ASSERT_TRUE(c == 0 || c == kWhite);
}

TEST(Text, StylesChangeTheDrawing) {
    auto draw = [](const FontSpec& spec) {
        Surface s(80, 20, kWhite);
        Dc dc(&s);
        dc.SetFont(spec);
        dc.SetBkMode(BkMode::Transparent);
        dc.TextOut(1, 1, "Stile");
        return s;
    };
    const Surface plain = draw(kTahoma);
    for (FontSpec spec : {FontSpec{.Bold = true}, FontSpec{.Italic = true}, FontSpec{.Underline = true},
                          FontSpec{.Strikeout = true}})
        EXPECT_NE(draw(spec), plain);
    // The underline runs under the whole text, below the baseline.
    const Surface under = draw(FontSpec{.Underline = true});
    const FontMetrics m = MetricsOf(*GetFont(kTahoma));
    bool row = false;
    // Scans each row from the baseline (1 + Ascent) down to the cell bottom, looking for one row
    // whose pixels are all 0 across the text's width. The loop stops at the first such row.
    for (int y = 1 + m.Ascent; y < 1 + m.Height && !row; ++y) {
        row = true;
        for (int x = 1; x < 1 + MeasureText(*GetFont(kTahoma), "Stile"); ++x) row = row && under.GetPixel(x, y) == 0;
    }
    EXPECT_TRUE(row);
}

TEST(Text, DrawTextCentresAndClips) {
    const std::string text = "Centro";
    const Rect box{10, 5, 90, 35};
    Surface left(100, 40, kWhite), centred(100, 40, kWhite);
    Dc l(&left), c(&centred);
    l.SetBkMode(BkMode::Transparent);
    c.SetBkMode(BkMode::Transparent);
    l.DrawText(text, box, TextAlign::Left);
    c.DrawText(text, box, TextAlign::Centre);
    const int w = l.TextWidth(text), h = l.TextHeight(text);
    Surface ref(100, 40, kWhite);
    Dc r(&ref);
    r.SetBkMode(BkMode::Transparent);
    // Left alignment must match TextOut at the box's left edge, centred vertically. With a box
    // height of 30, the top is 5 + (30 - h) / 2.
    r.TextOut(box.Left, box.Top + (box.Height() - h) / 2, text);
    EXPECT_EQ(left, ref);
    const Rect a = Ink(left, kWhite), b = Ink(centred, kWhite);
    // Centring shifts the ink by half the spare width. For example, w = 40 in an 80-wide box gives
    // a shift of 20.
    EXPECT_EQ(b.Left - a.Left, (box.Width() - w) / 2);
    EXPECT_EQ(b.Top, a.Top);

    // A rectangle smaller than the text: nothing lands outside it, opaque or not.
    for (BkMode mode : {BkMode::Transparent, BkMode::Opaque}) {
        Surface s(100, 40, kWhite);
        Dc dc(&s);
        dc.SetBkMode(mode);
        dc.SetBkColour(RGB(255, 255, 0));
        // This box is 15 by 6 pixels, far smaller than the text. Intersect(ink, small) == ink
        // holds only if every changed pixel lies inside it.
        const Rect small{20, 10, 35, 16};
        dc.DrawText("Testo lungo", small, TextAlign::Centre);
        const Rect ink = Ink(s, kWhite);
        EXPECT_FALSE(ink.Empty());
        EXPECT_EQ(Intersect(ink, small), ink);
    }
    // An empty or inverted rectangle draws nothing.
    Surface s(40, 40, kWhite);
    Dc dc(&s);
    dc.SetBkMode(BkMode::Opaque);
    // The first rectangle is inverted and the second has zero width. Even in opaque mode, neither
    // may change the surface.
    dc.DrawText("x", {30, 30, 10, 10});
    dc.DrawText("x", {5, 5, 5, 30});
    EXPECT_EQ(s, Surface(40, 40, kWhite));
}

TEST(Text, PrintStartsANewRowAtTheLeftEdgeAfterCrLf) {
    Surface printed(120, 50, kWhite), ref(120, 50, kWhite);
    Dc p(&printed), r(&ref);
    for (Dc* dc : {&p, &r}) {
        dc->SetBkMode(BkMode::Transparent);
        dc->SetFont(kCourier);
    }
    // Print starts at the current position and continues after what it drew. Each CRLF returns to
    // x 0 one line height lower, so the blank line between "ef" and "gh" moves "gh" down two
    // heights.
    p.MoveTo(30, 4);
    p.Print("ab");
    p.SetTextColour(RGB(200, 0, 0));
    p.Print("cd\r\nef\r\n\r\ngh");
    const int h = r.TextHeight("A");
    r.TextOut(30, 4, "ab");
    r.SetTextColour(RGB(200, 0, 0));
    r.TextOut(30 + r.TextWidth("ab"), 4, "cd");
    r.TextOut(0, 4 + h, "ef");
    r.TextOut(0, 4 + 3 * h, "gh");
    EXPECT_EQ(printed, ref);
    // After printing, the position sits just past "gh", on the row 4 + 3h.
    EXPECT_EQ(p.CurrentPosition(), Point({r.TextWidth("gh"), 4 + 3 * h}));
    // A trailing CRLF opens another line, so two CRLFs measure as three lines.
    EXPECT_EQ(p.TextHeight("ab\r\ncd\r\n"), 3 * h);
    // Multi-line text measures as wide as its widest line.
    EXPECT_EQ(p.TextWidth("ab\r\ncdef\r\ng"), p.TextWidth("cdef"));
}

TEST(Text, WesternEuropeanBytesHaveGlyphs) {
    Dc dc;
    for (unsigned char c : std::string("\xE0\xE8\xE9\xEC\xF2\xF9\xC8\x80")) EXPECT_GT(dc.TextWidth(std::string(1, c)), 0) << int(c);
    // Control bytes take no width.
    EXPECT_EQ(dc.TextWidth("\x01\x02"), 0);
}

// A tab keeps the words it separates apart: it measures and draws as one blank, in
// either background mode; every other control character still takes no room.
TEST(Text, ATabMeasuresAndDrawsAsOneBlank) {
    // For each face and background mode, the tabbed and spaced texts are drawn on matching Pattern
    // surfaces, and the two surfaces must end up equal.
    for (const FontSpec& spec : {kTahoma, kCourier})
        for (BkMode mode : {BkMode::Transparent, BkMode::Opaque}) {
            const std::string what = spec.Face + (mode == BkMode::Opaque ? " opaque" : " transparent");
            Surface tabbed = Pattern(120, 20), spaced = Pattern(120, 20);
            for (auto [s, text] : {std::pair{&tabbed, "Tab\tseparato"}, std::pair{&spaced, "Tab separato"}}) {
                Dc dc(s);
                dc.SetFont(spec);
                dc.SetBkMode(mode);
                dc.SetBkColour(RGB(0, 255, 0));
                dc.SetTextColour(kInk);
                dc.TextOut(2, 3, text);
            }
            Dc dc(&tabbed);
            dc.SetFont(spec);
            EXPECT_EQ(dc.TextWidth("Tab\tseparato"), dc.TextWidth("Tab separato")) << what;
            EXPECT_EQ(dc.TextWidth("\t"), dc.TextWidth(" ")) << what;
            EXPECT_GT(dc.TextWidth("\t"), 0) << what;
            EXPECT_EQ(tabbed, spaced) << what;
            for (const char* other : {"\x01", "\x08", "\x0B", "\x0C", "\x1B", "\x7F", "\x81", "\x9D"})
                EXPECT_EQ(dc.TextWidth(other), 0) << what << " " << int(static_cast<unsigned char>(other[0]));
            // The bytes beside those ranges are characters.
            for (const char* drawn : {"\x20", "\x7E", "\x80", "\x9F", "\xA0"})
                EXPECT_GT(dc.TextWidth(drawn), 0) << what << " " << int(static_cast<unsigned char>(drawn[0]));
        }
}

} // namespace
} // namespace orv
