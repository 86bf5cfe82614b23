#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/UiState.h"
#include "platform/ui/sdl/SdlBackend.h"

namespace orv {
namespace {

// The SDL backend on the offscreen driver: native events pushed into SDL's queue go
// through the backend's translation and the shared dispatcher.

class SdlOffscreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    void SetUp() override {
        // Each test is a program of its own: a quit asked in an earlier one ended that
        // program, and no window of this one would show.
        UiState::Get().ending = false;
        sdl = std::make_unique<SdlBackend>();
        ASSERT_TRUE(sdl->Ok()) << sdl->Error();
        form.MovePixels(10, 20, 120, 60);
        form.SetCaption("Prova");
        form.SetBackColor(RGB(10, 20, 30));
        form.Cls();
        box.Move(5, 5, 100, 20);
        other.Move(5, 30, 100, 20);
        form.Show();
        id = sdl->WindowId(form);
        ASSERT_NE(id, 0u);
    }
    void Push(SDL_Event e) {
        SDL_PushEvent(&e);
        for (int i = 0; i < 5; ++i) DoEventsOnce();
    }
    void Button(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void Key(SDL_Keycode sym, SDL_Scancode scan) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = id;
            e.key.keysym.sym = sym;
            e.key.keysym.scancode = scan;
            Push(e);
        }
    }
    void Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        Push(e);
    }

    void TearDown() override {
        form.Unload();
        sdl.reset();
    }

    std::unique_ptr<SdlBackend> sdl;
    Form form;
    TextBox box{form};
    TextBox other{form};
    uint32_t id = 0;
};

TEST_F(SdlOffscreen, EachShownFormHasABorderlessWindowShowingItsImage) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_BORDERLESS);
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 60);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Prova");
    SDL_Delay(20);
    form.Refresh();
    DoEventsOnce();
    SDL_Surface* s = SDL_GetWindowSurface(w);
    ASSERT_NE(s, nullptr);
    Uint8 r, g, b;
    Uint32 px = 0;
    SDL_LockSurface(s);
    std::memcpy(&px, static_cast<Uint8*>(s->pixels) + 50 * s->pitch + 110 * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    SDL_GetRGB(px, s->format, &r, &g, &b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    form.Hide();
    EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN);
}

// The window's pixels as the system's colours (0x00BBGGRR).
Surface WindowPixels(SDL_Window* w) {
    SDL_Surface* s = SDL_GetWindowSurface(w);
    Surface out(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint32 px = 0;
            std::memcpy(&px, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                        s->format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(px, s->format, &r, &g, &b);
            out.SetPixel(x, y, RGB(r, g, b));
        }
    SDL_UnlockSurface(s);
    return out;
}

void Scribble(SDL_Window* w, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(w);
    SDL_Rect r{x, y, 1, 1};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, 1, 2, 3));
}

TEST_F(SdlOffscreen, APresentWritesWhatChangedAndAnExposedWindowWhole) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    Surface image(120, 60, RGB(10, 20, 30));
    for (int x = 0; x < 120; ++x) image.SetPixel(x, x % 60, RGB(x, 255 - x, 7)); // every byte order shows
    sdl->Present(form, image, image.Bounds());
    ASSERT_EQ(WindowPixels(w), image);

    // Pixels the window lost unnoticed stay lost: only changes are written.
    Scribble(w, 0, 59);
    Surface next = image;
    for (Point p : {Point{3, 4}, Point{119, 4}, Point{0, 30}, Point{60, 31}, Point{5, 50}})
        next.SetPixel(p.x, p.y, RGB(200, 100, 50));
    sdl->Present(form, next, next.Bounds());
    Surface expected = next;
    expected.SetPixel(0, 59, RGB(1, 2, 3));
    EXPECT_EQ(WindowPixels(w), expected);

    // Once the window says its pixels are gone, the next present writes them all.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = id;
    SDL_PushEvent(&e);
    sdl->PumpInput();
    sdl->Present(form, next, next.Bounds());
    EXPECT_EQ(WindowPixels(w), next);
}

