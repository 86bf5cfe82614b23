/*
 * Builds the message box and the input box as forms drawn by hand. BoxWindow owns its BoxButtons;
 * each click, Escape or a close from the control menu goes through Finish, which stores the answer
 * and hides the window. The calls must come in order: AddButton for each button, then Layout
 * (which sizes the window, places the buttons and clears the image), then the text drawn over the
 * cleared image, then Run. Run returns the answer that Finish stored, or vbCancel when nothing
 * called Finish.
 */
#include "platform/ui/Boxes.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextBox.h"

namespace orv {

namespace {
constexpr Colour kFace = 0xC8D0D4;
constexpr Colour kCaptionBand = 0x6A240A;
constexpr Colour kLight = 0xFFFFFF;
constexpr Colour kShadow = 0x808080;
constexpr Colour kDark = 0x404040;
constexpr int kCaptionH = 20;
constexpr int kButtonW = 75;
constexpr int kButtonH = 23;
constexpr int kMargin = 12;

// One-pixel edges inside r, whose Right and Bottom are exclusive: top and left in light, bottom
// and right in dark when raised, swapped when sunken. The bottom and right edges are drawn last,
// so they own the top-right and bottom-left corner pixels.
void Bevel(Dc& dc, const Rect& r, bool raised) {
    const Colour tl = raised ? kLight : kShadow;
    const Colour br = raised ? kDark : kLight;
    dc.FillRect({r.Left, r.Top, r.Right, r.Top + 1}, tl);
    dc.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, tl);
    dc.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, br);
    dc.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, br);
}

// A push button: raised face with its caption; a left click or Enter/Space presses it.
class BoxButton : public UserControl {
public:
    BoxButton(Widget& parent, std::string caption, int answer)
        : UserControl(parent), caption_(std::move(caption)), answer_(answer) {
        SetName(caption_);
        SetBackColor(kFace);
        On(GotFocus, [this] { Paint(); });
        On(LostFocus, [this] { Paint(); });
        // Setting k to 0 before Click marks the key as handled, so Enter or Space presses only
        // this button.
        On(KeyPress, [this](int16_t& k) {
            if (k == vbKeyReturn || k == vbKeySpace) {
                k = 0;
                Click();
            }
        });
    }
    int Answer() const { return answer_; }
    // A focused button gets a black frame on its outer pixel, and its bevel moves one pixel
    // inwards so the frame stays visible.
    void Paint() {
        Dc& dc = hDC();
        const Rect r = Image().Bounds();
        Image().Fill(kFace);
        if (HasFocus()) dc.FrameRect(r, 0);
        Bevel(dc, HasFocus() ? Rect{1, 1, r.Right - 1, r.Bottom - 1} : r, true);
        dc.SetTextColour(0);
        dc.DrawText(caption_, r, TextAlign::Centre);
        Refresh();
    }

protected:
    void SizeChanged() override { Paint(); }

private:
    std::string caption_;
    int answer_;
};

// The window shared by both boxes: caption band, buttons along the bottom, Escape.
class BoxWindow : public Form {
public:
    explicit BoxWindow(const std::string& caption) {
        SetCaption(caption);
        SetBackColor(kFace);
        SetShowInTaskbar(false);
        SetAlwaysOnTop(true);
        SetKeyPreview(true);
        // Not a menu it opens over: the menu closes as the box takes the keyboard.
        SetOwner(OpenedOver(this));
        // KeyPreview lets the form see keys before the focused button. Tab and Right both step
        // forward and Left steps back, wrapping at the ends; Shift is not checked, so Shift+Tab
        // also steps forward.
        On(KeyDown, [this](int16_t& k, int16_t) {
            if (k == vbKeyEscape) {
                k = 0;
                Finish(cancelAnswer);
            } else if ((k == vbKeyTab || k == vbKeyLeft || k == vbKeyRight) && !buttons_.empty()) {
                MoveButtonFocus(k == vbKeyLeft ? -1 : 1);
                k = 0;
            }
        });
        // A close from the control menu is cancelled and turned into Finish(cancelAnswer), so it
        // gives the same answer as Escape and the window only hides.
        On(QueryUnload, [this](int16_t& cancel, int16_t mode) {
            if (mode == vbFormControlMenu) {
                cancel = 1;
                Finish(cancelAnswer);
            }
        });
    }

