// A small form for the end-to-end test of the UI layer. With --snapshot it runs on the
// headless backend, plays the same input the test types, and writes the composed
// image; with --run it opens the form on the SDL backend and logs what it receives,
// one line per event, until Escape, a Yes to the box that F2 opens, or 30 seconds
// end it.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/base/Clock.h"
#include "platform/base/Text.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Compose.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"
#include "platform/ui/headless/HeadlessScreen.h"
#include "platform/ui/sdl/SdlBackend.h"

namespace {
using namespace orv;

class TestForm : public Form {
public:
    explicit TestForm(std::ofstream* log) : log_(log) {
        SetCaption("OrvE2E");
        MovePixels(100, 100, 320, 160);
        SetBackColor(RGB(40, 60, 90));
        SetKeyPreview(true);
        Cls();
        hDC().FillRect({0, 140, 320, 160}, RGB(90, 110, 140));
        hDC().SetTextColour(RGB(255, 255, 255));
        hDC().TextOut(10, 143, "Orvelant prova");
        txt.Move(10, 10, 200, 22);
        lbl.Move(10, 50, 150, 16);
        lbl.SetCaption("Premi qui");
        lbl.SetTransparent(true);
        lbl.SetForeColor(RGB(255, 255, 0));
        pic.Move(220, 10, 80, 60);
        pic.SetBackColor(RGB(0, 128, 0));
        pic.Cls();
        pic.hDC().FillRect({10, 10, 70, 50}, RGB(200, 40, 40));
        uc.Move(220, 80, 80, 40);
        uc.SetBackColor(RGB(20, 20, 20));
        uc.Cls();
        uc.hDC().FrameRect({0, 0, 80, 40}, RGB(255, 255, 255));
        On(txt.KeyDown, [this](int16_t& k, int16_t s) { Log("down " + std::to_string(k) + " " + std::to_string(s)); });
        On(txt.KeyPress, [this](int16_t& k) { Log("press " + std::to_string(k)); });
        On(txt.Change, [this] { Log("text " + Cp1252ToUtf8(txt.Text())); });
        On(lbl.Click, [this] {
            Log("click lbl");
            clicked = true;
        });
        On(KeyDown, [this](int16_t& k, int16_t) {
            if (k == vbKeyEscape) Unload();
            if (k == vbKeyF1 + 1) {
                const int answer = MsgBox("Uscire dalla prova?", vbYesNo | vbQuestion, "Conferma");
                Log("answer " + std::to_string(answer));
                if (answer == vbYes) Unload();
            }
        });
    }
    void Log(const std::string& line) {
        if (!log_) return;
        *log_ << line << "\n";
        log_->flush();
    }
    TextBox txt{*this};
    Label lbl{*this};
    PictureBox pic{*this};
    UserControl uc{*this};
    bool clicked = false;

private:
    std::ofstream* log_;
};

int Snapshot(const char* path) {
    HeadlessScreen screen;
    TestForm form(nullptr);
    form.Show();
    screen.Click(form.txt);
    screen.Type("Ciao \xE8");
    screen.Click(form.lbl);
    return SaveBitmapFile(ComposeForm(form), path) ? 0 : 1;
}

int Run(const char* logPath) {
    std::ofstream log(logPath);
    SdlBackend sdl;
    if (!sdl.Ok()) {
        std::fprintf(stderr, "SDL: %s\n", sdl.Error().c_str());
        return 3;
    }
    TestForm form(&log);
    form.Show();
    // The loop sleeps until something is due: this wakes it for the checks below.
    Timer checks(20);
    const int64_t start = NowMs();
    bool announced = false;
    int64_t clickedAt = -1;
    while (form.Loaded()) {
        DoEvents();
        const int64_t now = NowMs();
        if (!announced && now - start > 300) {
            form.Log("shown");
            announced = true;
        }
        if (form.clicked && clickedAt < 0) clickedAt = now;
        // Give the last image time to reach the screen before the test looks.
        if (clickedAt >= 0 && now - clickedAt > 300) {
            form.Log("settled");
            clickedAt = now + 1000000;
        }
        if (now - start > 30000) {
            form.Log("timed out");
            return 2;
        }
    }
    form.Log("closed");
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--snapshot") == 0) return Snapshot(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--run") == 0) return Run(argv[2]);
    std::fprintf(stderr, "usage: %s --snapshot out.bmp | --run log.txt\n", argv[0]);
    return 64;
}
