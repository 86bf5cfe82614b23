// Bitmap file reader: arbitrary bytes must give a picture or nothing, never a crash
// or an allocation the file cannot justify.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto pic = orv::DecodeBitmap(data, size);
    if (!pic) return 0;
    // Use the picture the way the skin code does: shrink it onto a small surface.
    orv::Surface target(17, 17);
    orv::Dc to(&target);
    const orv::Dc from(pic.get());
    orv::StretchBlt(to, 0, 0, 17, 17, from, 0, 0, pic->Width(), pic->Height());
    return 0;
}
