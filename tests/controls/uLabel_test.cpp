/*
 * Tests how a uLabel paints its background, text and border from the skin keys. The cases cover
 * keys that are missing or set to -1, a border that is switched on, a long caption cut near the
 * right edge, and repainting. Keys are set before Make where they should take effect, because a
 * label does not pick up later key changes until Refresh, as the last test shows.
 */
#include <gtest/gtest.h>

#include "ControlsWorld.h"
#include "controls/uLabel.h"

using namespace orv;
using namespace orv::test;

namespace {

class LabelTest : public ControlsTest {
  protected:
    void Make() {
        label = std::make_unique<uLabel>(*window);
        label->SetBounds({10, 10, 110, 30});
    }
    // The label was built on the fixture's window, so it is released before the base TearDown.
    void TearDown() override {
        label.reset();
        ControlsTest::TearDown();
    }
    // Whether any pixel of column x (inside the border) has the colour.
    bool ColumnHas(int x, Colour c) const {
        // Rows 2 to 17 of the 20-pixel-high label leave out the outer rows, where a border would
        // be.
        for (int y = 2; y < 18; ++y)
            if (label->Image().GetPixel(x, y) == c) return true;
        return false;
    }
    std::unique_ptr<uLabel> label;
};

TEST_F(LabelTest, NoLabelKeysPaintsBlackOnBlackWithoutBorder) {
    SetKeys({{"Color", ""}, {"LightColor", ""}, {"DarkColor", ""}});
    Make();
    label->Caption("Alias:");
    // These top-row pixels and the bottom-right corner are where a border would show, and all of
    // them must be 0.
    for (int x : {0, 5, 50, 99})
        EXPECT_EQ(label->Image().GetPixel(x, 0), 0u) << x;
    EXPECT_EQ(label->Image().GetPixel(99, 19), 0u);
}

TEST_F(LabelTest, UnsetStopsFadeFromWhiteToLightColour) {
    SetKeys({{"Label_Back1", "-1"}, {"Label_Back2", "-1"}, {"Label_Text", "&H0000FF"}});
    Make();
    label->Caption("");
    EXPECT_EQ(label->Image().GetPixel(0, 10), 0xFFFFFFu);
    EXPECT_EQ(label->Image().GetPixel(99, 10), 0xF0E0D0u); // LightColor
}

TEST_F(LabelTest, BorderTakesColorAndDarkColor) {
    SetKeys({{"Label_Back1", "&H00FF00"}, {"Label_Back2", "&H00FF00"}, {"Label_ShowBorder", "1"}});
    Make();
    label->Caption("x");
    // With the border on, the edge column is not the back colour, while the middle keeps it.
    EXPECT_NE(label->Image().GetPixel(0, 10), 0x00FF00u);
    EXPECT_EQ(label->Image().GetPixel(50, 10), 0x00FF00u);
}

TEST_F(LabelTest, LongCaptionIsCutShortOfTheRightMargin) {
    SetKeys({{"Label_Back1", "&HFFFFFF"}, {"Label_Back2", "&HFFFFFF"}, {"Label_Text", "&H000000"}});
    Make();
    label->Caption(std::string(60, 'W'));
    EXPECT_FALSE(ColumnHas(2, 0)); // the 5-pixel left margin
    EXPECT_TRUE(ColumnHas(50, 0));
    for (int x = 90; x < 100; ++x)
        EXPECT_FALSE(ColumnHas(x, 0)) << x; // cut at W - 10
}

TEST_F(LabelTest, SameCaptionStillRepaintsAndRefreshFollowsTheSkin) {
    Make();
    label->Caption("Nick:");
    label->hDC().FillRect({0, 0, 100, 20}, 0x123456);
    label->Caption("Nick:");
    EXPECT_NE(label->Image().GetPixel(50, 1), 0x123456u);
    SetKeys({{"Label_Back1", "&H0000FF"}, {"Label_Back2", "&H0000FF"}});
    // SetKeys alone does not repaint, so the old pixels remain.
    EXPECT_NE(label->Image().GetPixel(50, 1), 0x0000FFu); // nothing cached, nothing redrawn yet
    label->Refresh();
    EXPECT_EQ(label->Image().GetPixel(50, 1), 0x0000FFu);
}

} // namespace
