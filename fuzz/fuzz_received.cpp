// The received-text road: arbitrary bytes appended in arbitrary pieces to a terminal
// view with triggers, the recogniser and the log. The first bytes choose the cuts.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzFolder.h"
#include "core/cSkin.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/headless/HeadlessScreen.h"
#include "session/cParser.h"
#include "session/uTextBox.h"

namespace fs = std::filesystem;
using namespace orv;

namespace {
struct World {
    World() {
        root = MakeFuzzFolder("received") / "app";
        fs::create_directories(root / "skins");
        std::ofstream(root / "alias.txt", std::ios::binary) << "profile = 0\r\ncount = 1\r\na = b\r\n";
        std::ofstream(root / "trigger.txt", std::ios::binary)
            << "profile = 0\r\ncount = 3\r\norco = fuggi|bevi\r\n = tutto\r\n\x1b[0 = x\r\n";
        holder = std::make_unique<cConnector>();
        screen = std::make_unique<HeadlessScreen>();
        form = std::make_unique<Form>();
        form->MovePixels(0, 0, 300, 200);
        form->Show();
        input = std::make_unique<TextBox>(*form);
    }
    fs::path root;
    std::unique_ptr<cConnector> holder;
    std::unique_ptr<HeadlessScreen> screen;
    std::unique_ptr<Form> form;
    std::unique_ptr<TextBox> input;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 2) return 0;
    // Width from the first byte: narrow views (fewer than two columns) included.
    const int width = 21 + data[0] % 120;
    const size_t step = 1 + data[1] % 64;
    cParser parser;
    uTextBox view(*world.form);
    view.Move(0, 0, width, 100);
    view.SetParser(&parser);
    view.Init(world.input.get());
    view.StartLog();
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    for (size_t i = 0; i < text.size(); i += step)
        view.AppendText(text.substr(i, step));
    view.ProseguiInvio(text.substr(0, 200));
    view.StopLog();
    return 0;
}
