// The two key = value readers on arbitrary text: config.ini through cIni (load, save,
// load again) and skin.ini through the skin store (packed into a default skin).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzFolder.h"
#include "core/Globals.h"
#include "core/PackageFormat.h"
#include "core/cIni.h"
#include "core/cSkin.h"

namespace fs = std::filesystem;

namespace {
fs::path gRoot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRoot = MakeFuzzFolder("ini");
    fs::create_directories(gRoot / "app" / "skins");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(gRoot / "app" / "config.ini", std::ios::binary) << text;
    {
        orv::cIni ini;
        ini.CaricaFile("config.ini");
        (void)ini.RetrInfo("ProfileSelected");
        ini.SalvaFile();
        orv::cIni again;
        again.CaricaFile("config.ini");
    }

    std::string package;
    orv::AppendString(package, orv::kSkinMarker);
    orv::AppendString(package, "Fuzz");
    orv::AppendLong(package, 1);
    orv::AppendString(package, "skin.ini");
    orv::AppendBlock(package, text);
    std::ofstream(gRoot / "app" / "skins" / "(default).skn", std::ios::binary) << package;
    {
        orv::cConnector c;
        (void)c.RetrInfo("credits");
        (void)c.RetrLenient("Color");
    }
    return 0;
}
