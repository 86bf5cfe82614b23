// The whole client under a flood: the fake game server sends 200,000 lines of typical
// coloured game output (about 19 MB, CR LF line ends, one line in 50 a chat line that
// one trigger matches) over loopback and closes; the main window on the headless
// screen, connected with the log on and the trigger and alias lists loaded, takes it
// all in. Timed from the connect to the handled close. The run fails unless the client
// did the work: every trigger answered, the flood's last line in the view, every line of
// the flood in the log in its order, and on the headless screen the window showing the
// last picture with the last line in it.
//
// Environment: ORV_FLOOD_TRIGGERS (20, the last one matching) and ORV_FLOOD_ALIASES (20)
// size the lists; with ORV_FLOOD_PORT set the client connects to that port on loopback
// instead (bench/side_by_side.py serves the same flood to this and to another client).
// With ORV_FLOOD_DISPLAY=1 the window is shown on the display through the real backend
// (under Xvfb), so that composing and presenting the frames is part of the cost; the
// connect waits, as a player's click does, until the window is up with the keyboard.
// ORV_FLOOD_SMOKE=1 (the test run's smoke) keeps every check but the last picture's time
// bound: on a loaded machine a frame can come late without anything being wrong.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/FakeServer.h"
#include "core/cBinary.h"
#include "core/cSkin.h"
#include "platform/net/TcpClient.h"
#include "platform/sys/Sys.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/headless/HeadlessScreen.h"
#include "platform/ui/sdl/SdlBackend.h"
#include "session/AnsiText.h"
#include "session/frmMain.h"
#include "community/CommunityWindows.h"

// Last: SDL's headers define macros the names above do not expect.
#include <SDL2/SDL.h>

namespace fs = std::filesystem;
using namespace orv;

namespace {

constexpr int kLines = 200000;
constexpr int kChats = kLines / 50;
constexpr const char* kChatText = "qualcuno ha visto il mercante?";
// The flood's last line, in a colour no other line has (bench/side_by_side.py looks for
// it on the screen).
constexpr const char* kLastText = "________ fine del diluvio ________";

std::string FloodText() {
    static const char* const kColours[] = {"\x1b[0;32m", "\x1b[0;1;33m", "\x1b[0;36m", "\x1b[0;1;37m", "\x1b[0;31m"};
    static const char* const kWords[] = {"la",      "foresta", "si",     "apre",    "davanti", "a",     "te",
                                         "mentre",  "il",      "vento",  "porta",   "odore",   "di",    "pioggia",
                                         "lontano", "un",      "lupo",   "ulula",   "tra",     "rami"};
    std::string out;
    out.reserve(20u << 20);
    unsigned seed = 7;
    for (int i = 0; i < kLines; ++i) {
        if (i % 50 == 49) {
            out += "\x1b[0;1;36mAldaron\x1b[0;37m dice '\x1b[0;1;37mqualcuno ha visto il mercante?\x1b[0;37m'\r\n";
            continue;
        }
        int col = 0;
        for (int w = 0; col < 60; ++w) {
            seed = seed * 1103515245u + 12345u;
            if (w % 4 == 0) {
                out += kColours[(seed >> 16) % 5];
            }
            const char* word = kWords[(seed >> 8) % 20];
            out += word;
            out += ' ';
            col += static_cast<int>(std::char_traits<char>::length(word)) + 1;
        }
        out += "\x1b[0m\r\n";
    }
    out += std::string("\x1b[0;1;35m") + kLastText + "\x1b[0m\r\n";
    return out;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Whether a file of the folder ends (within its last 8 KB) with a part holding `text`.
bool SomeFileEndsWith(const fs::path& folder, const std::string& text) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::ifstream in(e.path(), std::ios::binary | std::ios::ate);
        const std::streamoff size = in.tellg();
        in.seekg(std::max<std::streamoff>(0, size - 8192));
        const std::string tail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (tail.find(text) != std::string::npos) return true;
    }
    return false;
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// What the client left undone once its connection closed, or "": every trigger fired
// (when the server is ours to ask), the last line in the view and in the log's file,
// and, on the headless screen, the window showing within a frame what composing it
// again would, the last line's colour in it (a view that skipped its paint would
// compose its old picture again).
std::string Undone(frmMain& win, const test::FakeServer* server, HeadlessScreen* screen, const fs::path& logs) {
    if (server) {
        // The client's last answers may still be on their way into the server's record
        // when the client reads closed: they are counted once the server has read its
        // close, all that came before it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server->ClientClosed()) {
            if (std::chrono::steady_clock::now() > until) return "the server never read the client's close";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const size_t fired = Count(server->Received(), "ridi");
        if (fired != kChats) return "fired " + std::to_string(fired) + " of the " + std::to_string(kChats) + " triggers";
    }
    const auto& rows = win.txtMud.Rows();
    bool last = false;
    for (size_t i = rows.size() > 8 ? rows.size() - 8 : 0; i < rows.size(); ++i)
        last = last || rows[i].find(kLastText) != std::string::npos;
    if (!last) return "the flood's last line is not among the view's last rows";
    if (!SomeFileEndsWith(logs, kLastText)) return "the flood's last line is not in the log's file at the close";
    if (!screen) return {};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(EnvInt("ORV_FLOOD_SMOKE", 0) ? 10000 : 100);
    while (!(screen->Shown(win) == screen->Snapshot(win))) {
        if (std::chrono::steady_clock::now() > end) return "the window does not show the flood's last picture";
        DoEventsOnce();
    }
    // Kept whole: its pixels are read after the call.
    const Surface shown = screen->Shown(win);
    const auto& pixels = shown.Pixels();
    if (std::find(pixels.begin(), pixels.end(), AnsiColor(";1;35")) == pixels.end())
        return "the window does not show the flood's last line";
    return {};
}

// The text's lines without their colour codes, line ends and trailing blanks.
std::vector<std::string> PlainLines(std::string_view text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string line = PlainText(text.substr(at, end - at));
        std::erase(line, '\r');
        line.erase(line.find_last_not_of(' ') + 1);
        out.push_back(std::move(line));
        at = end + 1;
    }
    return out;
}

