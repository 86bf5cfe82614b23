#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/Colour.h"
#include "platform/gfx/Geometry.h"

namespace orv {

// An owned pixel buffer. Pixels are stored in the system's own form (0x00BBGGRR).
// It counts the writes that may have changed its pixels, so that what shows it can tell
// whether it changed since it was shown.
class Surface {
public:
    Surface() = default;
    Surface(int width, int height, Colour fill = 0);
    Surface(const Surface&) = default;
    Surface(Surface&&) = default;
    // Taken over pixels are a change, whatever the other surface's count.
    Surface& operator=(const Surface& o);
    Surface& operator=(Surface&& o) noexcept;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    Rect Bounds() const { return {0, 0, width_, height_}; }

    // Out of range: GetPixel answers kInvalidColour, SetPixel does nothing.
    Colour GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Colour c);

    // Unchecked row access for the drawing routines (callers clip first); a row handed
    // out for writing counts as a change.
    Colour* Row(int y) {
        ++changes_;
        return pixels_.data() + static_cast<size_t>(y) * width_;
    }
    const Colour* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const std::vector<Colour>& Pixels() const { return pixels_; }

    // New size; the overlapping pixels are kept, new ones get `fill`.
    void Resize(int width, int height, Colour fill = 0);
    void Fill(Colour c);
    void Fill(const Rect& area, Colour c);

    // Grows with every change (never goes back).
    uint64_t Changes() const { return changes_; }

    // The pixels, not the count of changes.
    bool operator==(const Surface& o) const {
        return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Colour> pixels_;
    uint64_t changes_ = 0;
};

} // namespace orv