    void AddButton(const std::string& caption, int answer) {
        auto b = std::make_unique<BoxButton>(*this, caption, answer);
        BoxButton* raw = b.get();
        // The handler keeps a raw pointer to the button; this is sound because buttons_ owns the
        // button for the window's whole life.
        On(raw->Click, [this, raw] { Finish(raw->Answer()); });
        buttons_.push_back(std::move(b));
    }

    // Sizes the window for a content height, lays out the buttons and draws the chrome.
    void Layout(int width, int contentBottom) {
        // For example, contentBottom 80 gives a height of 80 + 12 + 23 + 12 = 127. The window is
        // centred in the screen's work area.
        const int height = contentBottom + kMargin + kButtonH + kMargin;
        const Rect work = screen::WorkArea();
        MovePixels(work.Left + (work.Width() - width) / 2, work.Top + (work.Height() - height) / 2, width,
                   height);
        const int n = static_cast<int>(buttons_.size());
        // Buttons are 75 wide with gaps of 8 and are centred as a group. With two buttons the
        // group is 158 wide, so in a 200-wide window they start at x 21 and x 104.
        const int total = n * kButtonW + (n - 1) * 8;
        for (int i = 0; i < n; ++i)
            buttons_[i]->Move((width - total) / 2 + i * (kButtonW + 8), contentBottom + kMargin, kButtonW, kButtonH);
        Cls();
        Dc& dc = hDC();
        dc.FillRect({0, 0, width, kCaptionH}, kCaptionBand);
        FontSpec bold = Font();
        bold.Bold = true;
        dc.SetFont(bold);
        dc.SetTextColour(0xFFFFFF);
        dc.DrawText(Caption(), {6, 0, width - 6, kCaptionH}, TextAlign::Left);
        dc.SetFont(Font());
        Bevel(dc, {0, 0, width, height}, true);
    }

    // Focus is placed while the window is still hidden. The answer is read only after Show(true)
    // returns and the form has been unloaded.
    int Run(Widget* first) {
        Show(false);
        if (first) first->SetFocus();
        Show(true);
        Unload();
        return answer_;
    }

    void Finish(int answer) {
        answer_ = answer;
        Hide();
    }

    BoxButton* FirstButton() { return buttons_.empty() ? nullptr : buttons_.front().get(); }
    int cancelAnswer = vbCancel;

private:
    // When no button has focus, the search starts from index 0. Adding n keeps the index from
    // going negative: from 0 with step -1 and n = 2, (0 - 1 + 2) % 2 = 1.
    void MoveButtonFocus(int step) {
        const int n = static_cast<int>(buttons_.size());
        int at = 0;
        for (int i = 0; i < n; ++i)
            if (buttons_[i]->HasFocus()) at = i;
        buttons_[(at + step + n) % n]->SetFocus();
    }

    std::vector<std::unique_ptr<BoxButton>> buttons_;
    int answer_ = vbCancel;
};

// Any icon value outside the four cases, zero included, draws nothing. The disc has radius 15 and
// fills the pixels where dx² + dy² ≤ 225, inside a 31-pixel square at (x, y). The function leaves
// the dc's font set to 14-point bold.
void DrawIcon(Dc& dc, int icon, int x, int y) {
    Colour disc = 0;
    const char* mark = "";
    switch (icon) {
    case vbCritical: disc = RGB(200, 30, 30), mark = "X"; break;
    case vbQuestion: disc = RGB(30, 80, 200), mark = "?"; break;
    case vbExclamation: disc = RGB(230, 180, 20), mark = "!"; break;
    case vbInformation: disc = RGB(30, 80, 200), mark = "i"; break;
    default: return;
    }
    constexpr int r = 15;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r) dc.SetPixel(x + r + dx, y + r + dy, disc);
    FontSpec f;
    f.SizePoints = 14;
    f.Bold = true;
    dc.SetFont(f);
    dc.SetTextColour(0xFFFFFF);
    dc.DrawText(mark, {x, y, x + 2 * r + 1, y + 2 * r + 1}, TextAlign::Centre);
}

