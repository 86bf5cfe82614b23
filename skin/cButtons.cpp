/*
 * Keeps a list of button entries numbered from 1, paints them into hDC_ with skin colours, and
 * turns mouse presses and releases into state changes and events. Every public action runs through
 * Guarded, which reports raised errors through the error holder. After each draw or event, the
 * code checks the shared alive flag and stops if a handler destroyed the set. With activeSel_ a
 * press toggles a button's Stato and at most one number is kept in selected_; otherwise Stato is 1
 * only from press to release. pressed_ carries the pressed number from MouseDown to MouseUp.
 */
#include "skin/cButtons.h"

#include <cmath>

#include "core/Globals.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "platform/base/Rounding.h"
#include "skin/cBitmap.h"
#include "skin/cDeviceContext.h"
#include "skin/cGrafica.h"
#include "vernisk/Vernisk.h"

namespace orv {

namespace {
constexpr const char* kSource = "cButtons";
// When a picture is drawn, the caption's left edge moves to this many pixels past the button's
// left.
constexpr int32_t kCaptionAfterPicture = 19;
} // namespace

cButtons::cButtons() {
    InitErrObj();
}

// Clearing the shared flag tells any Guarded call still running on this object that the set is
// gone.
cButtons::~cButtons() {
    *alive_ = false;
}

void cButtons::InitErrObj() {
    errObj_ = orv::InitErrObj();
}

// True only when the body finished under Guard and the object still exists afterwards.
template <class Body> bool cButtons::Guarded(Body&& body) {
    // Copies: a handler may release the set while the body runs.
    auto alive = alive_;
    auto errObj = errObj_;
    bool done = Guard(errObj, kSource, std::forward<Body>(body));
    return done && *alive;
}

// Numbers are 1-based; 0, a negative number or one past Count raises the subscript error.
ButtonEntry& cButtons::At(int16_t Index) {
    if (Index < 1 || Index > Count()) Raise(err::kSubscript);
    return buttons_[static_cast<size_t>(Index - 1)];
}

int16_t cButtons::Count() const {
    return static_cast<int16_t>(buttons_.size());
}

// The getters return 0 when the number is out of range, because the body stops at At before
// assigning.
int32_t cButtons::GetTop(int16_t Index) {
    int32_t v = 0;
    Guarded([&] { v = At(Index).Top; });
    return v;
}

int32_t cButtons::GetLeft(int16_t Index) {
    int32_t v = 0;
    Guarded([&] { v = At(Index).Left; });
    return v;
}

int32_t cButtons::GetWidth(int16_t Index) {
    int32_t v = 0;
    Guarded([&] { v = At(Index).Width; });
    return v;
}

void cButtons::ChangeCaption(int16_t Index, const std::string& NewValue) {
    Guarded([&] { At(Index).Caption = NewValue; });
}

void cButtons::ChangeEnabled(int16_t Index, bool NewValue) {
    Guarded([&] { At(Index).Enabled = NewValue; });
}

void cButtons::ChangeTop(int16_t Index, int32_t NewTop) {
    Guarded([&] { At(Index).Top = NewTop; });
}

void cButtons::ChangeLeft(int16_t Index, int32_t NewLeft) {
    Guarded([&] { At(Index).Left = NewLeft; });
}

void cButtons::ChangeWidth(int16_t Index, int32_t NewWidth) {
    Guarded([&] { At(Index).Width = NewWidth; });
}

void cButtons::Add(int32_t Left, int32_t Top, int32_t Width, int32_t Height, bool Standard,
                   const std::string& ImgPath, const std::string& Bordo, const std::string& Caption,
                   bool Generate, bool Draw, const std::string& Key) {
    Guarded([&] {
        // The new number is range-checked before the push, so a full list raises and adds nothing.
        const int16_t index = CheckedInt16(int64_t{Count()} + 1);
        ButtonEntry b;
        b.Left = Left;
        b.Top = Top;
        b.Width = Width;
        b.Height = Height;
        b.Standard = Standard;
        b.ImgPath = ImgPath;
        b.Caption = Caption;
        b.Key = Key;
        b.Bordo = Bordo;
        buttons_.push_back(std::move(b));
        // GenerateOne only draws, so nothing is painted unless both flags are set.
        if (Generate && Draw) GenerateOne(index, true);
    });
}

void cButtons::Clear() {
    Guarded([&] {
        buttons_.clear();
        // pressed_ is left as it is; MouseUp copes with a pressed number past the new count.
        selected_ = 0;
    });
}

int16_t cButtons::HitTest(int32_t X, int32_t Y) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const ButtonEntry& b = buttons_[i];
        // Both edges belong to the button, so on a shared edge the lower number wins.
        if (X >= b.Left && X <= int64_t{b.Left} + b.Width && Y >= b.Top && Y <= int64_t{b.Top} + b.Height)
            return static_cast<int16_t>(i + 1);
    }
    // 0 means the point is on no button.
    return 0;
}

