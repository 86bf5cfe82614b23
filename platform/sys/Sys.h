#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::sys {

// The folder of the running executable (overridable for tests).
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);
// TMPDIR, else /tmp.
std::string TempFolder();
// This program's folder in the per-user configuration folder ($XDG_CONFIG_HOME, else
// ~/.config, then "orvelant"); created with mode 0700 on first use by the writers below.
std::string ConfigFolder();

// The player's own folder for extracted skins: $XDG_RUNTIME_DIR/OrvelantSkin when that
// variable names an absolute folder of this user, else TempFolder()/OrvelantSkin-<uid>.
// It is created with mode 0700; one that exists is used only when it is a folder (not a
// link) owned by this user, and is then closed to everybody else. When the folder cannot
// be made safe, a fresh private folder is made for the rest of the run (removed at exit)
// beside it, or under the user's cache folder when even the temporary folder is missing,
// and `Problem` says why the usual one was refused; `Path` is empty when both fail. A
// folder in the cache is locked while its run lives: each call removes those that no run
// holds (left by a run that was killed).
struct SkinFolder {
    enum class Trouble { None, NotOurs, NotAFolder, CannotCreate };
    std::string Path;    // no trailing separator
    std::string Refused; // the usual folder, when it was refused
    Trouble Problem = Trouble::None;
};
SkinFolder SkinTempFolder();
// For tests, which cannot switch users: the user id the folders must belong to
// (nullopt: the real one). Another id makes every existing folder look foreign.
void OverrideUserId(std::optional<unsigned> uid);

// The per-user settings store: application / section / key text values, kept in
// ConfigFolder()/settings.ini and written atomically (a temporary sibling renamed over
// it). Names compare without regard to case. Lines the store does not understand are
// kept as they are, so a damaged file never costs the values around the damage.
// SaveSetting and DeleteSetting raise a run-time error when the file cannot be written.
std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& def = {});
// The same; `unread` tells that the file is there but could not be read, so `def` stands
// in for whatever it holds.
std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& def, bool& unread);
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

// Overwrites a text that held a secret and empties it, so that no copy of the secret
// stays behind in memory that is freed.
void Wipe(std::string& secret);
void Wipe(void* data, size_t size);
// Keeps the process's memory (clear passwords among it) out of core files and away from
// the user's other processes: no core file, not dumpable. Called once at start.
void KeepMemoryPrivate();

// For tests: pretend to be another machine and user (the protection's binding), and back.
void OverrideProtectionBinding(const std::string& machineId, uint32_t uid);
void ResetProtectionBinding();

// One running client per program folder: an exclusive lock on kInstanceLockFile there,
// held until the process ends (the system drops it even after a crash). kNotWritable:
// the folder cannot be written (a read-only disk, say), so the settings could be neither
// unpacked nor saved there, whatever lock file it holds. kUnavailable: the lock file
// cannot be made or locked, or what stands under its name is no regular file of this
// user (a link, which is never followed, a folder, a foreign file). In neither case may
// the client start.
inline constexpr const char* kInstanceLockFile = ".orvelant.lock";
enum class FolderClaim { kClaimed, kHeldByAnother, kUnavailable, kNotWritable };
FolderClaim ClaimProgramFolder();
// For tests: lets go of the lock this process holds.
void ReleaseProgramFolder();

// Opens a file with the desktop's default program (no shell involved).
bool ShellOpen(const std::string& path);
void Beep();
// Counts beeps, for tests.
int BeepCount();

// Writes a file of the player's settings in one step: a fresh hidden sibling (mode 0600,
// created anew, so never written through a link), synced to disk, renamed over `path`
// (a link there is replaced, not followed), then the folder synced: after a power cut
// the name holds the old content or the new one. kCreate: only when `path` does not
// exist yet (false with errno EEXIST when it does). kReplaceLinkTarget: a link at `path`
// stays and its target is replaced (the per-user store, which the player may keep
// elsewhere). False on failure, with errno set; the old file is then untouched, except
// when only the folder's sync failed: the name may then hold the new content, but not
// for certain after a power cut.
enum class WriteMode { kReplace, kCreate, kReplaceLinkTarget };
bool WritePrivateFile(const std::string& path, std::string_view content, WriteMode mode = WriteMode::kReplace);
// The same as kReplace without the syncs, for a file that can be made again from what
// stays on disk (a member extracted from a package).
bool WritePrivateCopy(const std::string& path, std::string_view content);
// Puts a folder's entries on disk (a file made, renamed or removed there).
bool SyncFolder(const std::string& folder);
// Removes the hidden siblings that the writers above left in `folder` when the process
// ended before their rename: regular files of this user under the names they make. Only
// for a folder that no other process writes into (the claimed program folder).
void ClearWriteLeftovers(const std::string& folder);
// For tests: the call that puts a file or a folder on disk (fsync); returns the one
// it replaces. nullptr puts fsync back.
using SyncCall = int (*)(int fd);
SyncCall SetSyncCallForTest(SyncCall call);

} // namespace orv::sys
