#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace orv::sys {

// The folder of the running executable (overridable for tests).
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);
// TMPDIR, else /tmp.
std::string TempFolder();

// The per-user settings store: application / section / key text values, kept in a
// file under the XDG config folder and written atomically.
std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& def = {});
void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value);
void DeleteSetting(const std::string& app, const std::string& section, const std::string& key);

// Per-user data protection: bytes protected for this user on this machine.
std::string Protect(const std::string& clear);
// nullopt when the data were tampered with or protected for another user or machine.
std::optional<std::string> Unprotect(const std::string& protectedBytes);

// Opens a file with the desktop's default program (no shell involved).
bool ShellOpen(const std::string& path);
void Beep();
// Counts beeps, for tests.
int BeepCount();

} // namespace orv::sys
