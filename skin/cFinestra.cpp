#include "skin/cFinestra.h"

#include <algorithm>

#include "platform/base/Rounding.h"

namespace orv::frame {

TaskbarEdge TaskbarEdgeOf(const Rect& tray, int32_t screenWidthTwips, int32_t screenHeightTwips,
                          int twipsPerPixelX, int twipsPerPixelY) {
    const double s = static_cast<double>(screenWidthTwips) / twipsPerPixelX;
    const int l = tray.Left, t = tray.Top, r = tray.Right, b = tray.Bottom;
    if (l <= 0 && t > 0 && r >= s)
        return {1, RoundHalfEven(static_cast<double>(screenHeightTwips) - static_cast<double>(t) * twipsPerPixelY)};
    if (l <= 0 && t <= 0 && r < s) return {4, RoundHalfEven(static_cast<double>(r) * twipsPerPixelX)};
    if (l <= 0 && t <= 0 && r >= s) return {2, RoundHalfEven(static_cast<double>(b) * twipsPerPixelY)};
    if (l > 0 && t <= 0 && r >= s)
        return {3, RoundHalfEven(static_cast<double>(screenWidthTwips) - static_cast<double>(l) * twipsPerPixelX)};
    return {0, 0};
}

Bounds MaximisedBounds(const TaskbarEdge& edge, int32_t screenWidthTwips, int32_t screenHeightTwips) {
    Bounds b{0, 0, screenWidthTwips, screenHeightTwips};
    switch (edge.Edge) {
    case 4: b.Left = edge.Thickness; b.Width = screenWidthTwips - edge.Thickness; break;
    case 2: b.Top = edge.Thickness; b.Height = screenHeightTwips - edge.Thickness; break;
    case 3: b.Width = screenWidthTwips - edge.Thickness; break;
    case 1: b.Height = screenHeightTwips - edge.Thickness; break;
    default: break;
    }
    return b;
}

std::vector<FadeBand> FadeBands(int scaleHeight) {
    std::vector<FadeBand> bands;
    const double half = scaleHeight / 2.0;
    if (half <= 0) return bands; // a terminal with no rows has nothing to fade
    const int limit = RoundHalfEven(half);
    for (int y = 0; y <= limit; y += kFadeBandRows)
        bands.push_back({y, std::max(0, RoundHalfEven(128.0 - y * 128.0 / half))});
    return bands;
}

std::array<int, 3> SysButtonLefts(int width) { return {width - 21, width - 21 - 18, width - 21 - 18 - 18}; }

int SysButtonTop(int captionHeight) { return RoundHalfEven((captionHeight - kButtonSize) / 2.0); }

int16_t HitTestSysButton(const std::array<int, 3>& lefts, double x, double y) {
    if (y < 3 || y > 20) return 0;
    for (int16_t i = 0; i < 3; ++i)
        if (lefts[i] <= x && x <= lefts[i] + kButtonSize) return static_cast<int16_t>(i + 1);
    return 0;
}

Rect CaptionTextRect(int minimiseLeft, int captionHeight) { return {5, 0, minimiseLeft - 10, captionHeight}; }

bool InGrip(int width, int height, double x, double y) {
    return width - kGrip <= x && x <= width && height - kGrip <= y && y <= height;
}

ResizeStep ResizeTo(int width, int height, double dragX, double dragY, double x, double y) {
    ResizeStep r;
    r.Width = RoundHalfEven(width + x - dragX);
    r.Height = RoundHalfEven(height + y - dragY);
    if (r.Width >= kMinWidth) {
        r.DragX = x;
    } else {
        r.Width = kMinWidth;
        r.DragX = kMinWidth;
    }
    if (r.Height >= kMinHeight) {
        r.DragY = y;
    } else {
        r.Height = kMinHeight;
        r.DragY = kMinHeight;
    }
    return r;
}

void FrameMouse::Down(FrameWindow& w, int, double x, double y) {
    dragX_ = x;
    dragY_ = y;
    pressed_ = HitTestSysButton(Lefts, x, y);
    if (ShowSysMenu && pressed_ != 0) w.ShowSysButton(pressed_, 1);
    if (inGrip_ && Resizable) {
        resizing_ = true;
        w.ConfinePointer(true);
        dragX_ = w.InnerWidth();
        dragY_ = w.InnerHeight();
    }
}

void FrameMouse::Move(FrameWindow& w, int buttons, double x, double y) {
    if (pressed_ != 0) return;
    if (buttons == 1 && Stato != 2 && !resizing_ && (y <= w.CaptionHeight() || dragging_)) {
        const int32_t left = RoundHalfEven(w.LeftTwips() + (x - dragX_) * kTwipsPerPixel);
        const int32_t top = RoundHalfEven(w.TopTwips() + (y - dragY_) * kTwipsPerPixel);
        if (!dragging_) {
            dragging_ = true;
            w.ConfinePointer(true);
        }
        w.MoveTo(left, top);
    } else if (buttons == 0 && Stato != 2 && Resizable) {
        inGrip_ = InGrip(w.InnerWidth(), w.InnerHeight(), x, y);
        w.SetSizingPointer(inGrip_);
    } else if (buttons == 1 && resizing_) {
        const ResizeStep r = ResizeTo(w.InnerWidth(), w.InnerHeight(), dragX_, dragY_, x, y);
        dragX_ = r.DragX;
        dragY_ = r.DragY;
        w.ResizePixels(r.Width, r.Height);
        w.Flash();
    }
}

void FrameMouse::Up(FrameWindow& w, int, double x, double y) {
    // The click acts last: closing may end the window and this frame with it.
    enum class Act { None, Close, Maximise, Minimise, Beep } act = Act::None;
    const int16_t pressed = pressed_;
    if (pressed != 0 && ShowSysMenu) {
        w.ShowSysButton(pressed, 0);
        if (!Enabled[pressed - 1])
            act = Act::Beep;
        else if (HitTestSysButton(Lefts, x, y) == pressed)
            act = pressed == 1 ? Act::Close : pressed == 2 ? Act::Maximise : Act::Minimise;
    }
    pressed_ = 0;
    dragging_ = false;
    w.ConfinePointer(false);
    if (resizing_) {
        resizing_ = false;
        inGrip_ = false;
        w.FullDraw();
    }
    switch (act) {
    case Act::Close: w.CloseClicked(); break;
    case Act::Maximise: w.MaximiseClicked(); break;
    case Act::Minimise: w.MinimiseClicked(); break;
    case Act::Beep: w.Beep(); break;
    case Act::None: break;
    }
}

} // namespace orv::frame
