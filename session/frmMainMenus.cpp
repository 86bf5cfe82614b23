// The main window's menu bar, tool bar, popups and command dispatcher.
#include "controls/cMenu.h"
#include "core/Variant.h"
#include "core/cErrors.h"
#include "core/cIni.h"
#include "core/cProfili.h"
#include "core/cSkin.h"
#include "session/cParser.h"
#include "session/frmMain.h"
#include "session/frmMainText.h"
#include "skin/cFinestra.h"

namespace orv {

// Builds the menu heads and tool bar, then the drop-downs. Three checkable options (Logging,
// UseChat, AllBlack) are read from config.ini and each stored value is applied at once. The
// drop-downs are hung under their heads before both bars are drawn at their own bounds.
void frmMain::BuildMenus() {
    Guard(errObj_, "frmMain", [&] {
        Menus.Add("mnuColleg", "Collegamento");
        Menus.Add("mnuProfili", "Profili");
        Menus.Add("mnuTools", "Strumenti");
        Menus.Add("mnuChat", "Chat");
        Menus.Add("help", "?");
        // The button names are the same command names ExecuteCommand dispatches on.
        Toolbar.Add("cmdConnect", "", "Connect");
        Toolbar.Add("cmdSConnect", "", "Disconnect");
        Toolbar.Add("sep", "");
        Toolbar.Add("cmdSkin", "", "Change_skin");
        Toolbar.Add("cmdAlias", "", "Aliases");
        Toolbar.Add("cmdTrigger", "", "Triggers");
        Toolbar.Add("sep", "");
        Toolbar.Add("cmdEsci", "", "Exit");

        mColleg = std::make_unique<cMenu>();
        mColleg->Add("Connetti", "cmdConnect");
        mColleg->Add("Disconnetti", "cmdSConnect");
        mColleg->Add("Sep1", "sep");
        mColleg->Add("Esci", "cmdEsci", false, "exit");

        BuildProfileMenu();
        // A box below may have ended the program (see Form_Load).
        if (closing_) return;

        mChat = std::make_unique<cMenu>();
        mStrumenti = std::make_unique<cMenu>();
        mStrumenti->Add("Alias", "cmdAlias");
        mStrumenti->Add("Trigger", "cmdTrigger");

        cIni config;
        config.CaricaFile("config.ini");
        // Reading config.ini may itself have shown a box that ended the program.
        if (closing_) return;
        // StoredOption reads a missing key as false, so a config.ini without these keys leaves
        // each row unchecked and the feature off.
        const bool logging = StoredOption(config, "Logging");
        mStrumenti->Add("Logging", "cmdLogAttiva", logging);
        if (logging) StartLogging();
        // StartLogging may have shown a box of its own.
        if (closing_) return;
        const bool useChat = StoredOption(config, "UseChat");
        mChat->Add("Usa il sistema di chat", "cmdUseChat", useChat);
        if (useChat) mParser->StartUseChat();
        mStrumenti->Add("Sep1", "sep");
        const bool allBlack = StoredOption(config, "AllBlack");
        mStrumenti->Add("Sfondo nero", "cmdAllBlack", allBlack);
        if (allBlack) mFine->SetAllBlack(true);
        mStrumenti->Add("Sep2", "sep");
        mStrumenti->Add("Gestisci le note", "cmdNote");
        mStrumenti->Add("Guarda Log", "cmdLogGuarda");
        mStrumenti->Add("Cambia Skin", "cmdSkin");
        mChat->Add("Sep1", "sep");
        mChat->Add("Apri la chat", "cmdChat");

        // Each drop-down is hung under the head of the given name; the profile one is hung in
        // BuildProfileMenu.
        mColleg->Draw(&Menus, "mnuColleg");
        mStrumenti->Draw(&Menus, "mnuTools");
        mChat->Draw(&Menus, "mnuChat");

        const Rect m = Menus.Bounds(), t = Toolbar.Bounds();
        Menus.Draw(&hDC(), m.Left, m.Top);
        Toolbar.Draw(&hDC(), t.Left, t.Top);
    });
}

void frmMain::BuildProfileMenu() {
    Guard(errObj_, "frmMain", [&] {
        mProfili = std::make_unique<cMenu>();
        cProfili profiles;
        profiles.Carica();
        if (closing_) return;
        mProfili->Add("(nessuno)", "cmdProfilo");
        const int16_t n = profiles.Count();
        for (int16_t i = 1; i <= n + 1; ++i) {
            if (i <= n) mProfili->Add(profiles.Nick(i), "cmdProfilo");
            if (i == profiles.ProfileSel() + 1) mProfili->SetChecked(i, true);
        }
        mProfili->Add("Sep1", "sep");
        // The selection goes to the store that cmdProfilo reads, so the row to unmark is found
        // there.
        cConnector().SetProfileSel(profiles.ProfileSel());
        mProfili->Add("Gestisci profili", "cmdProfili");
        mProfili->Draw(&Menus, "mnuProfili");
    });
}

// Reloads the whole file, sets one key and writes it all back, so the other keys are kept; each
// call reads and writes the file once.
void frmMain::SaveConfigValue(const std::string& Nome, const Variant& Valore) {
    Guard(errObj_, "frmMain", [&] {
        // Once closing, the settings are packed: a config.ini written now would be taken
        // at the next start for a killed session's newest copy, holding this key alone.
        if (closing_) return;
        cIni config;
        config.CaricaFile("config.ini");
        config.AddInfo(Nome, Valore);
        config.SalvaFile();
    });
}

// Returns whether the log opened.
bool frmMain::StartLogging() {
    txtMud.StartLog();
    if (txtMud.Log().IsOpen()) return true;
    // The failure was told and the row unchecked: the stored option goes off too.
    SaveConfigValue("Logging", Variant(std::string(BoolText(false))));
    return false;
}

// Flips the row's check mark and returns its new state.
bool frmMain::Toggle(cMenu& menu, int16_t Index) {
    const bool on = !menu.Checked(Index);
    menu.SetChecked(Index, on);
    return on;
}

void frmMain::FocusInput() {
    if (txtInput.Usable()) txtInput.SetFocus();
}

// Dispatches a menu or tool bar command by name; Index is the clicked row of its menu. The input
// line gets the focus back afterwards unless the branch cleared `focus` or the program is closing.
// An unknown name only refocuses.
void frmMain::ExecuteCommand(const std::string& Name, int16_t Index) {
    bool focus = true;
    Guard(errObj_, "frmMain", [&] {
        if (closing_) {
            focus = false;
            return;
        }
        if (Name == "cmdConnect") {
            ConnectWithLogin();
        } else if (Name == "cmdSConnect") {
            // An attempt under way ends without a question: no session stands yet.
            if (AttemptUnderWay())
                EndSession();
            else
                ConfirmEndSession();
        } else if (Name == "cmdEsci") {
            focus = false;
            mFine->Termina();
        } else if (Name == "cmdProfilo") {
            cConnector skin;
            // Example: a stored selection of 2 is row 3.
            const int16_t row = static_cast<int16_t>(skin.ProfileSel() + 1);
            // A selection beyond the rows (its profile was removed) has no mark to clear.
            if (row >= 1 && row <= mProfili->Count()) mProfili->SetChecked(row, false);
            // Row 1 ("(nessuno)") stores 0, row 3 stores 2: the inverse of the row mapping.
            skin.SetProfileSel(static_cast<int16_t>(Index - 1));
            mProfili->SetChecked(Index, true);
            // Aliases and triggers belong to the character: the last one's must not
            // be sent under the new one's name.
            txtMud.AggiornaAlias();
        } else if (Name == "cmdLogAttiva") {
            if (Toggle(*mStrumenti, Index)) {
                // If the log did not open, the option is not stored on; StartLogging has already
                // stored it off.
                if (StartLogging()) SaveConfigValue("Logging", Variant(std::string(BoolText(true))));
            } else {
                txtMud.StopLog();
                SaveConfigValue("Logging", Variant(std::string(BoolText(false))));
            }
        } else if (Name == "cmdAllBlack") {
            const bool on = Toggle(*mStrumenti, Index);
            mFine->SetAllBlack(on);
            SaveConfigValue("AllBlack", Variant(std::string(BoolText(on))));
            // Redrawn so that the new background shows at once.
            mFine->DrawSkin();
        } else if (Name == "cmdUseChat") {
            const bool on = Toggle(*mChat, Index);
            if (on)
                mParser->StartUseChat();
            else
                mParser->StopUseChat();
            SaveConfigValue("UseChat", Variant(std::string(BoolText(on))));
        } else if (Name == "cmdLogGuarda") {
            focus = false;
            txtMud.ShowLog();
        } else if (Name == "cmdNote") {
            // The notes window is made once, on first use, and only when community_ supplies a
            // maker; without one the command only refocuses.
            if (!mNote && community_.Notes) mNote = community_.Notes();
            if (mNote) {
                focus = false;
                mNote->Init(mParser.get(), Winsock.State());
            }
        } else if (Name == "cmdChat") {
            focus = false;
            mParser->ApriChat();
        } else if (Name == "mnuColleg" || Name == "mnuProfili" || Name == "mnuTools" || Name == "mnuChat") {
            // A head opens its drop-down, which takes the focus; taking it back here
            // would close the menu the moment it opens.
            focus = false;
        } else if (Name == "cmdAlias" || Name == "cmdTrigger") {
            if (dialogs_.AliasEditor) {
                SetMousePointer(vbHourglass);
                // The chat is paused while the editor is open. If the program was ended inside it,
                // nothing after the return runs, the pause's end included.
                mParser->StartChatPause();
                dialogs_.AliasEditor(Name == "cmdAlias" ? "Aliases" : "Triggers");
                if (closing_) return;
                mParser->StopChatPause();
                SetMousePointer(vbArrow);
                // The edited aliases and triggers take effect at once.
                txtMud.AggiornaAlias();
            }
        } else if (Name == "cmdProfili") {
            if (dialogs_.ProfileManager) {
                mParser->StartChatPause();
                dialogs_.ProfileManager();
                if (closing_) return;
                mParser->StopChatPause();
                // The manager may have added or removed profiles, so the whole profile menu is
                // built again.
                BuildProfileMenu();
            }
        } else if (Name == "cmdSkin") {
            if (dialogs_.SkinChooser) {
                SetMousePointer(vbHourglass);
                mParser->StartChatPause();
                // The chooser is handed a callback that rebuilds the window for the new skin.
                dialogs_.SkinChooser([this] { Rebuilt(); });
                if (closing_) return;
                mParser->StopChatPause();
                SetMousePointer(vbArrow);
            }
        } else if (Name == "help") {
            if (dialogs_.Credits) {
                mParser->StartChatPause();
                dialogs_.Credits();
                if (closing_) return;
                mParser->StopChatPause();
            }
        }
    });
    // This runs after the guard, so the focus returns even when a branch failed, unless that
    // branch had already cleared `focus`.
    if (focus && !closing_) FocusInput();
}

} // namespace orv
