#include <gtest/gtest.h>

#include "DialogsWorld.h"
#include "dialogs/frmAlias.h"
#include "dialogs/frmList.h"
#include "platform/base/Loop.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Keys.h"
#include "session/cAlias.h"

namespace orv::test {
namespace {

const std::string S(1, cAlias::kSeparator);
constexpr int16_t kF2 = vbKeyF1 + 1;

class AliasEditor : public DialogsTest {
protected:
    // Opens the editor as the main window does and runs `act` while it is shown; the
    // window is closed by its frame's button afterwards unless `act` closed it.
    void Edit(const std::string& winType, const std::function<void(frmAlias&)>& act) {
        auto f = std::make_unique<frmAlias>();
        f->Load();
        WhileModal(
            [&] {
                act(*f);
                if (f->Loaded()) ClickClose(*f);
            },
            [&] { f->Init(winType); });
        EXPECT_FALSE(f->Loaded());
    }
    // What the editor holds for entry k.
    static std::string Stored(const frmAlias& f, int16_t k) { return f.EditedList()->Comando(k); }
    static std::vector<std::string> Commands(frmAlias& f) {
        std::vector<std::string> out;
        for (int16_t i = 1; i <= f.lstComandi.Count(); ++i) out.push_back(f.lstComandi.List(i));
        return out;
    }
    void Press(frmAlias& f, const Shape& button) { ClickAt(f, button.Bounds()); }
    void Enter() { screen.Key(vbKeyReturn); }
    // The saved list of profile p, read back from its file.
    std::vector<std::pair<std::string, std::string>> Saved(bool aliases, int16_t p) {
        cAlias list;
        if (aliases)
            list.LoadAliases(p);
        else
            list.LoadTriggers(p);
        std::vector<std::pair<std::string, std::string>> out;
        for (int16_t i = 1; i <= list.Count(); ++i) out.emplace_back(list.Azione(i), list.Comando(i));
        return out;
    }
};

TEST_F(AliasEditor, CaptionNamesTheKindAndTheSelectedProfile) {
    struct Case {
        const char* winType;
        int16_t selected;
        const char* caption;
        const char* textLabel;
        bool comboRow;
    };
    const Case cases[] = {
        {"Aliases", 0, "Aliases [(nessuno)]", "Alias:", true},
        {"Triggers", 2, "Triggers [Bruno]", "Testo:", false},
        {"aliases", 1, "aliases [Aldo]", "Alias:", true},
    };
    WriteProfiles({{"Aldo", "a"}, {"Bruno", "b"}}, 0);
    for (const Case& c : cases) {
        cConnector().SetProfileSel(c.selected);
        Edit(c.winType, [&](frmAlias& f) {
            EXPECT_EQ(f.Caption(), c.caption);
            EXPECT_EQ(f.lblAlias.Caption(), c.textLabel);
            EXPECT_EQ(f.txtCombo.Visible(), c.comboRow);
            EXPECT_EQ(f.lblCombo.Visible(), c.comboRow);
            EXPECT_EQ(f.lblCount.Caption(), "0 elementi");
            EXPECT_EQ(f.lstAlias.Count(), 0);
            EXPECT_FALSE(f.txtAzione.Enabled());
        });
    }
}

TEST_F(AliasEditor, ShowingAnEntrySplitsItsCommandsAndItsCombination) {
    WriteList(true, 0, {{"saluta", "say ciao |  inchino| wave  " + S + "113|2"}, {"vuoto", ""}});
    Edit("Aliases", [&](frmAlias& f) {
        EXPECT_EQ(f.lblCount.Caption(), "2 elementi");
        ClickRow(f.lstAlias, 1);
        EXPECT_TRUE(f.txtAzione.HasFocus());
        EXPECT_EQ(f.txtAzione.Text(), "saluta");
        // Spaces before a "|" stay; spaces after it, and at the end of the rest, go.
        EXPECT_EQ(Commands(f), (std::vector<std::string>{"say ciao ", "inchino", "wave"}));
        EXPECT_EQ(f.txtCombo.Text(), "CTRL + F2");
        // Storing it again writes what is shown.
        Press(f, f.shpTogli);
        EXPECT_EQ(f.txtCombo.Text(), "(nessuna)");
        EXPECT_EQ(Stored(f, 1), "say ciao |inchino|wave" + S + "0|0");
        // An entry without commands shows one empty command.
        ClickRow(f.lstAlias, 2);
        EXPECT_EQ(Commands(f), std::vector<std::string>{""});
        SavePng(f, "frmAlias");
        // A click on the selected entry deselects it and clears the details.
        ClickRow(f.lstAlias, 2);
        EXPECT_EQ(f.lstAlias.Selected(), 0);
        EXPECT_FALSE(f.txtAzione.Enabled());
        EXPECT_EQ(f.txtAzione.Text(), "");
        EXPECT_EQ(f.lstComandi.Count(), 0);
    });
}

TEST_F(AliasEditor, TheCommandBoxCommitsOnEnterAndOnLeaving) {
    WriteList(false, 0, {{"ti attacca", "fuggi|bevi"}, {"ti saluta", "inchino"}});
    Edit("Triggers", [&](frmAlias& f) {
        ClickRow(f.lstAlias, 1);
        // No command selected: Enter appends the text as a new command and selects it.
        screen.Click(f.txtComando);
        screen.Type("prega");
        Enter();
        EXPECT_EQ(Commands(f), (std::vector<std::string>{"fuggi", "bevi", "prega"}));
        EXPECT_EQ(f.lstComandi.Selected(), 3);
        EXPECT_EQ(Stored(f, 1), "fuggi|bevi|prega");
        // A command selected: Enter replaces it.
        ClickRow(f.lstComandi, 1);
        EXPECT_EQ(f.txtComando.Text(), "fuggi");
        EXPECT_EQ(f.txtComando.SelLength(), 5) << "the box took the focus with its text selected";
        f.txtComando.SetText("corri");
        Enter();
        EXPECT_EQ(Stored(f, 1), "corri|bevi|prega");
        // Leaving the box replaces the selected command...
        f.txtComando.SetText("scappa");
        screen.Click(f.txtAzione);
        EXPECT_EQ(Stored(f, 1), "scappa|bevi|prega");
        // ... and adds the text as a new command when none is selected.
        ClickRow(f.lstComandi, 1); // deselects
        EXPECT_EQ(f.lstComandi.Selected(), 0);
        screen.Type("urla");
        screen.Click(f.txtAzione);
        EXPECT_EQ(f.txtComando.Text(), "");
        EXPECT_EQ(Stored(f, 1), "scappa|bevi|prega|urla");
        // An empty box left adds nothing.
        screen.Click(f.txtComando);
        screen.Click(f.txtAzione);
        EXPECT_EQ(Stored(f, 1), "scappa|bevi|prega|urla");
        // A click on another entry commits into the one being left.
        screen.Click(f.txtComando);
        screen.Type("piangi");
        ClickRow(f.lstAlias, 2);
        EXPECT_EQ(Stored(f, 1), "scappa|bevi|prega|urla|piangi");
        EXPECT_EQ(Stored(f, 2), "inchino");
        EXPECT_EQ(Commands(f), std::vector<std::string>{"inchino"});
        EXPECT_EQ(f.txtComando.Text(), "");
    });
}

TEST_F(AliasEditor, AddAndRemoveKeepTheStoredStringEqualToTheList) {
    WriteList(true, 0, {{"uno", "a|b" + S + "0|0"}});
    Edit("Aliases", [&](frmAlias& f) {
        ClickRow(f.lstAlias, 1);
        ClickRow(f.lstComandi, 1);
        // "Aggiungi" while a command is selected keeps it and appends the box's text.
        f.txtComando.SetText("c");
        Press(f, f.shpAggiungi);
        EXPECT_EQ(Commands(f), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(Stored(f, 1), "a|b|c" + S + "0|0");
        EXPECT_TRUE(f.txtComando.HasFocus());
        // Removing the middle one, then every other: the "§" part stays.
        ClickRow(f.lstComandi, 2);
        Press(f, f.shpRimuovi);
        EXPECT_EQ(Stored(f, 1), "a|c" + S + "0|0");
        EXPECT_EQ(f.lstComandi.Selected(), 0);
        for (int i = 0; i < 2; ++i) {
            ClickRow(f.lstComandi, 1);
            Press(f, f.shpRimuovi);
        }
        EXPECT_EQ(Stored(f, 1), S + "0|0");
        EXPECT_EQ(Commands(f), std::vector<std::string>{""});
        // "Rimuovi" without a selected command does nothing.
        Press(f, f.shpRimuovi);
        EXPECT_EQ(Stored(f, 1), S + "0|0");
    });
}

TEST_F(AliasEditor, RimuoviKeepsTheNameTypedIntoTheNameBox) {
    WriteList(true, 0, {{"ns", "nord|sud" + S + "0|0"}});
    Edit("Aliases", [&](frmAlias& f) {
        ClickRow(f.lstAlias, 1);
        ClickRow(f.lstComandi, 2);
        // Typed into the name box and never committed; the command stays selected.
        screen.Click(f.txtAzione);
        screen.Key(vbKeyEnd);
        screen.Type("ew");
        Press(f, f.shpRimuovi);
        EXPECT_EQ(f.txtAzione.Text(), "nsew");
        EXPECT_EQ(Commands(f), std::vector<std::string>{"nord"});
        Press(f, f.shpOk);
        EXPECT_EQ(Saved(true, 0), (std::vector<std::pair<std::string, std::string>>{{"nsew", "nord" + S + "0|0"}}));
    });
}

// The player scrolls a long list to look for something while typing: what he types next
// still goes into the box he was typing in.
TEST_F(AliasEditor, AClickOnAListsScrollBarLeavesTheKeyboardInTheBox) {
    std::string many;
    for (int i = 1; i <= 12; ++i) many += (i > 1 ? "|" : "") + std::string("c") + std::to_string(i);
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 1; i <= 30; ++i) entries.emplace_back("a" + std::to_string(i), many + S + "0|0");
    WriteList(true, 0, entries);
    Edit("Aliases", [&](frmAlias& f) {
        ClickRow(f.lstAlias, 1);
        struct Case {
            const char* list;
            uList& scrolled;
            TextBox& box;
        } cases[] = {{"entries", f.lstAlias, f.txtAzione}, {"commands", f.lstComandi, f.txtComando}};
        for (auto& c : cases) {
            SCOPED_TRACE(c.list);
            ASSERT_TRUE(c.scrolled.Scroller.Visible());
            c.box.SetFocus();
            c.box.SetText("");
            screen.Type("no");
            // The thumb dragged down, then a click on the track.
            uVScroll& bar = c.scrolled.Scroller;
            const int thumb = bar.ThumbTop() + 8;
            screen.Press(bar, 10, thumb);
            screen.MoveMouse(bar, 10, thumb + 40, vbLeftButton);
            screen.Release(bar, 10, thumb + 40);
            EXPECT_GT(bar.Value(), 0);
            screen.Type("r");
            screen.Click(bar, 10, bar.ScaleHeight() - 30);
            screen.Type("d");
            EXPECT_TRUE(c.box.HasFocus());
            EXPECT_EQ(c.box.Text(), "nord");
        }
    });
}

TEST_F(AliasEditor, ANewEntrysFirstCommandIsItsOnlyCommand) {
    WriteList(true, 0, {{"uno", "a" + S + "0|0"}});
    Edit("Aliases", [&](frmAlias& f) {
        ClickRow(f.lstAlias, 1);
        // Typed into the name box, never committed: "Nuovo" commits it first.
        screen.Type("primo");
        Press(f, f.shpNuovo);
        EXPECT_EQ(f.EditedList()->Azione(1), "primo");
        EXPECT_EQ(f.lstAlias.List(1), "primo");
        EXPECT_EQ(f.lstAlias.Count(), 2);
        EXPECT_EQ(f.lstAlias.Selected(), 2);
        EXPECT_EQ(f.txtAzione.Text(), "");
        EXPECT_TRUE(f.txtAzione.HasFocus());
        // One empty command: the place of the first.
        EXPECT_EQ(Commands(f), std::vector<std::string>{""});
        screen.Type("nuovo");
        Enter();
        EXPECT_EQ(f.lstAlias.List(2), "nuovo");
        // Still the place after the entry is left and shown again.
        ClickRow(f.lstAlias, 1);
        ClickRow(f.lstAlias, 2);
        EXPECT_EQ(Commands(f), std::vector<std::string>{""});
        screen.Click(f.txtComando);
        screen.Type("guarda");
        Enter();
        EXPECT_EQ(Commands(f), std::vector<std::string>{"guarda"});
        EXPECT_EQ(Stored(f, 2), "guarda" + S + "0|0");
        EXPECT_EQ(f.lblCount.Caption(), "2 elementi");
        // The next one comes after it.
        ClickRow(f.lstComandi, 1); // deselects
        screen.Type("salta");
        Enter();
        EXPECT_EQ(Stored(f, 2), "guarda|salta" + S + "0|0");
    });
}

TEST_F(AliasEditor, AnEmptyCommandMadeOnPurposeOrStoredStays) {
    WriteList(false, 0, {{"vuoto", ""}});
    Edit("Triggers", [&](frmAlias& f) {
        // A stored entry's empty command is one of its commands.
        ClickRow(f.lstAlias, 1);
        screen.Click(f.txtComando);
        screen.Type("x");
        Enter();
        EXPECT_EQ(Stored(f, 1), "|x");
        // "Aggiungi" with the box empty makes an empty command on purpose; the next
        // command comes after it.
        Press(f, f.shpNuovo);
        screen.Click(f.txtComando);
        Press(f, f.shpAggiungi);
        EXPECT_EQ(Commands(f), std::vector<std::string>{""});
        screen.Type("salta");
        Press(f, f.shpAggiungi);
        EXPECT_EQ(Commands(f), (std::vector<std::string>{"", "salta"}));
        EXPECT_EQ(Stored(f, 2), "|salta");
    });
}

TEST_F(AliasEditor, SalvaCommitsTheBoxesAndClosingDropsTheRest) {
    WriteProfiles({{"Aldo", "a"}}, 1);
    WriteList(true, 1, {{"uno", "a" + S + "0|0"}});
    Edit("Aliases", [&](frmAlias& f) {
        ClickRow(f.lstAlias, 1);
        screen.Type("x"); // the whole name was selected when the box took the focus
        EXPECT_EQ(f.txtAzione.Text(), "x");
        Enter();
        screen.Type("yz"); // typed after the commit, not committed
        Press(f, f.shpOk);
        // The press did not take the focus from the box.
        EXPECT_TRUE(f.txtAzione.HasFocus());
        EXPECT_EQ(f.txtAzione.Text(), "yz");
        EXPECT_EQ(f.lstAlias.List(1), "yz");
        // A command typed with none selected, neither entered nor left.
        screen.Click(f.txtComando);
        screen.Type("b");
        Press(f, f.shpOk);
        EXPECT_TRUE(f.txtComando.HasFocus());
        EXPECT_EQ(Commands(f), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(f.txtComando.Text(), "");
        // Changed after the save and dropped by the close.
        Press(f, f.shpNuovo);
    });
    EXPECT_EQ(Saved(true, 1), (std::vector<std::pair<std::string, std::string>>{{"yz", "a|b" + S + "0|0"}}));
}

TEST_F(AliasEditor, EliminaRemovesTheSelectedEntryWithoutAsking) {
    WriteList(false, 0, {{"uno", "a"}, {"due", "b"}, {"tre", "c"}});
    Edit("Triggers", [&](frmAlias& f) {
        Press(f, f.shpElimina); // nothing selected: nothing removed
        EXPECT_EQ(f.lstAlias.Count(), 3);
        ClickRow(f.lstAlias, 2);
        Press(f, f.shpElimina);
        EXPECT_EQ(f.lstAlias.Count(), 2);
        EXPECT_EQ(f.lstAlias.List(2), "tre");
        EXPECT_EQ(f.lstAlias.Selected(), 0);
        EXPECT_FALSE(f.txtAzione.Enabled());
        EXPECT_EQ(f.lblCount.Caption(), "2 elementi");
    });
}

TEST_F(AliasEditor, ImpostaCapturesACombinationAndBothCombinationButtonsNeedAnEntry) {
    WriteList(true, 0, {{"uno", "a" + S + "0|0"}});
    Edit("Aliases", [&](frmAlias& f) {
        // Nothing selected: the combination box is disabled and both buttons do nothing.
        Press(f, f.shpImposta);
        Press(f, f.shpTogli);
        EXPECT_TRUE(screen.MsgBoxes().empty());
        EXPECT_EQ(f.txtCombo.Text(), "");

        ClickRow(f.lstAlias, 1);
        screen.ExpectMsgBox(vbOK);
        Press(f, f.shpImposta);
        ASSERT_EQ(screen.MsgBoxes().size(), 1u);
        EXPECT_EQ(screen.MsgBoxes()[0].Text, "Digita il tasto o la combinazione che vuoi associare a questo alias");
        EXPECT_EQ(screen.MsgBoxes()[0].Buttons, vbOKOnly);
        EXPECT_TRUE(f.txtCombo.HasFocus());
        screen.KeyDown(vbKeyControl, vbCtrlMask);
        screen.KeyDown(kF2, vbCtrlMask);
        screen.KeyUp(kF2, vbCtrlMask);
        screen.KeyUp(vbKeyControl, 0);
        EXPECT_EQ(f.txtCombo.Text(), "CTRL + F2");
        EXPECT_EQ(Stored(f, 1), "a" + S + "113|2");
        EXPECT_EQ(f.EditedList()->Combo(1), "113|2");
    });
}

TEST_F(AliasEditor, ImportaAppendsTheChosenProfilesSavedEntries) {
    WriteProfiles({{"Aldo", "a"}, {"Bruno", "b"}}, 1);
    WriteList(true, 1, {{"mio", "m" + S + "0|0"}});
    WriteList(true, 2, {{"suo", "s1|s2" + S + "113|2"}});
    Edit("Aliases", [&](frmAlias& f) {
        // Chooses in the pick list that "Importa" opens.
        auto importa = [&](const std::function<void(frmList&)>& choose) {
            PostToLoop([&] {
                auto* pick = dynamic_cast<frmList*>(ActiveForm());
                ASSERT_NE(pick, nullptr);
                EXPECT_EQ(pick->Caption(), "Importa da...");
                ASSERT_EQ(pick->lst.Count(), 3);
                EXPECT_EQ(pick->lst.List(1), "(nessuno)");
                EXPECT_EQ(pick->lst.List(3), "Bruno");
                choose(*pick);
            });
            Press(f, f.shpImporta);
        };
        ClickRow(f.lstAlias, 1);
        importa([&](frmList& pick) { screen.Click(pick.mnbAnnulla, pick.mnbAnnulla.Width() - 20, 10); });
        EXPECT_EQ(f.lstAlias.Count(), 1);
        EXPECT_EQ(f.lstAlias.Selected(), 1) << "a cancelled import changes nothing";

        importa([&](frmList& pick) { ClickRow(pick.lst, 3); });
        EXPECT_EQ(f.lstAlias.Count(), 2);
        EXPECT_EQ(f.lblCount.Caption(), "2 elementi");
        EXPECT_EQ(f.lstAlias.Selected(), 0);
        EXPECT_FALSE(f.txtAzione.Enabled());
        EXPECT_EQ(f.EditedList()->Azione(2), "suo");
        EXPECT_EQ(Stored(f, 2), "s1|s2" + S + "113|2");
        // The imported combination comes along, and survives an edit of the commands.
        ClickRow(f.lstAlias, 2);
        EXPECT_EQ(f.txtCombo.Text(), "CTRL + F2");
        ClickRow(f.lstComandi, 2);
        Press(f, f.shpRimuovi);
        EXPECT_EQ(Stored(f, 2), "s1" + S + "113|2");

        // The entries of "(nessuno)": none, so only the details are cleared.
        importa([&](frmList& pick) { ClickRow(pick.lst, 1); });
        EXPECT_EQ(f.lstAlias.Count(), 2);
        EXPECT_EQ(f.lstAlias.Selected(), 0);
        EXPECT_EQ(f.lstComandi.Count(), 0);
    });
}

} // namespace
} // namespace orv::test
