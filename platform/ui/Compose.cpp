/*
 * Builds a form's on-screen image by layering, in order: the form's own surface, its windowless
 * children painted straight over it, its windowed children composed recursively over those, and
 * the caret inverted on top. Every nested widget is clipped to the area its container left
 * visible. Paints that widgets asked for run before any composing. ComposeChanged keeps one
 * FormPicture per form and recomposes only the union of marked areas, drawn-on widget images, old
 * and new caret places, or everything after a resize. Snapshot composes the whole form and crops
 * out one widget's rectangle.
 */
#include "platform/ui/Compose.h"

#include <algorithm>

#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Widget.h"

namespace orv {

void CopyPixels(Surface& dst, int x, int y, const Surface& src, const Rect& from, const Rect& clip) {
    // `from` may reach outside src, and the destination shifts by however much was cut off. For
    // example, from={-5,0,10,10} inside a 20x20 src gives f={0,0,10,10}, so copying starts at x+5
    // in dst.
    Rect f = Intersect(from, src.Bounds());
    if (f.Empty()) return;
    // The destination of `f`, clipped.
    Rect d{x + (f.Left - from.Left), y + (f.Top - from.Top), 0, 0};
    d.Right = d.Left + f.Width();
    d.Bottom = d.Top + f.Height();
    Rect c = Intersect(Intersect(d, clip), dst.Bounds());
    if (c.Empty()) return;
    // When clip or dst trims the left or top of d, the source start moves by the same amount, so
    // pixels stay aligned.
    const int sx = f.Left + (c.Left - d.Left);
    const int sy = f.Top + (c.Top - d.Top);
    for (int row = 0; row < c.Height(); ++row)
        std::copy_n(src.Row(sy + row) + sx, c.Width(), dst.Row(c.Top + row) + c.Left);
}

namespace {
void DrawCaret(Surface& out, int ox, int oy, const Rect& clip) {
    Rect p = caret::Place();
    Rect r{ox + p.Left, oy + p.Top, ox + p.Right, oy + p.Bottom};
    r = Intersect(Intersect(r, clip), out.Bounds());
    // XOR with 0xFFFFFF flips the colour bits and leaves any top byte unchanged, so the caret
    // shows against any background.
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) out.Row(y)[x] ^= 0xFFFFFF;
}

// w's origin lies at (ox, oy) of out; nothing outside clip is touched.
void ComposeWidget(const Widget& w, Surface& out, int ox, int oy, const Rect& clip) {
    // This area is in out's coordinates and becomes every child's clip, so no child ever draws
    // outside this widget.
    const Rect area = Intersect(clip, {ox, oy, ox + w.Bounds().Width(), oy + w.Bounds().Height()});
    if (area.Empty()) return;
    if (w.HasSurface()) CopyPixels(out, ox, oy, w.Image(), w.Image().Bounds(), area);
    // Windowless children go first so that windowed siblings cover them. PaintOver is not const,
    // hence the cast.
    for (const Widget* c : w.Children())
        if (!c->Windowed() && c->Visible())
            const_cast<Widget*>(c)->PaintOver(out, ox + c->Bounds().Left, oy + c->Bounds().Top, area);
    for (const Widget* c : w.Children())
        if (c->Windowed() && c->Visible()) ComposeWidget(*c, out, ox + c->Bounds().Left, oy + c->Bounds().Top, area);
    // The caret is drawn after all children, so nothing hides it.
    if (caret::Visible() && caret::Owner() == &w) DrawCaret(out, ox, oy, area);
}
} // namespace

void RunDuePaints() {
    auto& due = UiState::Get().duePaints;
    // A paint may ask for another: that one waits for the next picture.
    std::vector<WidgetRef> now;
    // Swapping empties the shared list before any paint runs, so requests made during these paints
    // land in a fresh list.
    now.swap(due);
    for (WidgetRef& w : now)
        if (Widget* p = w.get()) p->PaintIfDue();
}

