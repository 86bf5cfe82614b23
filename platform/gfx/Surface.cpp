/*
 * Implements Surface as a row-major vector of colours with only their low 24 bits kept,
 * bounds-checked pixel access, fills, a resize that keeps the overlapping top-left block, and
 * assignment. Writes go through Row or bump changes_ directly, and assignment sets the count above
 * both surfaces' counts, so whatever compares counts sees a change.
 */
#include "platform/gfx/Surface.h"

#include <algorithm>

namespace orv {

namespace {
// Pixels keep the 24 colour bits only, so a stray flag byte never reaches a picture.
constexpr Colour kColourMask = 0x00FFFFFF;
} // namespace

Surface::Surface(int width, int height, Colour fill) { Resize(width, height, fill); }

Colour Surface::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kInvalidColour;
    return Row(y)[x];
}

void Surface::SetPixel(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Row(y)[x] = c & kColourMask;
}

void Surface::Resize(int width, int height, Colour fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A zero side empties both (5 x 0 becomes 0 x 0), so an empty surface holds no pixels.
    if (width == 0 || height == 0) width = height = 0;
    fill &= kColourMask;
    std::vector<Colour> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    // Only the common top-left block is copied: 4 x 3 resized to 2 x 5 keeps 2 x 3, and the rest
    // gets `fill`.
    const int keepW = std::min(width, width_);
    const int keepH = std::min(height, height_);
    for (int y = 0; y < keepH; ++y)
        std::copy_n(Row(y), keepW, pixels.data() + static_cast<size_t>(y) * width);
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    ++changes_;
}

void Surface::Fill(Colour c) {
    ++changes_;
    std::fill(pixels_.begin(), pixels_.end(), c & kColourMask);
}

void Surface::Fill(const Rect& area, Colour c) {
    const Rect r = Intersect(area, Bounds());
    // Each Row call counts as a change, so a fill that misses the surface leaves the count as it
    // was.
    for (int y = r.Top; y < r.Bottom; ++y) std::fill_n(Row(y) + r.Left, r.Width(), c & kColourMask);
}

Surface& Surface::operator=(const Surface& o) {
    if (this == &o) return *this;
    // With counts 5 and 9 the result is 10, above both, so a viewer of either surface sees a
    // change.
    const uint64_t changes = std::max(changes_, o.changes_) + 1;
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = o.pixels_;
    changes_ = changes;
    return *this;
}

Surface& Surface::operator=(Surface&& o) noexcept {
    if (this == &o) return *this;
    const uint64_t changes = std::max(changes_, o.changes_) + 1;
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = std::move(o.pixels_);
    changes_ = changes;
    return *this;
}

} // namespace orv