// The first of the flood's lines (`runs` floods one after the other) that the log does
// not hold in its order, or "" when it holds them all: the log's text without its tags
// must have, line by line, a line ending with each in turn (the session's own lines may
// come between them, and begin the first).
std::string FirstLineNotLogged(const std::string& logged, const std::string& flood, size_t runs) {
    std::string text;
    text.reserve(logged.size());
    for (size_t i = 0; i < logged.size(); ++i) {
        if (logged[i] == '<') {
            const size_t close = logged.find('>', i);
            if (close == std::string::npos) break;
            i = close;
            continue;
        }
        static const std::pair<std::string_view, char> kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
        bool entity = false;
        for (auto [name, c] : kEntities)
            if (std::string_view(logged).substr(i, name.size()) == name) {
                text += c;
                i += name.size() - 1;
                entity = true;
                break;
            }
        if (!entity) text += logged[i];
    }
    std::vector<std::string> wanted = PlainLines(flood);
    wanted.pop_back(); // after the flood's last line end
    const std::vector<std::string> lines = PlainLines(text);
    size_t at = 0;
    for (const std::string& line : lines) {
        const std::string& want = wanted[at % wanted.size()];
        if (at < wanted.size() * runs && line.ends_with(want)) ++at;
    }
    return at == wanted.size() * runs ? std::string() : "line " + std::to_string(at % wanted.size() + 1) + " (\"" +
                                                         wanted[at % wanted.size()] + "\")";
}

// Triggers that never match but the last, which every chat line does ("mercante").
std::string Lists(bool aliases, int count) {
    std::string s = "profile = 0\r\ncount = " + std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i) {
        if (aliases)
            s += "al" + std::to_string(i) + " = say alias " + std::to_string(i) + "\xA7" "0|0\r\n";
        else if (i == count - 1)
            s += "mercante = ridi\r\n";
        else
            s += "parola" + std::to_string(i) + "x = ridi\r\n";
    }
    return s;
}

