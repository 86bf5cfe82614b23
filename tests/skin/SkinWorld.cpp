#include "SkinWorld.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/cBinary.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/Sys.h"

namespace fs = std::filesystem;

namespace orv::test {

namespace {
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

SkinWorld::Keys SkinWorld::BaseKeys() {
    return {{"MaskColor", "&HFF00FF"}, {"LightColor", "&HF0E0D0"}, {"DarkColor", "&H302010"},
            {"BorderStyle", "0"},      {"Color", "&H808080"},      {"SpostX", "1"},
            {"SpostY", "1"},           {"Button_Up", "&HC0C0C0"},  {"Button_Down", "&HA0A0A0"},
            {"Button_Text", "0"},      {"Border_Width", "1"}};
}

SkinWorld::SkinWorld(const Keys& keys, const Pictures& pictures) {
    static int serial = 0;
    static const fs::path base = fs::temp_directory_path(); // before TMPDIR points into a world
    root_ = base / ("orv-skin-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(root_);
    fs::create_directories(root_ / "prog" / "skins");
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "config");
    for (const char* name : {"TMPDIR", "XDG_CONFIG_HOME"}) {
        const char* v = std::getenv(name);
        savedEnv_[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    sys::SetProgramFolder((root_ / "prog").string());
    auto boxes = boxes_;
    SetMsgBoxHandler([boxes](const MsgBoxRequest& r) {
        boxes->push_back(r);
        return vbOK;
    });
    WritePackage(keys, pictures);
    holder_ = std::make_unique<cConnector>();
}

SkinWorld::~SkinWorld() {
    holder_.reset();
    SetMsgBoxHandler(nullptr);
    sys::SetProgramFolder("");
    for (const auto& [name, value] : savedEnv_) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void SkinWorld::Reload(const Keys& keys, const Pictures& pictures) {
    WritePackage(keys, pictures);
    holder_->CambiaSkin(kDefaultSkin, false);
}

void SkinWorld::WriteSkin(const std::string& file, const Keys& keys, const Pictures& pictures) {
    WritePackage(keys, pictures, file);
}

void SkinWorld::WritePackage(const Keys& keys, const Pictures& pictures, const std::string& file) {
    std::string ini;
    for (const auto& [k, v] : keys)
        ini += k + " = " + v + "\r\n";
    std::vector<std::pair<std::string, std::string>> members{{"skin.ini", ini}};
    for (const auto& [name, surface] : pictures) {
        const fs::path bmp = root_ / "picture.bmp";
        SaveBitmapFile(surface, bmp.string());
        members.emplace_back(name, ReadBytes(bmp));
    }
    std::string pkg;
    AppendString(pkg, kSkinMarker);
    AppendString(pkg, "Test skin");
    AppendLong(pkg, static_cast<int64_t>(members.size()));
    for (const auto& [name, bytes] : members) {
        AppendString(pkg, name);
        AppendBlock(pkg, bytes);
    }
    std::ofstream(root_ / "prog" / "skins" / file, std::ios::binary) << pkg;
}

std::vector<std::string> SkinWorld::ErrorLines() const {
    std::vector<std::string> lines;
    for (const auto& b : *boxes_)
        lines.push_back(b.Text.substr(0, b.Text.find('\r')));
    return lines;
}

} // namespace orv::test
