#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/uLabel.h"
#include "controls/uList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace orv {

class cButtons;
class cErrors;
class cFinestra;

// The skin packages of the program folder's skins folder that may be listed: regular,
// not hidden, named with ".skn" at the end (exact case), in ordinal order of the names.
std::vector<std::string> SkinPackageNames(const std::string& folder);

// Writes the current skin's window picture ("ImageName" in its folder) as skin.bmp in
// the program folder through `holder`; a picture that cannot be read raises a run-time
// error and leaves skin.bmp as it was.
void WriteSkinPicture(PictureBox& holder);

// "Cambia Skin": the modal skin chooser. A click on a title applies that skin at once
// and the chooser itself shows it; "OK" keeps it (and asks the main window to redraw
// through `rebuildMain` when it differs from the skin of the opening); "Annulla" or
// any other closing applies the opening skin again. Open it with Show(true).
class frmSkin : public Form {
public:
    explicit frmSkin(std::function<void()> rebuildMain = {});
    ~frmSkin() override;

    uLabel lblInfo;
    uList lstSkins;
    PictureBox imgSkin;
    Shape cmdOk, cmdAnnulla;

    static constexpr int kWidth = 420;
    static constexpr int kHeight = 311;

private:
    void Form_Load();
    void lstSkins_Click(int16_t Index, const std::string& Name);
    void mComm_Click(int16_t Index, const std::string& Key);
    void mFine_SkinDrawn();
    void Form_QueryUnload();
    void BuildButtons(bool RedrawList);

    std::function<void()> rebuildMain_;
    std::string mOrigSkin;
    bool mOkPressed = false;
    bool mPicked = false; // a skin was clicked
    bool built_ = false;
    std::unique_ptr<cButtons> mComm;
    std::unique_ptr<cFinestra> mFine;
    // Released from inside their own events: kept until the window ends.
    std::unique_ptr<cButtons> retiredButtons_;
    std::unique_ptr<cFinestra> retiredFrame_;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
