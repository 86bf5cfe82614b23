#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cSkin.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/MsgBox.h"
#include "tests/fixtures/TestFolders.h"

namespace orv::test {

// A private program folder with a default skin package built from the given keys and
// pictures, a skin store reading it, and every message box recorded (answered OK).
class SkinWorld {
  public:
    using Keys = std::map<std::string, std::string>;
    using Pictures = std::map<std::string, Surface>;

    explicit SkinWorld(const Keys& keys, const Pictures& pictures = {});
    ~SkinWorld();

    // Rebuilds the package with new keys and pictures and reads it again.
    void Reload(const Keys& keys, const Pictures& pictures = {});
    // Writes another skin package, `file` in the skins folder, to be chosen later.
    void WriteSkin(const std::string& file, const Keys& keys, const Pictures& pictures = {});
    // The boxes shown so far, and the reporter's first lines ("... in 'source'").
    const std::vector<MsgBoxRequest>& Boxes() const { return *boxes_; }
    std::vector<std::string> ErrorLines() const;
    void ClearBoxes() { boxes_->clear(); }

    // The keys every drawing test starts from.
    static Keys BaseKeys();

  private:
    void WritePackage(const Keys& keys, const Pictures& pictures, const std::string& file = kDefaultSkin);

    IsolatedFolders folders_; // first made, last gone
    std::shared_ptr<std::vector<MsgBoxRequest>> boxes_ = std::make_shared<std::vector<MsgBoxRequest>>();
    std::unique_ptr<cConnector> holder_;
};

} // namespace orv::test
