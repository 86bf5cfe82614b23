// Text drawing and copies: the terminal redraws its whole visible block on every
// arrival, so these run once per row and per colour piece.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gfx/Dc.h"

namespace {

using namespace orv;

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
        y = (y + 15) % 585;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kRow.size()));
}
BENCHMARK(BM_TextOutRow);

void BM_PrintScreenful(benchmark::State& state) {
    Surface s(800, 600);
    Dc dc(&s);
    dc.SetFont(FontSpec{.Face = "Courier", .SizePoints = 9.75});
    dc.SetBkMode(BkMode::Transparent);
    std::string block;
    for (int i = 0; i < 40; ++i) block += kRow + "\r\n";
    for (auto _ : state) {
        dc.MoveTo(0, 0);
        dc.Print(block);
    }
}
BENCHMARK(BM_PrintScreenful);

void BM_TextWidth(benchmark::State& state) {
    Dc dc;
    dc.SetFont(FontSpec{});
    for (auto _ : state) benchmark::DoNotOptimize(dc.TextWidth(kRow));
}
BENCHMARK(BM_TextWidth);

void BM_BitBlt(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Surface from(side, side, 0x336699), to(side, side);
    Dc src(&from), dst(&to);
    for (auto _ : state) benchmark::DoNotOptimize(BitBlt(dst, 0, 0, side, side, src, 0, 0));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * side * side);
}
BENCHMARK(BM_BitBlt)->Arg(17)->Arg(256)->Arg(800);

void BM_AlphaBlendBand(benchmark::State& state) {
    Surface from(800, 600, 0x336699), to(800, 600);
    Dc src(&from), dst(&to);
    for (auto _ : state) benchmark::DoNotOptimize(AlphaBlend(dst, 0, 0, 780, 5, src, 0, 0, 780, 5, PackBlend(100)));
}
BENCHMARK(BM_AlphaBlendBand);

} // namespace

BENCHMARK_MAIN();
