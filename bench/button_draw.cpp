// One paint of a strip of skinned buttons, as the main window's toolbar is painted at
// every press, release and repaint: each button plain, with a 17 x 17 picture of the skin
// (loaded from the skin folder at every paint), or a standard button (a mask and a picture,
// both loaded at every paint) as the scroll bars' arrows and thumb are.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/PackageFormat.h"
#include "core/cSkin.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"
#include "skin/cButtons.h"

namespace {

namespace fs = std::filesystem;

// A program folder with a default skin of the keys a button reads and one picture.
fs::path MakeSkin() {
    std::string tmpl = (fs::temp_directory_path() / "orvbench-buttons-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    const fs::path root = tmpl;
    fs::create_directories(root / "skins");
    setenv("TMPDIR", tmpl.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "cfg").c_str(), 1);
    orv::sys::SetProgramFolder(tmpl);
    orv::SetMsgBoxHandler([](const orv::MsgBoxRequest&) { return orv::vbOK; });
    orv::Surface picture(17, 17, 0x40A040);
    picture.SetPixel(3, 3, 0xFF00FF);
    const fs::path bmp = root / "picture.bmp";
    orv::SaveBitmapFile(picture, bmp.string());
    std::ostringstream bytes;
    bytes << std::ifstream(bmp, std::ios::binary).rdbuf();
    const std::string ini = "Color = &H604A3A\r\nLightColor = &HF0E0D0\r\nDarkColor = &H302010\r\n"
                            "MaskColor = &HFF00FF\r\nBorderStyle = 0\r\nButton_Up = -1\r\nButton_Text = -1\r\n"
                            "Border_Width = 1\r\nSpostX = 1\r\nSpostY = 1\r\nUseMasks = 0\r\n"
                            "Scroller_Center = connect.bmp\r\n";
    std::string pkg;
    orv::AppendString(pkg, orv::kSkinMarker);
    orv::AppendString(pkg, "Bench");
    orv::AppendLong(pkg, 2);
    orv::AppendString(pkg, "skin.ini");
    orv::AppendBlock(pkg, ini);
    orv::AppendString(pkg, "connect.bmp");
    orv::AppendBlock(pkg, bytes.str());
    std::ofstream(root / "skins" / orv::kDefaultSkin, std::ios::binary) << pkg;
    return root;
}

// range(0): 0 plain, 1 with a picture, 2 standard (mask and picture).
void BM_ToolbarPaint(benchmark::State& state) {
    static const fs::path root = MakeSkin();
    orv::cConnector holder; // the main window's handle keeps the store alive
    orv::Surface surface(400, 24);
    orv::Dc dc(&surface);
    orv::cButtons bar;
    bar.Init(&dc);
    constexpr int kButtons = 8;
    const bool standard = state.range(0) == 2;
    const std::string picture = state.range(0) ? "connect.bmp" : "";
    for (int i = 0; i < kButtons; ++i)
        bar.Add(i * 24, 0, 24, 24, standard, picture, standard ? "Scroller_Center" : "", "", false, false,
                "b" + std::to_string(i));
    surface.Fill(0xABCDEF);
    for (auto _ : state) bar.Draw(-1);
    // Every button painted: none of its middle left as it was.
    for (int i = 0; i < kButtons; ++i)
        if (surface.GetPixel(i * 24 + 12, 12) == 0xABCDEF) {
            state.SkipWithError(("button " + std::to_string(i) + " was not painted").c_str());
            break;
        }
    state.counters["per button"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kButtons,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ToolbarPaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
