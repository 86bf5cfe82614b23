#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"

namespace orv {

class Form;
class Widget;

// Screen services for the system's code. Sizes and places are in pixels unless the
// name says twips; the screen is fixed at 96 dpi, 15 twips per pixel.
namespace screen {
int TwipsPerPixelX();
int TwipsPerPixelY();
int WidthTwips();
int HeightTwips();
Rect Bounds();
// The screen less the task bar (the display's usable bounds).
Rect WorkArea();
// The task bar: the strip of the screen outside the work area along one edge; empty
// when the work area is the whole screen.
Rect TaskbarRect();
// The platform's default place for a new window of width x height: centred in the
// work area, then one cascade step right and down (wrapping back inside the work area)
// while it would cover one of the `taken` places (the top-left corners of the windows
// placed so already standing): same-size windows never pile up exactly.
constexpr int kCascadeStep = 24;
Point CascadePlace(int width, int height, const Rect& workArea, const std::vector<Point>& taken);
// The same for a form about to be shown, against the other shown forms that take the
// default place.
Point DefaultPlaceFor(const Form& form);
Point CursorPos();
// Keeps the pointer inside r (screen pixels); nullptr frees it.
void ClipCursor(const Rect* r);
// A pointer shape that overrides every window's while it is not vbDefault.
int16_t MousePointer();
void SetMousePointer(int16_t pointer);
// How thick the window manager's border is on each side of a form's window, in pixels
// (all 0 where it draws none).
Thickness WindowBorders(Form& form);
// Draws attention to a window's task-bar button.
void FlashWindow(Form& form);
void Beep();
} // namespace screen

// The clipboard's text, single-byte.
namespace clipboard {
std::string GetText();
void SetText(const std::string& text);
void Clear();
} // namespace clipboard

// One caret for the whole program, owned by the widget that made it; it shows over
// that widget's image at the place given, in the widget's pixels.
namespace caret {
void Create(Widget& owner, int width, int height);
void SetPos(int x, int y);
void Show();
void Hide();
void Destroy();
// For composition: the widget showing a caret now and where, else nullptr.
Widget* Owner();
Rect Place();
bool Visible();
} // namespace caret

} // namespace orv
