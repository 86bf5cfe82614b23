// Text drawing and copies: the terminal redraws its whole visible block on every
// arrival, so these run once per row and per colour piece. Each checks its result: a
// font that failed to load draws nothing, and fast.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gfx/Dc.h"

namespace {

using namespace orv;

// How many pixels of the surface are `colour`.
size_t CountPixels(const Surface& s, Colour colour) {
    size_t n = 0;
    for (Colour c : s.Pixels()) n += c == colour;
    return n;
}

const std::string kRow = "Sei nella piazza di Orvelant. Una fontana zampilla al centro; uscite: nord, sud, est.";

void BM_TextOutRow(benchmark::State& state) {
    Surface s(800, 600);
    Dc dc(&s);
    dc.SetFont(FontSpec{.Face = "Courier", .SizePoints = 9.75});
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColour(0xFFFFFF);
    int y = 0;
    for (auto _ : state) {
        dc.TextOut(0, y, kRow);
        // y runs 0, 15, …, 570 and then wraps to 0, since (570 + 15) % 585 is 0, so each pass
        // draws one row lower and no row starts below 570 on the 600-pixel surface.
        y = (y + 15) % 585;
    }
    // The check needs the new surface to be all colour 0: if no pixel of it changed, the font drew
    // nothing.
    if (CountPixels(s, 0) == s.Pixels().size()) state.SkipWithError("the row drew nothing");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kRow.size()));
}
BENCHMARK(BM_TextOutRow);

void BM_PrintScreenful(benchmark::State& state) {
    Surface s(800, 600);
    Dc dc(&s);
    dc.SetFont(FontSpec{.Face = "Courier", .SizePoints = 9.75});
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColour(0xFFFFFF);
    std::string block;
    for (int i = 0; i < 40; ++i) block += kRow + "\r\n";
    for (auto _ : state) {
        // The pen goes back to the top on every pass, so each pass prints the same 40 rows instead
        // of going on below the last one.
        dc.MoveTo(0, 0);
        dc.Print(block);
    }
    if (CountPixels(s, 0) == s.Pixels().size()) state.SkipWithError("the block drew nothing");
}
BENCHMARK(BM_PrintScreenful);

void BM_TextWidth(benchmark::State& state) {
    Dc dc;
    dc.SetFont(FontSpec{});
    // The width is checked once, before the loop, because the timed loop throws its result away.
    if (dc.TextWidth(kRow) <= 0) state.SkipWithError("the row has no width");
    for (auto _ : state) benchmark::DoNotOptimize(dc.TextWidth(kRow));
}
BENCHMARK(BM_TextWidth);

void BM_BitBlt(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Surface from(side, side, 0x336699), to(side, side);
    Dc src(&from), dst(&to);
    for (auto _ : state) benchmark::DoNotOptimize(BitBlt(dst, 0, 0, side, side, src, 0, 0));
    if (CountPixels(to, 0x336699) != to.Pixels().size()) state.SkipWithError("the copy left pixels out");
    // Items are pixels: at side 256 each pass counts 65,536.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * side * side);
}
BENCHMARK(BM_BitBlt)->Arg(17)->Arg(256)->Arg(800);

void BM_AlphaBlendBand(benchmark::State& state) {
    Surface from(800, 600, 0x336699), to(800, 600);
    Dc src(&from), dst(&to);
    for (auto _ : state) benchmark::DoNotOptimize(AlphaBlend(dst, 0, 0, 780, 5, src, 0, 0, 780, 5, PackBlend(100)));
    // Exactly the band's 780 × 5 = 3,900 pixels must have changed, so 476,100 of the 480,000 must
    // still be 0.
    if (CountPixels(to, 0) != to.Pixels().size() - 780 * 5) state.SkipWithError("the blend did not cover its band");
}
BENCHMARK(BM_AlphaBlendBand);

} // namespace
