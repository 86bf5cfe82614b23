// The notes cache and note bodies in the editor, on arbitrary bytes: a body or header
// cell stored in config.ini must come back whole without touching other keys; any
// stored value (an earlier file's too) must read; a body must load, edit and copy in
// the note editor, whose copy never holds a filler cell. The first bytes choose the
// editor's width, the selection and the edits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzFolder.h"
#include "community/frmNote.h"
#include "community/uTextBoxMod.h"
#include "controls/cMenu.h"
#include "core/Variant.h"
#include "core/cIni.h"
#include "core/cSkin.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/headless/HeadlessScreen.h"

namespace fs = std::filesystem;
using namespace orv;

namespace {
struct World {
    World() {
        root = MakeFuzzFolder("notes") / "app";
        holder = std::make_unique<cConnector>();
        screen = std::make_unique<HeadlessScreen>();
        form = std::make_unique<Form>();
        form->MovePixels(0, 0, 400, 300);
        form->Show();
    }
    fs::path root;
    std::unique_ptr<cConnector> holder;
    std::unique_ptr<HeadlessScreen> screen;
    std::unique_ptr<Form> form;
};

void CheckCached(World& world, const std::string& text, bool body) {
    const std::string stored = CacheValue(text, body);
    if (CachedText(stored, body) != text) std::abort();
    std::ofstream(world.root / "config.ini", std::ios::binary | std::ios::trunc)
        << "profilo<1> = Gandalf\r\nnota_x = " << stored << "\r\nProfileSelected = 1\r\n";
    cIni ini;
    ini.CaricaFile("config.ini");
    if (CachedText(ini.RetrInfo("nota_x", Variant("")).ToText(), body) != text) std::abort();
    if (ini.RetrInfo("profilo<1>", Variant("")).ToText() != "Gandalf") std::abort();
    if (ini.RetrInfo("ProfileSelected", Variant("")).ToText() != "1") std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 6) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 6), size - 6);

    CheckCached(world, text, true);
    CheckCached(world, text, false);
    (void)CachedText(text, true); // as an earlier version may have stored it
    const std::string key = NoteBodyKey(text);
    if (key.find_first_of("\r\n=") != std::string::npos) std::abort();

    // Server text never holds "§" (it arrives as a line end): the editor's fillers are its own.
    std::string body = CachedText(text, true);
    body.erase(std::remove(body.begin(), body.end(), uTextBoxMod::kFiller), body.end());
    uTextBoxMod editor(*world.form);
    editor.Move(0, 0, 300, 200);
    editor.SetMaxChars(static_cast<int16_t>(1 + data[0] % 80));
    editor.SetText(body);
    editor.pctText.SetFocus();
    const int cell = std::max(1, editor.pctText.TextWidth("A"));
    const int row = std::max<int>(1, editor.LineHeight());
    world.screen->Press(editor.pctText, (data[1] % 40) * cell + 1, (data[2] % 16) * row + 1);
    world.screen->MoveMouse(editor.pctText, (data[3] % 40) * cell + 1, (data[4] % 16) * row + 1, vbLeftButton);
    world.screen->Release(editor.pctText, (data[3] % 40) * cell + 1, (data[4] % 16) * row + 1);
    for (int i = 0; i < data[5] % 8; ++i) world.screen->Key(i % 3 ? vbKeyDelete : vbKeyBack);
    clipboard::SetText("");
    editor.ContextMenu().Click(1, "mnuCopia");
    if (clipboard::GetText().find(uTextBoxMod::kFiller) != std::string::npos) std::abort();
    editor.AggiungiTesto(body.substr(0, 200));
    return 0;
}
