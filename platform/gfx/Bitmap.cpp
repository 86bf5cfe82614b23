/*
 * Decodes Windows bitmap files into Surfaces and writes 24-bit ones back. Decode checks the file
 * header, the info header, the colour masks, the palette and the extent of the pixel rows against
 * the buffer before it allocates anything, then samples the rows at the size its Fit callback
 * returns. ReadPictureFile supplies the bytes for the path-based loaders through LoadFitted, and
 * the public entry points differ only in the Fit they pass. SaveBitmapFile builds the whole file
 * in memory, then writes it to a temporary sibling and renames it over the target.
 */
#include "platform/gfx/Bitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gfx/Dc.h"

namespace orv {

namespace {

using i64 = long long;

// Larger pictures are refused before anything is allocated.
constexpr i64 kMaxSide = 16384;
// 2^26 pixels, so 8192 x 8192 is the largest square that passes.
constexpr i64 kMaxPixels = i64{1} << 26;
// 256 MiB; ReadPictureFile refuses larger files before it reads them.
constexpr i64 kMaxFileBytes = i64{1} << 28;
// The file header is 14 bytes, so the info header starts at data + 14.
constexpr int kFileHeader = 14;

// Little-endian reads; the caller must make sure that all the bytes read lie inside the buffer.
uint32_t U32(const unsigned char* p) {
    return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Reinterprets the bits as signed, so a top-down picture's height comes out negative.
int32_t S32(const unsigned char* p) { return static_cast<int32_t>(U32(p)); }

// One channel read through a bit mask, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    // shift counts the mask's trailing zero bits and max is the mask shifted down. For example,
    // 0x0000F800 gives shift 11 and max 31. A zero mask leaves max at 0, so the channel reads as
    // 0.
    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        max = m >> shift;
    }
    uint8_t operator()(uint32_t v) const {
        // Widened to 64 bits because max can be as large as 0xFFFFFFFF. For example, field 16 of
        // max 31 gives 16 * 255 / 31 = 131.
        return max ? static_cast<uint8_t>(uint64_t{(v & mask) >> shift} * 255 / max) : 0;
    }
};

// The sides are checked before they are multiplied, so w * h stays far inside 64 bits.
bool SizeOk(i64 w, i64 h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

} // namespace

namespace {

// The size a picture of w x h is decoded at.
using Fit = std::function<std::pair<i64, i64>(i64 w, i64 h)>;

// Decodes at the size `fit` asks for, taking for every pixel the source pixel under its
// centre (the nearest-pixel stretch), so a large picture never exists at full size.
std::unique_ptr<Surface> Decode(const unsigned char* data, size_t size, const Fit& fit) {
    // 26 bytes cover the file header and the 12-byte core header, which is the shortest one read.
    // Larger headers are length-checked below.
    if (!data || size < kFileHeader + 12 || data[0] != 'B' || data[1] != 'M') return nullptr;
    const i64 fileSize = static_cast<i64>(size);
    const i64 offBits = U32(data + 10);
    const i64 headerSize = U32(data + 14);
    const unsigned char* h = data + kFileHeader;

    i64 width = 0, height = 0;
    int bpp = 0;
    uint32_t compression = 0, colorsUsed = 0;
    int paletteEntry = 4;
    // Core header: unsigned 16-bit sides (so never top-down), one plane required, and 3-byte
    // palette entries with no reserved byte.
    if (headerSize == 12) { // the old core header
        width = U16(h + 4);
        height = U16(h + 6);
        if (U16(h + 8) != 1) return nullptr;
        bpp = U16(h + 10);
        paletteEntry = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
        if (fileSize < kFileHeader + headerSize) return nullptr;
        width = S32(h + 4);
        height = S32(h + 8);
        if (U16(h + 12) != 1) return nullptr;
        bpp = U16(h + 14);
        compression = U32(h + 16);
        colorsUsed = U32(h + 32);
    } else {
        return nullptr;
    }
    // A negative height marks rows stored top-down. The negation is done in i64, so even INT32_MIN
    // becomes positive.
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (!SizeOk(width, height)) return nullptr;

    // Colour masks: in the larger headers, or just after the basic one.
    uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    // Where anything that follows the header starts: the palette, or the masks of a 40-byte
    // header.
    i64 tableStart = kFileHeader + headerSize;
    // Bit-field masks are accepted only at 32 bpp. They sit at offset 40 of the info header, which
    // is inside the longer headers and just after a 40-byte one; the file must then hold those 12
    // bytes.
    if (compression == 3) { // bit fields
        if (bpp != 32) return nullptr;
        const unsigned char* m = h + 40;
        if (headerSize == 40) {
            if (fileSize < tableStart + 12) return nullptr;
            tableStart += 12;
        }
        for (int i = 0; i < 3; ++i) masks[i] = U32(m + 4 * i);
        if (!masks[0] || !masks[1] || !masks[2]) return nullptr;
    } else if (compression != 0) {
        return nullptr; // run-length and embedded formats are not read
    }
    // Without bit fields, 32 bpp keeps the default masks above, that is blue, green, red and one
    // unused byte per pixel.
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;

    std::vector<Colour> palette;
    if (bpp <= 8) {
        // colorsUsed 0 means the full 2^bpp entries. Any count above 256 is refused, even at 1 or
        // 4 bpp.
        const i64 count = colorsUsed ? colorsUsed : i64{1} << bpp;
        if (count > 256) return nullptr;
        if (tableStart + count * paletteEntry > fileSize) return nullptr;
        for (i64 i = 0; i < count; ++i) {
            const unsigned char* e = data + tableStart + i * paletteEntry;
            // Palette entries are stored blue, green, red.
            palette.push_back(RGB(e[2], e[1], e[0]));
        }
    }

    // Rows are padded to 4 bytes. For example, 3 pixels at 24 bpp make 72 bits, so the stride is
    // 12 and lastRow is 9.
    const i64 stride = (width * bpp + 31) / 32 * 4;
    const i64 lastRow = (width * bpp + 7) / 8; // some writers leave out the final padding
    if (offBits < kFileHeader + headerSize || offBits > fileSize) return nullptr;
    // Every row but the last needs a full stride; the last needs only its pixel bytes. The height
    // is at least 1 here.
    if (offBits + stride * (height - 1) + lastRow > fileSize) return nullptr;

    // A null fit keeps the picture's own size. The fitted size must pass the same limits.
    const auto [outW, outH] = fit ? fit(width, height) : std::pair<i64, i64>(width, height);
    if (!SizeOk(outW, outH)) return nullptr;
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    std::vector<i64> cols(static_cast<size_t>(outW));
    // Source column under the centre of each output column. For example, width 10 and outW 4 give
    // columns 1, 3, 6 and 8; the result is always below width.
    for (i64 x = 0; x < outW; ++x) cols[static_cast<size_t>(x)] = (2 * x + 1) * width / (2 * outW);
    auto pic = std::make_unique<Surface>(static_cast<int>(outW), static_cast<int>(outH));
    for (i64 y = 0; y < outH; ++y) {
        const i64 row = (2 * y + 1) * height / (2 * outH);
        // Bottom-up files store the picture's last row first.
        const unsigned char* src = data + offBits + (topDown ? row : height - 1 - row) * stride;
        Colour* out = pic->Row(static_cast<int>(y));
        for (i64 i = 0; i < outW; ++i) {
            const i64 x = cols[static_cast<size_t>(i)];
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                const i64 bit = x * bpp;
                // Packed pixels, leftmost in the high bits. For example, at 4 bpp x = 3 is bit 12:
                // byte 1, shift 8 - 4 - 4 = 0, the low nibble.
                const unsigned index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // An index past a short palette gives colour 0.
                out[i] = index < palette.size() ? palette[index] : 0;
                break;
            }
            case 24:
                out[i] = RGB(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            default: {
                // The default case is 32 bpp, read through the masks.
                const uint32_t v = U32(src + 4 * x);
                out[i] = RGB(red(v), green(v), blue(v));
                break;
            }
            }
        }
    }
    return pic;
}

// The bytes of a regular file of at most kMaxFileBytes, or nothing.
std::optional<std::vector<unsigned char>> ReadPictureFile(const std::string& path) {
    // Non-blocking, so a path that names a pipe cannot hang the caller before the check below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::vector<unsigned char> bytes;
    // Only a regular file within kMaxFileBytes is read, whatever kind of path was opened.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            // A read interrupted by a signal is retried; end of file or an error ends the loop.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        // A file that shrank after fstat yields fewer bytes, and Decode's length checks then
        // refuse it if the rows no longer fit.
        bytes.resize(got);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}

std::unique_ptr<Surface> LoadFitted(const std::string& path, const Fit& fit) {
    const auto bytes = ReadPictureFile(path);
    return bytes ? Decode(bytes->data(), bytes->size(), fit) : nullptr;
}

} // namespace

