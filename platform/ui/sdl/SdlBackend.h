#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Backend.h"

namespace orv {

// The real backend: each visible form in its own borderless SDL window showing the
// form's composed image, native input translated into the dispatcher's calls at the
// edge, the boxes drawn as our own modal windows. Chooses the x11 video driver when
// DISPLAY is set and the offscreen one otherwise, unless SDL_VIDEODRIVER names one.
// While it lives it is the backend.
class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;
    // False when SDL's video could not start (the error is in Error()).
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }

    bool PumpInput() override;
    void Wait(int timeoutMs) override;
    bool PresentDue() override;
    int PresentDelayMs() override;
    void Present(Form& form, const Surface& image, const Rect& changed) override;

    void WindowShown(Form& form) override;
    void WindowHidden(Form& form) override;
    void WindowPlaced(Form& form) override;
    void WindowRaised(Form& form) override;
    void WindowOwnerChanged(Form& form) override;
    void WindowDestroyed(Form& form) override;
    Thickness WindowBorders(Form& form) override;

    Rect ScreenBounds() override;
    Rect UsableBounds() override;
    Point CursorPos() override;
    void SetCursorPos(Point p) override;
    void ClipCursor(const Rect* r) override;
    void SetCursorShape(int16_t pointer) override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& cp1252) override;
    void Flash(Form& form) override;

    // The SDL window id of a shown form, 0 when it has none.
    uint32_t WindowId(Form& form) const;

    struct Window;

private:
    Form* FormOf(uint32_t windowId);
    void Translate(const void* sdlEvent);
    void Confine();
    void ApplyOwner(Form& form, Window& w);
    void FocusIfWanted(Form& form, Window& w);
    void NoticeBorders(Form& form, Window& w);
    void Follow(Form& form, Window& w, Point at);
    void PointerMoved(uint32_t windowId, uint32_t buttons, int x, int y);

    bool ok_ = false;
    std::string error_;
    std::map<uint32_t, Window*> byId_;
    std::map<int16_t, void*> cursors_;
    uint32_t lastPresent_ = 0;
    uint32_t lastInput_ = 0;
    bool clipping_ = false;
    // The last pointer move heard: its window and its place there.
    uint32_t lastMoveWindow_ = 0;
    Point lastMove_{-1, -1};
    Backend* previous_ = nullptr;
};

} // namespace orv
