#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/Colour.h"
#include "platform/gfx/Geometry.h"

namespace orv {

// An owned pixel buffer. Pixels are stored in the system's own form (0x00BBGGRR).
class Surface {
public:
    Surface() = default;
    Surface(int width, int height, Colour fill = 0);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    Rect Bounds() const { return {0, 0, width_, height_}; }

    // Out of range: GetPixel answers kInvalidColour, SetPixel does nothing.
    Colour GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Colour c);

    // Unchecked row access for the drawing routines (callers clip first).
    Colour* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const Colour* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const std::vector<Colour>& Pixels() const { return pixels_; }

    // New size; the overlapping pixels are kept, new ones get `fill`.
    void Resize(int width, int height, Colour fill = 0);
    void Fill(Colour c);

    bool operator==(const Surface& o) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Colour> pixels_;
};

} // namespace orv
