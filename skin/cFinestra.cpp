/*
 * Draws and drives a skinned frame for a Form. The frame namespace holds pure geometry (task-bar
 * edge, maximised bounds, terminal fade bands, system-button places, resize limits) and
 * FrameMouse, which keeps press, drag and resize state from a press through its moves to its
 * release and acts on the window only through FrameWindow calls. cFinestra binds to one Form,
 * routes that form's mouse events into its FrameMouse, loads skin.bmp into a bitmap selected in
 * its own memory context, and paints body, caption and system buttons from skin keys. The main
 * window, shared by every frame, also gets its terminal area painted.
 */
#include "skin/cFinestra.h"

#include <algorithm>
#include <filesystem>

#include "core/Globals.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "platform/base/Rounding.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "skin/cBitmap.h"
#include "skin/cButtons.h"
#include "skin/cDeviceContext.h"
#include "skin/cGrafica.h"
#include "skin/cSfum.h"
#include "vernisk/Vernisk.h"

namespace orv::frame {

// Takes the task-bar rectangle in pixels and tells its screen edge by the screen sides it touches:
// 1 bottom, 2 top, 3 right, 4 left, 0 none of these; the thickness is in twips. Example: a 1024 x
// 768 screen at 15 twips a pixel (15360 x 11520 twips) with a tray of {0, 728, 1024, 768} is edge
// 1, 11520 - 728 * 15 = 600 twips thick.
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

// The screen in twips less the task bar's band: in the example, edge 1 of 600 leaves {0, 0, 15360,
// 10920}; edge 0 leaves the whole screen.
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

// Band starts every kFadeBandRows rows from the top down to half the height, with an alpha falling
// linearly from 128 to 0 at the middle. For a height of 100 (half 50) a band starting at row 25
// would get 64 and one at row 50 gets 0; rows below the middle get no band.
std::vector<FadeBand> FadeBands(int scaleHeight) {
    std::vector<FadeBand> bands;
    const double half = scaleHeight / 2.0;
    if (half <= 0) return bands; // a terminal with no rows has nothing to fade
    const int limit = RoundHalfEven(half);
    for (int y = 0; y <= limit; y += kFadeBandRows)
        bands.push_back({y, std::max(0, RoundHalfEven(128.0 - y * 128.0 / half))});
    return bands;
}

// Places the buttons from the right edge, 18 pixels apart, in index order close, maximise,
// minimise: a width of 300 gives 279, 261 and 243.
std::array<int, 3> SysButtonLefts(int width) { return {width - 21, width - 21 - 18, width - 21 - 18 - 18}; }

// At least one button high, so SysButtonTop is never negative.
int BoundedCaptionHeight(int32_t asked) { return static_cast<int>(std::clamp<int32_t>(asked, kButtonSize, kMaxCaption)); }

int BoundedStopPercent(int32_t asked) { return static_cast<int>(std::clamp<int32_t>(asked, 0, 100)); }

// Centres a button in the caption, rounding half to even: a spare height of 5 puts it at row 2,
// one of 7 at row 4.
int SysButtonTop(int captionHeight) { return RoundHalfEven((captionHeight - kButtonSize) / 2.0); }

// Answers the 1-based button under a point, or 0. Only rows 3 to 20 count, whatever the caption
// height, and both edges of a button are inside it; buttons are tried close first, so where two
// overlap the lower index wins.
int16_t HitTestSysButton(const std::array<int, 3>& lefts, double x, double y) {
    if (y < 3 || y > 20) return 0;
    for (int16_t i = 0; i < 3; ++i)
        if (lefts[i] <= x && x <= lefts[i] + kButtonSize) return static_cast<int16_t>(i + 1);
    return 0;
}

// Runs from x 5 to 10 pixels short of the minimise button; in a narrow window it comes out empty
// and callers then draw no text.
Rect CaptionTextRect(int minimiseLeft, int captionHeight) { return {5, 0, minimiseLeft - 10, captionHeight}; }

bool InGrip(int width, int height, double x, double y) {
    return width - kGrip <= x && x <= width && height - kGrip <= y && y <= height;
}

// Grows the inner size by how far the pointer moved since the last drag point. The new drag point
// is the pointer, or, where a side falls below its minimum, that minimum, so after a clamp the
// next size simply follows the pointer. Example: width 400, drag x 400, pointer at 420 gives width
// 420 and drag x 420.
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

// The press point is the offset a drag keeps; a resize replaces it with the inner size, tracking
// the bottom-right corner. inGrip_ comes from the last move made with no button down.
void FrameMouse::Down(FrameWindow& w, int button, double x, double y) {
    dragX_ = x;
    dragY_ = y;
    pressed_ = HitTestSysButton(Lefts, x, y);
    // Decided here, not at the first move: a quick drag leaves the caption band at once.
    captionPress_ = button == 1 && y <= w.CaptionHeight();
    if (ShowSysMenu && pressed_ != 0) w.ShowSysButton(pressed_, 1);
    if (inGrip_ && Resizable) {
        resizing_ = true;
        w.ConfinePointer(true);
        dragX_ = w.InnerWidth();
        dragY_ = w.InnerHeight();
    }
}

void FrameMouse::Move(FrameWindow& w, int buttons, double x, double y) {
    // While a system button is held, moves neither drag nor resize; the release decides.
    if (pressed_ != 0) return;
    if (buttons == 1 && Stato != 2 && !resizing_ && captionPress_) {
        // Where the pointer is on the screen less the press point in the window. A move's
        // place in the window is measured from where the window was when the pointer got
        // there, which lags the place asked until the window manager follows: a step added
        // to the place asked would count that lag again at every move.
        const Point p = w.PointerOnScreen();
        const int32_t left = RoundHalfEven((p.x - dragX_) * kTwipsPerPixel);
        const int32_t top = RoundHalfEven((p.y - dragY_) * kTwipsPerPixel);
        // The pointer is confined once, at the first move that really drags.
        if (!dragging_) {
            dragging_ = true;
            w.ConfinePointer(true);
        }
        w.MoveTo(left, top);
    } else if (buttons == 0 && Stato != 2 && Resizable) {
        // Hovering only records whether the grip is under the pointer, for the next press to read;
        // a maximised window (Stato 2) neither drags nor resizes.
        inGrip_ = InGrip(w.InnerWidth(), w.InnerHeight(), x, y);
        w.SetSizingPointer(inGrip_);
    } else if (buttons == 1 && resizing_) {
        const ResizeStep r = ResizeTo(w.InnerWidth(), w.InnerHeight(), dragX_, dragY_, x, y);
        dragX_ = r.DragX;
        dragY_ = r.DragY;
        w.ResizePixels(r.Width, r.Height);
        // Each step only calls Flash; the full paint comes at the release.
        w.Flash();
    }
}

void FrameMouse::Up(FrameWindow& w, int, double x, double y) {
    // The click acts last: closing may end the window and this frame with it.
    enum class Act { None, Close, Maximise, Minimise, Beep } act = Act::None;
    // Copied because pressed_ is cleared before the action runs.
    const int16_t pressed = pressed_;
    if (pressed != 0 && ShowSysMenu) {
        w.ShowSysButton(pressed, 0);
        // A disabled button beeps wherever the release falls; a release off the pressed button
        // does nothing.
        if (!Enabled[pressed - 1])
            act = Act::Beep;
        else if (HitTestSysButton(Lefts, x, y) == pressed)
            act = pressed == 1 ? Act::Close : pressed == 2 ? Act::Maximise : Act::Minimise;
    }
    pressed_ = 0;
    dragging_ = false;
    captionPress_ = false;
    // Lifted on every release, since a drag or resize may have confined it.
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

namespace orv {

namespace {

constexpr const char* kSource = "cFinestra";
constexpr Colour kWhite = 0xFFFFFF;
// The picture of a window other than the main one is stretched to this size.
constexpr int kPictureWidth = 576;
constexpr int kPictureHeight = 840;

// A function-local static shared by every cFinestra, so any frame can tell whether it is bound to
// the main window.
WidgetRef& MainRef() {
    static WidgetRef ref;
    return ref;
}

// Shared the same way; an unset hook is skipped by its callers.
cFinestra::TerminalHooks& Hooks() {
    static cFinestra::TerminalHooks hooks;
    return hooks;
}

// The screen in pixels, the size the main window's picture is stretched to.
Rect ScreenInPixels() {
    return {0, 0, RoundHalfEven(static_cast<double>(screen::WidthTwips()) / screen::TwipsPerPixelX()),
            RoundHalfEven(static_cast<double>(screen::HeightTwips()) / screen::TwipsPerPixelY())};
}

// Indexed by button number less one: close, maximise, minimise.
const char* const kButtonFiles[3] = {"close.bmp", "max.bmp", "min.bmp"};
const char* const kButtonMasks[3] = {"SysMenu_Close", "SysMenu_Max", "SysMenu_Min"};

} // namespace

void cFinestra::SetMainWindow(Form* main) { MainRef() = WidgetRef(main); }

Form* cFinestra::MainWindow() { return static_cast<Form*>(MainRef().get()); }

void cFinestra::SetTerminalHooks(TerminalHooks hooks) { Hooks() = std::move(hooks); }

// The context exists from the start, so Init's SetBmp always has one.
cFinestra::cFinestra() {
    errObj_ = InitErrObj();
    ctx_ = std::make_unique<cDeviceContext>();
    ctx_->Create();
}

// The context is given back its own surface before it is destroyed, then the picture goes, and the
// mouse connections are dropped last.
cFinestra::~cFinestra() {
    for (auto& b : normal_) b.reset();
    for (auto& b : pressed_) b.reset();
    if (ctx_) {
        ctx_->FreeBmp();
        ctx_->Destroy();
    }
    if (picture_) picture_->Destroy();
    mouseLinks_.clear();
}

Form* cFinestra::Bound() const { return static_cast<Form*>(mRif.get()); }

// An unbound frame is never main, even when no main window is set.
bool cFinestra::IsMain() const { return Bound() != nullptr && Bound() == MainWindow(); }

Rect cFinestra::ScreenPixels() const { return ScreenInPixels(); }

namespace {
// The most any window shows of its picture.
Rect WindowPictureLimits() {
    // Each side is the larger of the screen's and the 576 x 840 picture's.
    const Rect s = ScreenInPixels();
    return {0, 0, std::max(s.Width(), kPictureWidth), std::max(s.Height(), kPictureHeight)};
}
} // namespace

bool LoadWindowPicture(PictureBox& holder, const std::string& path) {
    const Rect most = WindowPictureLimits();
    return holder.LoadPicture(path, most.Width(), most.Height());
}

// Copies the current skin's picture, held within those limits, to skin.bmp in the program folder,
// where each frame's Init reads it. When it can't be loaded or saved, any old skin.bmp is removed,
// so windows paint the skin's plain colour rather than an earlier skin's picture.
void RewriteSkinPicture() {
    cConnector skin;
    const Rect most = WindowPictureLimits();
    const auto picture = LoadBitmapFileWithin(skin.SkinPath() + skin.RetrInfo("ImageName"), most.Width(), most.Height());
    const std::string target = sys::ProgramFolder() + "/skin.bmp";
    if (picture && SaveBitmapFile(*picture, target)) return;
    std::error_code ec;
    std::filesystem::remove(target, ec);
}

void cFinestra::Init(Form& Finestra, bool Draw) {
    Guard(errObj_, kSource, [&] {
        // Connections change only when binding a different form: clearing first stops the previous
        // form's events reaching this frame, and a second Init of the same form keeps them instead
        // of adding more.
        if (Bound() != &Finestra) {
            mouseLinks_.clear();
            mRif = WidgetRef(&Finestra);
            mouseLinks_.push_back(Finestra.MouseDown.Connect([this](int16_t b, int16_t, float x, float y) {
                Guard(errObj_, kSource, [&] { mouse_.Down(*this, b, x, y); });
            }));
            mouseLinks_.push_back(Finestra.MouseMove.Connect([this](int16_t b, int16_t, float x, float y) {
                Guard(errObj_, kSource, [&] { mouse_.Move(*this, b, x, y); });
            }));
            mouseLinks_.push_back(Finestra.MouseUp.Connect([this](int16_t b, int16_t, float x, float y) {
                // The release may close the window and end this frame: nothing after it.
                Guard(errObj_, kSource, [&] { mouse_.Up(*this, b, x, y); });
            }));
            // A border change matters only while maximised: the window is fitted inside the new
            // borders and repainted.
            bordersLink_ = Finestra.BordersChanged.Connect([this] {
                Guard(errObj_, kSource, [&] {
                    if (Form* f = Bound(); f && mouse_.Stato == 2) {
                        FitMaximised(*f);
                        DrawSkin();
                    }
                });
            });
        }
        FontSpec font = Finestra.Font();
        font.Face = "Tahoma";
        font.SizePoints = 8;
        font.CellHeight = 0;
        Finestra.SetFont(font);
        Finestra.hDC().SetBkMode(BkMode::Transparent);
        // All three start enabled; DrawSysButtons disables maximise again for a window that can't
        // be resized.
        mouse_.Enabled = {true, true, true};

        picture_ = std::make_unique<cBitmap>();
        const std::string path = sys::ProgramFolder() + "/skin.bmp";
        // The main window's picture is sized to the screen, another window's with a background to
        // 576 x 840; without a background the bitmap is empty.
        if (IsMain()) {
            const Rect s = ScreenPixels();
            picture_->CreateFromBitmap(path, s.Width(), s.Height());
        } else if (backGround_) {
            picture_->CreateFromBitmap(path, kPictureWidth, kPictureHeight);
        } else {
            picture_->Create(0, 0);
        }
        // The context lets go of the earlier picture's surface before the new one is selected.
        ctx_->FreeBmp();
        ctx_->SetBmp(*picture_);
        if (Draw) DrawSkin();
    });
}

void cFinestra::DrawSkin() {
    Guard(errObj_, kSource, [&] {
        Form* f = Bound();
        // Raise ends the paint with an error reported under cFinestra.
        if (!f) Raise(91);
        cConnector skin;
        FontSpec font = f->Font();
        // The skin's caption style is set on the form's font for this paint only and taken off
        // again at the end.
        font.Bold = skin.RetrLenient("Caption_Bold") != 0;
        font.Italic = skin.RetrLenient("Caption_Italic") != 0;
        f->SetFont(font);

        // A new skin colour means a new skin: Init reloads the picture without painting, which
        // would call back here, and the caption height is read again. Repaints of one skin skip
        // this.
        if (cachedColour_ != skin.RetrStrict("color")) {
            Init(*f, false);
            cachedColour_ = skin.RetrStrict("color");
            captionHeight_ = frame::BoundedCaptionHeight(skin.RetrLenient("Caption_height"));
        }
        // Hourglass until the paint ends; put back only if the form is still bound.
        f->SetMousePointer(vbHourglass);
        const int w = f->ScaleWidth(), h = f->ScaleHeight(), ch = captionHeight_;
        Dc& dc = f->hDC();

        // Body. Without a picture (no skin.bmp) the body is the skin's plain colour.
        const Surface* pic = picture_ ? picture_->hBmp() : nullptr;
        if (backGround_ && pic && !pic->Empty()) {
            StretchBlt(dc, 0, ch, w, h - ch, *ctx_->hDC(), 0, 0, pic->Width(), pic->Height());
        } else {
            // backColor_ -1 means unset; then the skin's Win_Back, then black. Without a
            // background the fill covers the caption too, which is painted over later.
            int32_t colour = backColor_;
            if (colour == -1) colour = skin.RetrLenient("Win_Back");
            if (colour == -1) colour = 0;
            dc.FillRect({0, backGround_ ? ch : 0, w, h}, static_cast<Colour>(colour));
        }

        // The body's border starts one row up, sharing the caption's last row.
        cGrafica().DisegnaBordi(&dc, 0, ch - 1, w, h - ch + 1, 0, 2, kWhite, 0, 30, false, true);

        {
            cSfum grad;
            const int32_t asked = skin.RetrLenient("Capt_Count");
            if (asked != 0) {
                // The caption shows at most one stop per column: more are never read, and
                // the table is that wide from the start, so no stop is refused.
                const int32_t count = std::min(asked, w);
                if (count > grad.NSfumature()) grad.SetNSfumature(CheckedInt16(count));
                for (int32_t i = 1; i <= count; ++i) {
                    const std::string n = std::to_string(i);
                    grad.AggiungiColore(skin.RetrLenient("Capt<" + n + ">"),
                                        static_cast<float>(
                                            frame::BoundedStopPercent(skin.RetrLenient("Capt_Pos<" + n + ">"))));
                }
            } else {
                // Without stops: white, the skin colour at 70% and a -50 variation of it at 100%.
                grad.AggiungiColore(static_cast<int32_t>(kWhite), 0);
                grad.AggiungiColore(cachedColour_, 70);
                grad.AggiungiColore(vernisk::VariaColore(cachedColour_, -50), 100);
            }
            grad.StampaSfumatura(0, 0, w, ch, 0, &dc);
        }

        cGrafica().DisegnaBordi(&dc, 0, 0, w, ch, 0, 1, kWhite, 0, 30, false, true);

        // Painted before the text because it sets the Lefts the text rectangle reads.
        if (mouse_.ShowSysMenu) DrawSysButtons();

        int32_t textColour = skin.RetrLenient("Capt_Text");
        if (textColour == -1) textColour = cachedColour_;
        const Rect textRect = frame::CaptionTextRect(mouse_.Lefts[2], ch);
        if (!textRect.Empty()) {
            dc.SetTextColour(static_cast<Colour>(textColour));
            dc.SetBkMode(BkMode::Transparent);
            dc.DrawText(f->Caption(), textRect, TextAlign::Left);
        }

        if (IsMain()) DrawMainParts(ch);

        font.Bold = false;
        font.Italic = false;
        f->SetFont(font);
        // SkinDrawn handlers run first; Bound is asked again so the refresh and pointer reach only
        // a form still bound.
        SkinDrawn();
        if (Form* still = Bound()) {
            still->Refresh();
            still->SetMousePointer(vbDefault);
        }
    });
}

void cFinestra::DrawMainParts(int) {
    Form* f = Bound();
    // Found by name; without the terminal none of this is drawn.
    Widget* term = f->FindControl("txtMud");
    Widget* menus = f->FindControl("Menus");
    if (!term) return;
    // The scroller's width, from a hook, is kept out of the fills and fades at the terminal's
    // right side.
    const int scroller = Hooks().ScrollerWidth ? Hooks().ScrollerWidth() : 0;
    const Rect tb = term->Bounds();
    const int sw = term->ScaleWidth(), sh = term->ScaleHeight();
    Dc& dc = f->hDC();
    Dc& tdc = term->hDC();

    // The form's pixels under the terminal are copied into the terminal first; in all-black mode
    // that form area is then filled black.
    BitBlt(tdc, 0, 0, sw, sh, dc, tb.Left, tb.Top);
    if (allBlack_) {
        dc.FillRect({tb.Left, tb.Top, tb.Left + tb.Width() - scroller, tb.Top + tb.Height()}, 0);
    } else {
        // Otherwise the terminal gets a gradient from the skin colour to black at 80%, each fade
        // band blends the form's pixels back over it at the band's alpha, so they show most at the
        // top and not at all below the middle, and the result is copied back onto the form.
        cSfum grad;
        grad.AggiungiColore(cachedColour_, 0);
        grad.AggiungiColore(0, 80);
        grad.AggiungiColore(0, 100);
        // The terminal's text colour is kept across the gradient print into its context.
        const Colour fore = term->ForeColor();
        grad.StampaSfumatura(0, 0, tb.Width() - scroller, tb.Height(), 1, &tdc);
        term->SetForeColor(fore);
        const int bandWidth = sw - scroller;
        for (const frame::FadeBand& band : frame::FadeBands(sh))
            AlphaBlendCopy(tdc, 0, band.Y, bandWidth, frame::kFadeBandRows, dc, tb.Left, tb.Top + band.Y, bandWidth,
                           frame::kFadeBandRows, PackBlend(static_cast<uint8_t>(band.Alpha)));
        BitBlt(dc, tb.Left, tb.Top, bandWidth, sh, tdc, 0, 0);
    }
    // A 2-pixel frame just outside the terminal, and a 3-row line under the menus.
    cGrafica().DisegnaBordi(&dc, tb.Left - 2, tb.Top - 2, tb.Width() + 4, sh + 4, 1, 2, kWhite, 0, 30, false, true);
    if (menus) {
        const Rect mb = menus->Bounds();
        cGrafica().DisegnaBordi(&dc, mb.Left, mb.Top + mb.Height() + 3, mb.Width(), 3, 1, 1, 0, 0, 20, false, true);
    }
    if (Hooks().Redraw) Hooks().Redraw();
    term->Refresh();
}

// A plain paint with no picture, gradient or buttons: a -30 variation of the skin colour, white
// caption text and outline, and in the main window a +50 variation filling the terminal. Enlarge
// uses it when asked to flash.
void cFinestra::DrawSkinFlash() {
    Guard(errObj_, kSource, [&] {
        Form* f = Bound();
        if (!f) Raise(91);
        const int w = f->ScaleWidth(), h = f->ScaleHeight();
        Dc& dc = f->hDC();
        dc.FillRect({0, 0, w, h}, static_cast<Colour>(vernisk::VariaColore(cachedColour_, -30)));
        f->SetForeColor(kWhite);
        dc.SetTextColour(kWhite);
        const Rect textRect = frame::CaptionTextRect(mouse_.Lefts[2], captionHeight_);
        if (!textRect.Empty()) dc.DrawText(f->Caption(), textRect, TextAlign::Left);
        dc.SetPen(kWhite, 1);
        dc.SetHollowBrush();
        dc.Rectangle({0, 0, w, h});
        if (IsMain()) {
            if (Widget* term = f->FindControl("txtMud")) {
                term->hDC().FillRect({0, 0, term->ScaleWidth(), term->ScaleHeight()},
                                     static_cast<Colour>(vernisk::VariaColore(cachedColour_, 50)));
                term->Refresh();
            }
        }
        SkinDrawnFlash();
        if (Form* still = Bound()) still->Refresh();
    });
}

// Builds each button's normal and pressed pictures from the form's own pixels under it, a mask
// state (0 or 1) and the skin picture with MaskColor left out, the pressed one shifted by the
// bounded SpostX and SpostY; the normal one is drawn at once, both are kept for
// DrawSysButtonState.
void cFinestra::DrawSysButtons() {
    Form* f = Bound();
    cConnector skin;
    mouse_.Lefts = frame::SysButtonLefts(f->ScaleWidth());
    // Re-enabled only by Init.
    if (!mouse_.Resizable) mouse_.Enabled[1] = false;
    const int top = frame::SysButtonTop(captionHeight_);
    constexpr int n = frame::kButtonSize;
    for (int i = 0; i < 3; ++i) {
        cDeviceContext tmp;
        tmp.Create();
        cBitmap pic;
        // While maximised the middle button shows norm.bmp.
        const std::string file = i == 1 && mouse_.Stato == 2 ? "norm.bmp" : kButtonFiles[i];
        pic.CreateFromBitmap(skin.SkinPath() + file, n, n);
        tmp.SetBmp(pic);
        // Made once and reused by later paints.
        if (!normal_[i]) {
            normal_[i] = std::make_unique<cBitmap>();
            normal_[i]->Create(n, n);
        }
        if (!pressed_[i]) {
            pressed_[i] = std::make_unique<cBitmap>();
            pressed_[i]->Create(n, n);
        }
        const int left = mouse_.Lefts[i];
        const Colour key = static_cast<Colour>(skin.RetrStrict("MaskColor"));
        Dc normal(normal_[i]->hBmp());
        BitBlt(normal, 0, 0, n, n, f->hDC(), left, top);
        cGrafica().CaricaMaschera(&normal, 0, 0, 0, kButtonMasks[i]);
        ColourKeyBlit(normal, 0, 0, n, n, *tmp.hDC(), 0, 0, n, n, key);

        const int spostX = BoundedPressShift(skin.RetrStrict("SpostX"));
        const int spostY = BoundedPressShift(skin.RetrStrict("SpostY"));
        Dc pressed(pressed_[i]->hBmp());
        BitBlt(pressed, 0, 0, n, n, f->hDC(), left, top);
        cGrafica().CaricaMaschera(&pressed, 1, 0, 0, kButtonMasks[i]);
        ColourKeyBlit(pressed, spostX, spostY, n, n, *tmp.hDC(), 0, 0, n, n, key);

        BitBlt(f->hDC(), left, top, n, n, normal, 0, 0);
        tmp.FreeBmp();
        tmp.Destroy();
    }
    ctx_->SetBmp(*picture_);
}

// Redraws one button (1 to 3) from its stored picture, 0 normal or 1 pressed. Before
// DrawSysButtons has built the pictures nothing is drawn, but the form is still refreshed.
void cFinestra::DrawSysButtonState(int16_t index, int state) {
    Guard(errObj_, kSource, [&] {
        Form* f = Bound();
        if (!f || index < 1 || index > 3) return;
        const auto& img = state == 0 ? normal_[index - 1] : state == 1 ? pressed_[index - 1] : normal_[0];
        if ((state == 0 || state == 1) && img && img->hBmp()) {
            Dc src(img->hBmp());
            BitBlt(f->hDC(), mouse_.Lefts[index - 1], frame::SysButtonTop(captionHeight_), frame::kButtonSize,
                   frame::kButtonSize, src, 0, 0);
        }
        if (picture_) ctx_->SetBmp(*picture_);
        f->Refresh();
    });
}

void cFinestra::Termina() {
    Guard(errObj_, kSource, [&] {
        if (Form* f = Bound()) f->Unload();
    });
}

// ClosingBySysMenu handlers may set veto_; it is read and cleared before unloading, so a veto
// holds for this close only.
void cFinestra::CloseFromButton() {
    ClosingBySysMenu();
    const bool vetoed = veto_;
    veto_ = false;
    // Unloading may end the window and this frame with it: nothing after.
    if (!vetoed) Termina();
}

// Stato is 0 normal or 2 maximised; 1 minimises the form without changing Stato, 0 acts only on a
// maximised window, and the current value does nothing.
void cFinestra::SetStato(int16_t n) {
    Guard(errObj_, kSource, [&] {
        Form* f = Bound();
        if (!f || n == mouse_.Stato) return;
        if (n == 2) {
            // The twips bounds saved here are what a later 0 restores.
            saved_ = {f->Left(), f->Top(), f->Width(), f->Height()};
            FitMaximised(*f);
            mouse_.Stato = 2;
            DrawSkin();
        } else if (n == 1) {
            // Nothing would bring back a window that has no task-bar button (a dialog),
            // and a modal one would leave the program blocked behind it.
            if (f->ShowInTaskbar()) f->SetWindowState(vbMinimized);
        } else if (n == 0 && mouse_.Stato == 2) {
            // In one move, as maximising does (FitMaximised).
            f->Move(saved_.Left, saved_.Top, saved_.Width, saved_.Height);
            mouse_.Stato = 0;
            DrawSkin();
        }
    });
}

// The screen less the task bar, with whatever border the window manager draws around the
// window inside it too (again whenever that border changes while maximised).
void cFinestra::FitMaximised(Form& f) {
    // Continuing the example, borders of 4 pixels at 15 twips give left 60, top 60, width 15360 -
    // 120 = 15240 and height 10920 - 120 = 10800.
    const int tx = screen::TwipsPerPixelX(), ty = screen::TwipsPerPixelY();
    const frame::TaskbarEdge edge =
        frame::TaskbarEdgeOf(screen::TaskbarRect(), screen::WidthTwips(), screen::HeightTwips(), tx, ty);
    const frame::Bounds b = frame::MaximisedBounds(edge, screen::WidthTwips(), screen::HeightTwips());
    const Thickness e = screen::WindowBorders(f);
    // In one move: a window manager answers each request in its own time, and one asked to
    // move twice in a row may take the second from where the first had not yet put it.
    f.Move(b.Left + e.Left * tx, b.Top + e.Top * ty, b.Width - (e.Left + e.Right) * tx,
           b.Height - (e.Top + e.Bottom) * ty);
}

void cFinestra::Enlarge(bool FlashSkin) {
    Guard(errObj_, kSource, [&] {
        Form* f = Bound();
        if (!f) Raise(91);
        // clip_ takes the owner's rectangle in pixels (twips divided, truncated) or the screen;
        // only its size is used, at 0, 0, and ConfinePointer later overwrites it.
        const Form* parent = f->Owner();
        if (parent) {
            const int tx = screen::TwipsPerPixelX(), ty = screen::TwipsPerPixelY();
            clip_ = {parent->Left() / tx, parent->Top() / ty, (parent->Left() + parent->Width()) / tx,
                     (parent->Top() + parent->Height()) / ty};
        } else {
            clip_ = screen::Bounds();
        }
        f->MovePixels(0, 0, clip_.Width(), clip_.Height());
        if (FlashSkin)
            DrawSkinFlash();
        else
            DrawSkin();
    });
}

// These four answer 0 for an unbound frame.
int cFinestra::InnerWidth() const { return Bound() ? Bound()->ScaleWidth() : 0; }
int cFinestra::InnerHeight() const { return Bound() ? Bound()->ScaleHeight() : 0; }
int32_t cFinestra::LeftTwips() const { return Bound() ? Bound()->Left() : 0; }
int32_t cFinestra::TopTwips() const { return Bound() ? Bound()->Top() : 0; }

// Keeps the size; only the place changes.
void cFinestra::MoveTo(int32_t leftTwips, int32_t topTwips) {
    if (Form* f = Bound()) f->Move(leftTwips, topTwips, f->Width(), f->Height());
}

Point cFinestra::PointerOnScreen() const { return screen::CursorPos(); }

// Pixels to twips; the place is kept.
void cFinestra::ResizePixels(int width, int height) {
    if (Form* f = Bound())
        f->Move(f->Left(), f->Top(), width * screen::TwipsPerPixelX(), height * screen::TwipsPerPixelY());
}

void cFinestra::SetSizingPointer(bool sizing) {
    if (Form* f = Bound()) f->SetMousePointer(sizing ? vbSizeNWSE : vbDefault);
}

// Confines to the whole screen in pixels, not the window; false lifts it.
void cFinestra::ConfinePointer(bool confine) {
    if (confine) {
        clip_ = ScreenPixels();
        screen::ClipCursor(&clip_);
    } else {
        screen::ClipCursor(nullptr);
    }
}

void cFinestra::ShowSysButton(int16_t index, int state) { DrawSysButtonState(index, state); }

void cFinestra::Beep() { screen::Beep(); }

} // namespace orv
