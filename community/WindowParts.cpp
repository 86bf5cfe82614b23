#include "community/WindowParts.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/ui/Controls.h"
#include "skin/cGrafica.h"

namespace orv {

void StyleEntry(TextBox& box) {
    box.SetBackColor(0);
    box.SetForeColor(0xFFFFFF);
    box.SetFont(FontSpec{"Courier", 9.75});
    box.SetBorderStyle(0);
}

namespace {
const std::string kHint = "(scrivi qui per chattare)";
} // namespace

void SetUpChatInput(TextBox& box) {
    StyleEntry(box);
    box.SetText(kHint);
    auto selectAll = [&box] {
        box.SetSelStart(0);
        box.SetSelLength(static_cast<int>(box.Text().size()));
    };
    // The hint is selected whenever the box gets the keyboard, so the first key replaces
    // it. A line the player has begun is his: the window coming back (a click anywhere in
    // it, the window manager) leaves it and its caret as they were.
    // The press that brings the focus (or the first one after it) would move the caret
    // and drop the selection just made: its release selects all again. A key before any
    // press ends that.
    auto fresh = std::make_shared<bool>(false);
    auto keep = std::make_shared<bool>(false);
    box.On(box.GotFocus, [&box, selectAll, fresh] {
        if (box.Text() != kHint) return;
        selectAll();
        *fresh = true;
    });
    box.On(box.MouseDown, [fresh, keep](int16_t button, int16_t, float, float) {
        *keep = *fresh && button == vbLeftButton;
        *fresh = false;
    });
    box.On(box.MouseUp, [selectAll, keep](int16_t, int16_t, float, float) {
        if (*keep) selectAll();
        *keep = false;
    });
    // A key while that press is still held comes before its release: it replaces the hint
    // the press unselected, and the release then leaves the player's text alone.
    auto typed = [&box, selectAll, fresh, keep] {
        if (*keep && box.Text() == kHint) selectAll();
        *fresh = false;
        *keep = false;
    };
    box.On(box.KeyDown, [typed](int16_t&, int16_t) { typed(); });
    box.On(box.KeyPress, [typed](int16_t&) { typed(); });
}

void DropUntouchedHint(TextBox& box) {
    if (box.Text() == kHint) box.SetText("");
}

namespace {
void TakesNoKeyboard(Widget& w) {
    if (auto* u = dynamic_cast<UserControl*>(&w)) u->SetCanGetFocus(false);
    for (Widget* c : w.Children()) TakesNoKeyboard(*c);
}
} // namespace

void TypeOnlyIn(Form& window, std::initializer_list<const Widget*> entries) {
    for (Widget* c : window.Children())
        if (std::find(entries.begin(), entries.end(), c) == entries.end()) TakesNoKeyboard(*c);
}

void TypeOnlyInInput(Form& window, TextBox& box) {
    TypeOnlyIn(window, {&box});
    // On the hidden window this only says where the keyboard goes when it is activated.
    box.SetFocus();
}

bool HideOnCloseRequest(Form& window, int16_t& Cancel, int16_t UnloadMode) {
    if (UnloadMode != vbFormControlMenu) return false;
    Cancel = 1;
    window.Hide();
    return true;
}

void DrawChatBorders(Dc* hDC, const Rect& view, const Rect& input) {
    cGrafica g;
    g.DisegnaBordi(hDC, view.Left - 2, view.Top - 2, view.Width() + 4, view.Height() + 4, 1, 2, 0, 0, 30, false, true);
    g.DisegnaBordi(hDC, input.Left - 2, input.Top - 2, input.Width() + 4, input.Height() + 4, 1, 1, 0, 0, 30, false,
                   true);
}

void PaintBlack(Widget& view) { view.hDC().FillRect({0, 0, view.ScaleWidth(), view.ScaleHeight()}, 0); }

} // namespace orv
