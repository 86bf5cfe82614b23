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

namespace orv::test {

// A program folder of its own for each test, and the error reporter's boxes recorded
// instead of shown.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("orv-session-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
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
