/*
 * Builds the showcase window under the default skin keys and pictures and compares it with a
 * stored reference picture. It also checks that building the same window twice gives identical
 * pixels. Each shot is a full-screen snapshot cropped to the window's screen rectangle. Any error
 * line the skin world records fails the test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Showcase.h"
#include "platform/ui/Compose.h"
#include "platform/ui/headless/HeadlessTest.h"
#include "tests/fixtures/ReferencePicture.h"

using namespace orv;
using namespace orv::test;

namespace fs = std::filesystem;

namespace {

const fs::path kReference = fs::path(ORV_TEST_DATA) / "controls" / "showcase.bmp";

// The result has r's size, and r's pixels are copied to its origin.
Surface Crop(const Surface& from, const Rect& r) {
    Surface out(r.Width(), r.Height());
    CopyPixels(out, 0, 0, from, r, out.Bounds());
    return out;
}

class ShowcaseTest : public HeadlessTest {};

TEST_F(ShowcaseTest, DefaultSkinLooksAsTheReference) {
    SkinWorld world(DefaultSkinKeys(), DefaultSkinPictures());
    Surface shot;
    {
        // The window lives only in this block, so it is destroyed before the skin world's error
        // lines are read below.
        ShowcaseWindow window;
        window.Build();
        window.OpenMenu();
        screen.Settle();
        ASSERT_NE(window.Parts().mnuFinestre.Window(), nullptr);
        shot = Crop(screen.SnapshotScreen(), window.ScreenRect());
    }
    // gtest streams the message only on failure, that is only when the list is not empty, so
    // front() is never called on an empty list.
    EXPECT_TRUE(world.ErrorLines().empty()) << world.ErrorLines().front();
    ExpectLooksLikeReference(shot, kReference, FontFilesOf({FontSpec{"Tahoma", 8}, FontSpec{"Tahoma", 8.25}}));
}

// The skin values' fuzzer keeps one window and builds it again for every skin.
TEST_F(ShowcaseTest, BuildingAgainLooksAsTheFirstBuild) {
    SkinWorld world(DefaultSkinKeys(), DefaultSkinPictures());
    ShowcaseWindow window;
    Surface shots[2];
    for (Surface& shot : shots) {
        window.Build();
        window.OpenMenu();
        screen.Settle();
        shot = Crop(screen.SnapshotScreen(), window.ScreenRect());
    }
    EXPECT_TRUE(shots[0] == shots[1]);
    EXPECT_TRUE(world.ErrorLines().empty()) << world.ErrorLines().front();
}

} // namespace
