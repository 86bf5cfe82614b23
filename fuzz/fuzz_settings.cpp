// The per-user settings store and the protected-password reader on arbitrary bytes:
// settings.ini as another program or a damaged disk left it, read, changed and read
// again; the same bytes as a stored password value and as protected bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzFolder.h"
#include "core/cProfili.h"
#include "platform/sys/Sys.h"

namespace {
std::filesystem::path gRoot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRoot = MakeFuzzFolder("settings");
    (void)orv::sys::Protect("chiave"); // the protection key exists from here on
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(gRoot / "cfg" / "orvelant" / "settings.ini", std::ios::binary | std::ios::trunc) << bytes;
    using orv::sys::GetSetting;
    (void)GetSetting("Orvelant", "Settings", "Skin", "(default).skn");
    // Whatever the file held, a value stored reads back as it was, and the values
    // around it keep reading as before.
    const std::string host = GetSetting("Orvelant", "Server", "Host");
    const std::string value = bytes.substr(0, 64) + "\xA7=[x]\\";
    orv::sys::SaveSetting("Orvelant", "Fuzz", "Valore", value);
    if (GetSetting("Orvelant", "Fuzz", "Valore") != value) std::abort();
    if (GetSetting("Orvelant", "Server", "Host") != host) std::abort();
    orv::sys::DeleteSetting("Orvelant", "Fuzz", "");
    if (!GetSetting("Orvelant", "Fuzz", "Valore").empty()) std::abort();

    (void)orv::PassInChiaro(bytes);
    (void)orv::PassInChiaro("{prot}" + bytes);
    (void)orv::sys::Unprotect(bytes);
    return 0;
}
