/*
 * Builds a test fixture around a private folder. It writes skin packages into that folder's skins
 * directory and creates the cConnector skin store once the default package is on disk. It also
 * installs a message-box handler that records each request and answers vbOK. Reload rewrites the
 * default package and calls CambiaSkin on the same store, and ErrorLines reduces each recorded box
 * to the text before its first carriage return.
 */
#include "SkinWorld.h"

#include <fstream>

namespace orv::test {

SkinWorld::Keys SkinWorld::BaseKeys() {
    return {{"MaskColor", "&HFF00FF"}, {"LightColor", "&HF0E0D0"}, {"DarkColor", "&H302010"},
            {"BorderStyle", "0"},      {"Color", "&H808080"},      {"SpostX", "1"},
            {"SpostY", "1"},           {"Button_Up", "&HC0C0C0"},  {"Button_Down", "&HA0A0A0"},
            {"Button_Text", "0"},      {"Border_Width", "1"}};
}

SkinWorld::SkinWorld(const Keys& keys, const Pictures& pictures) : folders_("orv-skin-test") {
    // The handler captures its own copy of the shared pointer rather than this, so the recorded
    // list stays alive as long as the handler holds it.
    auto boxes = boxes_;
    SetMsgBoxHandler([boxes](const MsgBoxRequest& r) {
        boxes->push_back(r);
        return vbOK;
    });
    // The default package is written before cConnector is constructed.
    WritePackage(keys, pictures);
    holder_ = std::make_unique<cConnector>();
}

SkinWorld::~SkinWorld() {
    // The store is destroyed while the handler is still installed, so boxes raised during its
    // teardown are still recorded and answered.
    holder_.reset();
    SetMsgBoxHandler(nullptr);
}

void SkinWorld::Reload(const Keys& keys, const Pictures& pictures) {
    WritePackage(keys, pictures);
    holder_->CambiaSkin(kDefaultSkin, false);
}

void SkinWorld::WriteSkin(const std::string& file, const Keys& keys, const Pictures& pictures) {
    WritePackage(keys, pictures, file);
}

void SkinWorld::WritePackage(const Keys& keys, const Pictures& pictures, const std::string& file) {
    // The temporary stream is closed at the end of this full expression, so the package is
    // complete on disk before Reload calls CambiaSkin.
    std::ofstream(folders_.Program() / "skins" / file, std::ios::binary)
        << SkinPackageBytes(keys, pictures, folders_.Root() / "picture.bmp");
}

std::vector<std::string> SkinWorld::ErrorLines() const {
    std::vector<std::string> lines;
    for (const auto& b : *boxes_)
        lines.push_back(b.Text.substr(0, b.Text.find('\r')));
    return lines;
}

} // namespace orv::test
