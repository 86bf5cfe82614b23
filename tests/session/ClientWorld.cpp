/*
 * Builds a throwaway program folder for session tests. The constructor writes a skin package made
 * from the given keys and pictures as the default skin. Shipped then copies in the build's own
 * skins. WriteFile and ReadFile move loose files into and out of the program folder.
 */
#include "ClientWorld.h"

#include <fstream>

#include "core/cSkin.h"

namespace fs = std::filesystem;

namespace orv::test {

ClientWorld::Keys ClientWorld::BaseKeys() {
    return {{"color", "&H905030"},      {"Caption_height", "21"},     {"MaskColor", "&HFF00FF"},
            {"LightColor", "&HF0E0D0"}, {"DarkColor", "&H302010"},    {"BorderStyle", "0"},
            {"SpostX", "1"},            {"SpostY", "1"},              {"Button_Up", "&HC0C0C0"},
            {"Button_Down", "&HA0A0A0"}, {"Button_Text", "0"},        {"Border_Width", "1"},
            {"Win_Back", "&H202020"},   {"Capt_Text", "&HFFFFFF"}};
}

ClientWorld::ClientWorld(const Keys& keys, const Pictures& pictures)
    : folders_("orv-client-test"), program_(folders_.Program()) {
    // The picture file is placed under the isolated root, outside the program folder, so it is not
    // itself a skin file.
    std::ofstream(program_ / "skins" / kDefaultSkin, std::ios::binary)
        << SkinPackageBytes(keys, pictures, folders_.Root() / "picture.bmp");
}

std::unique_ptr<ClientWorld> ClientWorld::Shipped() {
    auto w = std::make_unique<ClientWorld>(Keys{});
    // The recursive copy with overwrite_existing replaces the empty-key default package whenever
    // the shipped folder holds a file of the same name.
    fs::copy(fs::path(ORV_SKINS_DIR), w->program_ / "skins",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return w;
}

ClientWorld::~ClientWorld() = default;

void ClientWorld::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(program_ / name, std::ios::binary) << bytes;
}

std::string ClientWorld::ReadFile(const std::string& name) const {
    return ReadAllBytes(program_ / name);
}

} // namespace orv::test
