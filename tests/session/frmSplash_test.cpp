#include <filesystem>
#include <gtest/gtest.h>

#include "ClientWorld.h"
#include "core/Globals.h"
#include "core/cSkin.h"
#include "platform/base/Loop.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Boxes.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Input.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/headless/HeadlessTest.h"
#include "session/frmSplash.h"

using namespace orv;
using orv::test::ClientWorld;
namespace fs = std::filesystem;

namespace {

Surface Picture(int w, int h, Colour c) { return Surface(w, h, c); }

struct SplashTest : HeadlessTest {
    // What the main window would do: hold its own handle on the skin store.
    std::unique_ptr<cConnector> mainHolder;
    // A store is known by its reporter: a held reporter cannot be remade at the same
    // address, where a store ended and made again could be.
    std::shared_ptr<cErrors> storeSeen;
    int shown = 0;

    std::unique_ptr<frmSplash> Start() {
        auto s = std::make_unique<frmSplash>([this] {
            ++shown;
            if (gSkin) storeSeen = gSkin->ErrObj();
            mainHolder = std::make_unique<cConnector>();
        });
        s->Show();
        return s;
    }
};

TEST_F(SplashTest, WritesThePictureAndHandsOverAfterOneTick) {
    ClientWorld::Keys keys = ClientWorld::BaseKeys();
    keys["ImageName"] = "back.bmp";
    ClientWorld world(keys, {{"back.bmp", Picture(64, 48, RGB(10, 200, 30))}});
    // Started from another folder: the picture still lands in the program folder.
    const fs::path here = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    auto splash = Start();
    fs::current_path(here);

    ASSERT_TRUE(splash->Visible());
    EXPECT_EQ(splash->Bounds(), (Rect{312, 234, 712, 534}));
    EXPECT_EQ(splash->lblVersion.Caption(), "Versione 1.0 final");
    EXPECT_EQ(splash->Label2.Caption(), "Caricamento in corso...");
    EXPECT_FALSE(splash->ShowInTaskbar());
    ASSERT_TRUE(fs::exists(world.Program() / "skin.bmp"));
    EXPECT_FALSE(splash->imgSkin.HasPicture());
    ASSERT_NE(gSkin, nullptr);
    const std::shared_ptr<cErrors> store = gSkin->ErrObj();
    EXPECT_EQ(gSkin->NReferenze, 1) << "the splash holds the only handle";

    EXPECT_EQ(shown, 0);
    screen.Advance(100);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(splash->Loaded());
    // The store the main window found is the one the splash made, and it lives on.
    EXPECT_EQ(storeSeen, store);
    ASSERT_NE(gSkin, nullptr);
    EXPECT_EQ(gSkin->ErrObj(), store);
    EXPECT_EQ(gSkin->NReferenze, 1);
    screen.Advance(500);
    EXPECT_EQ(shown, 1);
    mainHolder.reset();
}

TEST_F(SplashTest, APictureLargerThanAnyWindowShowsIsWrittenAtTheMostShown) {
    // The screen is 1024 x 768; windows other than the main one show 576 x 840.
    ClientWorld::Keys keys = ClientWorld::BaseKeys();
    keys["ImageName"] = "huge.bmp";
    ClientWorld world(keys, {{"huge.bmp", Picture(3000, 1000, RGB(10, 200, 30))}});
    auto splash = Start();
    const auto written = LoadBitmapFile((world.Program() / "skin.bmp").string());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->Width(), 1024);
    EXPECT_EQ(written->Height(), 840);
    EXPECT_EQ(written->GetPixel(1000, 800), RGB(10, 200, 30));
    screen.Advance(100);
    mainHolder.reset();
}

TEST_F(SplashTest, NoPictureStillStarts) {
    ClientWorld world(ClientWorld::BaseKeys()); // no ImageName
    auto splash = Start();
    EXPECT_TRUE(splash->Visible());
    EXPECT_FALSE(fs::exists(world.Program() / "skin.bmp"));
    screen.Advance(100);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(splash->Loaded());
    mainHolder.reset();
}

// A request to end the program (SIGTERM) while the splash's failure box is open ends
// it: the splash, unloaded under its own loading, is not loaded and shown again by the
// rest of that loading, with a second box that nobody answers.
TEST_F(SplashTest, AQuitRequestWhileItsFailureBoxIsOpenEndsTheProgram) {
    ClientWorld::Keys keys = ClientWorld::BaseKeys();
    keys.erase("BorderStyle"); // the splash's border fails
    ClientWorld world(keys);
    int boxes = 0;
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        ++boxes;
        return ShowMessageWindow(r);
    });
    bool asked = false;
    PostToLoop([&] {
        Form* box = ActiveForm();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->IsModal());
        asked = true;
        input::QuitRequested();
    });
    auto splash = Start();
    EXPECT_TRUE(asked);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(splash->Loaded());
    EXPECT_TRUE(Forms().empty());
    // Should the loop turn on meanwhile, no window comes up again.
    screen.Advance(500);
    EXPECT_TRUE(Forms().empty());
    mainHolder.reset();
}

TEST(SplashPicture, IsDrawnAtItsSizeWithItsOwnPixels) {
    Surface s;
    PaintSplashPicture(s);
    EXPECT_EQ(s.Width(), kSplashWidth);
    EXPECT_EQ(s.Height(), kSplashHeight);
    // Colours only this picture has, each where it draws them.
    struct Place {
        const char* what;
        int x, y;
        Colour colour;
    } places[] = {
        {"night sky", 200, 0, RGB(8, 10, 34)},       {"moon's face", 318, 62, RGB(250, 244, 220)},
        {"lit window", 155, 128, RGB(236, 184, 92)}, {"castle wall", 100, 220, RGB(14, 10, 26)},
        {"ground", 5, 299, RGB(6, 5, 14)},
    };
    for (const Place& p : places) EXPECT_EQ(s.GetPixel(p.x, p.y), p.colour) << p.what;
    // The title's stroke, in its own colour, across its band.
    int title = 0;
    for (int y = 52; y < 100; ++y)
        for (int x = 0; x < kSplashWidth; ++x) title += s.GetPixel(x, y) == RGB(246, 226, 170);
    EXPECT_GT(title, 100);
}

} // namespace
