#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"
#include "session/cParser.h"

namespace orv::test {

// Lets a test see which lines reach the chat recognition.
class ObservedParser : public cParser {
  public:
    std::vector<std::string> chat;

  protected:
    void HandleChatLine(const std::string& T) override { chat.push_back(T); }
};

// An empty folder of its own for the running test.
inline std::string FreshFolder(const std::string& tag) {
    auto f = std::filesystem::temp_directory_path() /
             ("orv-" + tag + "-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(f);
    std::filesystem::create_directories(f);
    return f.string();
}
inline void SetProgramFolderForTest(const std::string& folder) {
    sys::SetProgramFolder(folder);
}

// A program folder of its own for each test, and the error reporter's boxes recorded
// instead of shown.
class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = FreshFolder("session");
        sys::SetProgramFolder(folder_.string());
        SetMsgBoxHandler([this](const MsgBoxRequest& r) {
            boxes.push_back(r.Text);
            return vbOK;
        });
    }
    void TearDown() override {
        SetMsgBoxHandler(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::filesystem::path Path(const std::string& name) const { return folder_ / name; }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream f(Path(name), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // The error numbers reported, read back from the reporter's boxes.
    std::vector<std::string> boxes;

  private:
    std::filesystem::path folder_;
};

} // namespace orv::test
