#pragma once
// Drives the real client binary under X: a fresh program folder holding a copy of the
// binary and its skins, a fresh per-user config folder, the game server setting
// pointed at a fake server, and the pointer and keyboard through xdotool.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orv::e2e {

struct XWindow {
    std::string Id;
    std::string Title;
    int X = 0, Y = 0, Width = 0, Height = 0;
};

class ClientDriver {
public:
    ClientDriver();
    ~ClientDriver();
    ClientDriver(const ClientDriver&) = delete;
    ClientDriver& operator=(const ClientDriver&) = delete;

    const std::filesystem::path& Program() const { return program_; }
    // Where the screenshots go (kept after the test).
    static std::filesystem::path ShotFolder();

    // Per-user game server setting.
    void PointAt(int port, const std::string& host = "127.0.0.1");
    // Writes loose settings files and packs them into orvelant.ini, as a previous run would.
    void StoreSettings(const std::string& config, const std::string& alias = "", const std::string& trigger = "");
    // The config.ini inside orvelant.ini now, unpacked elsewhere.
    std::string PackedConfig() const;

    // With a file-size limit (kB), the client runs under `ulimit -f`.
    void Launch(int fileSizeLimitKb = 0);
    // Another client from the same program folder, beside the one launched.
    pid_t LaunchAnother();
    // Waits for a process of ours to end; its wait status, or -1 on time-out (killed).
    static int WaitPid(pid_t pid, int timeoutMs);
    // Ends the client at once (SIGKILL), as a crash would.
    void Kill();
    bool Running();
    // Waits for the program to end by itself; false on time-out (it is then killed).
    bool WaitExit(int timeoutMs);
    // The wait status of the program once it ended (-1 before).
    int ExitStatus() const { return exitStatus_; }
    // The mapped top-level windows.
    static std::vector<XWindow> Windows();
    // Whether the window has the keyboard (the X input focus).
    static bool HasKeyboard(const XWindow& window);
    // Waits for a window of the given size; true when one appeared.
    bool WaitWindow(int width, int height, int timeoutMs, XWindow* found = nullptr);

    static void Click(int x, int y, int button = 1);
    static void MoveTo(int x, int y);
    // Presses at the first point, moves through the others and releases at the last.
    static void Drag(const std::vector<std::pair<int, int>>& path, int button = 1);
    // Asks the window manager to bring a window to the front, as a task-bar click does;
    // true once it has the keyboard.
    static bool Activate(const XWindow& window, int timeoutMs = 5000);
    // Waits for the window to have the keyboard; false on time-out.
    static bool WaitKeyboard(const XWindow& window, int timeoutMs = 5000);
    static void Type(const std::string& text);
    static void Key(const std::string& keysym);
    static std::string Shot(const std::string& name);
    static void Pause(int ms);

private:
    pid_t Spawn(int fileSizeLimitKb);
    std::filesystem::path root_, program_, config_, temp_;
    std::map<std::string, std::string> savedEnv_;
    pid_t pid_ = -1;
    int exitStatus_ = -1;
};

// Runs a command, returns its standard output.
std::string Capture(const std::string& command);

// The left edge of menu bar item `index` (from 1) of the main window's bar, measured
// with the bar's own font, and the centre of a drop-down row.
int MenuHeadLeft(const std::vector<std::string>& captions, int index);
int MenuRowCentreY(const std::vector<bool>& separators, int row);

} // namespace orv::e2e
