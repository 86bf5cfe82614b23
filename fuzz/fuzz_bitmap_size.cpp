// A bitmap file loaded at another size, as the skin's pictures are: the first four
// bytes are the width and height asked for (0 keeps the file's own), the rest is the
// file. The cost must follow the size asked for and the bytes given, not the header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzFolder.h"
#include "core/cSkin.h"
#include "platform/gfx/Bitmap.h"
#include "skin/cBitmap.h"

namespace fs = std::filesystem;

namespace {
fs::path gRoot;
std::unique_ptr<orv::cConnector> gHolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRoot = MakeFuzzFolder("bmpsize");
    gHolder = std::make_unique<orv::cConnector>();
    std::atexit([] { gHolder.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // Up to 1024 x 1024: as large as a window picture gets.
    const int width = (data[0] | (data[1] & 3) << 8);
    const int height = (data[2] | (data[3] & 3) << 8);
    const fs::path file = gRoot / "picture.bmp";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 4),
                                                                   static_cast<std::streamsize>(size - 4));
    if (auto pic = orv::LoadBitmapFile(file.string(), width, height)) {
        if (width > 0 && height > 0 && (pic->Width() != width || pic->Height() != height)) std::abort();
    }
    orv::cBitmap holder;
    holder.CreateFromBitmap(file.string(), width, height);
    return 0;
}
