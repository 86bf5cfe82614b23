#pragma once
// A headless screen over a private program folder that holds the shipped skins, its
// own temporary and per-user folders, and a skin store kept alive for the test, as
// the main window keeps it. Helpers script a modal window from inside its loop.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/cSkin.h"
#include "platform/ui/Form.h"
#include "platform/ui/headless/HeadlessTest.h"

namespace orv::test {

class DialogsTest : public HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Program(const std::string& name = {}) const { return program_ / name; }
    std::string ReadFile(const std::string& name) const;

    // Stored profiles (nick, password) and the selected one.
    void WriteProfiles(const std::vector<std::pair<std::string, std::string>>& profiles, int16_t selected);
    // Stores a list for a profile: entries of (name, command string).
    void WriteList(bool aliases, int16_t profile, const std::vector<std::pair<std::string, std::string>>& entries);

    // Runs `script` inside the modal loop that `open` starts.
    static void WhileModal(const std::function<void()>& script, const std::function<void()>& open);
    // Presses and releases the left button at the centre of a rectangle of the form.
    void ClickAt(Form& form, const Rect& r);
    // The frame's close button.
    void ClickClose(Form& form);
    // A row of a skinned list (1-based).
    void ClickRow(Widget& list, int row);

    // With ORV_SNAPSHOT_DIR set, writes the widget's image there as <name>.png (through
    // a bitmap file) for a person to look at; returns the path, or "" when not asked.
    std::string SavePng(const Widget& w, const std::string& name);

private:
    std::filesystem::path root_, program_;
    std::unique_ptr<cConnector> holder_;
};

} // namespace orv::test