std::unique_ptr<Surface> DecodeBitmap(const unsigned char* data, size_t size, int width, int height) {
    // A width or height of zero or less keeps the picture's own side. The lambda captures by
    // reference, which holds because Decode calls it before returning.
    return Decode(data, size, [&](i64 w, i64 h) { return std::pair<i64, i64>(width > 0 ? width : w, height > 0 ? height : h); });
}

std::unique_ptr<Surface> LoadBitmapFile(const std::string& path, int width, int height) {
    return LoadFitted(path, [&](i64 w, i64 h) { return std::pair<i64, i64>(width > 0 ? width : w, height > 0 ? height : h); });
}

// Each side is clamped on its own and never enlarged. For example, 1000 x 500 within 400 x 400
// decodes at 400 x 400.
std::unique_ptr<Surface> LoadBitmapFileWithin(const std::string& path, int maxWidth, int maxHeight) {
    return LoadFitted(path, [&](i64 w, i64 h) {
        return std::pair<i64, i64>(maxWidth > 0 ? std::min<i64>(w, maxWidth) : w, maxHeight > 0 ? std::min<i64>(h, maxHeight) : h);
    });
}

namespace {
// Little-endian writers into a buffer already sized to hold them.
void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(std::vector<unsigned char>& b, size_t at, uint16_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
} // namespace

bool SaveBitmapFile(const Surface& surface, const std::string& path) {
    if (surface.Empty() || path.empty()) return false;
    const size_t w = static_cast<size_t>(surface.Width()), h = static_cast<size_t>(surface.Height());
    // A 24-bit row padded to 4 bytes. For example, w = 5 gives 15 bytes, rounded up to 16.
    const size_t stride = (w * 3 + 3) / 4 * 4;
    const size_t offBits = kFileHeader + 40;
    // The file size must fit the header's 32-bit size field.
    if (stride * h > 0xFFFFFFFFu - offBits) return false;
    std::vector<unsigned char> b(offBits + stride * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Fields not set (compression, colours used) stay 0, as do the row padding bytes.
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, static_cast<uint32_t>(offBits));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(w));
    Put32(b, 22, static_cast<uint32_t>(h)); // positive: bottom-up
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    Put32(b, 34, static_cast<uint32_t>(stride * h));
    // Resolution in pixels per metre.
    Put32(b, 38, 3780); // 96 dpi
    Put32(b, 42, 3780);
    for (size_t y = 0; y < h; ++y) {
        // File row y holds surface row h - 1 - y, so the file is bottom-up.
        const Colour* row = surface.Row(static_cast<int>(h - 1 - y));
        unsigned char* out = b.data() + offBits + y * stride;
        for (size_t x = 0; x < w; ++x) {
            out[3 * x] = BlueOf(row[x]);
            out[3 * x + 1] = GreenOf(row[x]);
            out[3 * x + 2] = RedOf(row[x]);
        }
    }
    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::string tmp = path + ".XXXXXX";
    // mkstemp replaces the XXXXXX suffix in place and creates the file; its mode is set afterwards
    // by fchmod.
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    size_t done = 0;
    while (done < b.size()) {
        const ssize_t n = ::write(fd, b.data() + done, b.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // All bytes must be written and synced to disk before the rename, so the new name never points
    // at data that is still unwritten.
    const bool written = done == b.size() && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // On any failure the temporary file is removed and the target is left as it was.
    if (!written || !closed || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace orv
