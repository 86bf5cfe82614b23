#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/MsgBox.h"

namespace orv::test {

// A private program folder, temp folder and per-user config folder for each test, and
// a recorder of every message box shown.
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Program(const std::string& name = {}) const { return program_ / name; }
    std::filesystem::path Temp() const { return root_ / "tmp"; }
    // The player's temporary skin folder under Temp().
    std::filesystem::path SkinFolder() const;
    std::filesystem::path Root() const { return root_; }
    void Write(const std::filesystem::path& path, const std::string& bytes) const;
    std::string Read(const std::filesystem::path& path) const;
    bool Exists(const std::filesystem::path& path) const { return std::filesystem::exists(path); }
    // Every file under the test's root, relative to it.
    std::vector<std::string> AllFiles() const;

    std::vector<MsgBoxRequest> boxes;

  private:
    std::filesystem::path root_;
    std::filesystem::path program_;
};

// While it lives, every file the program writes fails as on a failing disk: the sync
// before the rename reports an I/O error.
class FailingDisk {
  public:
    FailingDisk();
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

  private:
    int (*previous_)(int);
};

// A settings package of (name, content) members.
std::string SettingsPackage(const std::vector<std::pair<std::string, std::string>>& members);
// A skin package with a title and (name, content) members.
std::string SkinPackage(const std::string& title,
                        const std::vector<std::pair<std::string, std::string>>& members);

} // namespace orv::test
