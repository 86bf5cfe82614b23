/*
 * Drives the menu bar, cMenu and its frmMenu window through the headless screen, the way a user
 * would. MenusTest moves the window to (100, 50) and places the bar inside it. It loads 17-pixel
 * pictures in two known colours, so sampled pixels tell which picture was drawn. It records every
 * Click, ChangeSel and BeforeChange as a string, in order. Each test builds its own items and
 * menus, then checks layout numbers, the events delivered, window placement, highlighting and the
 * error boxes bad input raises. Tests that expect boxes clear them, because TearDown fails on any
 * that are left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsWorld.h"
#include "controls/cMenu.h"
#include "controls/frmMenu.h"
#include "controls/uMenuBar.h"
#include "core/cSkin.h"
#include "platform/base/Rounding.h"
#include "platform/ui/EventLoop.h"
#include "vernisk/Vernisk.h"

using namespace orv;
using namespace orv::test;

namespace {

constexpr int kBarLeft = 20, kBarTop = 30, kBarWidth = 400, kBarHeight = 22;
constexpr Colour kOkColour = 0x00C000, kExitColour = 0xC00000;

// A solid square, so any pixel inside it identifies the picture.
Surface Picture(Colour c) {
    Surface s(17, 17, c);
    return s;
}

class MenusTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Reloads with pictures under the file names that the keys "ok" and "exit" point to.
        world->Reload(ControlKeys(), {{"ok.bmp", Picture(kOkColour)}, {"exit.bmp", Picture(kExitColour)}});
        // Expected screen positions below are this origin plus offsets inside the window.
        window->MovePixels(100, 50, 640, 480);
        bar = std::make_unique<uMenuBar>(*window);
        bar->SetBounds({kBarLeft, kBarTop, kBarLeft + kBarWidth, kBarTop + kBarHeight});
        bar->On(bar->Click,
                [this](int16_t i, const std::string& n) { clicks.push_back(std::to_string(i) + " " + n); });
        bar->On(bar->ChangeSel, [this] { clicks.push_back("ChangeSel"); });
        bar->On(bar->BeforeChange, [this] { clicks.push_back("BeforeChange"); });
    }
    void TearDown() override {
        // The menus and the bar go before the base TearDown checks for error boxes and drops the
        // world.
        menus.clear();
        bar.reset();
        ControlsTest::TearDown();
    }
    void DrawBar() { bar->Draw(&window->hDC(), kBarLeft, kBarTop); }
    // An item's width is its caption's text width plus 40, rounded half to even.
    int Width(const std::string& caption) { return RoundHalfEven(bar->TextWidth(caption) + 40.0); }
    cMenu& Collegamento() {
        auto m = std::make_unique<cMenu>();
        m->Add("Connetti", "mnuConnetti");
        m->Add("Disconnetti", "mnuDisconnetti");
        m->Add("Sep1", "sep");
        m->Add("Esci", "mnuEsci", false, "exit");
        // Kept in `menus` so the menu lives as long as the test and the reference stays valid.
        menus.push_back(std::move(m));
        return *menus.back();
    }

    std::unique_ptr<uMenuBar> bar;
    std::vector<std::unique_ptr<cMenu>> menus;
    std::vector<std::string> clicks;
};

TEST_F(MenusTest, BarLaysOutSeparatorAndHelpAndNumbersButtons) {
    bar->Add("a", "Uno");
    bar->Add("sep", "");
    bar->Add("b", "Due");
    bar->Add("help", "?");
    DrawBar();
    const int wa = Width("Uno");
    EXPECT_EQ(bar->GetLeft(1), 0);
    EXPECT_EQ(bar->ItemWidth(2), 5);
    // A 4-pixel gap on each side of the 5-wide separator puts "b" at wa + 13.
    EXPECT_EQ(bar->GetLeft(3), wa + 13);
    EXPECT_EQ(bar->GetLeft(4), kBarWidth - Width("?"));
    EXPECT_EQ(bar->GetTop(4), 0);
    // Indices count every item from 1, separators included; an unknown name gives 0.
    EXPECT_EQ(bar->GetIndex("sep"), 2);
    EXPECT_EQ(bar->GetIndex("nessuno"), 0);

    screen.Click(*bar, wa + 13 + 5, 10);
    screen.Click(*bar, kBarWidth - 5, 10);
    // The separator takes no button number, so "b" reports 2 and "help" reports 3, although they
    // are items 3 and 4.
    EXPECT_EQ(clicks, (std::vector<std::string>{"2 b", "3 help"}));
    // GenEvent raises Click with whatever index and name it is given.
    bar->GenEvent(7, "cmdNote");
    EXPECT_EQ(clicks.back(), "7 cmdNote");
}

TEST_F(MenusTest, ItemWithoutCaptionIsSquare) {
    bar->Add("tool", "", "exit");
    EXPECT_EQ(bar->ItemWidth(1), kBarHeight);
    EXPECT_EQ(bar->ItemPicture(1), "exit.bmp");
    bar->Add("other", "", "missingKey");
    // A key missing from the skin leaves the item with no picture.
    EXPECT_EQ(bar->ItemPicture(2), "");
}

TEST_F(MenusTest, TabStripReleaseElsewhereSelectsWithoutClick) {
    bar->Add("t1", "Tutte");
    bar->Add("t2", "Nuove");
    DrawBar();
    bar->ActiveSel(true);
    bar->SetSelected(1);
    clicks.clear();
    // The press is on the second tab and the release on the first. The selection follows the press
    // and raises BeforeChange and ChangeSel, but no Click.
    screen.Press(*bar, Width("Tutte") + 10, 10);
    screen.Release(*bar, 5, 10);
    EXPECT_EQ(clicks, (std::vector<std::string>{"BeforeChange", "ChangeSel"}));
    EXPECT_EQ(bar->Selected(), 2);
}

TEST_F(MenusTest, CollegamentoRowsAndChoiceThroughTheBar) {
    bar->Add("Collegamento", "Collegamento");
    bar->Add("Opzioni", "Opzioni");
    DrawBar();
    cMenu& menu = Collegamento();
    menu.Draw(bar.get(), "Collegamento");
    auto& other = *menus.emplace_back(std::make_unique<cMenu>());
    other.Add("Log", "mnuLog");
    other.Draw(bar.get(), "Opzioni");

    screen.Click(*bar, 10, 10);
    EXPECT_EQ(clicks, (std::vector<std::string>{"1 Collegamento"}));
    ASSERT_NE(menu.Window(), nullptr);
    EXPECT_EQ(other.Window(), nullptr); // only the clicked head's menu opens
    frmMenu& w = *menu.Window();
    EXPECT_TRUE(w.Visible());
    // Under the head, at its left edge.
    EXPECT_EQ(w.Bounds().Left, 100 + kBarLeft);
    EXPECT_EQ(w.Bounds().Top, 50 + kBarTop + kBarHeight);
    ASSERT_EQ(w.LabelCount(), 4);
    const int tops[] = {5, 23, 41, 49};
    for (int16_t i = 0; i < 4; ++i)
        EXPECT_EQ(w.Row(i).Bounds().Top, tops[i]) << i;
    EXPECT_EQ(w.ScaleHeight(), 71);
    EXPECT_FALSE(w.Row(2).Visible());
    // The separator row keeps a hidden 7-pixel label.
    EXPECT_EQ(w.Row(2).Bounds().Height(), 7);
    // The picture row: the picture at 5, the caption at 22.
    EXPECT_EQ(w.Row(3).Bounds().Left, 22);
    EXPECT_EQ(w.Row(0).Bounds().Left, 5);
    // The picture starts at x 5 and is 17 pixels wide, so x 13 and y 57 (row top 49 + 8) fall
    // inside it.
    EXPECT_EQ(w.Image().GetPixel(13, 57), kExitColour);
    EXPECT_EQ(w.ScaleWidth(), w.Row(0).Bounds().Width() + 10);

    screen.Click(w.Row(3));
    // The chosen row reports its 1-based index and its name, including the separator in the count.
    EXPECT_EQ(clicks, (std::vector<std::string>{"1 Collegamento", "4 mnuEsci"}));
    EXPECT_EQ(menu.Window(), nullptr); // closed and dropped
}

TEST_F(MenusTest, ChoiceNamedAfterAHeadOpensThatHeadsMenu) {
    bar->Add("Collegamento", "Collegamento");
    bar->Add("Opzioni", "Opzioni");
    DrawBar();
    cMenu& menu = Collegamento();
    menu.Draw(bar.get(), "Collegamento");
    auto& jump = *menus.emplace_back(std::make_unique<cMenu>());
    jump.Add("Vai", "Collegamento");
    jump.Draw(bar.get(), "Opzioni");
    screen.Click(*bar, Width("Collegamento") + 10, 10);
    ASSERT_NE(jump.Window(), nullptr);
    // A row whose name matches a head opens that head's menu instead of only reporting the choice.
    screen.Click(jump.Window()->Row(0));
    ASSERT_NE(menu.Window(), nullptr);
    EXPECT_TRUE(menu.Window()->Visible());
}

TEST_F(MenusTest, LostFocusClosesAndDeliversNothing) {
    bar->Add("Collegamento", "Collegamento");
    DrawBar();
    cMenu& menu = Collegamento();
    menu.Draw(bar.get(), "Collegamento");
    screen.Click(*bar, 10, 10);
    ASSERT_NE(menu.Window(), nullptr);
    screen.Click(*window, 300, 300); // elsewhere
    screen.Settle();
    // A click elsewhere unloads the window once events settle and reports no choice.
    EXPECT_FALSE(menu.Window()->Loaded());
    EXPECT_EQ(clicks, (std::vector<std::string>{"1 Collegamento"}));
    // Keys do nothing while a menu is open.
    screen.Click(*bar, 10, 10);
    ASSERT_TRUE(menu.Window()->Visible());
    screen.Key(vbKeyEscape);
    screen.Key(vbKeyDown);
    EXPECT_TRUE(menu.Window()->Visible());
}

TEST_F(MenusTest, ContextMenuReportsThroughItsOwnClick) {
    cMenu popup;
    popup.Add("Copia", "mnuCopia");
    popup.Draw(nullptr, "popup");
    std::vector<std::string> got;
    auto c = popup.Click.Connect(
        [&](int16_t i, const std::string& n) { got.push_back(std::to_string(i) + " " + n); });
    screen.MoveMouse(*window, 200, 150);
    popup.ShowPopup();
    ASSERT_NE(popup.Window(), nullptr);
    // A popup opens at the pointer's screen position: the window origin (100, 50) plus the
    // pointer's (200, 150).
    EXPECT_EQ(popup.Window()->Bounds().Left, 100 + 200);
    EXPECT_EQ(popup.Window()->Bounds().Top, 50 + 150);
    screen.Click(popup.Window()->Row(0));
    EXPECT_EQ(got, (std::vector<std::string>{"1 mnuCopia"}));
    // Near the screen's edge it opens partly outside, never moved back.
    screen.MoveMouse(*window, 1000 - 100, 700 - 50);
    popup.ShowPopup();
    // The window at (100, 50) plus (900, 650) gives (1000, 700). The popup is left there even
    // where it runs past the screen.
    EXPECT_EQ(popup.Window()->Bounds().Left, 1000);
    EXPECT_EQ(popup.Window()->Bounds().Top, 700);
}

TEST_F(MenusTest, HeadWithoutMenuOpensNothingButReachesTheOwner) {
    bar->Add("Collegamento", "Collegamento");
    bar->Add("help", "?");
    DrawBar();
    cMenu& menu = Collegamento();
    menu.Draw(bar.get(), "Collegamento");
    screen.Click(*bar, kBarWidth - 5, 10);
    EXPECT_EQ(menu.Window(), nullptr);
    // "help" has no menu bound, so only the bar's Click reaches the owner.
    EXPECT_EQ(clicks, (std::vector<std::string>{"2 help"}));
}

TEST_F(MenusTest, PicturePathIsFixedWhenTheItemIsAdded) {
    cMenu menu;
    menu.Add("Esci", "mnuEsci", false, "exit");
    menu.Add("Nulla", "mnuNulla", false, "noSuchKey");
    const std::string before = menu.ImgPath(1);
    SetKeys({{"exit", "other.bmp"}});
    // The path is resolved when the item is added, so a later change to the key does not reach it.
    EXPECT_EQ(menu.ImgPath(1), before);
    EXPECT_EQ(before.substr(before.size() - 8), "exit.bmp");
    cConnector skin;
    EXPECT_EQ(menu.ImgPath(2), skin.SkinPath()); // a missing key: the skin folder alone
}

TEST_F(MenusTest, CheckMarkHighlightAndItemModel) {
    cMenu menu;
    EXPECT_EQ(menu.Count(), 0);
    menu.Add("Uno", "m1");
    menu.Add("Sep", "sep");
    menu.Add("Tre", "m3", true, "exit"); // checked: the check mark, not its own picture
    EXPECT_EQ(menu.Count(), 3);
    EXPECT_EQ(menu.ImgPath(3).substr(menu.ImgPath(3).size() - 8), "exit.bmp");
    menu.Draw(nullptr, "");
    EXPECT_EQ(menu.ButtonName(), ""); // an empty name binds nothing
    menu.Draw(nullptr, "popup");
    menu.ShowPopup();
    frmMenu& w = *menu.Window();
    // Row 2's picture shows the ok colour, because a checked item draws the check mark in place of
    // its own picture.
    EXPECT_EQ(w.Image().GetPixel(13, w.Row(2).Bounds().Top + 8), kOkColour);
    EXPECT_EQ(w.Row(2).Bounds().Left, 22);

    // The pointer moves over the rows on the screen, as the window layer delivers it.
    auto over = [&](int row) {
        const Rect r = w.Row(row).Bounds();
        screen.MoveMouse(w, r.Left + 5, r.Top + r.Height() / 2);
    };
    EXPECT_EQ(w.Hover(), -1);
    over(0);
    EXPECT_EQ(w.Hover(), 0);
    EXPECT_FALSE(w.Row(0).Transparent());
    // The hovered row is opaque and takes the selected text colour. The others go transparent with
    // the plain menu text colour.
    EXPECT_EQ(w.Row(0).ForeColor(), 0x000000u);
    over(1); // the separator: nothing
    // Hovering the separator leaves the previous row highlighted.
    EXPECT_EQ(w.Hover(), 0);
    EXPECT_FALSE(w.Row(0).Transparent());
    over(2);
    EXPECT_EQ(w.Hover(), 2);
    EXPECT_TRUE(w.Row(0).Transparent());
    EXPECT_EQ(w.Row(0).ForeColor(), 0xE0E0E0u);
    EXPECT_FALSE(w.Row(2).Transparent());

    EXPECT_EQ(menu.Name(4), "");
    auto errors = Errors();
    // Name(4) is past the three items; it returns "" and raises one error box naming cMenu.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cMenu"), std::string::npos);
    // Clears the expected box so that TearDown's check passes.
    world->ClearBoxes();
}

TEST_F(MenusTest, EmptyMenuAndMissingColoursAreReportedByTheWindow) {
    cMenu empty;
    empty.Draw(nullptr, "popup");
    empty.ShowPopup();
    ASSERT_NE(empty.Window(), nullptr);
    // An empty menu still opens its window.
    EXPECT_TRUE(empty.Window()->Visible()); // shown all the same
    SetKeys({{"Menu_Back", ""}});
    cMenu menu;
    menu.Add("Uno", "m1");
    menu.Draw(nullptr, "popup");
    menu.ShowPopup();
    EXPECT_EQ(menu.Window()->Row(0).Caption(), ""); // stopped before the rows
    auto errors = Errors();
    // Both boxes name frmMenu, so the window reports these errors, not cMenu.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("frmMenu"), std::string::npos);
    EXPECT_NE(errors[1].find("frmMenu"), std::string::npos);
    world->ClearBoxes();
}

TEST_F(MenusTest, RowsABadSkinNeverMadeDoNothing) {
    // The building stops at the bad colour: one row label for three items.
    SetKeys({{"Menu_Back", "blu"}});
    cMenu menu;
    menu.Add("Uno", "m1");
    menu.Add("Due", "m2");
    menu.Add("Tre", "m3");
    menu.Draw(nullptr, "popup");
    menu.ShowPopup();
    frmMenu& w = *menu.Window();
    ASSERT_EQ(w.LabelCount(), 1);
    std::vector<std::string> got;
    auto c = w.Click.Connect([&](int16_t i, const std::string& n) { got.push_back(std::to_string(i) + " " + n); });
    // Indices without a label, whether beyond the one built or negative, neither hover nor click.
    for (const int16_t index : {int16_t{1}, int16_t{2}, int16_t{-1}, int16_t{-2}, int16_t{32767}}) {
        w.lbl_MouseMove(index);
        EXPECT_EQ(w.Hover(), -1) << index;
        w.lbl_Click(index);
    }
    EXPECT_TRUE(got.empty());
    // The row that is there still answers.
    w.lbl_MouseMove(0);
    EXPECT_EQ(w.Hover(), 0);
    w.lbl_MouseMove(2);
    // An index with no label leaves the current highlight on row 0.
    EXPECT_EQ(w.Hover(), 0);
    EXPECT_FALSE(w.Row(0).Transparent());
    ASSERT_EQ(Errors().size(), 1u); // the colour, once; the missing rows report nothing
    EXPECT_NE(Errors()[0].find("frmMenu"), std::string::npos);
    world->ClearBoxes();
}

TEST_F(MenusTest, MissingMenuBackDarkensTheSkinColour) {
    SetKeys({{"Menu_Back", "-1"}, {"Menu_Text_Sel", "-1"}});
    cMenu menu;
    menu.Add("Uno", "m1");
    menu.Draw(nullptr, "popup");
    menu.ShowPopup();
    frmMenu& w = *menu.Window();
    // With Menu_Back at -1, the background is drawn in a darkened skin colour; the sampled pixel
    // sits near the right edge, where the row does not cover it.
    EXPECT_EQ(w.Image().GetPixel(w.ScaleWidth() - 4, 12),
              static_cast<Colour>(vernisk::VariaColore(0x808080, -60)));
    w.lbl_MouseMove(0);
    // With Menu_Text_Sel at -1, a hovered row's text takes this fixed colour.
    EXPECT_EQ(w.Row(0).ForeColor(), 0x302010u);
}

} // namespace
