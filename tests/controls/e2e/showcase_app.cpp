// The controls' showcase window for the end-to-end look check. With --snapshot it draws
// on the headless backend and writes the screen's picture of the window and its menu;
// with --run it opens the same window on the SDL backend and logs "settled" once the
// picture is on the screen, then runs until the file "<log>.quit" appears (30 seconds
// at most).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "Showcase.h"
#include "controls/frmMenu.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Compose.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Timer.h"
#include "platform/ui/headless/HeadlessScreen.h"
#include "platform/ui/sdl/SdlBackend.h"

namespace {
using namespace orv;
using namespace orv::test;

int Snapshot(const char* path) {
    HeadlessScreen screen;
    SkinWorld world(DefaultSkinKeys(), DefaultSkinPictures());
    ShowcaseWindow window;
    window.Build();
    window.OpenMenu();
    screen.Settle();
    const Surface all = screen.SnapshotScreen();
    const Rect r = window.ScreenRect();
    Surface shot(r.Width(), r.Height());
    CopyPixels(shot, 0, 0, all, r, shot.Bounds());
    return SaveBitmapFile(shot, path) && world.ErrorLines().empty() ? 0 : 1;
}

int Run(const char* logPath) {
    std::ofstream log(logPath);
    SdlBackend sdl;
    if (!sdl.Ok()) {
        std::fprintf(stderr, "SDL: %s\n", sdl.Error().c_str());
        return 3;
    }
    SkinWorld world(DefaultSkinKeys(), DefaultSkinPictures());
    ShowcaseWindow window;
    window.Build();
    // The loop sleeps until something is due: this wakes it for the checks below.
    Timer checks(20);
    const int64_t start = NowMs();
    bool opened = false, settled = false;
    const std::string quit = std::string(logPath) + ".quit";
    while (window.Loaded() && NowMs() - start < 30000 && !std::ifstream(quit)) {
        DoEvents();
        const int64_t now = NowMs();
        // Once the window manager has placed the window, open the menu over it.
        if (!opened && now - start > 500) {
            window.OpenMenu();
            opened = true;
            log << "opened" << std::endl;
        }
        if (opened && !settled && now - start > 1500) {
            settled = true;
            const bool menuUp = window.Parts().mnuFinestre.Window() && window.Parts().mnuFinestre.Window()->Visible();
            log << (menuUp ? "settled" : "menu closed") << std::endl;
        }
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--snapshot") == 0) return Snapshot(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--run") == 0) return Run(argv[2]);
    std::fprintf(stderr, "usage: %s --snapshot out.bmp | --run log.txt\n", argv[0]);
    return 64;
}
