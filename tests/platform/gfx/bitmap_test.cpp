/*
 * Builds bitmap files byte by byte from a small spec and checks the decoder against them. Every
 * supported depth, header size and row order must read back to the colours the spec gave. Decoding
 * at a size must equal a nearest-pixel stretch of the full decode, and truncated or patched files
 * must give nothing. A fixture with its own temporary directory then drives saving, loading,
 * stretched loading, fitting within bounds and unreadable paths on disk. Build's offsets (a
 * 14-byte file header, then the info header at 14) are the same ones the patch cases overwrite.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dc.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Writes the low n bytes of v at `at`, least significant first, as the file format stores
// integers; b must already be large enough.
void Put(Bytes& b, size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A hand-built bitmap file. `value(x, y)` gives a palette index (1, 4, 8 bits) or a
// 0x00RRGGBB colour (24, 32 bits), y counted from the top of the picture.
struct BmpSpec {
    // headerSize picks the layout: 12 is the core header, and 40, 108 and 124 are the longer ones.
    int width = 3, height = 2, bpp = 24, headerSize = 40;
    bool topDown = false;
    std::vector<uint32_t> palette{}; // 0x00RRGGBB
    bool bitFields = false;
    std::function<uint32_t(int, int)> value = [](int x, int y) { return uint32_t(x * 40 + y * 90); };
};

Bytes Build(const BmpSpec& s) {
    const bool core = s.headerSize == 12;
    // Palette entries take 3 bytes in the core layout and 4 otherwise, the fourth left zero.
    const size_t entry = core ? 3 : 4;
    // Only the 40-byte header needs three mask words after it; the 108- and 124-byte headers hold
    // the masks inside themselves at the same file offsets 54, 58 and 62.
    const size_t masks = s.bitFields && s.headerSize == 40 ? 12 : 0;
    const size_t offBits = 14 + s.headerSize + masks + s.palette.size() * entry;
    // Rows are padded to a multiple of 4 bytes: 13 pixels at 1 bit give (13 + 31) / 32 * 4 = 4
    // bytes, and 5 pixels at 24 bits give (120 + 31) / 32 * 4 = 16.
    const size_t stride = (static_cast<size_t>(s.width) * s.bpp + 31) / 32 * 4;
    Bytes b(offBits + stride * s.height, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, static_cast<uint32_t>(b.size()), 4);
    Put(b, 10, static_cast<uint32_t>(offBits), 4);
    Put(b, 14, s.headerSize, 4);
    if (core) {
        // Core fields are 16-bit and the height is written as given, so this layout gets no
        // top-down form here.
        Put(b, 18, s.width, 2);
        Put(b, 20, s.height, 2);
        Put(b, 22, 1, 2);
        Put(b, 24, s.bpp, 2);
    } else {
        Put(b, 18, s.width, 4);
        // A negative height marks rows stored top first.
        Put(b, 22, static_cast<uint32_t>(s.topDown ? -s.height : s.height), 4);
        Put(b, 26, 1, 2);
        Put(b, 28, s.bpp, 2);
        // Compression word: 3 for bit fields, 0 for plain pixels.
        Put(b, 30, s.bitFields ? 3 : 0, 4);
        // The colours-used word tells the decoder how many palette entries follow.
        Put(b, 46, static_cast<uint32_t>(s.palette.size()), 4);
        if (s.bitFields) { // red in the low byte, an unusual order on purpose
            Put(b, 54, 0x000000FF, 4);
            Put(b, 58, 0x0000FF00, 4);
            Put(b, 62, 0x00FF0000, 4);
        }
    }
    // Three bytes of 0x00RRGGBB written least significant first land as blue, green, red.
    for (size_t i = 0; i < s.palette.size(); ++i) Put(b, 14 + s.headerSize + masks + i * entry, s.palette[i], 3);
    for (int y = 0; y < s.height; ++y) {
        // A bottom-up file stores the picture's top row last, so the spec's y = 0 goes to the
        // highest row offset.
        const size_t row = offBits + stride * (s.topDown ? y : s.height - 1 - y);
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = s.value(x, y);
            // Sub-byte pixels pack from the high bit down: at 4 bits, x = 1 gives bit 4 and shift
            // 8 - 4 - 4 = 0, the low nibble of the first byte. With bit fields, red and blue are
            // swapped to match masks that put red in the low byte.
            const size_t bit = static_cast<size_t>(x) * s.bpp;
            if (s.bpp < 8) b[row + bit / 8] |= static_cast<unsigned char>(v << (8 - s.bpp - bit % 8));
            else Put(b, row + bit / 8, s.bitFields ? (v >> 16 & 0xFF) | (v & 0xFF00) | (v & 0xFF) << 16 : v, s.bpp / 8);
        }
    }
    return b;
}

// Splits 0x00RRGGBB into the three channels RGB takes.
Colour FromRgb(uint32_t rgb) { return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }

std::unique_ptr<Surface> Decode(const Bytes& b) { return DecodeBitmap(b.data(), b.size()); }

class BitmapFiles : public testing::Test {
protected:
    void SetUp() override {
        // A directory per process and test name keeps runs and cases from sharing files; TearDown
        // removes it with everything in it.
        dir_ = fs::temp_directory_path() /
               ("orv-bmp-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const Bytes& b) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return p.string();
    }
    fs::path dir_;
};

struct Case {
    const char* name;
    BmpSpec spec;
};

// One picture of every depth, header and row order read.
std::vector<Case> EveryDepth() {
    const std::vector<uint32_t> pal16 = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                         0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::vector<uint32_t> pal256;
    // 256 entries, each with a red channel equal to its index, so every index maps to a different
    // colour.
    for (uint32_t i = 0; i < 256; ++i) pal256.push_back(i << 16 | (255 - i) << 8 | (i * 7 & 0xFF));
    const auto colour = [](int x, int y) { return uint32_t(x * 0x0A0B0C + y * 0x102030) & 0xFFFFFF; };
    // Each case keeps its values inside its own palette; the short-palette case only uses indices
    // 0 and 1 of a two-entry table.
    return {
        {"1-bit", {.width = 13, .height = 3, .bpp = 1, .palette = {0x102030, 0xF0E0D0},
                   .value = [](int x, int y) { return uint32_t((x + y) % 2); }}},
        {"4-bit", {.width = 7, .height = 5, .bpp = 4, .palette = pal16, .value = [](int x, int y) { return uint32_t(x * 3 + y) % 16; }}},
        {"8-bit", {.width = 5, .height = 4, .bpp = 8, .palette = pal256, .value = [](int x, int y) { return uint32_t(x * 50 + y); }}},
        {"8-bit short palette", {.width = 4, .height = 2, .bpp = 8, .palette = {0x112233, 0x445566},
                                 .value = [](int x, int) { return uint32_t(x % 2); }}},
        {"24-bit", {.width = 5, .height = 3, .bpp = 24, .value = colour}},
        {"24-bit top-down", {.width = 5, .height = 3, .bpp = 24, .topDown = true, .value = colour}},
        {"32-bit", {.width = 3, .height = 4, .bpp = 32, .value = colour}},
        {"32-bit top-down", {.width = 3, .height = 4, .bpp = 32, .topDown = true, .value = colour}},
        {"32-bit bit fields", {.width = 3, .height = 2, .bpp = 32, .bitFields = true, .value = colour}},
        {"32-bit V5 bit fields", {.width = 3, .height = 2, .bpp = 32, .headerSize = 124, .bitFields = true, .value = colour}},
        {"24-bit V4", {.width = 2, .height = 2, .bpp = 24, .headerSize = 108, .value = colour}},
        {"8-bit V5 top-down", {.width = 3, .height = 3, .bpp = 8, .headerSize = 124, .topDown = true, .palette = pal256,
                               .value = [](int x, int y) { return uint32_t(x + 3 * y); }}},
        {"core header 4-bit", {.width = 3, .height = 2, .bpp = 4, .headerSize = 12, .palette = pal16,
                               .value = [](int x, int y) { return uint32_t(x + 5 * y); }}},
    };
}

TEST(BitmapDecode, ReadsEveryDepthAndOrientation) {
    const std::vector<Case> cases = EveryDepth();
    for (const Case& c : cases) {
        auto pic = Decode(Build(c.spec));
        ASSERT_TRUE(pic) << c.name;
        ASSERT_EQ(pic->Width(), c.spec.width) << c.name;
        ASSERT_EQ(pic->Height(), c.spec.height) << c.name;
        for (int y = 0; y < c.spec.height; ++y)
            for (int x = 0; x < c.spec.width; ++x) {
                const uint32_t v = c.spec.value(x, y);
                // The spec counts y from the top, so one expected value serves both row orders;
                // indexed depths look the colour up in the palette.
                const Colour want = c.spec.bpp <= 8 ? FromRgb(c.spec.palette[v]) : FromRgb(v);
                ASSERT_EQ(pic->GetPixel(x, y), want) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(BitmapDecode, DecodingAtASizeIsTheNearestPixelStretchOfTheWhole) {
    // Target sizes smaller than, larger than and mixed against every case's own size.
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 7}, {17, 17}, {40, 3}, {6, 9}};
    for (const Case& c : EveryDepth()) {
        const Bytes file = Build(c.spec);
        const auto whole = Decode(file);
        ASSERT_TRUE(whole) << c.name;
        for (const auto& [w, h] : sizes) {
            Surface want(w, h);
            Dc to(&want);
            const Dc from(whole.get());
            // The reference is StretchBlt over the full decode, so the sized decode must pick
            // exactly the same source pixels.
            StretchBlt(to, 0, 0, w, h, from, 0, 0, whole->Width(), whole->Height());
            const auto got = DecodeBitmap(file.data(), file.size(), w, h);
            ASSERT_TRUE(got) << c.name;
            EXPECT_EQ(*got, want) << c.name << " at " << w << "x" << h;
        }
    }
}

TEST(BitmapDecode, PaletteIndexPastTheTableIsBlack) {
    // x = 1 asks for index 9 in a one-entry palette.
    auto pic = Decode(Build({.width = 2, .height = 1, .bpp = 8, .palette = {0xFFFFFF}, .value = [](int x, int) { return uint32_t(x * 9); }}));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(pic->GetPixel(1, 0), 0u);
}

TEST(BitmapDecode, MalformedFilesGiveNothing) {
    // 6 pixels at 24 bits are 18 bytes plus 2 padding per row, so the file is 54 + 4 * 20 = 134
    // bytes.
    const Bytes good = Build({.width = 6, .height = 4, .bpp = 24});
    ASSERT_TRUE(Decode(good));
    // Every truncation that loses pixel data or headers.
    for (size_t n = 0; n < good.size() - 2; ++n) {
        const Bytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(n));
        EXPECT_FALSE(Decode(cut)) << n;
    }
    EXPECT_FALSE(DecodeBitmap(nullptr, 100));
    struct Patch {
        const char* name;
        size_t at;
        uint32_t value;
        int bytes;
    };
    // Each patch changes one field of the otherwise valid file: 10 the pixel offset, 14 the header
    // size, 18 and 22 width and height, 26 planes, 28 depth and 30 compression.
    const std::vector<Patch> patches = {
        {"signature", 0, 'X', 1},
        {"offset past the end", 10, 0x7FFFFFF0, 4},
        {"offset inside the header", 10, 20, 4},
        {"offset wrapping", 10, 0xFFFFFFFF, 4},
        {"header size", 14, 41, 4},
        {"header size huge", 14, 0xFFFFFF00, 4},
        {"zero width", 18, 0, 4},
        {"zero height", 22, 0, 4},
        {"negative width", 18, static_cast<uint32_t>(-6), 4},
        {"absurd width", 18, 100000, 4},
        {"absurd height", 22, 1000000000, 4},
        {"most negative height", 22, 0x80000000, 4},
        {"more pixels than the file holds", 18, 5000, 4},
        {"planes", 26, 2, 2},
        {"bit depth 16", 28, 16, 2},
        {"bit depth 0", 28, 0, 2},
        {"bit depth 7", 28, 7, 2},
        {"run-length", 30, 1, 4},
        {"bit fields at 24 bits", 30, 3, 4},
        {"jpeg inside", 30, 4, 4},
    };
    for (const Patch& p : patches) {
        Bytes bad = good;
        Put(bad, p.at, p.value, p.bytes);
        EXPECT_FALSE(Decode(bad)) << p.name;
    }
    // A palette that claims more entries than fit, or more than 256.
    Bytes pal = Build({.width = 2, .height = 2, .bpp = 8, .palette = {0, 0xFFFFFF}});
    // 300 entries is over 256, and 200 entries of 4 bytes run far past the end of this small file.
    Put(pal, 46, 300, 4);
    EXPECT_FALSE(Decode(pal));
    Put(pal, 46, 200, 4);
    EXPECT_FALSE(Decode(pal));
    // Bit fields with an empty mask.
    Bytes fields = Build({.width = 2, .height = 2, .bpp = 32, .bitFields = true});
    // Zeroing the second mask word leaves one channel with no bits.
    Put(fields, 58, 0, 4);
    EXPECT_FALSE(Decode(fields));
}

TEST_F(BitmapFiles, RoundTripOfA24BitFile) {
    Surface s(7, 5); // odd width: rows need padding
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) s.SetPixel(x, y, RGB(x * 30, y * 50, x * y * 7));
    const std::string path = (dir_ / "round.bmp").string();
    ASSERT_TRUE(SaveBitmapFile(s, path));
    auto back = LoadBitmapFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    // The file is the plain 24-bit bottom-up layout: the first stored row is the bottom one.
    std::ifstream in(path, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 7 pixels of 3 bytes pad to 24 bytes per row, so 5 rows plus the 54 header bytes give 174.
    ASSERT_EQ(b.size(), 54u + 24u * 5);
    // Offset 28 holds the bit depth.
    EXPECT_EQ(b[28], 24);
    // Pixel bytes are blue, green, red, so byte 2 of the first stored row is the red of the
    // bottom-left pixel (0, 4).
    EXPECT_EQ(b[54 + 2], RedOf(s.GetPixel(0, 4)));
    // Replacing leaves no temporary beside it.
    Surface other(2, 2, RGB(1, 2, 3));
    ASSERT_TRUE(SaveBitmapFile(other, path));
    EXPECT_EQ(*LoadBitmapFile(path), other);
    // Only the replaced file may remain in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    // An empty surface and a missing parent directory both make saving fail.
    EXPECT_FALSE(SaveBitmapFile(Surface(), (dir_ / "empty.bmp").string()));
    EXPECT_FALSE(SaveBitmapFile(other, (dir_ / "no" / "such" / "folder.bmp").string()));
}

TEST_F(BitmapFiles, LoadStretchesToTheRequestedSize) {
    const std::string path = Write("big.bmp", Build({.width = 32, .height = 32, .bpp = 24,
                                                     .value = [](int x, int y) { return uint32_t(x << 16 | y << 8); }}));
    auto pic = LoadBitmapFile(path, 17, 17);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Width(), 17);
    EXPECT_EQ(pic->Height(), 17);
    // Nearest pixel: destination pixel i takes source pixel (2i + 1) * 32 / 34.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(pic->GetPixel(i, i), RGB((2 * i + 1) * 32 / 34, (2 * i + 1) * 32 / 34, 0));
    auto same = LoadBitmapFile(path);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->Width(), 32);
    // A 100000 x 100000 target is refused.
    EXPECT_FALSE(LoadBitmapFile(path, 100000, 100000));
}

TEST_F(BitmapFiles, AWithinLoadShrinksOnlyTheSidesThatAreTooLarge) {
    const Bytes file = Build({.width = 40, .height = 10, .bpp = 1, .palette = {0, 0xFFFFFF},
                              .value = [](int x, int y) { return uint32_t((x / 3 + y) % 2); }});
    const std::string path = Write("wide.bmp", file);
    // Only the width, 40, exceeds 16, so the result is 16 x 10, not a proportional shrink.
    const auto fitted = LoadBitmapFileWithin(path, 16, 16);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(*fitted, *DecodeBitmap(file.data(), file.size(), 16, 10));
    const auto own = LoadBitmapFileWithin(path, 100, 100);
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, *Decode(file));
    // A zero width bound leaves the width at 40.
    EXPECT_EQ(LoadBitmapFileWithin(path, 0, 4)->Width(), 40);
}

TEST_F(BitmapFiles, MissingOrUnreadableFilesGiveNothing) {
    EXPECT_FALSE(LoadBitmapFile((dir_ / "missing.bmp").string()));
    // A path naming a directory.
    EXPECT_FALSE(LoadBitmapFile(dir_.string()));
    // An empty file fails even when a target size is asked for.
    EXPECT_FALSE(LoadBitmapFile(Write("empty.bmp", {}), 17, 17));
    EXPECT_FALSE(LoadBitmapFile(Write("text.bmp", {'h', 'e', 'l', 'l', 'o'})));
    const std::string pipe = (dir_ / "pipe.bmp").string();
    // A named pipe with no writer must give nothing rather than block the load.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(LoadBitmapFile(pipe));
}

} // namespace
} // namespace orv
