/*
 * Both creators run inside Guard with the object's error holder. Each first drops the held surface
 * and records the requested size, then checks the pixel count. A size check that raises, or a load
 * that fails, leaves no surface held but the recorded size kept.
 */
#include "skin/cBitmap.h"

#include "core/Files.h"
#include "core/cErrors.h"
#include "platform/gfx/Bitmap.h"

namespace orv {

namespace {
constexpr const char* kSource = "cBitmap";
// Larger bitmaps than this are a request gone wrong, not a picture.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

void CheckSize(int32_t w, int32_t h) {
    // Only positive sizes are checked: 8192 by 8192 is exactly 2^26 pixels and passes, while one
    // more row raises out of memory.
    if (w > 0 && h > 0 && int64_t{w} * h > kMaxPixels) Raise(err::kOutOfMemory);
}
} // namespace

cBitmap::cBitmap() {
    errObj_ = InitErrObj();
}

cBitmap::~cBitmap() = default;

void cBitmap::CreateFromBitmap(const std::string& Path, int32_t Width, int32_t Height) {
    Guard(errObj_, kSource, [&] {
        bmp_.reset();
        width_ = Width;
        height_ = Height;
        CheckSize(Width, Height);
        std::unique_ptr<Surface> loaded = LoadBitmapFile(SystemPath(Path).string(), Width, Height);
        // A surface that loaded empty counts as no picture, so hBmp stays null.
        if (loaded && !loaded->Empty()) bmp_ = std::move(loaded);
    });
}

void cBitmap::Create(int32_t Width, int32_t Height) {
    Guard(errObj_, kSource, [&] {
        bmp_.reset();
        width_ = Width;
        height_ = Height;
        CheckSize(Width, Height);
        if (Width > 0 && Height > 0) bmp_ = std::make_shared<Surface>(Width, Height);
    });
}

void cBitmap::Destroy() {
    Guard(errObj_, kSource, [&] { bmp_.reset(); });
}

} // namespace orv
