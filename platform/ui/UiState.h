#pragma once
// The layer's own bookkeeping, shared by its source files; not for the system's code.
#include <cstdint>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Widget.h"

namespace orv {

class Backend;
class Form;
class Timer;

struct UiState {
    std::vector<Form*> forms; // loaded, back to front
    WidgetRef active;
    std::vector<Form*> modal; // running modal loops, innermost last
    // The mouse between a press and the release of every button.
    WidgetRef capture;
    int16_t heldButtons = 0;
    // The last press, for double-clicks.
    WidgetRef lastPress;
    int64_t lastPressMs = 0;
    Point lastPressAt{};
    int16_t lastPressButton = 0;
    bool secondPress = false;
    // The form that took the last key-down: the key's press and release belong to it.
    WidgetRef keyForm;
    std::vector<Timer*> timers;
    int16_t screenPointer = 0;
    // A request to end the program unloaded every window: none is shown again.
    bool ending = false;
    WidgetRef hovered; // the widget under the pointer at the last move
    // Shows the pointer shape that applies now.
    static void UpdatePointer();
    // The caret.
    WidgetRef caretOwner;
    Rect caretPlace{};
    bool caretVisible = false;
    int depth = 0; // nesting of DoEvents
    std::vector<WidgetRef> duePaints; // widgets that asked to paint before the next picture

    static UiState& Get();

    static void Raise(std::vector<Form*>& list, Form* f);
    static void Remove(std::vector<Form*>& list, Form* f);
    // Moves the keyboard within a form, raising LostFocus and GotFocus when it is active.
    static void MoveFocus(Form& form, Widget* to);
    static void ActivateForm(Form& form);
    // The form in front that may take the keyboard, other than `except`.
    static Form* NextActive(const Form* except);
    static void Deactivate();
};

} // namespace orv
