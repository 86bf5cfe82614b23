#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Showcase.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Compose.h"
#include "platform/ui/headless/HeadlessTest.h"

using namespace orv;
using namespace orv::test;

namespace fs = std::filesystem;

namespace {

const fs::path kReference = fs::path(ORV_TEST_DATA) / "controls" / "showcase.bmp";
const fs::path kFonts = fs::path(ORV_TEST_DATA) / "controls" / "showcase.fonts";

// The font files the picture was drawn with: another face draws other pixels.
std::string FontFiles() {
    return FontFileFor(FontSpec{"Tahoma", 8}) + "\n" + FontFileFor(FontSpec{"Tahoma", 8.25}) + "\n";
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Surface Crop(const Surface& from, const Rect& r) {
    Surface out(r.Width(), r.Height());
    CopyPixels(out, 0, 0, from, r, out.Bounds());
    return out;
}

// Pixels whose channels differ by more than `fuzz`, allowing for text antialiasing.
int Differing(const Surface& a, const Surface& b, int fuzz) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Colour p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (std::abs(RedOf(p) - RedOf(q)) > fuzz || std::abs(GreenOf(p) - GreenOf(q)) > fuzz ||
                std::abs(BlueOf(p) - BlueOf(q)) > fuzz)
                ++n;
        }
    return n;
}

class ShowcaseTest : public HeadlessTest {};

TEST_F(ShowcaseTest, DefaultSkinLooksAsTheReference) {
    SkinWorld world(DefaultSkinKeys(), DefaultSkinPictures());
    Surface shot;
    {
        ShowcaseWindow window;
        window.Build();
        window.OpenMenu();
        screen.Settle();
        ASSERT_NE(window.mnuFinestre.Window(), nullptr);
        shot = Crop(screen.SnapshotScreen(), window.ScreenRect());
    }
    EXPECT_TRUE(world.ErrorLines().empty()) << world.ErrorLines().front();
    const fs::path actual = fs::path(::testing::TempDir()) / "showcase-actual.bmp";
    SaveBitmapFile(shot, actual.string());

    if (std::getenv("ORV_UPDATE_REFERENCE")) {
        fs::create_directories(kReference.parent_path());
        ASSERT_TRUE(SaveBitmapFile(shot, kReference.string()));
        std::ofstream(kFonts, std::ios::binary) << FontFiles();
        GTEST_SKIP() << "reference written to " << kReference;
    }
    if (ReadText(kFonts) != FontFiles()) GTEST_SKIP() << "the reference was drawn with other font files";
    auto reference = LoadBitmapFile(kReference.string());
    ASSERT_TRUE(reference) << kReference;
    ASSERT_EQ(reference->Width(), shot.Width());
    ASSERT_EQ(reference->Height(), shot.Height());
    const int differing = Differing(*reference, shot, 40);
    EXPECT_LE(differing, shot.Width() * shot.Height() / 200) << "see " << actual;
}

} // namespace
