// The controls' showcase window on the SDL backend for the menu end-to-end test. It
// logs, one line per event: "shown X Y" (the centre of the "Finestre" head, window
// pixels), "menu L T R B" with "row N X Y" (screen pixels) when the drop-down opens
// (its own picture goes to <log>.menu.bmp), "hover N", "menu closed", "click N NAME"
// for every click of the menu bar. Ends when "<log>.quit" appears, or after 60 seconds.
#include <cstdio>
#include <fstream>
#include <string>

#include "Showcase.h"
#include "controls/frmMenu.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Compose.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Timer.h"
#include "platform/ui/sdl/SdlBackend.h"

int main(int argc, char** argv) {
    using namespace orv;
    using namespace orv::test;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s log.txt\n", argv[0]);
        return 64;
    }
    const std::string logPath = argv[1];
    std::ofstream log(logPath);
    SdlBackend sdl;
    if (!sdl.Ok()) {
        std::fprintf(stderr, "SDL: %s\n", sdl.Error().c_str());
        return 3;
    }
    SkinWorld world(DefaultSkinKeys(), DefaultSkinPictures());
    ShowcaseWindow window;
    window.Build();
    ShowcaseWindow::Controls& parts = window.Parts();
    auto clicks = parts.Menus.Click.Connect(
        [&](int16_t i, const std::string& name) { log << "click " << i << " " << name << std::endl; });
    // The loop sleeps until something is due: this wakes it for the checks below.
    Timer checks(20);
    const int64_t start = NowMs();
    bool announced = false, open = false;
    int16_t hover = -1;
    const std::string quit = logPath + ".quit";
    while (window.Loaded() && NowMs() - start < 60000 && !std::ifstream(quit)) {
        DoEvents();
        if (!announced && NowMs() - start > 500) {
            announced = true;
            const int16_t head = parts.Menus.GetIndex("Finestre");
            const Point o = parts.Menus.OriginInForm();
            log << "shown " << o.x + parts.Menus.GetLeft(head) + parts.Menus.ItemWidth(head) / 2 << " "
                << o.y + parts.Menus.ScaleHeight() / 2 << std::endl;
        }
        frmMenu* menu = parts.mnuFinestre.Window();
        const bool up = menu && menu->Loaded() && menu->Visible();
        if (up && !open) {
            open = true;
            hover = -1;
            const Rect b = menu->Bounds();
            SaveBitmapFile(ComposeForm(*menu), logPath + ".menu.bmp");
            for (int16_t i = 0; i < menu->LabelCount(); ++i) {
                const Rect r = menu->Row(i).Bounds();
                log << "row " << i << " " << b.Left + (r.Left + r.Right) / 2 << " " << b.Top + (r.Top + r.Bottom) / 2
                    << std::endl;
            }
            log << "menu " << b.Left << " " << b.Top << " " << b.Right << " " << b.Bottom << std::endl;
        } else if (!up && open) {
            open = false;
            log << "menu closed" << std::endl;
        }
        if (up && menu->Hover() != hover) {
            hover = menu->Hover();
            log << "hover " << hover << std::endl;
        }
    }
    return 0;
}
