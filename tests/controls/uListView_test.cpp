/*
 * Tests uListView on a 621 by 166 control with five headers. It checks where the headers fall and
 * how many 15-pixel rows fit before the scroller is enabled. It checks how clicks on rows and
 * headers select rows and raise Click, DblClick and HeaderClick. It also checks what Clear leaves,
 * the skin's fallback colours and the error for a cell outside the grid. Each handler logs its
 * event as a string in events, so a test compares the exact sequence raised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ControlsWorld.h"
#include "controls/uListView.h"

using namespace orv;
using namespace orv::test;

namespace {

// Only SetBounds uses these, so all clicks below are given relative to the view or to pctLines.
constexpr int kLeft = 5, kTop = 40;

class ListViewTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // 621 wide; 166 high gives a row area of 142.
        view = std::make_unique<uListView>(*window);
        view->SetBounds({kLeft, kTop, kLeft + 621, kTop + 166});
        view->On(view->Click, [this](int16_t i) { events.push_back("Click " + std::to_string(i)); });
        view->On(view->DblClick, [this](int16_t i) { events.push_back("DblClick " + std::to_string(i)); });
        view->On(view->HeaderClick, [this](int16_t i, const std::string& n) {
            events.push_back("Header " + std::to_string(i) + " " + n);
        });
        // The second argument is the name HeaderClick reports, as in "Header 2 From". The last
        // arguments 5, 19, 72, 2 and 2 add up to 100.
        view->AddHeader("N\xB0", "ID", 5);
        view->AddHeader("Mittente", "From", 19);
        view->AddHeader("Oggetto", "Subject", 72);
        view->AddHeader("*", "New", 2);
        view->AddHeader("P", "Private", 2);
    }
    void TearDown() override {
        view.reset();
        ControlsTest::TearDown();
    }
    void Fill(int n) {
        for (int i = 1; i <= n; ++i) {
            view->AddInfo(std::to_string(i));
            // Count() is the row just added, so column 3 of that new row gets the text.
            view->ModInfo(static_cast<int16_t>(view->Count()), 3, "Oggetto " + std::to_string(i));
        }
    }
    // Rows are 15 pixels apart, starting at y 7 and moved up by the scroll offset. Unscrolled, row
    // 2 gives (2 - 1) * 15 + 7 = 22.
    int RowY(int r) const { return (r - 1) * 15 + 7 - view->Offset(); }

    std::unique_ptr<uListView> view;
    std::vector<std::string> events;
};

TEST_F(ListViewTest, NotesHeadersOnA621WideControl) {
    // Each left is the previous left plus its width plus one: 3 + 29 + 1 = 33, 33 + 112 + 1 = 146,
    // 146 + 427 + 1 = 574, 574 + 11 + 1 = 586.
    const int32_t lefts[] = {3, 33, 146, 574, 586};
    const int32_t widths[] = {29, 112, 427, 11, 11};
    for (int16_t c = 1; c <= 5; ++c) {
        EXPECT_EQ(view->HeaderLeft(c), lefts[c - 1]) << c;
        EXPECT_EQ(view->HeaderWidthOf(c), widths[c - 1]) << c;
    }
    view->Draw();
    EXPECT_EQ(view->pctLines.ScaleHeight(), 142);
    EXPECT_EQ(view->pctLines.ScaleWidth(), 621 - 6 - 21 - 1);
    // x 40 lies between the second header's left at 33 and its last pixel at 33 + 112 - 1 = 144.
    screen.Click(*view, 40, 10); // on the second header
    EXPECT_EQ(events, (std::vector<std::string>{"Header 2 From"}));
}

TEST_F(ListViewTest, NineRowsFitTwelveOverflowByThirtyEightPixels) {
    // Nine rows take 9 * 15 = 135 of the 142-pixel row area. Twelve rows take 180, which is 38 too
    // many.
    Fill(9);
    view->Draw();
    EXPECT_FALSE(view->Scroller.Enabled());
    EXPECT_EQ(view->Scroller.Value(), 0);

    Fill(3);
    view->Draw();
    EXPECT_TRUE(view->Scroller.Enabled());
    // At Max, value 8 gives an offset of 40, two more than the 38-pixel overflow, hence the
    // tolerance of 2 below.
    EXPECT_EQ(view->Scroller.Max(), 8);
    view->Scroller.Value(8);
    EXPECT_EQ(view->Offset(), 40);
    // The last row ends at the bottom of the row area, give or take the rounding.
    const int32_t lastBottom = 12 * 15 - view->Offset();
    EXPECT_LE(std::abs(lastBottom - view->pctLines.ScaleHeight()), 2);
}

TEST_F(ListViewTest, SelectionAndClicks) {
    Fill(5);
    view->Draw();
    // The click at y 22 falls inside row 2's mark, which spans 16 to 28.
    screen.Click(view->pctLines, 50, RowY(2));
    EXPECT_EQ(view->SelectedRow(), 2);
    EXPECT_TRUE(view->shpSel.Visible());
    EXPECT_EQ(view->shpSel.Bounds().Top, 16);
    EXPECT_EQ(view->shpSel.Bounds().Height(), 12);
    EXPECT_EQ(events, (std::vector<std::string>{"Click 2"}));
    events.clear();

    // Press on row 3, release on row 4: row 3 is selected, no Click.
    screen.Press(view->pctLines, 50, RowY(3));
    screen.Release(view->pctLines, 50, RowY(4));
    EXPECT_EQ(view->SelectedRow(), 3);
    EXPECT_TRUE(events.empty());

    screen.DoubleClick(view->pctLines, 50, RowY(3));
    EXPECT_NE(std::find(events.begin(), events.end(), "DblClick 3"), events.end());
    events.clear();

    // Below the last row: the selection goes, and so does the mark; no Click.
    screen.Click(view->pctLines, 50, RowY(8));
    EXPECT_EQ(view->SelectedRow(), 0);
    EXPECT_FALSE(view->shpSel.Visible());
    EXPECT_TRUE(events.empty());
}

TEST_F(ListViewTest, ClearThenDrawLeavesAnEmptyDisabledList) {
    Fill(12);
    view->Draw();
    view->Scroller.Value(5);
    // The list is first scrolled and a row selected, so Clear has a selection, a value and an
    // offset to reset.
    screen.Click(view->pctLines, 50, 20);
    view->Clear();
    view->Draw();
    EXPECT_EQ(view->Count(), 0);
    EXPECT_EQ(view->SelectedRow(), 0);
    EXPECT_FALSE(view->shpSel.Visible());
    EXPECT_FALSE(view->Scroller.Enabled());
    EXPECT_EQ(view->Scroller.Value(), 0);
    EXPECT_EQ(view->Offset(), 0);
}

TEST_F(ListViewTest, MissingBackAndSelectionTakeTheSkinsDarkAndLight) {
    SetKeys({{"ListView_Back", "-1"}, {"ListView_Sel", "-1"}});
    Fill(2);
    view->Draw();
    // With both list keys at -1, the back colour fills the empty row area and the selection border
    // takes the other skin colour.
    EXPECT_EQ(view->BackColor(), 0x302010u);
    EXPECT_EQ(view->pctLines.Image().GetPixel(300, 100), 0x302010u);
    EXPECT_EQ(view->shpSel.BorderColor(), 0xF0E0D0u);
}

TEST_F(ListViewTest, CellsOutsideTheGridFailUnderTheWindowsName) {
    Fill(1);
    EXPECT_EQ(view->GetInfo(1, 3), "Oggetto 1");
    // There is no row 2, so the call returns empty and records the one error that is checked
    // below.
    EXPECT_EQ(view->GetInfo(2, 1), "");
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("frmListView"), std::string::npos);
    world->ClearBoxes();
}

} // namespace
