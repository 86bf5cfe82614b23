// The alias and trigger list reader: any bytes as alias.txt and trigger.txt, loaded
// for several profiles and saved back. It must neither crash nor write outside the
// program folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzFolder.h"
#include "session/cAlias.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path root = MakeFuzzFolder("lists") / "app";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"alias.txt", "trigger.txt"})
        std::ofstream(root / name, std::ios::binary) << bytes;
    std::ofstream(root / "config.ini", std::ios::binary)
        << "profilo<1> = a\r\nprofilo<2> = b\r\nProfileSelected = 1\r\n";
    for (int16_t profile : {0, 1, 2, 7}) {
        orv::cAlias aliases;
        aliases.LoadAliases(profile);
        for (int16_t i = 1; i <= aliases.Count() && i <= 50; ++i)
            (void)aliases.Combo(i);
        orv::cAlias triggers;
        triggers.LoadTriggers(profile);
        if (profile == 1) {
            aliases.Save();
            triggers.Save();
        }
    }
    return 0;
}
