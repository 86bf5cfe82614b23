// Skin key reads happen at every paint of every control: a temporary handle on the
// living store, a few lookups and conversions, the handle released.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "core/cSkin.h"
#include "platform/sys/Sys.h"

namespace {

void BM_PaintKeyReads(benchmark::State& state) {
    namespace fs = std::filesystem;
    static const fs::path base = fs::temp_directory_path();
    std::string tmpl = (base / "orvbench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    setenv("TMPDIR", tmpl.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fs::path(tmpl) / "cfg").c_str(), 1);
    orv::sys::SetProgramFolder(tmpl);
    orv::cConnector holder; // the main window's handle keeps the store alive
    for (auto _ : state) {
        orv::cConnector c;
        benchmark::DoNotOptimize(c.RetrLenient("Button_Up"));
        benchmark::DoNotOptimize(c.RetrLenient("Button_Text"));
        benchmark::DoNotOptimize(c.RetrInfo("Color"));
        benchmark::DoNotOptimize(c.RetrLenient("Border_Width"));
    }
    fs::remove_all(tmpl);
}
BENCHMARK(BM_PaintKeyReads);

} // namespace

BENCHMARK_MAIN();
