#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Event.h"

namespace orv {

class cErrors;
class TextBox;

// The command history of one text box: Enter stores the line and empties the box,
// Up and Down recall the stored lines. Bind it after the window's own key handlers,
// so that the window reads the line before the history empties the box.
class cHistory {
  public:
    cHistory();
    ~cHistory();
    cHistory(const cHistory&) = delete;
    cHistory& operator=(const cHistory&) = delete;

    void Init(TextBox& txt);

    void mtxtBox_KeyDown(int16_t& KeyCode, int16_t Shift);
    void mtxtBox_KeyPress(int16_t& KeyAscii);

  private:
    TextBox* mtxtBox = nullptr;
    // Entry 1 is always the empty text.
    std::vector<std::string> mEntries{std::string()};
    // 1 to entries + 1; one past the newest stands for the emptied box.
    int32_t mPos = 1;
    Event<int16_t&, int16_t>::Connection mKeyDown;
    Event<int16_t&>::Connection mKeyPress;
    std::shared_ptr<cErrors> mErr;
};

} // namespace orv
