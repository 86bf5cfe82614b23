/*
 * Tests uList, a list of rows that each have a caption and a name, drawn 18 pixels apart in a
 * 200-wide control. It checks how many rows fit a given height and when the scroll bar appears and
 * narrows the rows. It checks which rows are painted at each scroll value and the Click,
 * BeforeChanging and ChangeSel events in plain and selection modes. It also checks Clear with and
 * without drawing, the List_Back fallback, and lookups by name and index. Handlers log events as
 * strings, so whole sequences can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsWorld.h"
#include "controls/uList.h"

using namespace orv;
using namespace orv::test;

namespace {

// Draw passes kLeft and kTop as the place where the list paints itself on the window's DC.
constexpr int kLeft = 100, kTop = 20, kWidth = 200;

class ListTest : public ControlsTest {
  protected:
    void Make(int height) {
        list = std::make_unique<uList>(*window);
        list->SetBounds({kLeft, kTop, kLeft + kWidth, kTop + height});
        // Click carries the row index and the row's name, which is the second argument to AddItem,
        // as in "Click 2 r2".
        list->On(list->Click, [this](int16_t i, const std::string& n) {
            events.push_back("Click " + std::to_string(i) + " " + n);
        });
        list->On(list->ChangeSel,
                 [this] { events.push_back("ChangeSel " + std::to_string(list->Selected())); });
        list->On(list->BeforeChanging,
                 [this] { events.push_back("BeforeChanging " + std::to_string(list->Selected())); });
    }
    void Fill(int n) {
        for (int i = 1; i <= n; ++i)
            list->AddItem("Riga " + std::to_string(i), "r" + std::to_string(i));
    }
    void Draw() { list->Draw(&window->hDC(), kLeft, kTop); }
    // The middle of row i as the list shows it now.
    int RowY(int i) const { return 2 + (i - 1) * 18 - list->Scroller.Value() * 18 + 8; }
    void TearDown() override {
        list.reset();
        ControlsTest::TearDown();
    }

    std::unique_ptr<uList> list;
    std::vector<std::string> events;
};

TEST_F(ListTest, TwentyRowsFitIn379AndTheTwentyFirstBringsTheScrollBar) {
    Make(379);
    EXPECT_EQ(list->RowsThatFit(), 20);
    Fill(20);
    Draw();
    EXPECT_FALSE(list->Scroller.Visible());
    EXPECT_EQ(list->RowWidth(), kWidth - 4);
    for (int16_t i = 1; i <= 20; ++i)
        EXPECT_TRUE(list->RowPainted(i)) << i;

    list->AddItem("Riga 21", "r21");
    Draw();
    EXPECT_TRUE(list->Scroller.Visible());
    // One row more than fits gives Max 1, and Value(1) hides exactly the top row.
    EXPECT_EQ(list->Scroller.Max(), 1);
    // Once the bar shows, rows lose the bar's width and one more pixel, compared with kWidth - 4.
    EXPECT_EQ(list->RowWidth(), kWidth - uVScroll::kWidth - 5);
    EXPECT_FALSE(list->RowPainted(21));

    list->Scroller.Value(1); // its Change repaints the rows
    EXPECT_FALSE(list->RowPainted(1));
    for (int16_t i = 2; i <= 21; ++i)
        EXPECT_TRUE(list->RowPainted(i)) << i;

    // A new row scrolls back to the top.
    list->AddItem("Riga 22", "r22");
    // Adding a row resets Value to 0. Max grows to 22 rows less the 20 that fit, which is 2.
    EXPECT_EQ(list->Scroller.Value(), 0);
    EXPECT_EQ(list->Scroller.Max(), 2);
}

TEST_F(ListTest, ItsScrollBarScrollsTheRowsAndClearAloneChangesNothingOnScreen) {
    Make(171);
    Fill(12);
    Draw();
    // Twelve rows where nine fit give Max 3.
    ASSERT_EQ(list->Scroller.Max(), 3);
    // A short click on the down arrow: one step, and the rows follow.
    uVScroll& bar = list->Scroller;
    bool released = false;
    // The release comes once the clock reaches 100, so the press on the down arrow ends after a
    // single step.
    WithClock(
        10,
        [&](int64_t now) {
            if (!released && now >= 100) {
                released = true;
                screen.Release(bar, 10, bar.ScaleHeight() - 10);
            }
        },
        [&] { screen.Press(bar, 10, bar.ScaleHeight() - 10); });
    EXPECT_EQ(bar.Value(), 1);
    EXPECT_FALSE(list->RowPainted(1));
    EXPECT_TRUE(list->RowPainted(10));
    // A drag to the bottom scrolls live, row by row.
    screen.Press(bar, 10, 19 + 8 + 45);
    screen.MoveMouse(*window, kLeft + bar.Left() + 10, kTop + 300, 1);
    EXPECT_EQ(bar.Value(), 3);
    EXPECT_TRUE(list->RowPainted(12));
    screen.Release(*window, kLeft + bar.Left() + 10, kTop + 300);

    const Colour before = list->Image().GetPixel(50, RowY(5));
    // Clear with no argument empties the rows but leaves the painted pixels as they were.
    // Clear(true), below, repaints.
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Image().GetPixel(50, RowY(5)), before);
}

TEST_F(ListTest, NineRowsFitIn171AndTenNarrowTheRows) {
    Make(171);
    EXPECT_EQ(list->RowsThatFit(), 9);
    Fill(9);
    Draw();
    EXPECT_FALSE(list->Scroller.Visible());
    EXPECT_EQ(list->RowWidth(), kWidth - 4);
    list->AddItem("Riga 10", "r10");
    Draw();
    EXPECT_TRUE(list->Scroller.Visible());
    EXPECT_EQ(list->RowWidth(), kWidth - uVScroll::kWidth - 5);
    // The scroll bar's strip is left free: a row ends 3 pixels short of it.
    EXPECT_EQ(list->Scroller.Bounds().Left, kWidth - uVScroll::kWidth - 2);
}

TEST_F(ListTest, PlainModeReportsTheClickedRow) {
    Make(171);
    Fill(3);
    Draw();
    screen.Click(*list, 50, RowY(2));
    EXPECT_EQ(events, (std::vector<std::string>{"Click 2 r2"}));
}

TEST_F(ListTest, SelectionModeSelectsAndClearsOnReclick) {
    Make(171);
    list->SelActive(true);
    Fill(3);
    Draw();
    screen.Click(*list, 50, RowY(2));
    EXPECT_EQ(list->Selected(), 2);
    events.clear();
    screen.Click(*list, 50, RowY(2));
    // A click on the row that is already selected sets the selection back to 0.
    EXPECT_EQ(list->Selected(), 0);
    // No Click in selection mode; BeforeChanging still sees the old selection.
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeChanging 2", "ChangeSel 0"}));
}

TEST_F(ListTest, SettingSelectedRaisesChangeSelOnce) {
    Make(171);
    list->SelActive(true);
    Fill(3);
    Draw();
    // Unlike a click, SetSelected raises only ChangeSel and no BeforeChanging.
    list->SetSelected(3);
    EXPECT_EQ(events, (std::vector<std::string>{"ChangeSel 3"}));
}

TEST_F(ListTest, ClearWithDrawLeavesFillAndBorderAndNoScrollBar) {
    Make(171);
    Fill(12);
    Draw();
    ASSERT_TRUE(list->Scroller.Visible());
    list->Clear(true);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_FALSE(list->Scroller.Visible());
    EXPECT_EQ(list->Image().GetPixel(100, 30), 0x404040u); // List_Back
}

TEST_F(ListTest, NoListBackShowsTheOwnersPixels) {
    // With List_Back at -1, the area below the last row keeps the owner's pixels.
    SetKeys({{"List_Back", "-1"}});
    Make(171);
    Fill(2);
    Draw();
    EXPECT_EQ(list->Image().GetPixel(100, 120), kOwnerColour); // below the rows
}

TEST_F(ListTest, NamesAndCaptions) {
    Make(171);
    Fill(3);
    int16_t index = 99;
    // The match is case-sensitive, and index is written only on a match, so it keeps 99 after the
    // failed lookup.
    EXPECT_TRUE(list->NameExist("r3", index));
    EXPECT_EQ(index, 3);
    index = 99;
    EXPECT_FALSE(list->NameExist("R3", index));
    EXPECT_EQ(index, 99);
    // List(i, text) sets a row's caption and List(i) reads it. Row 4, past the three rows, gives
    // an empty string and the one error that names uList.
    list->List(2, "Due");
    EXPECT_EQ(list->List(2), "Due");
    EXPECT_EQ(list->List(4), "");
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("uList"), std::string::npos);
    world->ClearBoxes();
}

} // namespace