// Rows of the text, broken at CR LF and wrapped at blanks to `width`.
std::vector<std::string> Wrap(Dc& dc, const std::string& text, int width) {
    std::vector<std::string> rows;
    std::string line;
    auto flush = [&] {
        rows.push_back(line);
        line.clear();
    };
    std::string word;
    auto addWord = [&] {
        const std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && dc.TextWidth(joined) > width) {
            flush();
            line = word;
        } else {
            line = joined;
        }
        word.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            addWord();
            flush();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == ' ') {
            addWord();
        } else {
            word += c;
        }
    }
    addWord();
    if (!line.empty() || rows.empty()) flush();
    return rows;
}
} // namespace

int ShowMessageWindow(const MsgBoxRequest& request) {
    BoxWindow w(request.Title);
    // The low three bits choose the buttons and bits 0x70 choose the icon. Any button code other
    // than Yes/No or OK/Cancel falls back to a single OK.
    const int buttons = request.Buttons & 7;
    const int icon = request.Buttons & 0x70;
    if (buttons == vbYesNo) {
        w.AddButton("S\xEC", vbYes);
        w.AddButton("No", vbNo);
        w.cancelAnswer = vbNo;
    } else if (buttons == vbOKCancel) {
        w.AddButton("OK", vbOK);
        w.AddButton("Annulla", vbCancel);
    } else {
        w.AddButton("OK", vbOK);
        w.cancelAnswer = vbOK;
    }
    Dc& dc = w.hDC();
    // With an icon, the text starts at 12 + 32 + 12 = 56.
    const int textLeft = icon ? kMargin + 32 + kMargin : kMargin;
    const std::vector<std::string> rows = Wrap(dc, request.Text, 360);
    int textW = 0;
    for (const auto& r : rows) textW = std::max(textW, dc.TextWidth(r));
    const int rowH = dc.TextHeight("A");
    // Two button widths plus the gap and both margins come to 182, so every box is at least 182
    // wide.
    const int width = std::max({textLeft + textW + kMargin, 2 * kButtonW + 8 + 2 * kMargin, 160});
    const int textTop = kCaptionH + kMargin;
    // The content ends below the text or below the 32-pixel icon, whichever is lower. For example,
    // three 16-pixel rows end at 32 + 48 = 80.
    const int contentBottom = std::max(textTop + static_cast<int>(rows.size()) * rowH, icon ? textTop + 32 : 0);
    w.Layout(width, contentBottom);
    dc.SetTextColour(0);
    // The text is drawn after Layout because Layout clears the image with Cls.
    for (size_t i = 0; i < rows.size(); ++i) dc.TextOut(textLeft, textTop + static_cast<int>(i) * rowH, rows[i]);
    DrawIcon(dc, icon, kMargin, textTop);
    // Puts the form's font back after DrawIcon left it set to bold 14-point.
    dc.SetFont(w.Font());
    return w.Run(w.FirstButton());
}

std::string ShowInputWindow(const InputBoxRequest& request) {
    BoxWindow w(request.Title);
    w.AddButton("OK", vbOK);
    w.AddButton("Annulla", vbCancel);
    Dc& dc = w.hDC();
    constexpr int width = 340;
    const std::vector<std::string> rows = Wrap(dc, request.Prompt, width - 2 * kMargin);
    const int rowH = dc.TextHeight("A");
    const int textTop = kCaptionH + kMargin;
    const int boxTop = textTop + static_cast<int>(rows.size()) * rowH + 8;
    TextBox entry(w);
    entry.SetName("entry");
    // The entry sits 8 pixels below the prompt and is one row plus 6 pixels tall. The whole
    // default text is selected, so typing replaces it.
    entry.Move(kMargin, boxTop, width - 2 * kMargin, rowH + 6);
    entry.SetText(request.Default);
    entry.SetSelLength(static_cast<int>(request.Default.size()));
    // Enter in the entry answers OK. The connection is held in `enter` until this function
    // returns.
    auto enter = entry.KeyPress.Connect([&](int16_t& k) {
        if (k == vbKeyReturn) {
            k = 0;
            w.Finish(vbOK);
        }
    });
    w.Layout(width, boxTop + rowH + 6);
    dc.SetTextColour(0);
    for (size_t i = 0; i < rows.size(); ++i) dc.TextOut(kMargin, textTop + static_cast<int>(i) * rowH, rows[i]);
    const int answer = w.Run(&entry);
    // Cancel, Escape and a close all return an empty string, which cannot be told apart from an
    // empty text confirmed with OK.
    return answer == vbOK ? entry.Text() : std::string();
}

} // namespace orv
