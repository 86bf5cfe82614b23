/*
 * Implements a skinned vertical scroll bar whose up arrow, down arrow and thumb are buttons 1, 2
 * and 3 of one cButtons set. Draw repaints the whole bar from the owner's pixels, saves the empty
 * inner track into buffer_, rebuilds the buttons and places the thumb. Later thumb moves copy the
 * track back from that buffer instead of repainting. Value changes go through UpdateThumb, which
 * clamps, positions the thumb and raises Change, while thumb drags raise Scroll. The buttons exist
 * only after the first Draw, so several methods return early until then.
 */
#include "controls/uVScroll.h"

#include "controls/Geometry.h"
#include "core/Globals.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "platform/base/Clock.h"
#include "platform/base/Loop.h"
#include "platform/ui/Input.h"
#include "skin/cButtons.h"
#include "skin/cGrafica.h"

namespace orv {

namespace {
constexpr const char* kSource = "uVScroll";
// Button indices in the order Draw adds them, so Count() >= kThumb means the bar has been drawn.
constexpr int16_t kUp = 1, kDown = 2, kThumb = 3;
// An arrow held longer than this starts repeating steps.
constexpr int64_t kRepeatDelayMs = 500;
} // namespace

uVScroll::uVScroll(Widget& parent) : UserControl(parent), mCommands(std::make_unique<cButtons>()) {
    errObj_ = InitErrObj();
    SetMousePointer(vbArrow);
    On(mCommands->MouseDownEvent,
       [this](int16_t i, const std::string&, int32_t, int32_t y) { mCommands_MouseDown(i, y); });
    On(mCommands->MouseUpEvent,
       [this](int16_t, const std::string&, int32_t, int32_t) { mCommands_MouseUp(); });
    On(mCommands->BeforeDrawingEvent, [this](int16_t i) { mCommands_BeforeDrawing(i); });
    On(mCommands->DrawnEvent, [this] { Refresh(); });
}

uVScroll::~uVScroll() = default;

int32_t uVScroll::ThumbTop() const {
    // Before the first Draw there is no thumb, and this returns 0.
    return mCommands->Count() >= kThumb ? mCommands->GetTop(kThumb) : 0;
}

void uVScroll::Value(int32_t v) {
    Guard(errObj_, kSource, [&] {
        value_ = v;
        // UpdateThumb with create false only moves an existing thumb, and it raises Change even
        // when v equals the old value.
        UpdateThumb(false, false);
    });
}

void uVScroll::SetEnabled(bool v) {
    Guard(errObj_, kSource, [&] {
        enabled_ = v;
        // Before the first Draw there are no buttons to change.
        if (mCommands->Count() < kThumb) return;
        for (int16_t i = kUp; i <= kThumb; ++i)
            mCommands->ChangeEnabled(i, v);
    });
}

void uVScroll::Draw(Dc* ownerDc, int32_t Left, int32_t Top) {
    Guard(errObj_, kSource, [&] {
        source_.Update(ownerDc, Left, Top);
        const int32_t w = ScaleWidth(), h = ScaleHeight();
        Colour back;
        uint8_t alpha;
        {
            cConnector skin;
            int32_t b = skin.RetrLenient("Scroller_Back");
            // A Scroller_Back of -1 falls back to the skin's general Color, which is read
            // strictly.
            back = static_cast<Colour>(b == -1 ? skin.RetrStrict("Color") : b);
            alpha = geom::ScrollerAlpha(skin.RetrLenient("Scroller_Transp"));
        }
        Dc& dc = hDC();
        SetBackColor(back);
        dc.FillRect({0, 0, w, h}, back);
        if (source_.Owner)
            AlphaBlendCopy(dc, 0, 0, w, h, *source_.Owner, source_.Left, source_.Top, w, h, PackBlend(alpha));
        cGrafica().DisegnaBordi(&dc, 0, 0, w, h, 0, 1, 0xFFFFFF, 0, 30, false, true);

        // Holds the area inside the 2-pixel border, never negative in size: a 21-wide bar gives
        // 17, one button's width. It is copied before any button is drawn, so it is the empty
        // track that later restores use.
        buffer_.Resize(w - 4 > 0 ? w - 4 : 0, h - 4 > 0 ? h - 4 : 0);
        BitBlt(bufferDc_, 0, 0, buffer_.Width(), buffer_.Height(), dc, 2, 2);

        // Clearing and re-adding in order keeps indices 1, 2 and 3 as up, down and thumb.
        mCommands->Clear();
        mCommands->Init(&dc);
        mCommands->Add(2, 2, 17, 17, true, "up.bmp", "Scroller_Up", "", true, true, "");
        mCommands->Add(2, geom::DownArrowTop(h), 17, 17, true, "down.bmp", "Scroller_Down", "", true, true,
                       "");
        // Adds the thumb as the third button without raising Change, because a repaint is not a
        // value change.
        UpdateThumb(true, true);
        Refresh();
    });
}

void uVScroll::UpdateThumb(bool create, bool silent) {
    geom::ClampRange(min_, max_, value_);
    const int32_t top = geom::ThumbTop(min_, max_, value_, ScaleHeight());
    if (create)
        mCommands->Add(2, top, 17, 17, true, "center.bmp", "Scroller_Center", "", true, true, "");
    else
        MoveThumb(top);
    if (!silent) Change();
}

void uVScroll::MoveThumb(int32_t newTop) {
    // A bar not drawn yet has no thumb: the next Draw places it.
    if (mCommands->Count() < kThumb) return;
    // Where the thumb already stands nothing changes (a flood keeps it at the bottom).
    if (mCommands->GetTop(kThumb) == newTop) return;
    mCommands->ChangeTop(kThumb, newTop);
    // Wipe the whole track between the arrows from the copy taken at the last Draw.
    BitBlt(hDC(), 2, 19, buffer_.Width(), buffer_.Height() - 34, bufferDc_, 0, 17);
    mCommands->Draw(kThumb);
    Refresh();
}

void uVScroll::mCommands_BeforeDrawing(int16_t Index) {
    // The flag is true from a press until the next mouse move and again after a release. A button
    // repainting its pressed or released look therefore first gets its background back. During a
    // drag MoveThumb restores the track itself.
    if (!restoreBeforePaint_) return;
    int32_t top = mCommands->GetTop(Index);
    // The buffer starts at bar position (2, 2), hence source x 0 and y top - 2.
    BitBlt(hDC(), 2, top, 17, 17, bufferDc_, 0, top - 2);
}

void uVScroll::StepArrow(int16_t index) {
    if (index == kUp) {
        // Each step goes through Value, so it raises Change, and stepping stops at min_ or max_.
        if (value_ != min_) Value(value_ - 1);
    } else if (value_ != max_) {
        Value(value_ + 1);
    }
}

void uVScroll::mCommands_MouseDown(int16_t Index, int32_t Y) {
    Guard(errObj_, kSource, [&] {
        // A thumb press only records the anchor; OwnMouseMove does the moving.
        if (Index == kThumb) {
            dragging_ = true;
            anchor_ = static_cast<float>(Y);
            return;
        }
        if (Index != kUp && Index != kDown) return;
        // Reset before the first step, so a release that arrives during either loop ends it.
        released_ = false;
        StepArrow(Index);
        // The release normally arrives while this first wait lets the loop run. The
        // bar may be destroyed by a handler meanwhile: then the loop just ends. Its
        // window may go from the screen (closed, or the program ending): the press is
        // let go with it and no release will come.
        std::weak_ptr<int> alive = alive_;
        // Stops both loops when the bar is gone or mouse capture has left it.
        auto held = [&] { return !alive.expired() && input::Capture() == this; };
        const int64_t start = NowMs();
        while (!released_ && NowMs() - start < kRepeatDelayMs) {
            PumpEvents();
            if (!held()) return;
        }
        // After the delay, one step per pass, as often as PumpEvents returns.
        while (!released_) {
            StepArrow(Index);
            PumpEvents();
            if (!held()) return;
        }
    });
}

void uVScroll::mCommands_MouseUp() {
    // One release ends both a drag and an arrow repeat.
    dragging_ = false;
    released_ = true;
}

void uVScroll::OwnMouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    Guard(errObj_, kSource, [&] {
        restoreBeforePaint_ = true;
        // May not return until the release, because an arrow press runs its repeat loop inside the
        // MouseDown handler.
        mCommands->MouseDown(Button, Shift, X, Y);
    });
}

void uVScroll::OwnMouseMove(int16_t Button, int16_t, float, float Y) {
    Guard(errObj_, kSource, [&] {
        restoreBeforePaint_ = false;
        if (!dragging_ || Button != 1) return;
        const int32_t h = ScaleHeight();
        // The returned anchor is kept, so the next move is measured from it.
        auto step = geom::DragThumb(Y, anchor_, ThumbTop(), h);
        anchor_ = step.Anchor;
        MoveThumb(step.Top);
        int32_t v = value_;
        // The value is recomputed from the thumb's actual top after the move. Scroll is raised
        // only when the value changes, and Change is not raised during a drag.
        if (geom::ValueAtThumb(ThumbTop(), min_, max_, h, v) && v != value_) {
            value_ = v;
            Scroll();
        }
    });
}

void uVScroll::OwnMouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    Guard(errObj_, kSource, [&] {
        restoreBeforePaint_ = true;
        mCommands->MouseUp(Button, Shift, X, Y);
        // Snaps the thumb to the position for value_ and raises Change after every release,
        // whether it followed a drag or a click.
        UpdateThumb(false, false);
    });
}

} // namespace orv
