// One skin change as the skin chooser makes it: the choice stored, the default package
// and the chosen one extracted again and their keys read. The shipped skins, extracted
// into a folder on the disk the program runs from (not a memory file system), so what
// the disk's syncs cost is in the figure. Target: at most 50 ms a change.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/cSkin.h"
#include "platform/sys/Sys.h"

namespace {

namespace fs = std::filesystem;

void BM_SkinChange(benchmark::State& state) {
    // Beside the executable: the build folder's disk.
    const fs::path root = fs::path(orv::sys::ProgramFolder()) / ("orv-skin-change-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "prog" / "skins");
    fs::create_directories(root / "tmp");
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    fs::copy(fs::path(ORV_SKINS_DIR), root / "prog" / "skins", fs::copy_options::recursive);
    orv::sys::SetProgramFolder((root / "prog").string());
    {
        orv::cConnector holder; // the main window's handle keeps the store alive
        const char* skins[] = {"Ambra.skn", "(default).skn"};
        size_t next = 0;
        for (auto _ : state) {
            holder.CambiaSkin(skins[next], true);
            next = 1 - next;
            benchmark::DoNotOptimize(holder.RetrInfo("Color"));
        }
    }
    orv::sys::SetProgramFolder({});
    fs::remove_all(root);
}
BENCHMARK(BM_SkinChange)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
