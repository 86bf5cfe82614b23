#include "CommunityWorld.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/gfx/Bitmap.h"
#include "platform/sys/Sys.h"

namespace orv::test {

namespace fs = std::filesystem;

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
void Restore(const char* name, const std::string& value) {
    if (value.empty())
        ::unsetenv(name);
    else
        ::setenv(name, value.c_str(), 1);
}
} // namespace

void CommunityTest::SetUp() {
    static int serial = 0;
    root_ = fs::temp_directory_path() / ("orv-community-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    program_ = root_ / "prog";
    fs::remove_all(root_);
    fs::create_directories(program_ / "skins");
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "config");
    oldTmp_ = Env("TMPDIR");
    oldXdg_ = Env("XDG_CONFIG_HOME");
    ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    sys::SetProgramFolder(program_.string());
    fs::copy_file(fs::path(ORV_SKINS_DIR) / kDefaultSkin, program_ / "skins" / kDefaultSkin);
    holder_ = std::make_unique<cConnector>();
    // The settings the main window unpacks before any terminal view starts.
    WriteFile("alias.txt", "");
    WriteFile("trigger.txt", "");
}

void CommunityTest::TearDown() {
    holder_.reset();
    sys::SetProgramFolder("");
    Restore("TMPDIR", oldTmp_);
    Restore("XDG_CONFIG_HOME", oldXdg_);
    std::error_code ec;
    fs::remove_all(root_, ec);
    HeadlessTest::TearDown();
}

void CommunityTest::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(program_ / name, std::ios::binary) << bytes;
}

std::string CommunityTest::ReadFile(const std::string& name) const {
    std::ifstream f(program_ / name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void CommunityTest::SaveSnapshot(const Widget& w, const std::string& name) const {
    const char* out = std::getenv("ORV_SNAPSHOT_DIR");
    if (!out || !*out) return;
    SaveBitmapFile(screen.Snapshot(w), (fs::path(out) / (name + ".bmp")).string());
}

} // namespace orv::test
