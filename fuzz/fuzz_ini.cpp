// The two key = value readers on arbitrary text: config.ini through cIni (load, save,
// load again) and skin.ini through the skin store (packed into a default skin).
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Globals.h"
#include "core/PackageFormat.h"
#include "core/cIni.h"
#include "core/cSkin.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"

namespace fs = std::filesystem;

namespace {
fs::path gRoot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string tmpl = (fs::temp_directory_path() / "orvfuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    gRoot = tmpl;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(gRoot, ec);
    });
    fs::create_directories(gRoot / "tmp");
    fs::create_directories(gRoot / "app" / "skins");
    setenv("TMPDIR", (gRoot / "tmp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (gRoot / "cfg").c_str(), 1);
    orv::sys::SetProgramFolder((gRoot / "app").string());
    orv::SetMsgBoxHandler([](const orv::MsgBoxRequest&) { return orv::vbOK; });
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
