// Profile loading on arbitrary bytes as config.ini: loaded, saved and loaded again,
// which must give the same profiles (a clear password read is stored protected).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzFolder.h"
#include "core/cProfili.h"

namespace {
std::filesystem::path gRoot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRoot = MakeFuzzFolder("profili");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(gRoot / "app" / "config.ini", std::ios::binary | std::ios::trunc)
        << std::string(reinterpret_cast<const char*>(data), size);
    orv::cProfili first;
    first.Carica();
    if (first.Count() > 0) first.SetPass(1, "nuova");
    first.Save();
    orv::cProfili again;
    again.Carica();
    if (again.Count() != first.Count()) std::abort();
    for (int16_t i = 1; i <= first.Count(); ++i)
        if (again.Nick(i) != first.Nick(i) || again.Pass(i) != first.Pass(i)) std::abort();
    if (first.Count() > 1) {
        first.Remove(1);
        first.Save();
    }
    return 0;
}
