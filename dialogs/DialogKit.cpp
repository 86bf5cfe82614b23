/*
 * Helpers that the settings windows use to place controls from pixel rectangles, build their
 * skinned push buttons and centre themselves.
 */
#include "dialogs/DialogKit.h"

#include "controls/uLabel.h"
#include "core/cSkin.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextBox.h"
#include "skin/cButtons.h"

namespace orv::dialogs {

void ForwardMouse(Form& form, const std::unique_ptr<cButtons>& set) {
    // The unique_ptr is captured by reference, so a set made after this call still gets the
    // events, and nothing is forwarded while it is empty; the pointer must outlive the form's
    // handlers.
    form.On(form.MouseDown, [&set](int16_t b, int16_t s, float x, float y) {
        if (set) set->MouseDown(b, s, x, y);
    });
    form.On(form.MouseUp, [&set](int16_t b, int16_t s, float x, float y) {
        if (set) set->MouseUp(b, s, x, y);
    });
}

void AddButtons(cButtons& set, std::initializer_list<ButtonSpec> buttons) {
    cConnector skin;
    for (const ButtonSpec& b : buttons) {
        const Rect r = b.Place->Bounds();
        const std::string picture = b.PictureKey ? skin.RetrInfo(b.PictureKey) : std::string();
        set.Add(r.Left, r.Top, r.Width(), r.Height(), false, picture, "", b.Caption, false, false, b.Key);
    }
}

void PlaceControl(Widget& w, const char* name, const Rect& r) {
    w.SetName(name);
    w.SetBounds(r);
}

void PlaceHolder(Shape& shape, const char* name, const Rect& r) {
    PlaceControl(shape, name, r);
    shape.SetVisible(false);
}

void PlaceEntry(TextBox& box, const char* name, const Rect& r) {
    PlaceControl(box, name, r);
    box.SetBorderStyle(0);
    cConnector skin;
    const int32_t back = skin.RetrLenient("List_Back");
    const int32_t text = skin.RetrLenient("ListView_Text");
    // A value of -1 from the skin gives a white background and black text; a missing key reads 0
    // under the lenient rule and is used as it is.
    box.SetBackColor(back == -1 ? 0xFFFFFF : static_cast<Colour>(back));
    box.SetForeColor(text == -1 ? 0 : static_cast<Colour>(text));
    box.SetEnabled(false);
}

void PlaceLabel(uLabel& label, const char* name, const Rect& r, const std::string& caption) {
    label.ReadProperties(caption);
    label.SetCanGetFocus(false);
    PlaceControl(label, name, r);
}

void SelectAll(TextBox& box) {
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
}

void CentreOnForm(Form& form, const Form* owner, int width, int height) {
    const Rect area = owner && owner->Loaded() ? owner->Bounds() : screen::WorkArea();
    // Centring uses integer division: a 500 by 300 window on a 1920 by 1040 area at 0,0 goes to
    // 710,370, and a window wider than the area gets a negative left.
    form.MovePixels(area.Left + (area.Width() - width) / 2, area.Top + (area.Height() - height) / 2, width, height);
}

void CentreOnScreen(Form& form, int width, int height) { CentreOnForm(form, nullptr, width, height); }

} // namespace orv::dialogs
