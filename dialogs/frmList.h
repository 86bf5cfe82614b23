#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "controls/uList.h"
#include "controls/uMenuBar.h"
#include "platform/ui/Form.h"

namespace orv {

class cErrors;
class cFinestra;

// The modal pick list: the caller adds the entries, sets the caption and asks
// ShowForm, which answers the 0-based position of the clicked entry or -1 and unloads
// the window. The frame's close button only hides it.
class frmList : public Form {
public:
    frmList();
    ~frmList() override;

    void AddItem(const std::string& Caption, const std::string& Key = "");
    int16_t ShowForm();

    uList lst;
    uMenuBar mnbAnnulla;

    static constexpr int kWidth = 306;
    static constexpr int kHeight = 237;

private:
    void Form_Load();
    void lst_Click(int16_t Index, const std::string& Name);
    void mnbAnnulla_Click(int16_t Index, const std::string& Name);
    void mFine_ClosingBySysMenu();
    void Form_QueryUnload();

    int16_t mChoice = -1;
    std::unique_ptr<cFinestra> mFine;
    // A frame released while one of its own handlers runs lives on until the window ends.
    std::unique_ptr<cFinestra> retired_;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
