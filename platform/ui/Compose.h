#pragma once
#include "platform/gfx/Surface.h"

namespace orv {

class Form;
class Widget;

// Runs the paints widgets asked for before the next picture (Widget::PaintWhenDue).
// Composing a form runs them first.
void RunDuePaints();

// A window's image on screen: its surface with its child controls composed over it,
// windowless ones first, windowed ones over them, each clipped to its container.
Surface ComposeForm(const Form& form);
// The same into `out`, whose pixels are reused when it has the form's size.
void ComposeForm(const Form& form, Surface& out);

// A shown form's picture, kept from one present to the next.
struct FormPicture {
    Surface image;
    Rect caret; // where the caret was drawn into it, in the form's pixels
};
// Composes again the part of the picture that can have changed since the last time: what
// the form's widgets marked (Form::MarkDirty), the widgets whose images were drawn on,
// the caret's old and new place; all of it the first time and after a resize. Returns
// that part, empty when nothing changed; the form is clean afterwards.
Rect ComposeChanged(Form& form, FormPicture& picture);
// Whether the next ComposeChanged would find something (but the caret) to compose.
bool PictureChanged(const Form& form);
// The part of its form's image that a widget covers.
Surface Snapshot(const Widget& widget);

// Copies src's rectangle `from` to (x, y) of dst, clipped to `clip` and to dst.
void CopyPixels(Surface& dst, int x, int y, const Surface& src, const Rect& from, const Rect& clip);

} // namespace orv
