#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/Surface.h"

namespace orv {

class cErrors;

// Holds one bitmap: a picture file stretched to a size, or a blank one. The handle is
// the surface itself (nullptr while none is held); a context that has it selected
// shares it, so it stays valid there until that context lets it go.
class cBitmap {
  public:
    cBitmap();
    ~cBitmap();
    cBitmap(const cBitmap&) = delete;
    cBitmap& operator=(const cBitmap&) = delete;

    // A missing or unreadable file holds nothing but keeps the size; a size that is
    // not positive loads the picture as it is. `Path` is written the system's way
    // (a "\" separates folders too).
    void CreateFromBitmap(const std::string& Path, int32_t Width, int32_t Height);
    // Blank (black) contents; a size that is not positive holds nothing.
    void Create(int32_t Width, int32_t Height);
    void Destroy();

    int32_t Height() const { return height_; }
    int32_t Width() const { return width_; }
    Surface* hBmp() const { return bmp_.get(); }
    const std::shared_ptr<Surface>& Shared() const { return bmp_; }

  private:
    std::shared_ptr<Surface> bmp_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
