// Skin key reads happen at every paint of every control: a temporary handle on the
// living store (the shipped default skin), a few lookups and conversions, the handle
// released. The values read are checked: a store that found no skin would be faster.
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
    fs::create_directories(fs::path(tmpl) / "skins");
    fs::copy_file(fs::path(ORV_SKINS_DIR) / orv::kDefaultSkin, fs::path(tmpl) / "skins" / orv::kDefaultSkin);
    orv::sys::SetProgramFolder(tmpl);
    {
        orv::cConnector holder; // the main window's handle keeps the store alive
        if (holder.RetrInfo("Color").empty() || holder.RetrInfo("Border_Width").empty())
            state.SkipWithError("the default skin's keys were not read");
        for (auto _ : state) {
            orv::cConnector c;
            benchmark::DoNotOptimize(c.RetrLenient("Button_Up"));
            benchmark::DoNotOptimize(c.RetrLenient("Button_Text"));
            benchmark::DoNotOptimize(c.RetrInfo("Color"));
            benchmark::DoNotOptimize(c.RetrLenient("Border_Width"));
        }
    }
    orv::sys::SetProgramFolder({});
    fs::remove_all(tmpl);
}
BENCHMARK(BM_PaintKeyReads);

} // namespace
