/*
 * Edits the selected profile's list of aliases or triggers held in a cAlias: the left list names
 * the entries, and the right side shows the selected entry's name, its commands one per line and,
 * for aliases, its key combination. Every edit goes at once into the cAlias entry as one command
 * string joined with "|", followed by the combination for aliases. Only "Salva" stores the cAlias.
 * Init must run after construction: it builds the objects, the buttons over the hidden placeholder
 * shapes and the frame, then shows the window. Form_QueryUnload releases them, and the save
 * handlers check mAlias.
 */
#include "dialogs/frmAlias.h"

#include "core/Globals.h"
#include "core/cErrors.h"
#include "core/cProfili.h"
#include "dialogs/DialogKit.h"
#include "dialogs/frmList.h"
#include "platform/base/Text.h"
#include "platform/ui/MsgBox.h"
#include "session/cAlias.h"
#include "session/cKeyCombo.h"
#include "skin/cButtons.h"
#include "skin/cFinestra.h"
#include "skin/cGrafica.h"

namespace orv {

namespace {
constexpr const char* kSource = "frmAlias";
// Shown in the combination box after "Togli" removes the combination.
constexpr const char* kNoCombo = "(nessuna)";
} // namespace

using dialogs::At;

frmAlias::frmAlias()
    : lblCount(*this), lstAlias(*this), lblAlias(*this), txtAzione(*this), lblComando(*this), txtComando(*this),
      lstComandi(*this), lblCombo(*this), txtCombo(*this), shpImporta(*this), shpOk(*this), shpAggiungi(*this),
      shpRimuovi(*this), shpNuovo(*this), shpElimina(*this), shpImposta(*this), shpTogli(*this) {
    SetShowInTaskbar(false);
    dialogs::CentreOnScreen(*this, kWidth, kHeight);
    dialogs::PlaceLabel(lblCount, "lblCount", At(7, 27, 211, 16), "0 elementi");
    dialogs::PlaceControl(lstAlias, "lstAlias", At(7, 43, 211, 379));
    dialogs::PlaceLabel(lblAlias, "lblAlias", At(225, 56, 261, 16), "Alias:");
    dialogs::PlaceEntry(txtAzione, "txtAzione", At(225, 73, 261, 17));
    dialogs::PlaceLabel(lblComando, "lblComando", At(225, 99, 261, 16), "Comando:");
    dialogs::PlaceEntry(txtComando, "txtComando", At(225, 116, 261, 17));
    dialogs::PlaceControl(lstComandi, "lstComandi", At(225, 165, 261, 171));
    dialogs::PlaceLabel(lblCombo, "lblCombo", At(225, 339, 261, 16), "Combinazione di tasti:");
    dialogs::PlaceEntry(txtCombo, "txtCombo", At(225, 356, 261, 17));
    txtCombo.SetLocked(true);
    // The combination controls stay hidden unless Init opens an alias list.
    lblCombo.SetVisible(false);
    txtCombo.SetVisible(false);
    dialogs::PlaceHolder(shpImporta, "shpImporta", At(7, 425, 121, 21));
    dialogs::PlaceHolder(shpOk, "shpOk", At(360, 420, 126, 26));
    dialogs::PlaceHolder(shpAggiungi, "shpAggiungi", At(225, 140, 131, 21));
    dialogs::PlaceHolder(shpRimuovi, "shpRimuovi", At(360, 140, 126, 21));
    dialogs::PlaceHolder(shpNuovo, "shpNuovo", At(225, 27, 131, 26));
    dialogs::PlaceHolder(shpElimina, "shpElimina", At(360, 27, 126, 26));
    dialogs::PlaceHolder(shpImposta, "shpImposta", At(225, 380, 131, 21));
    dialogs::PlaceHolder(shpTogli, "shpTogli", At(360, 380, 126, 21));

    // errObj_ exists only from Load on, and every Guard in this form uses it.
    On(LoadEvent, [this] { errObj_ = InitErrObj(); });
    On(QueryUnload, [this](int16_t&, int16_t) { Form_QueryUnload(); });
    // mComm is still empty here; ForwardMouse holds the member itself, so the buttons made by Init
    // get the mouse.
    dialogs::ForwardMouse(*this, mComm);
    On(lstAlias.ChangeSel, [this] { lstAlias_ChangeSel(); });
    On(lstComandi.ChangeSel, [this] { lstComandi_ChangeSel(); });
    On(txtAzione.GotFocus, [this] { txt_GotFocus(txtAzione); });
    On(txtComando.GotFocus, [this] { txt_GotFocus(txtComando); });
    On(txtAzione.KeyPress, [this](int16_t& k) { txtAzione_KeyPress(k); });
    On(txtComando.KeyPress, [this](int16_t& k) { txtComando_KeyPress(k); });
    // Leaving either box writes its text into the selected entry.
    On(txtAzione.LostFocus, [this] { Guard(errObj_, kSource, [&] { SalvaAzione(); }); });
    On(txtComando.LostFocus, [this] { Guard(errObj_, kSource, [&] { SalvaComando(true); }); });
}

frmAlias::~frmAlias() = default;

void frmAlias::Init(const std::string& winType) {
    // Loading first runs LoadEvent, so errObj_ is there before the Guard below.
    if (!Loaded()) Load();
    Guard(errObj_, kSource, [&] {
        mAlias = std::make_unique<cAlias>();
        {
            cProfili profiles;
            profiles.Carica();
            // The profile store is loaded only to put the selected profile's nick in the caption,
            // and it is released at the end of the block.
            SetCaption(winType + " [" + profiles.Nick(profiles.ProfileSel()) + "]");
        }
        const std::string kind = LCase(winType);
        if (kind == "aliases") {
            mAlias->LoadAliases(-1);
            lblAlias.Caption("Alias:");
            lblCombo.SetVisible(true);
            txtCombo.SetVisible(true);
            mIsAliasList = true;
            mCombo = std::make_unique<cKeyCombo>();
            On(mCombo->SetCombo, [this](int16_t k, int16_t s) { mCombo_SetCombo(k, s); });
            mCombo->AvviaRiconoscimento(txtCombo);
        } else if (kind == "triggers") {
            mAlias->LoadTriggers(-1);
            lblAlias.Caption("Testo:");
            mIsAliasList = false;
        }
        // There is one flag per entry, false for every loaded entry; see TakePlace.
        mAwaitsFirst.assign(mAlias->Count(), false);

        mFine = std::make_unique<cFinestra>();
        mFine->SetBackGround(false);
        mFine->SetResizable(false);

        mComm = std::make_unique<cButtons>();
        On(mComm->ClickEvent, [this](int16_t i, const std::string& key) { mComm_Click(i, key); });
        On(mComm->DrawnEvent, [this] { mComm_Drawn(); });
        mComm->Init(&hDC());
        dialogs::AddButtons(*mComm, {{"cmdImporta", "Importa", nullptr, &shpImporta},
                                     {"cmdSalva", "Salva", "save", &shpOk},
                                     {"cmdAggiungi", "Aggiungi", "add", &shpAggiungi},
                                     {"cmdRimuovi", "Rimuovi", "remove", &shpRimuovi},
                                     {"cmdNuovo", "Nuovo", "new", &shpNuovo},
                                     {"cmdElimina", "Elimina", "delete", &shpElimina}});
        if (mIsAliasList)
            dialogs::AddButtons(*mComm, {{"cmdImposta", "Imposta", nullptr, &shpImposta},
                                         {"cmdTogli", "Togli", nullptr, &shpTogli}});

        mFine->Init(*this, true);
        // The captions paint themselves over the fresh body.
        for (uLabel* l : {&lblCount, &lblAlias, &lblComando, &lblCombo}) l->Refresh();

        lstAlias.SelActive(true);
        lstAlias.Draw(&hDC(), lstAlias.Left(), lstAlias.Top());
        RiempiElenco();
        lstComandi.SelActive(true);
        lstComandi.Draw(&hDC(), lstComandi.Left(), lstComandi.Top());
        mComm->Draw(-1);

        const Rect ok = shpOk.Bounds(), imposta = shpImposta.Bounds(), togli = shpTogli.Bounds();
        // This draws a separator above the Ok button, from Imposta's left to Togli's right and 11
        // pixels above Ok: for example x 225, width 486 - 225 = 261, y 420 - 11 = 409.
        cGrafica().DisegnaBordi(&hDC(), imposta.Left, ok.Top - 11, togli.Right - imposta.Left, 3, 1, 1, 0, 0, 20,
                                false, true);
        cGrafica().BordiTxtBox(txtAzione, &hDC());
        cGrafica().BordiTxtBox(txtComando, &hDC());
        if (mIsAliasList) cGrafica().BordiTxtBox(txtCombo, &hDC());
        Refresh();
        Show(true);
    });
}

void frmAlias::mComm_Drawn() { Refresh(); }

void frmAlias::RiempiElenco() {
    lstAlias.Clear();
    // Entries are 1-based in both cAlias and the list, so item i is entry i.
    for (int16_t i = 1; i <= mAlias->Count(); ++i) lstAlias.AddItem(mAlias->Azione(i), "");
    lstAlias.Draw();
    lblCount.Caption(std::to_string(mAlias->Count()) + " elementi");
}

void frmAlias::MostraDettagli() {
    const int16_t k = lstAlias.Selected();
    txtAzione.SetText(mAlias->Azione(k));
    std::string rest = mAlias->Comando(k);
    // The text after cAlias::kSeparator carries the combination that ComponiComando appends; only
    // the commands before it are listed.
    if (const size_t cut = rest.find(cAlias::kSeparator); cut != std::string::npos) rest.resize(cut);
    if (mIsAliasList && mCombo) {
        // The stored combination is split into mKeyCode and mShift, which ComponiComando writes
        // back with every change.
        mCombo->ScindiCombo(mAlias->Combo(k), mKeyCode, mShift);
        mCombo->IdentCombo(mKeyCode, mShift);
    }
    // Spaces before a "|" stay with the command before it; those after it are dropped.
    lstComandi.Clear();
    // For example, "say a | wave|sit" gives "say a ", "wave" and "sit", and an empty command text
    // still gives one empty line.
    for (size_t bar = rest.find('|'); bar != std::string::npos; bar = rest.find('|')) {
        lstComandi.AddItem(rest.substr(0, bar), "");
        rest = Trim(rest.substr(bar + 1));
    }
    lstComandi.AddItem(rest, "");
    lstComandi.Draw();
}

void frmAlias::PulisciDettagli() {
    txtAzione.SetText("");
    txtComando.SetText("");
    txtCombo.SetText("");
    lstComandi.Clear(true);
    txtAzione.SetEnabled(false);
    txtComando.SetEnabled(false);
    txtCombo.SetEnabled(false);
    mKeyCode = 0;
    mShift = 0;
}

void frmAlias::EnableDetails() {
    txtAzione.SetEnabled(true);
    txtComando.SetEnabled(true);
    txtCombo.SetEnabled(true);
}

std::string frmAlias::ComponiComando(int16_t Skip) {
    const int16_t c = lstComandi.Count();
    std::string text;
    for (int16_t i = 1; i <= c - 1; ++i)
        if (i != Skip) text += lstComandi.List(i) + "|";
    if (Skip != c)
        text += lstComandi.List(c);
    else if (!text.empty())
        text.pop_back();
    // For aliases the combination follows the separator: key code 112 with shift 2 adds the
    // separator and then "112|2".
    if (mIsAliasList)
        text += std::string(1, cAlias::kSeparator) + std::to_string(mKeyCode) + "|" + std::to_string(mShift);
    return text;
}

void frmAlias::StoreCommands(int16_t Skip) {
    // Nothing is written while no entry is selected.
    if (const int16_t k = lstAlias.Selected()) mAlias->SetComando(k, ComponiComando(Skip));
}

void frmAlias::SalvaAzione() {
    if (!mAlias) return;
    if (const int16_t k = lstAlias.Selected()) {
        lstAlias.List(k, txtAzione.Text());
        mAlias->SetAzione(k, txtAzione.Text());
    } else {
        // With no entry selected, the typed name has nowhere to go and is dropped.
        txtAzione.SetText("");
    }
}

void frmAlias::SalvaComando(bool FromLostFocus) {
    // k stays 0 once QueryUnload has released mAlias, so nothing is written then.
    const int16_t k = mAlias ? lstAlias.Selected() : 0;
    if (k == 0) return;
    if (const int16_t c = lstComandi.Selected()) {
        lstComandi.List(c, txtComando.Text());
        // Filling a new entry's placeholder line in place uses up its TakePlace flag, so the next
        // added command goes after it.
        if (!txtComando.Text().empty()) TakePlace(k);
        StoreCommands();
    } else if (!FromLostFocus) {
        // Enter with no command line selected adds the text as a new line and selects it.
        Aggiungi();
    } else {
        // Leaving the box keeps its text as a new command; the box is emptied so that
        // it is not added twice.
        if (!txtComando.Text().empty()) AddCommand(txtComando.Text());
        txtComando.SetText("");
    }
}

void frmAlias::CommitBoxes() {
    // This is called before anything that reloads the list or the entry, so text still in the two
    // boxes is kept.
    SalvaAzione();
    SalvaComando(true);
}

void frmAlias::txt_GotFocus(TextBox& box) {
    Guard(errObj_, kSource, [&] { dialogs::SelectAll(box); });
}

void frmAlias::txtAzione_KeyPress(int16_t& KeyAscii) {
    Guard(errObj_, kSource, [&] {
        // Only Enter (13) acts, and setting KeyAscii to 0 keeps the box from receiving it.
        if (KeyAscii != 13) return;
        KeyAscii = 0;
        SalvaAzione();
        dialogs::SelectAll(txtAzione);
    });
}

void frmAlias::txtComando_KeyPress(int16_t& KeyAscii) {
    Guard(errObj_, kSource, [&] {
        if (KeyAscii != 13) return;
        KeyAscii = 0;
        SalvaComando(false);
        dialogs::SelectAll(txtComando);
    });
}

void frmAlias::lstAlias_ChangeSel() {
    Guard(errObj_, kSource, [&] {
        if (lstAlias.Selected() != 0) {
            EnableDetails();
            MostraDettagli();
            // Emptied before the focus moves, so that leaving the command box does not
            // give the last entry's text to this one.
            txtComando.SetText("");
            txtAzione.SetFocus();
        } else {
            PulisciDettagli();
        }
    });
}

void frmAlias::lstComandi_ChangeSel() {
    Guard(errObj_, kSource, [&] {
        const int16_t c = lstComandi.Selected();
        // When no line is selected the box is emptied, so the next Enter adds a new command.
        txtComando.SetText(c != 0 ? lstComandi.List(c) : std::string());
        txtComando.SetFocus();
    });
}

void frmAlias::mCombo_SetCombo(int16_t KeyCode, int16_t Shift) {
    Guard(errObj_, kSource, [&] {
        mKeyCode = KeyCode;
        mShift = Shift;
        // A combination is stored in the entry as soon as it is recognised.
        StoreCommands();
    });
}

bool frmAlias::TakePlace(int16_t k) {
    // This is true only once for an entry made by "Nuovo": its first command takes the empty line
    // that MostraDettagli shows for its empty command text, instead of following it.
    if (k < 1 || static_cast<size_t>(k) > mAwaitsFirst.size() || !mAwaitsFirst[k - 1]) return false;
    mAwaitsFirst[k - 1] = false;
    return true;
}

void frmAlias::AddCommand(const std::string& text) {
    if (TakePlace(lstAlias.Selected())) {
        lstComandi.List(1, text);
    } else {
        lstComandi.AddItem(text, "");
    }
    StoreCommands();
    lstComandi.Draw();
}

void frmAlias::Aggiungi() {
    if (lstAlias.Selected() == 0) return;
    AddCommand(txtComando.Text());
    lstComandi.SetSelected(lstComandi.Count());
}

void frmAlias::Importa() {
    int16_t answer = -1;
    {
        frmList pick;
        pick.Load();
        pick.AddItem("(nessuno)", "");
        cProfili profiles;
        profiles.Carica();
        for (int16_t i = 1; i <= profiles.Count(); ++i) pick.AddItem(profiles.Nick(i), "");
        pick.SetCaption("Importa da...");
        pick.SetOwner(this);
        answer = pick.ShowForm();
    }
    if (answer == -1) return;
    cAlias from;
    // The imported list is of the same kind as the one being edited.
    if (mAlias->Mode() == "aliases")
        from.LoadAliases(answer);
    else
        from.LoadTriggers(answer);
    for (int16_t i = 1; i <= from.Count(); ++i) {
        mAlias->Add(from.Azione(i), from.Comando(i));
        // A new entry starts without a combination: take the imported one with its string.
        mAlias->SetComando(mAlias->Count(), from.Comando(i));
    }
    // Imported entries already have commands, so they are not waiting for a first one.
    mAwaitsFirst.resize(mAlias->Count(), false);
    RiempiElenco();
    PulisciDettagli();
}

void frmAlias::mComm_Click(int16_t, const std::string& Key) {
    Guard(errObj_, kSource, [&] {
        if (Key == "cmdImporta") {
            CommitBoxes();
            Importa();
        } else if (Key == "cmdTogli") {
            if (!txtCombo.Enabled()) return;
            txtCombo.SetText(kNoCombo);
            mKeyCode = 0;
            // Key code 0 with shift 0 is then stored as the entry's combination.
            mShift = 0;
            StoreCommands();
        } else if (Key == "cmdImposta") {
            if (!txtCombo.Enabled()) return;
            // The focus goes to the box handed to cKeyCombo in Init, so the keys pressed next
            // become the combination.
            txtCombo.SetFocus();
            MsgBox("Digita il tasto o la combinazione che vuoi associare a questo alias", vbOKOnly);
        } else if (Key == "cmdNuovo") {
            // The entry being left keeps what was typed into it.
            CommitBoxes();
            mAlias->Add("", "");
            // The new entry waits for its first command (see TakePlace).
            mAwaitsFirst.push_back(true);
            RiempiElenco();
            lstAlias.SetSelected(lstAlias.Count());
            // This shows its empty details: a single empty command line.
            MostraDettagli();
            txtAzione.SetText("");
            EnableDetails();
            mKeyCode = 0;
            mShift = 0;
            txtAzione.SetFocus();
        } else if (Key == "cmdElimina") {
            if (const int16_t k = lstAlias.Selected()) {
                mAlias->Remove(k);
                // The flag is removed with its entry, so the flags stay in line with the entries.
                if (static_cast<size_t>(k) <= mAwaitsFirst.size())
                    mAwaitsFirst.erase(mAwaitsFirst.begin() + (k - 1));
                RiempiElenco();
                PulisciDettagli();
            }
            // The selection is cleared whether or not an entry was removed.
            lstAlias.SetSelected(0);
        } else if (Key == "cmdAggiungi") {
            Aggiungi();
        } else if (Key == "cmdRimuovi") {
            const int16_t c = lstComandi.Selected();
            if (lstAlias.Selected() == 0 || c == 0) return;
            // The entry is shown again from the list: a name typed meanwhile goes in first.
            SalvaAzione();
            // The entry's commands are rewritten without line c and then shown again from what was
            // stored.
            StoreCommands(c);
            MostraDettagli();
            txtComando.SetText("");
        } else if (Key == "cmdSalva") {
            // The boxes are committed first, so text still in them is saved too.
            CommitBoxes();
            mAlias->Save();
        }
    });
}

void frmAlias::Form_QueryUnload() {
    // The objects are released in this order: the combination recogniser, the buttons after being
    // emptied, and the list; the frame is kept in retired_ rather than destroyed here.
    errObj_.reset();
    mCombo.reset();
    if (mComm) mComm->Clear();
    mComm.reset();
    mAlias.reset();
    retired_ = std::move(mFine);
}

} // namespace orv
