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
// The part of its form's image that a widget covers.
Surface Snapshot(const Widget& widget);

// Copies src's rectangle `from` to (x, y) of dst, clipped to `clip` and to dst.
void CopyPixels(Surface& dst, int x, int y, const Surface& src, const Rect& from, const Rect& clip);

} // namespace orv
