/*
 * Sets up each community test in a fresh isolated program folder holding a copy of the default
 * skin and empty alias and trigger files, keeps a connector alive for the test, and releases them
 * before the headless base tears down.
 */
#include "CommunityWorld.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/gfx/Bitmap.h"
#include "platform/sys/Sys.h"

namespace orv::test {

namespace fs = std::filesystem;

void CommunityTest::SetUp() {
    folders_.emplace("orv-community");
    program_ = folders_->Program();
    fs::copy_file(fs::path(ORV_SKINS_DIR) / kDefaultSkin, program_ / "skins" / kDefaultSkin);
    holder_ = std::make_unique<cConnector>();
    // The settings the main window unpacks before any terminal view starts.
    WriteFile("alias.txt", "");
    WriteFile("trigger.txt", "");
}

void CommunityTest::TearDown() {
    holder_.reset();
    folders_.reset();
    HeadlessTest::TearDown();
}

void CommunityTest::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(program_ / name, std::ios::binary) << bytes;
}

std::string CommunityTest::ReadFile(const std::string& name) const {
    return ReadAllBytes(program_ / name);
}

void CommunityTest::SaveSnapshot(const Widget& w, const std::string& name) const {
    const char* out = std::getenv("ORV_SNAPSHOT_DIR");
    // With ORV_SNAPSHOT_DIR unset or empty, nothing is written, so snapshots cost nothing in
    // ordinary runs.
    if (!out || !*out) return;
    SaveBitmapFile(screen.Snapshot(w), (fs::path(out) / (name + ".bmp")).string());
}

} // namespace orv::test
