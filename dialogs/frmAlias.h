#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/uLabel.h"
#include "controls/uList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

namespace orv {

class cAlias;
class cButtons;
class cErrors;
class cFinestra;
class cKeyCombo;

// The modal editor of the selected profile's aliases or triggers. It edits its own
// copy of the list; only "Salva" writes the file, and closing drops what was not saved.
class frmAlias : public Form {
public:
    frmAlias();
    ~frmAlias() override;

    // "Aliases" or "Triggers" (any capitals; the caption keeps them): sets the window
    // up, shows it modally and returns when it has been closed.
    void Init(const std::string& winType = "aliases");

    uLabel lblCount;
    uList lstAlias;
    uLabel lblAlias;
    TextBox txtAzione;
    uLabel lblComando;
    TextBox txtComando;
    uList lstComandi;
    uLabel lblCombo;
    TextBox txtCombo;
    Shape shpImporta, shpOk, shpAggiungi, shpRimuovi, shpNuovo, shpElimina, shpImposta, shpTogli;

    // The list being edited, for the tests (null outside Init).
    const cAlias* EditedList() const { return mAlias.get(); }

    static constexpr int kWidth = 494;
    static constexpr int kHeight = 453;

private:
    void mComm_Click(int16_t Index, const std::string& Key);
    void mComm_Drawn();
    void lstAlias_ChangeSel();
    void lstComandi_ChangeSel();
    void mCombo_SetCombo(int16_t KeyCode, int16_t Shift);
    void txt_GotFocus(TextBox& box);
    void txtAzione_KeyPress(int16_t& KeyAscii);
    void txtComando_KeyPress(int16_t& KeyAscii);
    void Form_QueryUnload();

    void RiempiElenco();
    void MostraDettagli();
    void PulisciDettagli();
    std::string ComponiComando(int16_t Skip);
    void SalvaAzione();
    void SalvaComando(bool FromLostFocus);
    // Both boxes into the selected entry, as when they are left.
    void CommitBoxes();
    void Importa();
    void Aggiungi();
    // Appends a command to the selected entry, or puts it in the place that a new
    // entry's empty command holds.
    void AddCommand(const std::string& text);
    // Whether entry k held a place for its first command; it holds none afterwards.
    bool TakePlace(int16_t k);
    // Stores the command list as the selected entry's command string.
    void StoreCommands(int16_t Skip = 0);
    void EnableDetails();

    std::unique_ptr<cAlias> mAlias;
    // Per entry: made by "Nuovo" and given no command yet, so its one empty command
    // only holds the place of the first.
    std::vector<bool> mAwaitsFirst;
    bool mIsAliasList = false;
    int16_t mKeyCode = 0;
    int16_t mShift = 0;
    std::unique_ptr<cButtons> mComm;
    std::unique_ptr<cFinestra> mFine;
    std::unique_ptr<cFinestra> retired_;
    std::unique_ptr<cKeyCombo> mCombo;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
