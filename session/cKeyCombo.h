#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Event.h"

namespace orv {

class cAlias;
class cErrors;
class TextBox;

// Key combinations bound to aliases. Capture (the alias editor): turns the combination
// pressed in a box into its readable form and reports it. Recognition (the main input
// box): a key press that equals an alias's combination starts the alias and is swallowed.
// Stored form: key code and shift state in decimal joined by "|", "0|0" for none.
class cKeyCombo {
  public:
    cKeyCombo();
    ~cKeyCombo();
    cKeyCombo(const cKeyCombo&) = delete;
    cKeyCombo& operator=(const cKeyCombo&) = delete;

    // Recognition on Box with the combinations of Alias (held, not copied). A null
    // box (the chat views) recognises nothing.
    void AvviaRicezione(TextBox* Box, cAlias* Alias);
    // Capture on Box.
    void AvviaRiconoscimento(TextBox& Box);
    // "0|0" and "" give 0 and 0; a text that is not two numbers reports and leaves both.
    void ScindiCombo(const std::string& Combo, int16_t& KeyCode, int16_t& Shift);
    // The readable form ("CTRL + F2"), also written into the bound box; a key without
    // a name writes "(nessuna)" and returns the modifiers alone.
    std::string IdentCombo(int16_t KeyCode, int16_t Shift);

    Event<int16_t, int16_t> SetCombo;
    Event<int16_t> AvviaAlias;

    void mtxtCombo_KeyDown(int16_t& KeyCode, int16_t Shift);
    void mtxtCombo_KeyPress(int16_t& KeyAscii);
    void mtxtCombo_KeyUp(int16_t& KeyCode, int16_t Shift);

  private:
    void Bind(TextBox* Box);

    TextBox* mtxtCombo = nullptr;
    int16_t mMode = 0;
    cAlias* mAliasList = nullptr;
    int16_t mCapShift = 0;
    bool mCapValid = false;
    bool mSwallow = false;
    Event<int16_t&, int16_t>::Connection mKeyDown, mKeyUp;
    Event<int16_t&>::Connection mKeyPress;
    std::shared_ptr<cErrors> mErr;
};

} // namespace orv
