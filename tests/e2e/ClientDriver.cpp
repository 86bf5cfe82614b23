/*
 * Runs the built client as a separate process for end-to-end tests and drives it through X11
 * command-line tools. The constructor builds a private temporary tree with program, config and
 * temp folders and copies the binary and skins into it. It also points this process's config and
 * temp variables and its program folder at that tree, so settings stored here are the ones the
 * client reads, and the destructor kills any tracked client and restores all of this. Launch,
 * Running, WaitExit and Kill track one client through pid_ and exitStatus_, while LaunchAnother
 * and WaitPid handle extra ones. Windows are found by parsing xwininfo output, input goes through
 * xdotool and screenshots through ImageMagick's import.
 */
#include "ClientDriver.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "core/cBinary.h"
#include "platform/gfx/Font.h"
#include "platform/sys/Sys.h"

// The process environment, passed as is by RunArgs and copied and extended by Spawn.
extern char** environ;

namespace fs = std::filesystem;

namespace orv::e2e {

namespace {

// The whole file is read as bytes; a missing file gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Arguments are passed as a vector, never through a shell.
int RunArgs(const std::vector<std::string>& args) {
    // argv points into the strings in args, so args must outlive the spawn; posix_spawnp looks
    // argv[0] up on PATH.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit gives its code; a death by signal gives -1, as does a failed spawn above.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// The command goes through popen's shell and all its standard output is returned; its exit status
// is ignored, and a popen failure gives an empty string.
std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

ClientDriver::ClientDriver() {
    // The serial keeps roots unique within this process, and the pid keeps them unique across
    // processes.
    static int serial = 0;
    for (const char* name : {"XDG_CONFIG_HOME", "TMPDIR"}) {
        const char* v = std::getenv(name);
        // An unset variable is saved as empty, and the destructor unsets empty entries rather than
        // setting them to an empty value.
        savedEnv_[name] = v ? v : "";
    }
    root_ = fs::temp_directory_path() / ("orv-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(root_);
    program_ = root_ / "prog";
    config_ = root_ / "config";
    temp_ = root_ / "tmp";
    fs::create_directories(program_);
    fs::create_directories(config_);
    fs::create_directories(temp_);
    // ORV_CLIENT_BINARY is the built client's path; the skins folder next to it is copied along.
    const fs::path built = ORV_CLIENT_BINARY;
    fs::copy_file(built, program_ / "orvelant");
    // Owner read, write and execute are added so the copy can be run.
    fs::permissions(program_ / "orvelant", fs::perms::owner_all, fs::perm_options::add);
    fs::copy(built.parent_path() / "skins", program_ / "skins", fs::copy_options::recursive);
    // This process shares the client's per-user folders, so what it stores (the
    // server setting, protected passwords) is what the client reads.
    ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    ::setenv("TMPDIR", temp_.c_str(), 1);
    sys::SetProgramFolder(program_.string());
}

ClientDriver::~ClientDriver() {
    // Only the client tracked in pid_ is killed here; clients started by LaunchAnother are left to
    // the caller and WaitPid.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    sys::SetProgramFolder("");
    for (const auto& [name, value] : savedEnv_) {
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root_, ec);
}

fs::path ClientDriver::ShotFolder() {
    fs::path p = fs::path(ORV_E2E_SHOTS);
    fs::create_directories(p);
    return p;
}

void ClientDriver::PointAt(int port, const std::string& host) {
    sys::SaveSetting("Orvelant", "Server", "Host", host);
    sys::SaveSetting("Orvelant", "Server", "Port", std::to_string(port));
}

void ClientDriver::StoreSettings(const std::string& config, const std::string& alias, const std::string& trigger) {
    std::ofstream(program_ / "config.ini", std::ios::binary) << config;
    std::ofstream(program_ / "alias.txt", std::ios::binary) << alias;
    std::ofstream(program_ / "trigger.txt", std::ios::binary) << trigger;
    cBinary().SalvaSettings(true);
}

std::string ClientDriver::PackedConfig() const {
    // Only orvelant.ini is copied into a fresh folder, and EstraiSettings runs with the program
    // folder pointed there. The config.ini read back therefore comes from that extraction and not
    // from the one in prog, and the program folder is set back before reading.
    const fs::path look = root_ / "look";
    fs::remove_all(look);
    fs::create_directories(look);
    fs::copy_file(program_ / "orvelant.ini", look / "orvelant.ini");
    sys::SetProgramFolder(look.string());
    cBinary().EstraiSettings();
    sys::SetProgramFolder(program_.string());
    return ReadAll(look / "config.ini");
}

pid_t ClientDriver::Spawn(int fileSizeLimitKb) {
    const std::string exe = (program_ / "orvelant").string();
    std::vector<std::string> args = {exe};
    // With a limit, a shell sets ulimit -f in kilobytes and execs the client, which it gets as $0,
    // so the shell never parses the path as code.
    if (fileSizeLimitKb > 0)
        args = {"/bin/sh", "-c", "ulimit -f " + std::to_string(fileSizeLimitKb) + " && exec \"$0\"", exe};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    // This entry is appended after the inherited environment and selects SDL's X11 video driver.
    env.push_back("SDL_VIDEODRIVER=x11");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Started from elsewhere: the program folder is the executable's, not the current one.
    posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
    pid_t pid = -1;
    // Plain posix_spawn does no PATH lookup, so argv[0] must be a path, which the executable and
    // /bin/sh both are.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void ClientDriver::Launch(int fileSizeLimitKb) {
    // Resetting first keeps a status left by an earlier client from being reported for this one.
    exitStatus_ = -1;
    pid_ = Spawn(fileSizeLimitKb);
}

pid_t ClientDriver::LaunchAnother() { return Spawn(0); }

int ClientDriver::WaitPid(pid_t pid, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        // The child is polled every 20 ms. On timeout it is killed and reaped, and -1 is returned
        // in place of a status.
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        Pause(20);
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

void ClientDriver::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // The killed client's status is kept in exitStatus_.
    waitpid(pid_, &exitStatus_, 0);
    pid_ = -1;
}

bool ClientDriver::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // Reaping here records the status and clears pid_, so later calls return false without waiting
    // again.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exitStatus_ = status;
        pid_ = -1;
        return false;
    }
    return true;
}

bool ClientDriver::WaitExit(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (!Running()) return true;
        Pause(20);
    }
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return false;
}

std::vector<XWindow> ClientDriver::Windows() {
    std::vector<XWindow> out;
    // The window manager puts each client window in a frame: look for ours by class.
    // 0x800013 "Orvelant Client 1.0 final": ("orvelant" "orvelant")  1024x768+0+0  +0+0
    const std::string tree = Capture("xwininfo -root -tree 2>/dev/null");
    // The pattern captures the id, the quoted name if any, the size and two offset pairs. Only the
    // id, name and size are taken from it; the place comes from a second query.
    static const std::regex line(
        R"re((0x[0-9a-f]+) (?:"([^"]*)"|\(has no name\)): \("orvelant" "orvelant"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+))re");
    std::istringstream in(tree);
    std::string l;
    while (std::getline(in, l)) {
        std::smatch m;
        if (!std::regex_search(l, m, line)) continue;
        XWindow w;
        w.Id = m[1];
        // A window listed as having no name gets an empty title.
        w.Title = m[2];
        w.Width = std::stoi(m[3]);
        w.Height = std::stoi(m[4]);
        // Only windows that are on screen, at the place they have there: the tree may have
        // been read before the window manager put the window in its frame.
        const std::string state = Capture("xwininfo -id " + w.Id + " 2>/dev/null");
        // A window that is not mapped lacks the IsViewable state and is skipped.
        if (state.find("IsViewable") == std::string::npos) continue;
        static const std::regex corner(R"(Absolute upper-left X:\s+(-?\d+)\s+Absolute upper-left Y:\s+(-?\d+))");
        std::smatch c;
        if (!std::regex_search(state, c, corner)) continue;
        w.X = std::stoi(c[1]);
        w.Y = std::stoi(c[2]);
        out.push_back(w);
    }
    return out;
}

bool ClientDriver::HasKeyboard(const XWindow& window) {
    // xdotool names the focus window in decimal.
    const std::string focus = Capture("xdotool getwindowfocus 2>/dev/null");
    // The id from xwininfo is hex, so both ids are compared as numbers; an empty answer counts as
    // no focus.
    return !focus.empty() && std::strtoul(focus.c_str(), nullptr, 10) == std::strtoul(window.Id.c_str(), nullptr, 16);
}

bool ClientDriver::WaitWindow(int width, int height, int timeoutMs, XWindow* found) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        for (const auto& w : Windows())
            if (w.Width == width && w.Height == height) {
                if (found) *found = w;
                return true;
            }
        Pause(10);
    }
    return false;
}

