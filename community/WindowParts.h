#pragma once
// Pieces the chat and notes windows share.
#include <cstdint>
#include <initializer_list>

#include "platform/gfx/Dc.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

namespace orv {

// A one-line entry of these windows: black, white "Courier" 9.75 text, no border.
void StyleEntry(TextBox& box);
// A chat window's input line: the entry look and its first text, the hint, selected
// whenever it gets the focus, also when a click gave it; a line begun stays as it was.
void SetUpChatInput(TextBox& box);
// Enter on the hint as it was set: the box is emptied first, so the line goes out as an
// empty one and the history keeps nothing.
void DropUntouchedHint(TextBox& box);
// Only the given entries of a window take the keyboard: a click on any other control
// (a bar, a label, a scroll bar) leaves it where the player was typing.
void TypeOnlyIn(Form& window, std::initializer_list<const Widget*> entries);
// The input line is the only part of a chat window that takes the keyboard: the
// window's other controls (the view, the list, the bars and their scroll bars) leave
// it there when clicked, and activating the window gives it to the line.
void TypeOnlyInInput(Form& window, TextBox& box);
// A chat window ends only when its owner says so: the platform's own close request
// hides it, as the frame's button does. True when the request was turned into a hide.
bool HideOnCloseRequest(Form& window, int16_t& Cancel, int16_t UnloadMode);
// The sunken borders around a chat view (two pixels) and its input line (one).
void DrawChatBorders(Dc* hDC, const Rect& view, const Rect& input);
// A view's background: its whole surface black.
void PaintBlack(Widget& view);

} // namespace orv
