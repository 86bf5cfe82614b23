#include <gtest/gtest.h>

#include "DialogsWorld.h"
#include "dialogs/frmList.h"

namespace orv::test {
namespace {

class PickList : public DialogsTest {
protected:
    // Asks with `count` entries named "voce 1", "voce 2"...; `act` runs while it is shown.
    int16_t Ask(int count, const std::function<void(frmList&)>& act) {
        auto pick = std::make_unique<frmList>();
        pick->Load();
        for (int i = 1; i <= count; ++i) pick->AddItem("voce " + std::to_string(i));
        pick->SetCaption("Importa da...");
        int16_t answer = -2;
        WhileModal([&] { act(*pick); }, [&] { answer = pick->ShowForm(); });
        EXPECT_FALSE(pick->Loaded()) << "ShowForm unloads the window before it returns";
        return answer;
    }
};

TEST_F(PickList, AClickedEntryAnswersItsZeroBasedPosition) {
    for (int row : {1, 2, 5}) {
        EXPECT_EQ(Ask(5, [&](frmList& f) { ClickRow(f.lst, row); }), row - 1) << row;
    }
}

TEST_F(PickList, EveryWayOfClosingWithoutAPickAnswersMinusOne) {
    // "Annulla", the frame's close button, and a close asked of the window itself.
    const std::vector<std::function<void(frmList&)>> ways = {
        [&](frmList& f) { screen.Click(f.mnbAnnulla, f.mnbAnnulla.Width() - 20, 10); },
        [&](frmList& f) {
            ClickClose(f);
            // The frame's button only hid it: still loaded until ShowForm ends it.
            EXPECT_TRUE(f.Loaded());
            EXPECT_FALSE(f.Visible());
        },
        [&](frmList& f) { screen.Close(f); },
    };
    for (size_t i = 0; i < ways.size(); ++i) EXPECT_EQ(Ask(3, ways[i]), -1) << i;
}

TEST_F(PickList, NineEntriesFitAndATenthBringsTheScrollBar) {
    for (int count : {9, 10}) {
        Ask(count, [&](frmList& f) {
            EXPECT_EQ(f.lst.Scroller.Visible(), count > 9) << count;
            if (count == 10) SavePng(f, "frmList");
            screen.Close(f);
        });
    }
}

} // namespace
} // namespace orv::test
