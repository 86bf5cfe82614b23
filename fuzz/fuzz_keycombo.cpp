// Key-combination text as alias.txt stores it ("code|shift"): split, named, and
// recognised on an input box's key presses. The first two bytes are the key pressed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzFolder.h"
#include "core/cSkin.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/headless/HeadlessScreen.h"
#include "session/cAlias.h"
#include "session/cKeyCombo.h"

namespace fs = std::filesystem;
using namespace orv;

namespace {
// The box is made last, on the form shown just before it. The static in the test builds the world
// once for the whole process.
struct World {
    World() {
        root = MakeFuzzFolder("combo") / "app";
        holder = std::make_unique<cConnector>();
        screen = std::make_unique<HeadlessScreen>();
        form = std::make_unique<Form>();
        form->Show();
        box = std::make_unique<TextBox>(*form);
    }
    fs::path root;
    std::unique_ptr<cConnector> holder;
    std::unique_ptr<HeadlessScreen> screen;
    std::unique_ptr<Form> form;
    std::unique_ptr<TextBox> box;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 2) return 0;
    // Any byte 0 to 255 is the key code, and data[1] & 7 keeps the shift state within 0..7. For
    // example, 0x0D gives shift 5.
    int16_t pressed = data[0];
    const auto shift = static_cast<int16_t>(data[1] & 7);
    const std::string combo(reinterpret_cast<const char*>(data + 2), size - 2);

    cKeyCombo keys;
    int16_t code = 0, mods = 0;
    // Splits the text into a code and modifiers, then names that pair and also the pressed pair.
    keys.ScindiCombo(combo, code, mods);
    (void)keys.IdentCombo(code, mods);
    (void)keys.IdentCombo(pressed, shift);

    // Writes a two-entry alias list for profile 0 for LoadAliases to read. One entry holds the
    // fuzzed combo text, and the other holds the pressed key as code|shift, such as 65|1.
    std::ofstream(world.root / "alias.txt", std::ios::binary | std::ios::trunc)
        << "profile = 0\r\ncount = 2\r\nuno = a\xA7" << combo << "\r\ndue = b\xA7" << pressed << "|" << shift << "\r\n";
    cAlias aliases;
    aliases.LoadAliases(0);
    keys.AvviaRicezione(world.box.get(), &aliases);
    world.box->KeyDown(pressed, shift);
    int16_t ascii = 'a';
    world.box->KeyPress(ascii);
    world.box->KeyUp(pressed, shift);
    // Passing null ends reception while the aliases object is still alive.
    keys.AvviaRicezione(nullptr, nullptr);

    cKeyCombo capture;
    capture.AvviaRiconoscimento(*world.box);
    world.box->KeyDown(pressed, shift);
    world.box->KeyUp(pressed, shift);
    return 0;
}
