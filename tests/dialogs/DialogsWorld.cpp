/*
 * Builds a private world for each dialog test and gives tests helpers to drive it. SetUp makes a
 * fresh temporary root whose program folder holds two shipped skins, empty alias and trigger lists
 * and skin.bmp, and keeps a cConnector alive until TearDown, which drops it and deletes the root.
 * WriteProfiles and WriteList store data through the program's own classes before a window opens.
 * The click helpers turn rectangles and 1-based rows into screen points.
 */
#include "DialogsWorld.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "core/Globals.h"
#include "core/cProfili.h"
#include "dialogs/frmSkin.h"
#include "platform/base/Loop.h"
#include "platform/gfx/Bitmap.h"
#include "platform/sys/Sys.h"
#include "session/cAlias.h"
#include "skin/cFinestra.h"

namespace orv::test {

namespace fs = std::filesystem;

void DialogsTest::SetUp() {
    static const fs::path base = fs::temp_directory_path();
    std::string tmpl = (base / "orvdialogs-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the string's buffer must be writable; a null result
    // stops SetUp before any folder is made.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    program_ = root_ / "app";
    fs::create_directories(program_ / "skins");
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "cfg");
    // Overwrite is 1, so any value the runner had is replaced and temporary and per-user files
    // land under root_, which TearDown deletes.
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "cfg").c_str(), 1);
    sys::SetProgramFolder(program_.string());
    for (const char* name : {"(default).skn", "Ambra.skn"})
        fs::copy_file(fs::path(ORV_SKINS_DIR) / name, program_ / "skins" / name);
    // The list files exist while the program runs (unpacking makes them).
    for (const char* name : {"alias.txt", "trigger.txt"}) std::ofstream(program_ / name, std::ios::binary);
    gSettingsOut = false;
    gSkin.reset();
    holder_ = std::make_unique<cConnector>();
    // The window picture, as the start-up window writes it.
    if (auto pic = LoadBitmapFile(holder_->SkinPath() + holder_->RetrInfo("ImageName")))
        SaveBitmapFile(*pic, (program_ / "skin.bmp").string());
}

void DialogsTest::TearDown() {
    HeadlessTest::TearDown();
    holder_.reset();
    gSkin.reset();
    sys::SetProgramFolder({});
    std::error_code ec;
    // The error_code form lets a failed removal pass quietly instead of throwing from TearDown.
    fs::remove_all(root_, ec);
}

std::string DialogsTest::ReadFile(const std::string& name) const {
    std::ifstream in(program_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void DialogsTest::WriteProfiles(const std::vector<std::pair<std::string, std::string>>& profiles,
                                int16_t selected) {
    cProfili p;
    p.Carica();
    for (auto& [nick, pass] : profiles) p.Add(nick, pass);
    p.Save();
    cConnector().SetProfileSel(selected);
}

void DialogsTest::WriteList(bool aliases, int16_t profile,
                            const std::vector<std::pair<std::string, std::string>>& entries) {
    cConnector c;
    // The old selection is put back afterwards, so writing another profile's list leaves the
    // selection the test chose.
    const int16_t was = c.ProfileSel();
    c.SetProfileSel(profile);
    {
        cAlias list;
        if (aliases)
            list.LoadAliases(profile);
        else
            list.LoadTriggers(profile);
        for (auto& [name, commands] : entries) {
            list.Add(name, commands);
            // After Add, Count() is the 1-based index of the new entry, so its command string is
            // set on that entry.
            list.SetComando(list.Count(), commands);
        }
        list.Save();
    }
    c.SetProfileSel(was);
}

void DialogsTest::WhileModal(const std::function<void()>& script, const std::function<void()>& open) {
    bool ran = false;
    // The script is posted before open() so that it runs inside the modal loop open() starts; if
    // open() never pumps the loop, ran stays false and the check fails.
    PostToLoop([&] {
        ran = true;
        script();
    });
    open();
    EXPECT_TRUE(ran) << "the window never ran its modal loop";
}

void DialogsTest::ClickAt(Form& form, const Rect& r) {
    screen.Click(form, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
}

void DialogsTest::ClickClose(Form& form) {
    const auto lefts = frame::SysButtonLefts(form.ScaleWidth());
    const int top = frame::SysButtonTop(cConnector().RetrLenient("Caption_height"));
    screen.Click(form, lefts[0] + frame::kButtonSize / 2, top + frame::kButtonSize / 2);
}

// Rows are taken as 18 pixels tall from 2 pixels down, clicked 8 pixels in: row 3 is clicked at y
// = 2 + 36 + 8 = 46.
void DialogsTest::ClickRow(Widget& list, int row) { screen.Click(list, 20, 2 + (row - 1) * 18 + 8); }

std::string DialogsTest::SavePng(const Widget& w, const std::string& name) {
    const char* dir = std::getenv("ORV_SNAPSHOT_DIR");
    if (!dir || !*dir) return {};
    fs::create_directories(dir);
    const std::string bmp = (fs::path(dir) / (name + ".bmp")).string();
    if (!SaveBitmapFile(screen.Snapshot(w), bmp)) return {};
    const std::string png = (fs::path(dir) / (name + ".png")).string();
    const std::string cmd = "convert '" + bmp + "' '" + png + "' 2>/dev/null";
    // If convert fails, the bitmap's path is returned instead.
    return std::system(cmd.c_str()) == 0 ? png : bmp;
}

} // namespace orv::test
