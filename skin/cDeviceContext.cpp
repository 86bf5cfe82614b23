/*
 * Keeps one memory drawing context with its own 1 x 1 surface, lets a cBitmap's surface be
 * selected in its place and later swapped back, and runs each method under the error guard.
 */
#include "skin/cDeviceContext.h"

#include "core/cErrors.h"
#include "skin/cBitmap.h"

namespace orv {

namespace {
constexpr const char* kSource = "cDeviceContext";
}

cDeviceContext::cDeviceContext() {
    errObj_ = InitErrObj();
}

cDeviceContext::~cDeviceContext() = default;

FontSpec cDeviceContext::DefaultFont() {
    FontSpec f;
    f.Face = "Tahoma";
    f.CellHeight = 13;
    return f;
}

void cDeviceContext::Create() {
    Guard(errObj_, kSource, [&] {
        // Create may be called again: the old context and surfaces go first.
        Destroy();
        screen_ = std::make_shared<Surface>(1, 1);
        dc_ = std::make_unique<Dc>(screen_.get());
        selected_ = screen_;
        dc_->SetHollowBrush();
        dc_->SetFont(DefaultFont());
        dc_->SetBkMode(BkMode::Transparent);
    });
}

void cDeviceContext::SetBmp(const cBitmap& Bitmap) {
    Guard(errObj_, kSource, [&] {
        if (!dc_ || !Bitmap.hBmp()) return;
        std::shared_ptr<Surface> replaced = selected_;
        dc_->SelectSurface(Bitmap.hBmp());
        selected_ = Bitmap.Shared();
        // Only the first SetBmp remembers a surface, the one Create made, so FreeBmp returns to it
        // whatever was selected in between.
        if (!own_) own_ = std::move(replaced);
    });
}

void cDeviceContext::FreeBmp() {
    Guard(errObj_, kSource, [&] {
        if (!dc_ || !own_) return;
        dc_->SelectSurface(own_.get());
        selected_ = own_;
    });
}

void cDeviceContext::Destroy() {
    Guard(errObj_, kSource, [&] {
        if (!dc_) return;
        // The context goes before the surfaces it may still point at.
        dc_.reset();
        own_.reset();
        selected_.reset();
        screen_.reset();
    });
}

} // namespace orv
