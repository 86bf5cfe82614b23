#pragma once
#include <cstdint>
#include <memory>

#include "controls/uLabel.h"
#include "controls/uList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

namespace orv {

class cButtons;
class cErrors;
class cFinestra;
class cProfili;

// "Gestione profili": the modal window that adds, renames and removes login profiles
// and changes their passwords. It edits its own copy; only "Salva" writes config.ini.
// Open it with Show(true); it sets itself up when it loads.
class frmProfili : public Form {
public:
    frmProfili();
    ~frmProfili() override;

    uLabel lblNProfili;
    uList lstElenco;
    uLabel lblNick;
    TextBox txtNick;
    uLabel lblPass;
    TextBox txtPass;
    Shape shpOk, shpNuovo, shpElimina;

    // The profiles being edited, for the tests (null before load and after unload).
    const cProfili* EditedProfiles() const { return mProfili.get(); }

    static constexpr int kWidth = 420;
    static constexpr int kHeight = 325;

private:
    void Form_Load();
    void mComm_Click(int16_t Index, const std::string& Key);
    void lstElenco_BeforeChanging();
    void lstElenco_ChangeSel();
    void txt_KeyPress(int16_t& KeyAscii, void (frmProfili::*commit)());
    void Form_QueryUnload();

    void RiempiElenco();
    void SalvaNick();
    void SalvaPass();
    // Both boxes into the selected profile.
    void CommitBoxes();

    std::unique_ptr<cProfili> mProfili;
    std::unique_ptr<cButtons> mComm;
    std::unique_ptr<cFinestra> mFine;
    std::unique_ptr<cFinestra> retired_;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
