#pragma once
#include <memory>

#include "platform/gfx/Dc.h"

namespace orv {

class cBitmap;
class cErrors;

// Holds one memory drawing context set up with the system's drawing defaults: hollow
// brush, "Tahoma" at cell height 13, transparent background. A new context holds an
// own 1 x 1 surface (the screen-compatible default bitmap); SetBmp selects a
// cBitmap's surface in its place and FreeBmp puts the own one back.
class cDeviceContext {
  public:
    cDeviceContext();
    ~cDeviceContext();
    cDeviceContext(const cDeviceContext&) = delete;
    cDeviceContext& operator=(const cDeviceContext&) = delete;

    // Nothing without a context; a bitmap that holds nothing is not selected.
    void SetBmp(const cBitmap& Bitmap);
    void FreeBmp();
    void Create();
    void Destroy();
    Dc* hDC() const { return dc_.get(); }

    // The font of a new context. The face has no thin weight: it is drawn at its
    // normal weight.
    static FontSpec DefaultFont();

  private:
    std::unique_ptr<Dc> dc_;
    std::shared_ptr<Surface> screen_;   // the surface a new context holds
    std::shared_ptr<Surface> own_;      // remembered by the first SetBmp
    std::shared_ptr<Surface> selected_; // kept alive while selected
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
