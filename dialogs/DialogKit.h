#pragma once
// What the settings windows share: their push buttons laid at hidden placeholder
// shapes, the entry boxes with a skin border, skinned captions and window places.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/gfx/Geometry.h"

namespace orv {

class cButtons;
class Form;
class Shape;
class TextBox;
class Widget;
class uLabel;

namespace dialogs {

// One push button: its key, caption, the skin key naming its picture (nullptr for
// none) and the hidden shape whose rectangle it takes.
struct ButtonSpec {
    const char* Key;
    const char* Caption;
    const char* PictureKey;
    const Shape* Place;
};

// Hands the window's presses and releases to its button set while it has one; the
// set guards its own members.
void ForwardMouse(Form& form, const std::unique_ptr<cButtons>& set);

// Appends plain (not standard, unmasked) buttons to the set, none painted; the
// picture keys are read now, through a temporary handle on the skin store.
void AddButtons(cButtons& set, std::initializer_list<ButtonSpec> buttons);

// A placeholder: it only keeps a rectangle and is never shown.
void PlaceHolder(Shape& shape, const char* name, const Rect& r);
// A borderless single-line entry box in the skin's list colours, disabled until used.
void PlaceEntry(TextBox& box, const char* name, const Rect& r);
void PlaceLabel(uLabel& label, const char* name, const Rect& r, const std::string& caption);
void PlaceControl(Widget& w, const char* name, const Rect& r);
// Selects the whole text of a box.
void SelectAll(TextBox& box);

// A window of the given inner size centred on the work area (where new windows open).
void CentreOnScreen(Form& form, int width, int height);
// Centred on another window; on the work area when there is none.
void CentreOnForm(Form& form, const Form* owner, int width, int height);

// Left, top, width, height as a rectangle.
constexpr Rect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

} // namespace dialogs
} // namespace orv
