#pragma once
#include <cstdint>

namespace orv {

class Form;
class Widget;

// The dispatcher: both backends deliver input here, in the form's pixels, and the
// same code finds the widget, moves the focus, captures the mouse and raises events.
namespace input {
void MouseDown(Form& form, int16_t button, int16_t shift, int x, int y);
void MouseMove(Form& form, int16_t buttons, int16_t shift, int x, int y);
void MouseUp(Form& form, int16_t button, int16_t shift, int x, int y);
// Keys go to the active form's focused widget.
void KeyDown(int16_t keyCode, int16_t shift);
void KeyPress(int16_t keyAscii);
void KeyUp(int16_t keyCode, int16_t shift);
// The window was activated or lost the keyboard to another program or window.
void Activated(Form& form);
void FocusLost(Form& form);
// The system sent a key to this window: a modal window that blocks it comes to the
// front with the keyboard (the key itself goes where every key goes).
void KeyAt(Form& form);
// The window's close request (QueryUnload with vbFormControlMenu).
void CloseRequested(Form& form);
// The system asks the program to end (a termination signal): every loaded form is
// unloaded with vbAppTaskManager, windows without an owner (and modal ones, whose owner
// is the window they opened over) first, front to back, so
// the main window's QueryUnload and Unload run as on its own close. A form that
// cancels stays.
void QuitRequested();
// The window was minimised or restored from outside.
void StateChanged(Form& form, int16_t windowState);
// The window manager's border around the window changed.
void BordersChanged(Form& form);
// The widget holding the mouse between a press and the release, or nullptr.
Widget* Capture();
// Which widget of a form a point (form pixels) hits for the mouse.
Widget* HitTest(Form& form, int x, int y);
// The pointer shape that applies over a widget (its own, else its containers').
int16_t PointerFor(Widget* w);
} // namespace input

} // namespace orv