namespace {
// Only `area` of out is composed again: the rest is kept.
void ComposeArea(const Form& form, Surface& out, Rect area) {
    const int width = form.Bounds().Width(), height = form.Bounds().Height();
    // A wrong size discards out and recomposes it whole on the back colour.
    if (out.Width() != width || out.Height() != height) {
        out = Surface(width, height, form.BackColor());
        area = out.Bounds();
    } else if (!form.HasSurface() || form.Image().Width() < width || form.Image().Height() < height) {
        out.Fill(area, form.BackColor()); // otherwise the form's own surface covers every pixel
    }
    area = Intersect(area, out.Bounds());
    if (!area.Empty()) ComposeWidget(form, out, 0, 0, area);
}

// The widgets whose images were drawn on since the last compose: their areas of the form.
Rect DrawnOn(Widget& w, Point origin) {
    Rect area;
    const Rect b = w.Bounds();
    // Reading the flag also clears it. Every child is visited, visible or not, so all flags get
    // reset in one pass.
    if (w.TakeImageChanged()) area = {origin.x, origin.y, origin.x + b.Width(), origin.y + b.Height()};
    for (Widget* c : w.Children())
        area = Union(area, DrawnOn(*c, {origin.x + c->Bounds().Left, origin.y + c->Bounds().Top}));
    return area;
}

// Where the caret shows in the form, empty when not there.
Rect CaretIn(const Form& form) {
    const Widget* owner = caret::Owner();
    // Only a visible caret whose owner sits in this very form counts; otherwise the result is
    // empty.
    if (!caret::Visible() || !owner || owner->TopForm() != &form) return {};
    const Point o = owner->OriginInForm();
    const Rect p = caret::Place();
    // The caret is clipped to its owner's rectangle, just as DrawCaret is clipped by
    // ComposeWidget's area.
    return Intersect({o.x + p.Left, o.y + p.Top, o.x + p.Right, o.y + p.Bottom},
                     {o.x, o.y, o.x + owner->Bounds().Width(), o.y + owner->Bounds().Height()});
}
} // namespace

bool PictureChanged(const Form& form) {
    if (form.Dirty()) return true;
    // The lambda passes itself in to recurse. It reads ImageChanged without taking it, so asking
    // leaves the flags for ComposeChanged.
    auto drawnOn = [](const Widget& w, auto& self) -> bool {
        if (w.ImageChanged()) return true;
        for (const Widget* c : w.Children())
            if (self(*c, self)) return true;
        return false;
    };
    return drawnOn(form, drawnOn);
}

void ComposeForm(const Form& form, Surface& out) {
    RunDuePaints();
    ComposeArea(form, out, out.Bounds());
}

Rect ComposeChanged(Form& form, FormPicture& picture) {
    RunDuePaints();
    const Rect whole{0, 0, form.Bounds().Width(), form.Bounds().Height()};
    Rect area = Union(form.TakeDirty(), DrawnOn(form, {0, 0}));
    const Rect caret = CaretIn(form);
    // Both places are recomposed when the caret moved: the old one loses its inverted pixels and
    // the new one gains them.
    if (caret != picture.caret) area = Union(area, Union(caret, picture.caret));
    picture.caret = caret;
    // A first picture or a resized form forces the whole image.
    if (picture.image.Width() != whole.Width() || picture.image.Height() != whole.Height()) area = whole;
    area = Intersect(area, whole);
    ComposeArea(form, picture.image, area);
    return area;
}

Surface ComposeForm(const Form& form) {
    Surface out;
    ComposeForm(form, out);
    return out;
}

Surface Snapshot(const Widget& widget) {
    const Form* form = widget.TopForm();
    // A widget with no form gives an empty surface.
    if (!form) return {};
    Surface whole = ComposeForm(*form);
    if (&widget == form) return whole;
    const Point o = widget.OriginInForm();
    // Pixels the form does not cover stay 0.
    Surface part(widget.Bounds().Width(), widget.Bounds().Height(), 0);
    CopyPixels(part, 0, 0, whole, {o.x, o.y, o.x + part.Width(), o.y + part.Height()}, part.Bounds());
    return part;
}

} // namespace orv
