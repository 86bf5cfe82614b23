// The package reader on arbitrary bytes, read as a settings package (unpack, then pack
// again) and as a skin package (title, extraction). Nothing may crash, hang, or land
// outside the program folder and the temporary skin folder.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzFolder.h"
#include "core/Globals.h"
#include "core/cBinary.h"

namespace fs = std::filesystem;

namespace {
fs::path gRoot;

void WriteAll(const fs::path& p, const uint8_t* data, size_t size) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRoot = MakeFuzzFolder("package");
    unsetenv("XDG_RUNTIME_DIR"); // the skin folder then lies under gRoot/tmp
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fs::remove_all(gRoot / "app");
    fs::create_directories(gRoot / "app");
    const fs::path package = gRoot / "app" / "orvelant.ini";
    WriteAll(package, data, size);
    {
        orv::cBinary bin;
        bin.EstraiSettings();
        bin.SalvaSettings(true);
    }
    WriteAll(package, data, size);
    {
        orv::cBinary bin;
        (void)bin.EstraiTitolo(package.string());
        (void)bin.EstraiSkin(package.string());
    }
    orv::gSettingsOut = false;
    for (const auto& e : fs::directory_iterator(gRoot)) {
        const std::string n = e.path().filename().string();
        if (n != "app" && n != "tmp" && n != "cfg") std::abort();
    }
    for (const auto& e : fs::directory_iterator(gRoot / "tmp"))
        if (e.path().filename().string().rfind("OrvelantSkin-", 0) != 0) std::abort();
    return 0;
}