TEST_F(SdlOffscreen, APopupFormOpensAsAPopupMenuWindowWithTheKeyboard) {
    Form menu;
    menu.SetPopup(true);
    menu.MovePixels(30, 40, 80, 50);
    menu.Show();
    SDL_Window* w = SDL_GetWindowFromID(sdl->WindowId(menu));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_POPUP_MENU);
    EXPECT_FALSE(SDL_GetWindowFlags(SDL_GetWindowFromID(id)) & SDL_WINDOW_POPUP_MENU);
    EXPECT_TRUE(menu.Active());
    // The first picture keeps the same native window (a replaced one would lose the focus).
    SDL_Delay(20);
    menu.Refresh();
    DoEventsOnce();
    EXPECT_EQ(SDL_GetWindowFromID(sdl->WindowId(menu)), w);
    EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL);
    menu.Unload();
}

// Two windows of one size that the platform places open a cascade step apart, not one
// on the other; a window shown again keeps the place it had.
TEST_F(SdlOffscreen, DefaultPlacedWindowsCascadeInsteadOfPilingUp) {
    Form first, second;
    for (Form* f : {&first, &second}) {
        f->SetDefaultPlace(true);
        f->MovePixels(0, 0, 450, 267);
    }
    first.Show();
    second.Show();
    auto at = [&](Form& f) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(SDL_GetWindowFromID(sdl->WindowId(f)), &x, &y);
        return Point{x, y};
    };
    const Point a = at(first), b = at(second);
    EXPECT_EQ(b, (Point{a.x + screen::kCascadeStep, a.y + screen::kCascadeStep}));
    EXPECT_EQ(second.Bounds(), (Rect{b.x, b.y, b.x + 450, b.y + 267}));
    second.Hide();
    first.Hide();
    second.Show();
    EXPECT_EQ(at(second), b);
    first.Unload();
    second.Unload();
}

// The window manager moved the window (a placement, its own keyboard move): the form
// is where the window is, so a drag or a restore goes on from there.
TEST_F(SdlOffscreen, AMoveByTheWindowManagerMovesTheForm) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_MOVED;
    e.window.data1 = 200;
    e.window.data2 = 150;
    Push(e);
    EXPECT_EQ(form.Bounds(), (Rect{200, 150, 320, 210}));
}

TEST_F(SdlOffscreen, NativeInputReachesTheControls) {
    Button(SDL_MOUSEBUTTONDOWN, 20, 40);
    Button(SDL_MOUSEBUTTONUP, 20, 40);
    EXPECT_TRUE(other.HasFocus());
    std::vector<int> downs, presses;
    auto d = other.KeyDown.Connect([&](int16_t& k, int16_t) { downs.push_back(k); });
    auto p = other.KeyPress.Connect([&](int16_t& k) { presses.push_back(k); });
    Key(SDLK_a, SDL_SCANCODE_A);
    Text("a");
    Text("\xC3\xA8"); // è, with no key-down at all
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(downs, (std::vector<int>{65, 13}));
    EXPECT_EQ(presses, (std::vector<int>{97, 232, 13}));
    EXPECT_EQ(other.Text(), "a\xE8");
    // Text that comes with Ctrl held is a shortcut, not text.
    SDL_SetModState(KMOD_LCTRL);
    Text("x");
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(other.Text(), "a\xE8");
}

TEST_F(SdlOffscreen, TheWindowsCloseRequestAsksTheForm) {
    int16_t mode = -1;
    auto c = form.QueryUnload.Connect([&](int16_t& cancel, int16_t m) {
        mode = m;
        cancel = 1;
    });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = id;
    Push(e);
    EXPECT_EQ(mode, vbFormControlMenu);
    EXPECT_TRUE(form.Loaded());
}

TEST_F(SdlOffscreen, TheSystemsQuitRequestUnloadsTheForms) {
    int16_t mode = -1;
    auto c = form.QueryUnload.Connect([&](int16_t&, int16_t m) { mode = m; });
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    EXPECT_EQ(mode, vbAppTaskManager);
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(sdl->WindowId(form), 0u);
}

} // namespace
} // namespace orv
