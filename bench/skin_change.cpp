// One skin change as a player makes it: a click on a title in the skin chooser ("Cambia
// Skin", on the headless screen), which stores the choice, extracts the default package
// and the chosen one again, writes the window picture and draws the chooser in the new
// skin, and the chooser's next picture. The shipped skins, extracted into a folder on the
// disk the program runs from (not a memory file system), so what the disk's syncs cost is
// in the figure. Target: at most 50 ms a change. Each change is checked: the skin
// applied, the choice stored and put on the disk (the settings file and its folder
// synced), so a faster path that skipped a part of it fails.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/cSkin.h"
#include "dialogs/frmSkin.h"
#include "platform/sys/Sys.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/headless/HeadlessScreen.h"

namespace {

namespace fs = std::filesystem;

int gSyncs = 0;
int CountedSync(int fd) {
    ++gSyncs;
    return ::fsync(fd);
}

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
        orv::HeadlessScreen screen(orv::HeadlessScreen::Options{1024, 768, false});
        orv::cConnector holder; // the main window's handle keeps the store alive
        orv::frmSkin chooser;
        chooser.Show();
        const char* skins[] = {"Ambra.skn", "(default).skn"};
        int16_t rows[2] = {0, 0};
        for (int i = 0; i < 2; ++i)
            if (!chooser.lstSkins.NameExist(skins[i], rows[i])) {
                state.SkipWithError((std::string("the chooser does not list ") + skins[i]).c_str());
                return;
            }
        size_t next = 0;
        orv::sys::SetSyncCallForTest(CountedSync);
        gSyncs = 0;
        for (auto _ : state) {
            // Where a player clicks the row: its middle, rows 18 pixels apart below a 2-pixel edge.
            screen.Click(chooser.lstSkins, 20, 2 + (rows[next] - 1) * 18 + 8);
            orv::DoEvents();
            if (holder.SkinName() != skins[next] ||
                orv::sys::GetSetting("Orvelant", "Settings", "Skin") != skins[next]) {
                state.SkipWithError((std::string("the click did not apply and store ") + skins[next]).c_str());
                break;
            }
            next = 1 - next;
        }
        orv::sys::SetSyncCallForTest(nullptr);
        const double changes = static_cast<double>(state.iterations());
        state.counters["syncs per change"] = gSyncs / changes;
        if (gSyncs < 2 * changes) state.SkipWithError("the stored choice was not put on the disk at every change");
        if (!screen.Failures().empty()) state.SkipWithError(screen.Failures().front().c_str());
        chooser.Unload();
    }
    orv::sys::SetProgramFolder({});
    fs::remove_all(root);
}
BENCHMARK(BM_SkinChange)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
