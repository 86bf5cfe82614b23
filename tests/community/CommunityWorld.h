#pragma once
// A headless screen and a private program folder holding the shipped default skin, so
// that the chat and notes windows are drawn as the player sees them. Every message
// box must be expected by the test (an error report is one too).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/cSkin.h"
#include "platform/ui/Form.h"
#include "platform/ui/headless/HeadlessTest.h"
#include "skin/cFinestra.h"
#include "tests/fixtures/TestFolders.h"

namespace orv::test {

class CommunityTest : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path Program(const std::string& name = {}) const { return program_ / name; }
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;
    // Saves a snapshot of a window as a bitmap under the build's output folder.
    void SaveSnapshot(const Widget& w, const std::string& name) const;

private:
    std::optional<IsolatedFolders> folders_;
    std::filesystem::path program_;
    std::unique_ptr<cConnector> holder_;
};

// A plain borderless window to hold one control.
class HostWindow : public Form {
public:
    HostWindow() { SetShowInTaskbar(false); }
};

// The main window the chat windows take as their owner: shown, and the frames' main
// window while it lives.
class MainWindowStandIn : public HostWindow {
public:
    MainWindowStandIn() {
        Show();
        cFinestra::SetMainWindow(this);
    }
    ~MainWindowStandIn() override { cFinestra::SetMainWindow(nullptr); }
};

} // namespace orv::test
