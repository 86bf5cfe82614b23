/*
 * Implements the picture box and the windowless label and shape. PictureBox keeps its loaded
 * picture apart from its persistent image, and Cls rebuilds that image from the back colour and
 * the picture. Label and Shape own no surface: ComposeWidget calls their PaintOver with the
 * container's image, position and clip. Each of their setters stores the value and calls Refresh
 * so the change is painted.
 */
#include "platform/ui/Controls.h"

#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Compose.h"

namespace orv {

UserControl::UserControl(Widget& parent) : Widget(&parent, Kind::Windowed, true) {}

PictureBox::PictureBox(Widget& parent) : Widget(&parent, Kind::Windowed, true) {}

bool PictureBox::LoadPicture(const std::string& path, int maxWidth, int maxHeight) {
    // A failed load clears any earlier picture as well.
    auto pic = LoadBitmapFileWithin(path, maxWidth, maxHeight);
    if (!pic) {
        ClearPicture();
        return false;
    }
    SetPicture(*pic);
    return true;
}

void PictureBox::SetPicture(const Surface& picture) {
    picture_ = picture;
    // The box keeps its position and takes the picture's size. An empty picture leaves the size
    // unchanged.
    if (autoSize_ && !picture_.Empty()) Move(Left(), Top(), picture_.Width(), picture_.Height());
    Cls();
}

void PictureBox::ClearPicture() {
    picture_ = Surface();
    Cls();
}

void PictureBox::Cls() {
    Widget::Cls();
    // A picture larger than the image is cropped at its right and bottom.
    if (!picture_.Empty()) CopyPixels(Image(), 0, 0, picture_, picture_.Bounds(), Image().Bounds());
}

bool PictureBox::SavePicture(const std::string& path, bool image) const {
    const Surface& s = image ? Image() : picture_;
    if (s.Empty()) return false;
    return SaveBitmapFile(s, path);
}

Label::Label(Widget& parent) : Widget(&parent, Kind::Windowless, false) {
    // The colour is copied once, so later changes to the parent's colour are not followed.
    SetBackColor(parent.BackColor());
}

void Label::SetCaption(const std::string& caption) {
    caption_ = caption;
    Refresh();
}

void Label::SetAlignment(Alignment a) {
    align_ = a;
    Refresh();
}

void Label::SetTransparent(bool t) {
    transparent_ = t;
    Refresh();
}

namespace {
// Rows of a caption: CR LF (or a lone LF) breaks, and a row wider than the label wraps
// at its last blank that fits (a word wider than the label stays whole).
std::vector<std::string> LayoutRows(const std::string& text, int width, Dc& dc) {
    std::vector<std::string> rows;
    size_t start = 0;
    // Using `<=` yields a final empty row for text ending in LF, and a single empty row for empty
    // text.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        while (dc.TextWidth(line) > width) {
            size_t cut = std::string::npos;
            // This keeps the last blank whose prefix fits. For example, with "aa bb cc" where only
            // "aa bb" fits, the cut falls at 5.
            for (size_t i = line.find(' '); i != std::string::npos; i = line.find(' ', i + 1)) {
                if (dc.TextWidth(std::string_view(line).substr(0, i)) > width) break;
                cut = i;
            }
            // With no fitting blank, or a leading one, the rest stays as one row even when wider
            // than the label.
            if (cut == std::string::npos || cut == 0) break;
            rows.push_back(line.substr(0, cut));
            // The blank at the cut is dropped along with the row.
            line.erase(0, cut + 1);
        }
        rows.push_back(line);
        start = end + 1;
    }
    return rows;
}
} // namespace

void Label::PaintOver(Surface& target, int x, int y, const Rect& clip) {
    const int w = Width();
    const int h = Height();
    if (w <= 0 || h <= 0) return;
    // Drawn on a copy of what lies under it, so the text is clipped to the label.
    Surface area(w, h, BackColor());
    // A transparent label starts from the pixels already beneath it; an opaque one starts from its
    // back colour.
    if (transparent_) CopyPixels(area, 0, 0, target, {x, y, x + w, y + h}, area.Bounds());
    Dc dc(&area);
    dc.SetFont(Font());
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColour(Enabled() ? ForeColor() : 0x808080);
    const int rowH = dc.TextHeight("A");
    int ty = 0;
    for (const std::string& row : LayoutRows(caption_, w, dc)) {
        // Rows that start below the label's height are dropped.
        if (ty >= h) break;
        int tx = 0;
        if (align_ != Alignment::Left) {
            const int free = w - dc.TextWidth(row);
            // With w=100 and a 60-wide row, Right gives 40 and Centre gives 20. A row wider than
            // the label gets a negative offset and is clipped on both sides.
            tx = align_ == Alignment::Right ? free : free / 2;
        }
        dc.TextOut(tx, ty, row);
        ty += rowH;
    }
    // Only the part inside clip reaches the target.
    CopyPixels(target, x, y, area, area.Bounds(), clip);
}

Shape::Shape(Widget& parent) : Widget(&parent, Kind::Windowless, false) {}

void Shape::SetBorderColor(Colour c) {
    // Colours are masked to 24 bits, the same as the fill colour.
    borderColour_ = c & 0xFFFFFF;
    Refresh();
}
void Shape::SetBorderWidth(int w) {
    // Widths below 1 become 1.
    borderWidth_ = w < 1 ? 1 : w;
    Refresh();
}
void Shape::SetBorderStyle(int s) {
    borderStyle_ = s;
    Refresh();
}
void Shape::SetFilled(bool f) {
    filled_ = f;
    Refresh();
}
void Shape::SetFillColor(Colour c) {
    fillColour_ = c & 0xFFFFFF;
    Refresh();
}

void Shape::PaintOver(Surface& target, int x, int y, const Rect& clip) {
    const Rect whole = Intersect(Intersect({x, y, x + Width(), y + Height()}, clip), target.Bounds());
    if (whole.Empty()) return;
    auto fill = [&](Rect r, Colour c) {
        r = Intersect(r, whole);
        for (int row = r.Top; row < r.Bottom; ++row)
            for (int col = r.Left; col < r.Right; ++col) target.Row(row)[col] = c;
    };
    // The fill goes first, so the outline lies over it.
    if (filled_) fill({x, y, x + Width(), y + Height()}, fillColour_);
    // Any non-zero style draws the solid outline.
    if (borderStyle_ == 0) return;
    const int b = borderWidth_;
    // The four bands are b pixels wide. If b is at least half a side, the outline covers the whole
    // shape.
    fill({x, y, x + Width(), y + b}, borderColour_);
    fill({x, y + Height() - b, x + Width(), y + Height()}, borderColour_);
    fill({x, y, x + b, y + Height()}, borderColour_);
    fill({x + Width() - b, y, x + Width(), y + Height()}, borderColour_);
}

} // namespace orv
