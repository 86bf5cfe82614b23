/*
 * Tests cBitmap, which holds a Surface loaded from a bitmap file or created blank, and
 * cDeviceContext, which holds a Dc that can select a cBitmap's surface. The fixture writes a 32 x
 * 32 bitmap, with a marked bottom-right pixel, to a temporary file and removes it afterwards. The
 * tests cover stretching on load, failed loads that keep the requested size, releasing on reload,
 * selecting and freeing surfaces, the context's drawing defaults, and sizes that are too large,
 * which are reported under cBitmap.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SkinWorld.h"
#include "platform/gfx/Bitmap.h"
#include "skin/cBitmap.h"
#include "skin/cDeviceContext.h"

using namespace orv;
using test::SkinWorld;

namespace {

class Holders : public ::testing::Test {
  protected:
    Holders() {
        Surface big(32, 32, RGB(1, 2, 3));
        // The marked corner shows where the bottom-right pixel lands after stretching.
        big.SetPixel(31, 31, RGB(9, 9, 9));
        // The process id in the name keeps test processes running at the same time from sharing
        // the file.
        file_ =
            (std::filesystem::temp_directory_path() / ("orv-holders-" + std::to_string(::getpid()) + ".bmp"))
                .string();
        SaveBitmapFile(big, file_);
    }
    ~Holders() override { std::filesystem::remove(file_); }

    SkinWorld world{SkinWorld::BaseKeys()};
    std::string file_;
};

} // namespace

TEST_F(Holders, ABitmapLoadsStretchedToTheGivenSize) {
    cBitmap bmp;
    bmp.CreateFromBitmap(file_, 17, 17);
    ASSERT_NE(bmp.hBmp(), nullptr);
    EXPECT_EQ(bmp.Width(), 17);
    EXPECT_EQ(bmp.Height(), 17);
    EXPECT_EQ(bmp.hBmp()->Width(), 17);
    EXPECT_EQ(bmp.hBmp()->GetPixel(16, 16), RGB(9, 9, 9));
    EXPECT_EQ(bmp.hBmp()->GetPixel(0, 0), RGB(1, 2, 3));
}

// A failed load leaves no surface but still records the requested size, and reports nothing.
TEST_F(Holders, AMissingFileHoldsNothingButKeepsTheSize) {
    cBitmap bmp;
    bmp.CreateFromBitmap(file_ + ".missing", 20, 10);
    EXPECT_EQ(bmp.hBmp(), nullptr);
    EXPECT_EQ(bmp.Width(), 20);
    EXPECT_EQ(bmp.Height(), 10);
    EXPECT_TRUE(world.Boxes().empty());
}

TEST_F(Holders, ASecondLoadReleasesTheFirstBitmap) {
    cBitmap bmp;
    bmp.CreateFromBitmap(file_, 17, 17);
    // The weak_ptr shows that the first surface is freed once the second load replaces it. Destroy
    // drops the surface but keeps the size.
    std::weak_ptr<Surface> first = bmp.Shared();
    bmp.CreateFromBitmap(file_, 5, 5);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(bmp.hBmp()->Width(), 5);
    bmp.Destroy();
    EXPECT_EQ(bmp.hBmp(), nullptr);
    EXPECT_EQ(bmp.Width(), 5);
}

TEST_F(Holders, ABlankBitmapHasTheSizeAsked) {
    cBitmap bmp;
    bmp.Create(40, 3);
    ASSERT_NE(bmp.hBmp(), nullptr);
    EXPECT_EQ(bmp.hBmp()->Width(), 40);
    EXPECT_EQ(bmp.hBmp()->Height(), 3);
    // A zero width gives no surface and no report.
    bmp.Create(0, 3);
    EXPECT_EQ(bmp.hBmp(), nullptr);
    EXPECT_TRUE(world.Boxes().empty());
}

TEST_F(Holders, ANewContextHasTheDrawingDefaults) {
    cDeviceContext dc;
    EXPECT_EQ(dc.hDC(), nullptr);
    dc.Create();
    ASSERT_NE(dc.hDC(), nullptr);
    EXPECT_EQ(dc.hDC()->Brush(), BrushStyle::Hollow);
    EXPECT_EQ(dc.hDC()->GetBkMode(), BkMode::Transparent);
    EXPECT_EQ(dc.hDC()->Font().Face, "Tahoma");
    EXPECT_EQ(dc.hDC()->Font().CellHeight, 13);
    EXPECT_FALSE(dc.hDC()->Font().Bold);
    ASSERT_NE(dc.hDC()->SelectedSurface(), nullptr);
    EXPECT_EQ(dc.hDC()->SelectedSurface()->Width(), 1);
    dc.Destroy();
    EXPECT_EQ(dc.hDC(), nullptr);
}

// FreeBmp returns to the context's own surface, however many bitmaps were selected before.
TEST_F(Holders, FreeBmpReturnsToTheContextsOwnSurface) {
    cDeviceContext dc;
    dc.Create();
    Surface* own = dc.hDC()->SelectedSurface();
    cBitmap a, b;
    a.Create(4, 4);
    b.Create(5, 5);
    dc.SetBmp(a);
    EXPECT_EQ(dc.hDC()->SelectedSurface(), a.hBmp());
    dc.SetBmp(b);
    EXPECT_EQ(dc.hDC()->SelectedSurface(), b.hBmp());
    dc.FreeBmp();
    EXPECT_EQ(dc.hDC()->SelectedSurface(), own);
}

// Selecting a cBitmap with no surface leaves the current selection in place. On a context that was
// never created, SetBmp and FreeBmp do nothing.
TEST_F(Holders, ABitmapThatHoldsNothingIsNotSelected) {
    cDeviceContext dc;
    dc.Create();
    Surface* own = dc.hDC()->SelectedSurface();
    cBitmap none;
    none.CreateFromBitmap(file_ + ".missing", 17, 17);
    dc.SetBmp(none);
    EXPECT_EQ(dc.hDC()->SelectedSurface(), own);
    cBitmap none2;
    dc.SetBmp(none2); // and without a context nothing happens either
    cDeviceContext empty;
    empty.SetBmp(none);
    empty.FreeBmp();
    EXPECT_EQ(empty.hDC(), nullptr);
}

// The test relies on the context keeping the selected surface usable after a goes out of scope.
TEST_F(Holders, ABitmapDestroyedWhileSelectedStaysValidInTheContext) {
    cDeviceContext dc;
    dc.Create();
    {
        cBitmap a;
        a.Create(3, 3);
        dc.SetBmp(a);
    }
    dc.hDC()->SetPixel(2, 2, RGB(5, 5, 5));
    EXPECT_EQ(dc.hDC()->GetPixel(2, 2), RGB(5, 5, 5));
    dc.FreeBmp();
}

// The default transparent background mode leaves the magenta between the glyphs in place. The loop
// looks for at least one fully untouched column between the two letters.
TEST_F(Holders, TextLeavesThePixelsBetweenTheGlyphsUntouched) {
    cDeviceContext dc;
    dc.Create();
    cBitmap bmp;
    bmp.Create(60, 20);
    bmp.hBmp()->Fill(RGB(255, 0, 255));
    dc.SetBmp(bmp);
    dc.hDC()->SetTextColour(0);
    dc.hDC()->TextOut(2, 2, "I  I");
    int changed = 0, kept = 0;
    for (Colour p : bmp.hBmp()->Pixels())
        (p == RGB(255, 0, 255) ? kept : changed)++;
    EXPECT_GT(changed, 0);
    EXPECT_GT(kept, 60 * 20 * 3 / 4);
    // A column between the two letters is wholly untouched.
    bool clearColumn = false;
    const int w = dc.hDC()->TextWidth("I");
    for (int x = 2 + w; x < 2 + dc.hDC()->TextWidth("I  "); ++x) {
        bool clear = true;
        for (int y = 0; y < 20; ++y)
            clear = clear && bmp.hBmp()->GetPixel(x, y) == RGB(255, 0, 255);
        clearColumn = clearColumn || clear;
    }
    EXPECT_TRUE(clearColumn);
    dc.FreeBmp();
}

// Both Create and CreateFromBitmap refuse 100000 x 100000, each reporting one error under cBitmap.
// The requested width is still stored.
TEST_F(Holders, AnImpossibleSizeIsReportedUnderTheHoldersName) {
    cBitmap bmp;
    bmp.Create(100000, 100000);
    EXPECT_EQ(bmp.hBmp(), nullptr);
    EXPECT_EQ(bmp.Width(), 100000);
    bmp.CreateFromBitmap(file_, 100000, 100000);
    EXPECT_EQ(bmp.hBmp(), nullptr);
    EXPECT_EQ(world.ErrorLines(), (std::vector<std::string>{"Si e' verificato l'errore 7 in 'cBitmap'",
                                                            "Si e' verificato l'errore 7 in 'cBitmap'"}));
}
