/*
 * Keeps the installed box handlers and the program title in function-local statics. Each box is
 * forwarded to its handler, or gets a fixed answer when no handler is installed.
 */
#include "platform/ui/MsgBox.h"

namespace orv {

namespace {
MsgBoxHandler& msgHandler() {
    static MsgBoxHandler h;
    return h;
}
InputBoxHandler& inputHandler() {
    static InputBoxHandler h;
    return h;
}
std::string& title() {
    static std::string t = "Orvelant";
    return t;
}
} // namespace

int MsgBox(const std::string& text, int buttons, const std::string& caption) {
    MsgBoxRequest req{text, buttons, caption.empty() ? AppTitle() : caption};
    // An empty std::function tests false. Only the low three bits pick the buttons, so vbYesNo
    // with vbQuestion (4 | 32) still answers vbYes without a handler.
    if (msgHandler()) return msgHandler()(req);
    // Nobody to ask: the first button's answer.
    return (buttons & 7) == vbYesNo ? vbYes : vbOK;
}

std::string InputBox(const std::string& prompt, const std::string& caption, const std::string& def) {
    InputBoxRequest req{prompt, caption.empty() ? AppTitle() : caption, def};
    if (inputHandler()) return inputHandler()(req);
    return def;
}

void SetMsgBoxHandler(MsgBoxHandler handler) { msgHandler() = std::move(handler); }
void SetInputBoxHandler(InputBoxHandler handler) { inputHandler() = std::move(handler); }
const std::string& AppTitle() { return title(); }
void SetAppTitle(const std::string& t) { title() = t; }

} // namespace orv
