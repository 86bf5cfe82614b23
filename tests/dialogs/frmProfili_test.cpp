#include <gtest/gtest.h>

#include "DialogsWorld.h"
#include "core/cProfili.h"
#include "dialogs/frmProfili.h"
#include "platform/ui/Keys.h"

namespace orv::test {
namespace {

using Profiles = std::vector<std::pair<std::string, std::string>>;

class ProfileManager : public DialogsTest {
protected:
    // Opens the window as the main window does; it is closed by its frame's button
    // after `act` unless `act` closed it.
    void Manage(const std::function<void(frmProfili&)>& act) {
        auto f = std::make_unique<frmProfili>();
        WhileModal(
            [&] {
                act(*f);
                if (f->Loaded()) ClickClose(*f);
            },
            [&] { f->Show(true); });
        EXPECT_FALSE(f->Loaded());
    }
    static Profiles Stored() {
        cProfili p;
        p.Carica();
        Profiles out;
        for (int16_t i = 1; i <= p.Count(); ++i) out.emplace_back(p.Nick(i), p.Pass(i));
        return out;
    }
    static Profiles Edited(const frmProfili& f) {
        Profiles out;
        const cProfili& p = *f.EditedProfiles();
        for (int16_t i = 1; i <= p.Count(); ++i) out.emplace_back(p.Nick(i), p.Pass(i));
        return out;
    }
    void Press(frmProfili& f, const Shape& button) { ClickAt(f, button.Bounds()); }
};

TEST_F(ProfileManager, WithoutProfilesTheListIsEmpty) {
    Manage([&](frmProfili& f) {
        EXPECT_EQ(f.Caption(), "Gestione profili");
        EXPECT_EQ(f.lblNProfili.Caption(), "0 profili");
        EXPECT_EQ(f.lstElenco.Count(), 0);
        EXPECT_FALSE(f.txtNick.Enabled());
        EXPECT_FALSE(f.txtPass.Enabled());
        Press(f, f.shpElimina); // nothing selected: nothing happens
        EXPECT_EQ(f.EditedProfiles()->Count(), 0);
    });
}

TEST_F(ProfileManager, ASelectedProfileShowsInTheBoxesAndLeavingItCommitsThem) {
    WriteProfiles({{"Aldo", "segreto"}, {"Bruno", "pw"}}, 1);
    Manage([&](frmProfili& f) {
        EXPECT_EQ(f.lblNProfili.Caption(), "2 profili");
        ClickRow(f.lstElenco, 1);
        EXPECT_EQ(f.txtNick.Text(), "Aldo");
        EXPECT_EQ(f.txtPass.Text(), "segreto");
        EXPECT_EQ(f.txtPass.DisplayText(), "*******");
        EXPECT_TRUE(f.txtNick.HasFocus());
        EXPECT_EQ(f.txtNick.SelLength(), 4);
        SavePng(f, "frmProfili");
        // Typed and not committed, then a click on another profile commits it first.
        screen.Type("Alda");
        f.txtPass.SetFocus(); // as from the keyboard: the whole text is selected
        screen.Type("nuova");
        ClickRow(f.lstElenco, 2);
        EXPECT_EQ(f.lstElenco.List(1), "Alda");
        EXPECT_EQ(f.txtNick.Text(), "Bruno");
        // A click on the selected profile commits into it, then clears and disables.
        screen.Type("Bruna");
        ClickRow(f.lstElenco, 2);
        EXPECT_EQ(f.lstElenco.Selected(), 0);
        EXPECT_EQ(f.txtNick.Text(), "");
        EXPECT_FALSE(f.txtNick.Enabled());
        EXPECT_EQ(Edited(f), (Profiles{{"Alda", "nuova"}, {"Bruna", "pw"}}));
    });
    // Nothing was saved.
    EXPECT_EQ(Stored(), (Profiles{{"Aldo", "segreto"}, {"Bruno", "pw"}}));
}

TEST_F(ProfileManager, EnterCommitsWithoutMovingTheFocusOrSelectingAgain) {
    WriteProfiles({{"Aldo", "a"}}, 1);
    Manage([&](frmProfili& f) {
        ClickRow(f.lstElenco, 1);
        screen.Type("Carlo");
        screen.Key(vbKeyReturn);
        EXPECT_EQ(f.lstElenco.List(1), "Carlo");
        EXPECT_EQ(f.txtNick.Text(), "Carlo");
        EXPECT_TRUE(f.txtNick.HasFocus());
        EXPECT_EQ(f.txtNick.SelLength(), 0);
        EXPECT_EQ(f.EditedProfiles()->Nick(1), "Carlo");
    });
}

TEST_F(ProfileManager, SalvaCommitsBothBoxesAndStoresThePasswordProtected) {
    WriteProfiles({{"Aldo", "a"}}, 1);
    Manage([&](frmProfili& f) {
        ClickRow(f.lstElenco, 1);
        screen.Type("Dario");
        f.txtPass.SetFocus();
        screen.Type("parola-chiave");
        Press(f, f.shpOk);
        EXPECT_TRUE(f.txtPass.HasFocus()) << "the button press left the focus in the box";
    });
    EXPECT_EQ(Stored(), (Profiles{{"Dario", "parola-chiave"}}));
    EXPECT_EQ(ReadFile("config.ini").find("parola-chiave"), std::string::npos);
}

TEST_F(ProfileManager, NuovoCommitsTheProfileLeftAndANewProfileMaySaveEmpty) {
    WriteProfiles({{"Aldo", "a"}}, 1);
    Manage([&](frmProfili& f) {
        ClickRow(f.lstElenco, 1);
        screen.Type("Aldino");
        f.txtPass.SetFocus(); // as from the keyboard: the whole text is selected
        screen.Type("mai confermata"); // no Return, and the box is not left
        Press(f, f.shpNuovo);
        EXPECT_EQ(f.lstElenco.Count(), 2);
        EXPECT_EQ(f.lstElenco.List(1), "Aldino");
        EXPECT_EQ(f.lstElenco.Selected(), 2);
        EXPECT_EQ(f.txtNick.Text(), "");
        EXPECT_EQ(f.txtPass.Text(), "");
        EXPECT_TRUE(f.txtNick.Enabled());
        EXPECT_TRUE(f.txtNick.HasFocus());
        EXPECT_EQ(f.lblNProfili.Caption(), "2 profili");
        EXPECT_EQ(Edited(f), (Profiles{{"Aldino", "mai confermata"}, {"", ""}}));
        Press(f, f.shpOk);
    });
    // How a profile with an empty nick reads back is the store's own rule.
    cProfili p;
    p.Carica();
    EXPECT_EQ(p.Nick(1), "Aldino");
    EXPECT_EQ(p.Pass(1), "mai confermata");
}

TEST_F(ProfileManager, EliminaRemovesTheSelectedProfileWithoutAsking) {
    WriteProfiles({{"Aldo", "a"}, {"Bruno", "b"}, {"Carlo", "c"}}, 1);
    Manage([&](frmProfili& f) {
        ClickRow(f.lstElenco, 2);
        screen.Type("scritto");
        Press(f, f.shpElimina);
        EXPECT_EQ(f.lstElenco.Count(), 2);
        EXPECT_EQ(f.lstElenco.Selected(), 0);
        EXPECT_FALSE(f.txtNick.Enabled());
        EXPECT_EQ(f.txtNick.Text(), "");
        // Leaving the box afterwards writes nothing into the profile that moved up.
        ClickRow(f.lstElenco, 2);
        EXPECT_EQ(Edited(f), (Profiles{{"Aldo", "a"}, {"Carlo", "c"}}));
        Press(f, f.shpOk);
    });
    EXPECT_EQ(Stored(), (Profiles{{"Aldo", "a"}, {"Carlo", "c"}}));
}

} // namespace
} // namespace orv::test
