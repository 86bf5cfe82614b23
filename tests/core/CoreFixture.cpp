/*
 * Gives each core test its own folder tree under the system temp folder, with program, temp and
 * config folders inside it. It points TMPDIR, XDG_CONFIG_HOME and the program folder there, and
 * records message boxes instead of showing them. TearDown resets the globals, the handler and the
 * program folder, then removes the tree. FailingDisk swaps the sync call for one that fails with
 * EIO and restores the previous call when it is destroyed. The two package builders write a
 * marker, then the title for skins, a member count, then a name and a block per member.
 */
#include "tests/core/CoreFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "core/Globals.h"
#include "core/cBinary.h"
#include "core/cSkin.h"
#include "platform/sys/Sys.h"

namespace orv::test {

namespace fs = std::filesystem;

void CoreTest::SetUp() {
    // Taken before the first test points TMPDIR into its own (later removed) folder.
    static const fs::path base = fs::temp_directory_path();
    std::string tmpl = (base / "orvcore-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and creates the folder, so tmpl then holds its path.
    // nullptr means the folder could not be made.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    program_ = root_ / "app";
    fs::create_directories(program_);
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "cfg");
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "cfg").c_str(), 1);
    sys::SetProgramFolder(program_.string());
    // Each box is recorded and answered with vbOK, so code that waits for a reply carries on.
    SetMsgBoxHandler([this](const MsgBoxRequest& r) {
        boxes.push_back(r);
        return vbOK;
    });
    // The globals are reset here and again in TearDown, so no test inherits another's settings
    // flag or skin.
    gSettingsOut = false;
    gSkin.reset();
}

void CoreTest::TearDown() {
    gSkin.reset();
    gSettingsOut = false;
    SetMsgBoxHandler(nullptr);
    sys::SetProgramFolder({});
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing during TearDown.
    fs::remove_all(root_, ec);
}

fs::path CoreTest::SkinFolder() const {
    // The folder is named by the effective user id, for example OrvelantSkin-1000 for uid 1000.
    return Temp() / ("OrvelantSkin-" + std::to_string(::geteuid()));
}

void CoreTest::Write(const fs::path& path, const std::string& bytes) const {
    fs::create_directories(path.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete once Write returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string CoreTest::Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> CoreTest::AllFiles() const {
    std::vector<std::string> out;
    // Directories are left out and paths made relative to the root. The sort makes the list
    // independent of iteration order.
    for (auto& e : fs::recursive_directory_iterator(root_))
        if (!e.is_directory()) out.push_back(fs::relative(e.path(), root_).string());
    std::sort(out.begin(), out.end());
    return out;
}

FailingDisk::FailingDisk()
    : previous_(sys::SetSyncCallForTest([](int) {
          errno = EIO;
          return -1;
      })) {}
FailingDisk::~FailingDisk() {
    sys::SetSyncCallForTest(previous_);
}

std::string SettingsPackage(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out;
    AppendString(out, kSettingsMarker);
    AppendLong(out, static_cast<int64_t>(members.size()));
    for (auto& [name, bytes] : members) {
        AppendString(out, name);
        AppendBlock(out, bytes);
    }
    return out;
}

std::string SkinPackage(const std::string& title,
                        const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out;
    AppendString(out, kSkinMarker);
    AppendString(out, title);
    AppendLong(out, static_cast<int64_t>(members.size()));
    for (auto& [name, bytes] : members) {
        AppendString(out, name);
        AppendBlock(out, bytes);
    }
    return out;
}

} // namespace orv::test
