// A skin's window picture far larger than any window: read within what the windows show
// (as the start-up window does before writing skin.bmp), and stretched to the screen (as
// the main window's frame reads skin.bmp back).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace {

namespace fs = std::filesystem;

// Writes the low n bytes of v little-endian from b[at]; e.g. Put(b, 18, 16384, 4) stores 00 40 00
// 00. The caller keeps at + n within b.
void Put(std::vector<char>& b, size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// A 1-bit picture of w x h in stripes.
std::string HugePicture(int w, int h) {
    const fs::path path = fs::temp_directory_path() / ("orv-bench-picture-" + std::to_string(::getpid()) + ".bmp");
    // Rows are padded to whole 4-byte words: w = 16384 gives 2048 bytes a row. Pixels start at 62,
    // after the 14-byte file header, the 40-byte info header and two 4-byte palette entries.
    const size_t stride = (static_cast<size_t>(w) + 31) / 32 * 4, offBits = 14 + 40 + 8;
    // For 16384 x 4096: 62 + 2048 × 4096 = 8,388,670 bytes, zero-filled so every header field not
    // set below stays 0.
    std::vector<char> b(offBits + stride * static_cast<size_t>(h), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, static_cast<uint32_t>(b.size()), 4);
    Put(b, 10, static_cast<uint32_t>(offBits), 4);
    Put(b, 14, 40, 4);
    Put(b, 18, static_cast<uint32_t>(w), 4);
    Put(b, 22, static_cast<uint32_t>(h), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, 1, 2);
    Put(b, 58, 0xFFFFFF, 4); // palette: black, white
    // Pixel bytes alternate 0x0F and 0xF0 in runs of 7 by file offset, so rows differ from each
    // other.
    for (size_t i = offBits; i < b.size(); ++i) b[i] = static_cast<char>((i / 7) % 2 ? 0xF0 : 0x0F);
    std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    // A static holds the path because the captureless atexit lambda cannot capture it; the file
    // outlives every run in the process.
    static std::string made;
    made = path.string();
    std::atexit([] { fs::remove(made); });
    return made;
}

long PeakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // ru_maxrss is the process's peak so far, not this benchmark's alone, in kilobytes on Linux.
    return u.ru_maxrss;
}

void BM_HugeWindowPicture(benchmark::State& state) {
    // Written once per process and shared by every repetition.
    static const std::string source = HugePicture(16384, 4096);
    const std::string out = source + ".skin.bmp";
    for (auto _ : state) {
        auto fitted = orv::LoadBitmapFileWithin(source, 1024, 840);
        if (!fitted || fitted->Width() > 1024 || fitted->Height() > 840 || !orv::SaveBitmapFile(*fitted, out)) {
            state.SkipWithError("the picture was not read within the windows and written");
            break;
        }
        auto main = orv::LoadBitmapFile(out, 1024, 768);
        if (!main || main->Width() != 1024 || main->Height() != 768) {
            state.SkipWithError("skin.bmp was not read back at the screen's size");
            break;
        }
    }
    std::error_code ec;
    // The error_code form of file_size does not throw when out was never written.
    state.counters["skin.bmp bytes"] = static_cast<double>(fs::file_size(out, ec));
    state.counters["peak RSS MB"] = static_cast<double>(PeakKilobytes()) / 1024.0;
    fs::remove(out);
}
BENCHMARK(BM_HugeWindowPicture)->Unit(benchmark::kMillisecond);

} // namespace
