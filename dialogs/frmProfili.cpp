/*
 * Edits the login profiles in an in-memory cProfili that is loaded once per opening. The text
 * boxes are copied into the selected profile on Enter, on losing focus, before the list selection
 * moves, and before "Nuovo" or "Salva". Only "Salva" writes the profiles out; unloading drops the
 * copy. List positions and profile indexes are both 1-based, with 0 meaning nothing is selected.
 */
#include "dialogs/frmProfili.h"

#include "core/cErrors.h"
#include "core/cProfili.h"
#include "dialogs/DialogKit.h"
#include "skin/cButtons.h"
#include "skin/cFinestra.h"
#include "skin/cGrafica.h"

namespace orv {

namespace {
constexpr const char* kSource = "frmProfili";
}

using dialogs::At;

frmProfili::frmProfili()
    : lblNProfili(*this), lstElenco(*this), lblNick(*this), txtNick(*this), lblPass(*this), txtPass(*this),
      shpOk(*this), shpNuovo(*this), shpElimina(*this) {
    SetShowInTaskbar(false);
    SetCaption("Gestione profili");
    dialogs::CentreOnScreen(*this, kWidth, kHeight);
    dialogs::PlaceLabel(lblNProfili, "lblNProfili", At(7, 27, 181, 15), "0 profili");
    dialogs::PlaceControl(lstElenco, "lstElenco", At(7, 42, 181, 276));
    dialogs::PlaceLabel(lblNick, "lblNick", At(195, 64, 216, 16), "Nick:");
    dialogs::PlaceEntry(txtNick, "txtNick", At(195, 81, 216, 17));
    dialogs::PlaceLabel(lblPass, "lblPass", At(195, 107, 216, 16), "Password:");
    dialogs::PlaceEntry(txtPass, "txtPass", At(195, 124, 216, 17));
    txtPass.SetPasswordChar("*");
    dialogs::PlaceHolder(shpOk, "shpOk", At(285, 290, 126, 26));
    dialogs::PlaceHolder(shpNuovo, "shpNuovo", At(195, 30, 106, 26));
    dialogs::PlaceHolder(shpElimina, "shpElimina", At(305, 30, 106, 26));

    On(LoadEvent, [this] { Form_Load(); });
    On(QueryUnload, [this](int16_t&, int16_t) { Form_QueryUnload(); });
    dialogs::ForwardMouse(*this, mComm);
    On(lstElenco.BeforeChanging, [this] { lstElenco_BeforeChanging(); });
    On(lstElenco.ChangeSel, [this] { lstElenco_ChangeSel(); });
    On(txtNick.GotFocus, [this] { Guard(errObj_, kSource, [&] { dialogs::SelectAll(txtNick); }); });
    On(txtPass.GotFocus, [this] { Guard(errObj_, kSource, [&] { dialogs::SelectAll(txtPass); }); });
    // The member pointer chooses which box's store runs when Enter is pressed in it.
    On(txtNick.KeyPress, [this](int16_t& k) { txt_KeyPress(k, &frmProfili::SalvaNick); });
    On(txtPass.KeyPress, [this](int16_t& k) { txt_KeyPress(k, &frmProfili::SalvaPass); });
    On(txtNick.LostFocus, [this] { Guard(errObj_, kSource, [&] { SalvaNick(); }); });
    On(txtPass.LostFocus, [this] { Guard(errObj_, kSource, [&] { SalvaPass(); }); });
}

frmProfili::~frmProfili() = default;

void frmProfili::Form_Load() {
    errObj_ = InitErrObj();
    Guard(errObj_, kSource, [&] {
        mComm = std::make_unique<cButtons>();
        On(mComm->ClickEvent, [this](int16_t i, const std::string& key) { mComm_Click(i, key); });
        On(mComm->DrawnEvent, [this] { Refresh(); });
        mComm->Init(&hDC());
        dialogs::AddButtons(*mComm, {{"cmdSalva", "Salva", "save", &shpOk},
                                     {"cmdNuovo", "Nuovo", "new", &shpNuovo},
                                     {"cmdElimina", "Elimina", "delete", &shpElimina}});
        mFine = std::make_unique<cFinestra>();
        mFine->SetBackGround(false);
        mFine->SetResizable(false);
        mFine->Init(*this, true);
        // The labels are repainted after the frame's Init.
        for (uLabel* l : {&lblNProfili, &lblNick, &lblPass}) l->Refresh();
        RiempiElenco();
        lstElenco.Draw(&hDC(), lstElenco.Left(), lstElenco.Top());
        mComm->Draw(-1);
        lstElenco.SelActive(true);
        cGrafica().BordiTxtBox(txtNick, &hDC());
        cGrafica().BordiTxtBox(txtPass, &hDC());
        Refresh();
    });
}

void frmProfili::RiempiElenco() {
    // Loaded only the first time. Later calls rebuild the list from the in-memory copy, so unsaved
    // edits survive "Nuovo" and "Elimina".
    if (!mProfili) {
        mProfili = std::make_unique<cProfili>();
        mProfili->Carica();
    }
    lstElenco.Clear();
    // Position i in the list is profile i, which is what the Selected() lookups rely on.
    for (int16_t i = 1; i <= mProfili->Count(); ++i) lstElenco.AddItem(mProfili->Nick(i), "");
    lblNProfili.Caption(std::to_string(mProfili->Count()) + " profili");
}

void frmProfili::SalvaNick() {
    const int16_t k = lstElenco.Selected();
    // Returns when nothing is selected (0) or before the profiles exist.
    if (!mProfili || k == 0) return;
    // The list entry is rewritten and redrawn only when the nick actually changed. The profile is
    // updated either way.
    if (txtNick.Text() != lstElenco.List(k)) {
        lstElenco.List(k, txtNick.Text());
        lstElenco.Draw();
    }
    mProfili->SetNick(k, txtNick.Text());
}

void frmProfili::SalvaPass() {
    const int16_t k = lstElenco.Selected();
    if (!mProfili || k == 0) return;
    mProfili->SetPass(k, txtPass.Text());
}

void frmProfili::txt_KeyPress(int16_t& KeyAscii, void (frmProfili::*commit)()) {
    Guard(errObj_, kSource, [&] {
        // Only Enter commits. Setting KeyAscii to 0 swallows the key so the box does not receive
        // it.
        if (KeyAscii != 13) return;
        KeyAscii = 0;
        (this->*commit)();
    });
}

void frmProfili::CommitBoxes() {
    SalvaNick();
    SalvaPass();
}

void frmProfili::lstElenco_BeforeChanging() {
    // Runs before the selection moves, so the boxes go into the profile being left, not the newly
    // chosen one.
    Guard(errObj_, kSource, [&] { CommitBoxes(); });
}

void frmProfili::lstElenco_ChangeSel() {
    Guard(errObj_, kSource, [&] {
        // A selection fills and enables the boxes; no selection empties and disables them.
        if (const int16_t k = lstElenco.Selected()) {
            txtNick.SetText(mProfili->Nick(k));
            txtPass.SetText(mProfili->Pass(k));
            txtNick.SetEnabled(true);
            txtPass.SetEnabled(true);
            txtNick.SetFocus();
        } else {
            txtNick.SetEnabled(false);
            txtPass.SetEnabled(false);
            txtNick.SetText("");
            txtPass.SetText("");
        }
    });
}

void frmProfili::mComm_Click(int16_t, const std::string& Key) {
    Guard(errObj_, kSource, [&] {
        if (Key == "cmdNuovo") {
            // The profile being left keeps what was typed into it.
            CommitBoxes();
            mProfili->Add("", "");
            RiempiElenco();
            // Selects the last entry, which is the profile just added.
            lstElenco.SetSelected(lstElenco.Count());
            lstElenco.Draw();
        } else if (Key == "cmdElimina") {
            const int16_t k = lstElenco.Selected();
            // Nothing selected, nothing removed.
            if (k == 0) return;
            mProfili->Remove(k);
            txtNick.SetText("");
            txtPass.SetText("");
            txtNick.SetEnabled(false);
            txtPass.SetEnabled(false);
            // The list is rebuilt because the profiles after the removed one shift down by one
            // position.
            RiempiElenco();
            lstElenco.Draw();
        } else if (Key == "cmdSalva") {
            CommitBoxes();
            mProfili->Save();
        }
    });
}

void frmProfili::Form_QueryUnload() {
    // Unsaved edits are discarded here.
    mProfili.reset();
    // The buttons are cleared before being released.
    if (mComm) mComm->Clear();
    mComm.reset();
    // The frame is kept alive in retired_ rather than destroyed.
    retired_ = std::move(mFine);
    errObj_.reset();
}

} // namespace orv
