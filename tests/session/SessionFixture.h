#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/cSkin.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/headless/HeadlessTest.h"
#include "session/cParser.h"
#include "session/uTextBox.h"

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

// A main window in miniature on the headless screen: a terminal view with an input
// box, its lists read from the program folder, every Esegui recorded.
class ViewTest : public HeadlessTest {
  protected:
    void SetUp() override {
        folder = FreshFolder("view");
        for (const char* name : {"TMPDIR", "XDG_CONFIG_HOME"}) {
            const char* v = std::getenv(name);
            savedEnv.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        std::filesystem::create_directories(folder + "/tmp");
        std::filesystem::create_directories(folder + "/config");
        std::filesystem::create_directories(folder + "/skins");
        ::setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        sys::SetProgramFolder(folder);
        std::filesystem::copy_file(std::filesystem::path(ORV_SKINS_DIR) / "(default).skn",
                                   folder + "/skins/(default).skn");
        holder = std::make_unique<cConnector>();
        WriteFile("alias.txt", aliasFile);
        WriteFile("trigger.txt", triggerFile);
        form.MovePixels(0, 0, 400, 300);
        form.Show();
        view.Move(0, 0, 400, 300);
        conns.push_back(view.Esegui.Connect([this](const std::string& s) { sent.push_back(s); }));
        drawConn = view.DrawBack.Connect([this] {
            ++drawBacks;
            view.hDC().FillRect({0, 0, view.ScaleWidth() - view.ScrollerWidth(), view.ScaleHeight()}, 0);
        });
        view.SetParser(&parser);
        view.Init(&input);
        view.Redraw();
    }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Sizes the view for exactly `cols` columns and `rows` visible rows.
    void SizeFor(int cols, int rows) {
        const int a = view.TextWidth("A"), h = view.TextHeight("A");
        view.Move(0, 0, uVScroll::kWidth + cols * a, rows * h);
        ASSERT_EQ(view.Cols(), cols);
    }
    std::vector<std::string> Rows() const { return {view.Rows().begin(), view.Rows().end()}; }
    void TearDown() override { HeadlessTest::TearDown(); }
    ~ViewTest() override {
        for (auto& [name, value] : savedEnv) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        sys::SetProgramFolder("");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string aliasFile = "profile = 0\r\ncount = 0\r\n";
    std::string triggerFile = "profile = 0\r\ncount = 0\r\n";
    std::string folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
    // Keeps the skin store alive for the whole test; declared before the windows so
    // that it outlives them.
    std::unique_ptr<cConnector> holder;
    Form form;
    TextBox input{form};
    ObservedParser parser;
    uTextBox view{form};
    std::vector<std::string> sent;
    int drawBacks = 0;
    std::vector<Event<const std::string&>::Connection> conns;
    Event<>::Connection drawConn;
};

} // namespace orv::test
