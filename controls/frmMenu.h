#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Colour.h"
#include "platform/base/Event.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace orv {

class cErrors;
class cMenu;

// The borderless window that shows a menu's rows: one label per item, separators as
// etched lines, pictures and check marks at the left, a 3-D frame. Only the mouse
// chooses; losing the focus closes it and delivers nothing.
class frmMenu : public Form {
  public:
    frmMenu();
    ~frmMenu() override;

    // Builds the rows, pictures, size and frame from the menu; the caller places and shows it.
    void Draw(const cMenu& Menu);

    Event<int16_t, std::string> Click;

    // What the tests look at.
    int16_t LabelCount() const { return static_cast<int16_t>(lbl.size()); }
    Label& Row(int16_t i) { return *lbl.at(static_cast<size_t>(i)); }
    int16_t Hover() const { return mHover; }
    void lbl_MouseMove(int16_t Index);
    void lbl_Click(int16_t Index);

  private:
    int SpacesForWidth(int N);
    void AddLabel();
    // Row label i, or nullptr: a window whose building stopped early has fewer rows
    // than its menu has items, and a row that is not there does nothing.
    Label* At(int i) const;

    std::vector<std::unique_ptr<Label>> lbl;
    int16_t mHover = -1;
    Colour mTextColor = 0;
    Colour mTextSelColor = 0;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
