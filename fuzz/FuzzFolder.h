#pragma once
// A private folder for one fuzz target, removed at exit: the program folder ("app"),
// the temporary folder and the per-user configuration folder point into it, and every
// message box is answered OK.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"

inline std::filesystem::path MakeFuzzFolder(const char* name) {
    namespace fs = std::filesystem;
    static fs::path root;
    std::string tmpl = (fs::temp_directory_path() / (std::string("orvfuzz-") + name + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) std::abort();
    root = tmpl;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(root, ec);
    });
    fs::create_directories(root / "tmp");
    fs::create_directories(root / "app");
    setenv("TMPDIR", (root / "tmp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "cfg").c_str(), 1);
    orv::sys::SetProgramFolder((root / "app").string());
    orv::SetMsgBoxHandler([](const orv::MsgBoxRequest&) { return orv::vbOK; });
    return root;
}