void ClientDriver::MoveTo(int x, int y) {
    RunArgs({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
}

// xdotool's input goes through the X server in order, so an action needs no settle pause:
// each caller waits for the condition it needs next.
void ClientDriver::Click(int x, int y, int button) {
    MoveTo(x, y);
    RunArgs({"xdotool", "mousedown", std::to_string(button)});
    RunArgs({"xdotool", "mouseup", std::to_string(button)});
}

void ClientDriver::Drag(const std::vector<std::pair<int, int>>& path, int button) {
    // An empty path does nothing; otherwise the button is held down from the first point to the
    // last.
    if (path.empty()) return;
    MoveTo(path.front().first, path.front().second);
    RunArgs({"xdotool", "mousedown", std::to_string(button)});
    for (size_t i = 1; i < path.size(); ++i) MoveTo(path[i].first, path[i].second);
    RunArgs({"xdotool", "mouseup", std::to_string(button)});
}

bool ClientDriver::Activate(const XWindow& window, int timeoutMs) {
    // --sync waits for the activation, and keyboard focus is then polled on its own, since it can
    // lag behind.
    RunArgs({"xdotool", "windowactivate", "--sync", window.Id});
    return WaitKeyboard(window, timeoutMs);
}

bool ClientDriver::WaitKeyboard(const XWindow& window, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!HasKeyboard(window)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        Pause(10);
    }
    return true;
}

// 30 ms pass between keystrokes.
void ClientDriver::Type(const std::string& text) { RunArgs({"xdotool", "type", "--delay", "30", text}); }

void ClientDriver::Key(const std::string& keysym) { RunArgs({"xdotool", "key", keysym}); }

std::string ClientDriver::Shot(const std::string& name) {
    const std::string path = (ShotFolder() / (name + ".png")).string();
    // The whole root window is captured, not just the client, and the path is returned whether or
    // not import succeeded.
    RunArgs({"import", "-window", "root", path});
    return path;
}

void ClientDriver::Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// index is 1-based, and each earlier head adds its caption width in Tahoma 8 plus 44. Index 1
// gives 0; index 3 after captions 30 and 50 wide gives 30 + 44 + 50 + 44 = 168.
int MenuHeadLeft(const std::vector<std::string>& captions, int index) {
    const auto font = GetFont(FontSpec{"Tahoma", 8});
    int x = 0;
    for (int i = 1; i < index; ++i) x += MeasureText(*font, captions[i - 1]) + 40 + 4;
    return x;
}

// row is 1-based and the top starts at 5. Each earlier row adds 7 for a separator or 17 otherwise,
// plus 1, and the centre is 8 below the top. Row 3 after a normal row and a separator gives 5 + 18
// + 8 = 31, so its centre is 39.
int MenuRowCentreY(const std::vector<bool>& separators, int row) {
    int top = 5;
    for (int i = 1; i < row; ++i) top += (separators[i - 1] ? 7 : 17) + 1;
    return top + 8;
}

} // namespace orv::e2e
