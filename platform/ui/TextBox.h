#pragma once
#include <string>

#include "platform/ui/Widget.h"

namespace orv {

// A single-line text box: text (single-byte), caret and selection, password character
// (masks what is shown, never what is stored, and keeps it off the clipboard), locked,
// enabled, colours, font, border or none. Keys: Home, End, Left, Right (Shift
// selects), Backspace, Delete, Ctrl+C/X/V and Ctrl+Insert, Shift+Insert, Shift+Delete.
// Handlers run in the order they were connected, then the box's own editing, unless a
// handler zeroed the key.
class TextBox : public Widget {
public:
    explicit TextBox(Widget& parent);

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    int SelStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    void SetSelStart(int pos);
    int SelLength() const { return anchor_ < caret_ ? caret_ - anchor_ : anchor_ - caret_; }
    void SetSelLength(int length);
    std::string SelText() const;
    // Replaces the selection.
    void SetSelText(const std::string& text);
    // "" for none; else its first character masks every character shown.
    std::string PasswordChar() const { return password_ ? std::string(1, password_) : std::string(); }
    void SetPasswordChar(const std::string& c);
    bool Locked() const { return locked_; }
    void SetLocked(bool locked) { locked_ = locked; }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n) { maxLength_ = n; }
    // 0 none, 1 a one-pixel frame.
    int BorderStyle() const { return border_; }
    void SetBorderStyle(int style);

    // What the box shows: the text or its mask.
    std::string DisplayText() const;
    // The caret's x in the box's pixels.
    int CaretX() const;

    Event<> Change;

    void SetEnabled(bool e) override;
    void SetFont(const FontSpec& font) override;
    void SetForeColor(Colour c) override;
    void SetBackColor(Colour c) override;

protected:
    void OwnMouseDown(int16_t button, int16_t shift, float x, float y) override;
    void OwnMouseMove(int16_t buttons, int16_t shift, float x, float y) override;
    void OwnKeyDown(int16_t keyCode, int16_t shift) override;
    void OwnKeyPress(int16_t keyAscii) override;
    void OwnFocus(bool got) override;
    void SizeChanged() override { Render(); }

private:
    void Render();
    int Inset() const { return border_ ? 2 : 1; }
    int PosFromX(int x);
    // Moves the caret; with `extend` the selection grows from its anchor.
    void MoveCaret(int pos, bool extend);
    void Replace(const std::string& with);
    void Copy() const;
    void Paste();
    void Edited();

    std::string text_;
    // The selection runs from the anchor to the caret.
    int anchor_ = 0;
    int caret_ = 0;
    int scroll_ = 0;
    char password_ = 0;
    bool locked_ = false;
    int maxLength_ = 0;
    int border_ = 1;
};

} // namespace orv
