// Skin values as the window frame, the button set, the gradient and the controls read
// them: arbitrary bytes as the chosen skin's skin.ini, laid over the shipped default
// skin, then a window with its frame and one of each control drawn in it. The window
// lives as long as the process; its frame and controls are made for each skin.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Showcase.h"
#include "SkinWorld.h"
#include "core/PackageFormat.h"
#include "core/cSkin.h"
#include "platform/sys/Sys.h"
#include "platform/ui/headless/HeadlessScreen.h"
#include "skin/cFinestra.h"

namespace fs = std::filesystem;
using namespace orv;

namespace {
struct World {
    World()
        : skins(test::DefaultSkinKeys(), test::DefaultSkinPictures()),
          screen(std::make_unique<HeadlessScreen>()) {
        // Every skin change writes its files; a fuzzer has no use for waiting on the disk.
        sys::SetSyncCallForTest([](int) { return 0; });
    }
    test::SkinWorld skins;
    std::unique_ptr<HeadlessScreen> screen;
    test::ShowcaseWindow window;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    std::string package;
    AppendString(package, kSkinMarker);
    AppendString(package, "Fuzz");
    AppendLong(package, 1);
    AppendString(package, "skin.ini");
    AppendBlock(package, std::string(reinterpret_cast<const char*>(data), size));
    std::ofstream(fs::path(sys::ProgramFolder()) / "skins" / "fuzz.skn", std::ios::binary | std::ios::trunc)
        << package;
    cConnector skin;
    skin.CambiaSkin("fuzz.skn");
    {
        cFinestra frame;
        frame.Init(world.window, false);
        world.window.Build();
        frame.DrawSkin();
        // Opened as a click on its head opens it. (No hover through the showcase: it names
        // a row by number, and a menu that a bad value cut short may not have that row.)
        world.window.Parts().Menus.GenEvent(3, "Finestre");
    }
    world.skins.ClearBoxes();
    return 0;
}