void cButtons::DrawButton(int16_t Index) {
    Guarded([&] {
        auto alive = alive_;
        cConnector skin;
        const bool down = At(Index).Stato == 1;
        int32_t shiftX = 0, shiftY = 0, face;
        if (down) {
            // Only the pressed look shifts the caption and picture, by the skin's bounded offsets.
            shiftX = BoundedPressShift(skin.RetrStrict("SpostX"));
            shiftY = BoundedPressShift(skin.RetrStrict("SpostY"));
            face = skin.RetrLenient("Button_Down");
        } else {
            face = skin.RetrLenient("Button_Up");
        }
        int32_t text = skin.RetrLenient("Button_Text");
        const int32_t base = skin.RetrStrict("Color");

        // Raised after the skin values are read and before any painting; the handler may destroy
        // the set.
        BeforeDrawingEvent(Index);
        if (!*alive) return;

        Dc none; // without a surface nothing is drawn
        Dc& dc = hDC_ ? *hDC_ : none;
        // A Button_Text of -1 means the skin sets no text colour, so LightColor is used.
        if (text == -1) text = skin.RetrStrict("LightColor");
        dc.SetTextColour(static_cast<Colour>(text));

        // Read again: the handler may have moved or changed the button.
        const ButtonEntry b = At(Index);
        if (b.Standard) {
            cGrafica().CaricaMaschera(&dc, b.Stato, b.Left, b.Top, b.Bordo);
        } else if (drawBackGround_) {
            // With no face colour in the skin, one is derived from Color through VariaColore, with
            // -40 when down and -80 when up.
            if (face == -1) face = vernisk::VariaColore(base, down ? -40 : -80);
            dc.FillRect(Rect{b.Left, b.Top, CheckedInt32(int64_t{b.Left} + b.Width),
                             CheckedInt32(int64_t{b.Top} + b.Height)},
                        static_cast<Colour>(face));
        }

        Rect caption{CheckedInt32(int64_t{b.Left} + shiftX), CheckedInt32(int64_t{b.Top} + shiftY),
                     CheckedInt32(int64_t{b.Left} + b.Width + shiftX),
                     CheckedInt32(int64_t{b.Top} + b.Height + shiftY)};
        if (!b.ImgPath.empty()) {
            // Offset that places the 16-pixel picture; for example, Height 24 gives floor(3.5) =
            // 3, so it is drawn 3 pixels in from the left and top.
            const auto d = static_cast<int32_t>(std::floor((b.Height - 17.0) / 2.0));
            caption.Left = CheckedInt32(int64_t{b.Left} + kCaptionAfterPicture);
            cDeviceContext ctx;
            ctx.Create();
            cBitmap picture;
            picture.CreateFromBitmap(skin.SkinPath() + b.ImgPath, kButtonPictureSize, kButtonPictureSize);
            ctx.SetBmp(picture);
            const int32_t mask = skin.RetrStrict("MaskColor");
            // A picture that could not be loaded draws nothing.
            if (picture.hBmp())
                ColourKeyBlit(dc, CheckedInt32(int64_t{b.Left} + d + shiftX),
                              CheckedInt32(int64_t{b.Top} + d + shiftY), 16, 16, *ctx.hDC(), 0, 0, 16, 16,
                              static_cast<Colour>(mask));
            // The bitmap is released from the context before the context is destroyed, and the
            // picture goes last.
            ctx.FreeBmp();
            ctx.Destroy();
            picture.Destroy();
        }

        if (!b.Standard) {
            dc.DrawText(b.Caption, caption, TextAlign::Centre);
            int32_t thickness = skin.RetrLenient("Border_Width");
            // Only 0, 2 and 3 are kept; any other width, for example 5, becomes 1.
            if (thickness != 0 && thickness != 2 && thickness != 3) thickness = 1;
            cGrafica().DisegnaBordi(&dc, b.Left, b.Top, b.Width, b.Height, b.Stato, thickness, 0xFFFFFF, 0, 0,
                                    false, true);
        }
    });
}

