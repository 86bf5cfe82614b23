#pragma once
#include <functional>
#include <string>

namespace orv {

// Buttons and icon bits, and the answers, in the familiar numbering.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbYesNo = 4;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

struct MsgBoxRequest {
    std::string Text;
    int Buttons = vbOKOnly; // buttons + icon bits
    std::string Title;
};

struct InputBoxRequest {
    std::string Prompt;
    std::string Title;
    std::string Default;
};

// Modal boxes. The backend installs how they are shown (the SDL backend draws its own
// windows; the headless one records them and answers from the test's queue).
int MsgBox(const std::string& text, int buttons = vbOKOnly, const std::string& title = {});
// "" when cancelled.
std::string InputBox(const std::string& prompt, const std::string& title = {}, const std::string& def = {});

using MsgBoxHandler = std::function<int(const MsgBoxRequest&)>;
using InputBoxHandler = std::function<std::string(const InputBoxRequest&)>;
void SetMsgBoxHandler(MsgBoxHandler handler);
void SetInputBoxHandler(InputBoxHandler handler);

// The program's title, the default caption of the boxes.
const std::string& AppTitle();
void SetAppTitle(const std::string& title);

} // namespace orv
