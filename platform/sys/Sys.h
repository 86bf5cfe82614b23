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
// This program's folder in the per-user configuration folder ($XDG_CONFIG_HOME, else
// ~/.config, then "orvelant"); created with mode 0700 on first use by the writers below.
std::string ConfigFolder();

// The per-user settings store: application / section / key text values, kept in
// ConfigFolder()/settings.ini and written atomically (a temporary sibling renamed over
// it). Names compare without regard to case. Lines the store does not understand are
// kept as they are, so a damaged file never costs the values around the damage.
// SaveSetting and DeleteSetting raise a run-time error when the file cannot be written.
std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& def = {});
void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value);
// An empty key deletes the whole section.
void DeleteSetting(const std::string& app, const std::string& section, const std::string& key);

// Per-user data protection: bytes protected for this user on this machine. The key is
// a random per-user secret kept 0600 in ConfigFolder(), bound to the machine id and the
// user id, so protected bytes copied elsewhere do not turn back. Raises a run-time error
// when the key cannot be read or created.
std::string Protect(const std::string& clear);
// nullopt when the data were tampered with or protected for another user or machine.
std::optional<std::string> Unprotect(const std::string& protectedBytes);

// For tests: pretend to be another machine and user (the protection's binding), and back.
void OverrideProtectionBinding(const std::string& machineId, uint32_t uid);
void ResetProtectionBinding();

// Opens a file with the desktop's default program (no shell involved).
bool ShellOpen(const std::string& path);
void Beep();
// Counts beeps, for tests.
int BeepCount();

} // namespace orv::sys