void cButtons::GenerateOne(int16_t Index, bool Draw) {
    if (Draw) DrawButton(Index);
}

void cButtons::Draw(int16_t Index) {
    Guarded([&] {
        auto alive = alive_;
        // -1 draws every button in order. DrawnEvent fires once, only after all of them are drawn
        // and only while the set still exists.
        if (Index == -1) {
            for (int16_t i = 1; i <= Count(); ++i) {
                DrawButton(i);
                if (!*alive) return;
            }
        } else {
            DrawButton(Index);
            if (!*alive) return;
        }
        DrawnEvent();
    });
}

void cButtons::Generate(int16_t Index, bool Draw) {
    Guarded([&] {
        // With Draw false nothing happens, because generating is drawing.
        if (!Draw) return;
        auto alive = alive_;
        if (Index == -1) {
            for (int16_t i = 1; i <= Count(); ++i) {
                GenerateOne(i, true);
                if (!*alive) return;
            }
        } else {
            GenerateOne(Index, true);
        }
    });
}

void cButtons::MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Shift;
    Guarded([&] {
        // Only button 1 acts. Coordinates round half to even, so 2.5 becomes 2 and 3.5 becomes 4.
        if (Button != 1) return;
        auto alive = alive_;
        const int32_t x = RoundHalfEven(X), y = RoundHalfEven(Y);
        const int16_t i = HitTest(x, y);
        // A press on no button, or on a disabled one, leaves pressed_ unchanged.
        if (i == 0 || !At(i).Enabled) return;
        pressed_ = i;
        if (activeSel_) {
            ButtonEntry& b = At(i);
            // Only Stato toggles here; selected_ itself changes on release, and the previously
            // selected button is shown up at once.
            b.Stato = b.Stato == 0 ? 1 : 0;
            if (selected_ != 0 && selected_ != i) {
                At(selected_).Stato = 0;
                this->Draw(selected_);
                if (!*alive) return;
            }
        } else {
            At(i).Stato = 1;
        }
        this->Draw(i);
        if (!*alive) return;
        // Last: the handler may run a nested loop in which the release arrives.
        MouseDownEvent(i, At(i).Key, x, y);
    });
}

void cButtons::MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Button;
    (void)Shift;
    Guarded([&] {
        // A release with no recorded press is ignored.
        if (pressed_ == 0) return;
        auto alive = alive_;
        const int32_t x = RoundHalfEven(X), y = RoundHalfEven(Y);
        const int16_t p = pressed_;
        if (p > Count()) {
            // The buttons were rebuilt without the pressed one: the press just ends.
            pressed_ = 0;
            return;
        }
        if (activeSel_) {
            BeforeChangeEvent();
            if (!*alive) return;
            // Releasing the already selected button clears the selection; any other button becomes
            // the selected one.
            selected_ = p == selected_ ? 0 : p;
            ChangeSelEvent();
            if (!*alive) return;
        } else {
            At(p).Stato = 0;
        }
        this->Draw(p);
        if (!*alive) return;
        const std::string key = At(p).Key;
        MouseUpEvent(p, key, x, y);
        if (!*alive) return;
        // A click needs the release to land on the same button. pressed_ is cleared only after the
        // click handler returns.
        if (HitTest(x, y) == p) {
            ClickEvent(p, key);
            if (!*alive) return;
        }
        pressed_ = 0;
    });
}

void cButtons::Selected(int16_t NewValue) {
    Guarded([&] {
        auto alive = alive_;
        // Valid numbers select and 0 clears. Any other value changes nothing, but ChangeSelEvent
        // still fires.
        if (NewValue >= 1 && NewValue <= Count()) {
            At(NewValue).Stato = 1;
            if (selected_ != 0 && selected_ != NewValue) {
                At(selected_).Stato = 0;
                Draw(selected_);
                if (!*alive) return;
            }
            Draw(NewValue);
            if (!*alive) return;
            // selected_ is updated only after both redraws, so a handler run during drawing still
            // sees the old selection.
            selected_ = NewValue;
        } else if (NewValue == 0) {
            if (selected_ != 0) {
                At(selected_).Stato = 0;
                Draw(selected_);
                if (!*alive) return;
            }
            selected_ = 0;
        }
        ChangeSelEvent();
    });
}

} // namespace orv
