#include "community/WindowParts.h"

#include "skin/cGrafica.h"

namespace orv {

void StyleEntry(TextBox& box) {
    box.SetBackColor(0);
    box.SetForeColor(0xFFFFFF);
    box.SetFont(FontSpec{"Courier", 9.75});
    box.SetBorderStyle(0);
}

void SetUpChatInput(TextBox& box) {
    StyleEntry(box);
    box.SetText("(scrivi qui per chattare)");
    box.On(box.GotFocus, [&box] {
        box.SetSelStart(0);
        box.SetSelLength(static_cast<int>(box.Text().size()));
    });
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
