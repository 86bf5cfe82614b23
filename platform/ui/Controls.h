#pragma once
#include <memory>
#include <string>

#include "platform/ui/Widget.h"

namespace orv {

// The base of every skinned control: its own persistent surface and hDC, the mouse,
// the keys, the focus and Resize. The skinned controls derive from it.
class UserControl : public Widget {
public:
    explicit UserControl(Widget& parent);
    // Whether a click or Tab gives it the keyboard (true by default).
    void SetCanGetFocus(bool f) { SetFocusable(f); }
};

// A picture box: its own persistent surface, a picture loaded from a file drawn at its
// top-left, and the surface saved as a bitmap file.
class PictureBox : public Widget {
public:
    explicit PictureBox(Widget& parent);

    // Loads a bitmap file as the picture and draws it; false (and no picture) when it
    // cannot be read. With AutoSize the box takes the picture's size. A positive
    // maxWidth or maxHeight caps that side: a larger picture is stretched down to it.
    bool LoadPicture(const std::string& path, int maxWidth = 0, int maxHeight = 0);
    void SetPicture(const Surface& picture);
    void ClearPicture();
    const Surface& Picture() const { return picture_; }
    bool HasPicture() const { return !picture_.Empty(); }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool a) { autoSize_ = a; }
    // Writes the picture, or with `image` the persistent surface, as a 24-bit bitmap file.
    bool SavePicture(const std::string& path, bool image = false) const;
    // Clears to the back colour and draws the picture again.
    void Cls() override;

private:
    Surface picture_;
    bool autoSize_ = false;
};

enum class Alignment { Left = 0, Right = 1, Centre = 2 };

// A windowless text label drawn over its container's image: caption (CR LF starts a
// row, long rows wrap at blanks), alignment, transparent or opaque, font, colours;
// it takes the mouse (Click, MouseMove) but never the keyboard.
class Label : public Widget {
public:
    explicit Label(Widget& parent);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    Alignment GetAlignment() const { return align_; }
    void SetAlignment(Alignment a);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool t);
    std::string Tag;

    void PaintOver(Surface& target, int x, int y, const Rect& clip) override;

private:
    std::string caption_;
    Alignment align_ = Alignment::Left;
    bool transparent_ = false;
};

// A windowless rectangle, outlined or filled; it takes no input.
class Shape : public Widget {
public:
    explicit Shape(Widget& parent);

    Colour BorderColor() const { return borderColour_; }
    void SetBorderColor(Colour c);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int w);
    // 0 no outline, 1 solid outline.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int s);
    // Filled with FillColor when true; hollow otherwise.
    bool Filled() const { return filled_; }
    void SetFilled(bool f);
    Colour FillColor() const { return fillColour_; }
    void SetFillColor(Colour c);

    bool HitTest(int, int) const override { return false; }
    void PaintOver(Surface& target, int x, int y, const Rect& clip) override;

private:
    Colour borderColour_ = 0;
    int borderWidth_ = 1;
    int borderStyle_ = 1;
    bool filled_ = false;
    Colour fillColour_ = 0;
};

} // namespace orv
