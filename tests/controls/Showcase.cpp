/*
 * Builds the reference window of controls from the shipped default skin. DefaultSkinKeys parses
 * skin.ini into key/value pairs and skips the [info] section and comment lines.
 * DefaultSkinPictures loads each readable .bmp in the same folder under its file name.
 * ShowcaseWindow::Build lays out one of each control, fills it with sample data and draws it.
 * OpenMenu reads the controls of the last Build, so it must follow Build; it clicks a list-view
 * row through the input dispatcher and opens the Finestre menu.
 */
#include "Showcase.h"

#include <filesystem>
#include <fstream>

#include "controls/frmMenu.h"
#include "core/cSkin.h"
#include "platform/base/Text.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Input.h"
#include "skin/cGrafica.h"

namespace fs = std::filesystem;

namespace orv::test {

namespace {
fs::path DefaultSkinFolder() {
    return fs::path(ORV_SOURCE_DIR) / "assets" / "skins" / "(default)";
}
} // namespace

SkinWorld::Keys DefaultSkinKeys() {
    SkinWorld::Keys keys;
    // If the file cannot be opened, the first getline fails and an empty key map is returned.
    std::ifstream in(DefaultSkinFolder() / "skin.ini", std::ios::binary);
    std::string line;
    bool info = false;
    while (std::getline(in, line)) {
        // Drops the carriage return of CRLF lines, so Windows-style files parse the same as plain
        // ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // The header comparison ignores case, and any other section header turns the skipping
            // off again.
            info = EqualsNoCase(line, "[info]");
            continue;
        }
        if (info || line.empty() || line[0] == ';') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Splits at the first '=', so a value may itself contain '='. "a = b=c" gives key "a" and
        // value "b=c". A key repeated later overwrites the earlier value.
        keys[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    }
    return keys;
}

SkinWorld::Pictures DefaultSkinPictures() {
    SkinWorld::Pictures pictures;
    for (const auto& entry : fs::directory_iterator(DefaultSkinFolder())) {
        if (entry.path().extension() != ".bmp") continue;
        // Files LoadBitmapFile cannot read are left out rather than stored empty.
        if (auto s = LoadBitmapFile(entry.path().string())) pictures[entry.path().filename().string()] = *s;
    }
    return pictures;
}

ShowcaseWindow::Controls::Controls(Widget& window)
    : Menus(window), Toolbar(window), lblProfili(window), lstProfili(window), lblNote(window), lvwNote(window) {
    // Both bars span the window width less a 4-pixel margin. Their tops match the origins later
    // passed to their Draw calls in Build.
    Menus.SetBounds({4, 4, kWidth - 4, 26});
    Toolbar.SetBounds({4, 30, kWidth - 4, 54});
    lblProfili.SetBounds({8, 62, 228, 80});
    lstProfili.SetBounds({8, 84, 228, 320});
    lblNote.SetBounds({240, 62, kWidth - 8, 80});
    lvwNote.SetBounds({240, 84, kWidth - 8, 320});
}

ShowcaseWindow::ShowcaseWindow() {
    SetCaption("OrvControls");
    SetShowInTaskbar(false);
}

ShowcaseWindow::~ShowcaseWindow() = default;

void ShowcaseWindow::Build() {
    // The old controls go before the new ones take their places.
    controls_.reset();
    MovePixels(kLeft, kTop, kWidth, kHeight);
    controls_ = std::make_unique<Controls>(*this);
    auto& [Menus, Toolbar, lblProfili, lstProfili, lblNote, lvwNote, mnuFinestre] = *controls_;
    cConnector skin;
    const Colour back = static_cast<Colour>(skin.RetrLenient("Win_Back"));
    SetBackColor(back);
    Cls();
    cGrafica().DisegnaBordi(&hDC(), 0, 0, kWidth, kHeight, 0, 2, 0xFFFFFF, 0, 0, false, true);

    // The three heads use their captions as names. The fourth is named "help", which the bar
    // places at its right edge rather than in the flow.
    for (const char* head : {"Collegamento", "Opzioni", "Finestre"})
        Menus.Add(head, head);
    Menus.Add("help", "?");
    Menus.Draw(&hDC(), 4, 4);

    // With an empty caption each button is as wide as the bar is high. The third argument is the
    // skin key whose picture it shows.
    Toolbar.Add("cmdConnect", "", "Connect");
    Toolbar.Add("cmdDisconnect", "", "Disconnect");
    // A "sep" item becomes a narrow separator and takes no button number.
    Toolbar.Add("sep", "");
    Toolbar.Add("cmdAlias", "", "Aliases");
    Toolbar.Add("cmdTrigger", "", "Triggers");
    Toolbar.Add("sep", "");
    Toolbar.Add("cmdSkin", "", "Change_skin");
    Toolbar.Add("help", "", "Exit");
    Toolbar.Draw(&hDC(), 4, 30);

    lblProfili.Caption("Profili: 14");
    lblNote.Caption("Note: 12 elementi");

    lstProfili.SelActive(true);
    const char* nicks[] = {"Aldebrand",  "Brunilde", "Cassio",    "Doralice",  "Ermenegildo",
                           "Fiordaliso", "Galdino",  "Ildegarda", "Lanfranco", "Melisenda",
                           "Nerino",     "Ottone",   "Pomona",    "Rinaldo"};
    for (const char* n : nicks)
        lstProfili.AddItem(n, n);
    lstProfili.Draw(&hDC(), 8, 84);
    // The selection is set after Draw, on the already drawn list.
    lstProfili.SetSelected(2);

    // The five header percents add up to 100 (10+28+54+4+4).
    lvwNote.AddHeader("N\xB0", "ID", 10);
    lvwNote.AddHeader("Mittente", "From", 28);
    lvwNote.AddHeader("Oggetto", "Subject", 54);
    lvwNote.AddHeader("*", "New", 4);
    lvwNote.AddHeader("P", "Private", 4);
    const char* subjects[] = {
        "Benvenuto",  "Riunione di gilda", "Re: mappa", "Vendo spada",  "Asta al porto",   "Torneo",
        "Re: Torneo", "Aiuto missione",    "Grazie!",   "Nuove regole", "Caccia al drago", "Festa in piazza"};
    for (int i = 0; i < 12; ++i) {
        lvwNote.AddInfo(std::to_string(101 + i));
        const auto row = static_cast<int16_t>(i + 1);
        // Rows count from 1. Because 5 and 14 share no factor, the 12 senders are all different;
        // for example, i=3 gives 15%14=1, "Brunilde".
        lvwNote.ModInfo(row, 2, nicks[(i * 5) % 14]);
        lvwNote.ModInfo(row, 3, subjects[i]);
        // The "*" falls on rows for i = 0, 3, 6 and 9, and the "P" on i = 1, 5 and 9.
        lvwNote.ModInfo(row, 4, i % 3 == 0 ? "*" : "");
        lvwNote.ModInfo(row, 5, i % 4 == 1 ? "P" : "");
    }
    lvwNote.Draw();

    mnuFinestre.Add("Chat pubblica", "mnuChat", true);
    mnuFinestre.Add("Note", "mnuNote");
    mnuFinestre.Add("Sep1", "sep");
    mnuFinestre.Add("Cambia skin", "mnuSkin", false, "Change_skin");
    // Binds this menu to the "Finestre" head, so a click event for that head opens it.
    mnuFinestre.Draw(&Menus, "Finestre");
    Show();
    Refresh();
}

void ShowcaseWindow::OpenMenu() {
    Controls& c = *controls_;
    // Through the dispatcher, as the mouse would: the same on every backend.
    const Point row = c.lvwNote.pctLines.OriginInForm();
    // The list view's rows are 15 pixels high, so y = 2*15+7 = 37 falls in the third row, 7 pixels
    // into it. The x of 60 lands inside the first columns.
    input::MouseDown(*this, 1, 0, row.x + 60, row.y + 2 * 15 + 7);
    input::MouseUp(*this, 1, 0, row.x + 60, row.y + 2 * 15 + 7);
    // Raises the bar's click for button 3 with the head's name, which opens the bound menu just as
    // a real click on the head would.
    c.Menus.GenEvent(3, "Finestre");
    // Highlights row index 1, the "Note" item, once the menu window exists.
    if (frmMenu* w = c.mnuFinestre.Window()) w->lbl_MouseMove(1);
}

} // namespace orv::test
