#pragma once
#include <memory>
#include <string>

#include "platform/gfx/Surface.h"

namespace orv {

// Reads a Windows bitmap file (1, 4, 8, 24, 32 bits; bottom-up or top-down). When
// width and height are positive the picture is stretched to them (nearest pixel, as
// StretchBlt does), decoded straight at that size. A missing, truncated or malformed
// file, or one that is no regular file, gives nullptr.
std::unique_ptr<Surface> LoadBitmapFile(const std::string& path, int width = 0, int height = 0);
// The same at the picture's own size, but each side at most the given one (0: free).
std::unique_ptr<Surface> LoadBitmapFileWithin(const std::string& path, int maxWidth, int maxHeight);
std::unique_ptr<Surface> DecodeBitmap(const unsigned char* data, size_t size, int width = 0, int height = 0);
// Writes a 24-bit bottom-up bitmap file (atomically: temporary sibling, then rename).
bool SaveBitmapFile(const Surface& surface, const std::string& path);

} // namespace orv
