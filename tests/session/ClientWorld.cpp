#include "ClientWorld.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "core/cBinary.h"
#include "core/cSkin.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/Sys.h"

namespace fs = std::filesystem;

namespace orv::test {

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
void Restore(const char* name, const std::string& v) {
    if (v.empty())
        ::unsetenv(name);
    else
        ::setenv(name, v.c_str(), 1);
}
} // namespace

ClientWorld::Keys ClientWorld::BaseKeys() {
    return {{"color", "&H905030"},      {"Caption_height", "21"},     {"MaskColor", "&HFF00FF"},
            {"LightColor", "&HF0E0D0"}, {"DarkColor", "&H302010"},    {"BorderStyle", "0"},
            {"SpostX", "1"},            {"SpostY", "1"},              {"Button_Up", "&HC0C0C0"},
            {"Button_Down", "&HA0A0A0"}, {"Button_Text", "0"},        {"Border_Width", "1"},
            {"Win_Back", "&H202020"},   {"Capt_Text", "&HFFFFFF"}};
}

ClientWorld::ClientWorld(const Keys& keys, const Pictures& pictures) {
    static int serial = 0;
    root_ = fs::temp_directory_path() /
            ("orv-client-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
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

    std::string ini;
    for (const auto& [k, v] : keys) ini += k + " = " + v + "\r\n";
    std::vector<std::pair<std::string, std::string>> members{{"skin.ini", ini}};
    for (const auto& [name, surface] : pictures) {
        const fs::path bmp = root_ / "picture.bmp";
        SaveBitmapFile(surface, bmp.string());
        std::ifstream in(bmp, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        members.emplace_back(name, s.str());
    }
    std::string pkg;
    AppendString(pkg, kSkinMarker);
    AppendString(pkg, "Test skin");
    AppendLong(pkg, static_cast<int64_t>(members.size()));
    for (const auto& [name, bytes] : members) {
        AppendString(pkg, name);
        AppendBlock(pkg, bytes);
    }
    std::ofstream(program_ / "skins" / kDefaultSkin, std::ios::binary) << pkg;
}

std::unique_ptr<ClientWorld> ClientWorld::Shipped() {
    auto w = std::make_unique<ClientWorld>(Keys{});
    fs::copy(fs::path(ORV_SKINS_DIR), w->program_ / "skins",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return w;
}

ClientWorld::~ClientWorld() {
    sys::SetProgramFolder("");
    Restore("TMPDIR", oldTmp_);
    Restore("XDG_CONFIG_HOME", oldXdg_);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void ClientWorld::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(program_ / name, std::ios::binary) << bytes;
}

std::string ClientWorld::ReadFile(const std::string& name) const {
    std::ifstream in(program_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace orv::test