void BM_ClientFlood(benchmark::State& state) {
    const std::string flood = FloodText();
    // Taken once: TMPDIR points into this run's folder, gone when it ends.
    static const fs::path base = fs::temp_directory_path();
    const fs::path root = base / ("orv-flood-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "prog" / "skins");
    fs::create_directories(root / "tmp");
    fs::create_directories(root / "config");
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    sys::SetProgramFolder((root / "prog").string());
    fs::copy(fs::path(ORV_SKINS_DIR), root / "prog" / "skins", fs::copy_options::recursive);
    {
        std::ofstream(root / "prog" / "config.ini", std::ios::binary) << "Logging = True\r\n";
        std::ofstream(root / "prog" / "alias.txt", std::ios::binary) << Lists(true, EnvInt("ORV_FLOOD_ALIASES", 20));
        std::ofstream(root / "prog" / "trigger.txt", std::ios::binary) << Lists(false, EnvInt("ORV_FLOOD_TRIGGERS", 20));
        cBinary().SalvaSettings(true);
    }
    std::unique_ptr<SdlBackend> display;
    std::unique_ptr<HeadlessScreen> screen;
    if (EnvInt("ORV_FLOOD_DISPLAY", 0) != 0) {
        display = std::make_unique<SdlBackend>();
        if (!display->Ok()) {
            state.SkipWithError(("no display: " + display->Error()).c_str());
            return;
        }
    } else {
        screen = std::make_unique<HeadlessScreen>(HeadlessScreen::Options{1024, 768, false});
        screen->PresentWindows(); // a window as the real one's, so what it shows can be checked
    }
    InstallDoEventsHook();
    const int externalPort = EnvInt("ORV_FLOOD_PORT", 0);
    std::string undone;
    for (auto _ : state) {
        test::FakeServer server;
        if (externalPort == 0) {
            server.Send(flood).Close();
            server.Start();
        }
        sys::SaveSetting("Orvelant", "Server", "Host", "127.0.0.1");
        sys::SaveSetting("Orvelant", "Server", "Port", std::to_string(externalPort ? externalPort : server.Port()));
        auto win = std::make_unique<frmMain>();
        win->SetCommunity(CommunityWindows());
        win->Show();
        if (display) {
            // A player clicks Connetti on a window that is up: its mapping, the window
            // manager's answers and the first paints are not part of the flood.
            SDL_Window* shown = SDL_GetWindowFromID(display->WindowId(*win));
            for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                 SDL_GetKeyboardFocus() != shown && std::chrono::steady_clock::now() < end;)
                if (!DoEventsOnce()) WaitForEvents(10);
            for (int turns = 0; turns < 1000 && DoEventsOnce(); ++turns) {
            }
        }
        const auto start = std::chrono::steady_clock::now();
        win->ExecuteCommand("cmdConnect", 1);
        double longest = 0; // the longest loop turn: how long typing would wait
        int turns = 0, paints = 0;
        auto painted = win->txtMud.DrawBack.Connect([&] { ++paints; });
        while (!((externalPort || server.Finished()) && win->Winsock.State() == net::state::kClosed)) {
            const auto turn = std::chrono::steady_clock::now();
            ++turns;
            DoEvents();
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - turn).count());
        }
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["longest_turn_ms"] = longest * 1000;
        state.counters["turns"] = turns;
        state.counters["view_paints"] = paints;
        state.SetIterationTime(secs);
        state.counters["lines_per_s"] = kLines / secs;
        if (undone.empty()) undone = Undone(*win, externalPort ? nullptr : &server, screen.get(), root / "prog" / "logs");
        win->Unload();
        win.reset();
    }
    // What reached the play log: every line of the flood, plus the session's own.
    std::error_code ec;
    uintmax_t logBytes = 0;
    std::string logged;
    for (const auto& e : fs::directory_iterator(root / "prog" / "logs", ec)) {
        logBytes += fs::file_size(e.path(), ec);
        std::ifstream in(e.path(), std::ios::binary);
        logged.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    state.counters["log_MB"] = static_cast<double>(logBytes) / (1 << 20);
    const size_t runs = static_cast<size_t>(state.iterations());
    if (undone.empty() && (Count(logged, kChatText) != kChats * runs || Count(logged, kLastText) != runs))
        undone = "the log holds " + std::to_string(Count(logged, kChatText)) + " chat lines and " +
                 std::to_string(Count(logged, kLastText)) + " last lines of " + std::to_string(runs) + " floods";
    if (const std::string missing = FirstLineNotLogged(logged, flood, runs); undone.empty() && !missing.empty())
        undone = "the log lacks the flood's " + missing;
    if (!undone.empty()) state.SkipWithError(undone.c_str());
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["cpu_s"] = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                              (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
    state.counters["MB_sent"] = static_cast<double>(flood.size()) / (1 << 20);
    sys::SetProgramFolder("");
    fs::remove_all(root);
}

} // namespace

BENCHMARK(BM_ClientFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
