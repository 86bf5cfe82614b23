#pragma once
#include <optional>
#include <string>

// Small file helpers shared by the settings store and the data protection.
namespace orv::sys::detail {

// Creates `folder` (and its parents) with mode 0700 when missing; false on failure.
bool EnsurePrivateFolder(const std::string& folder);
// The whole content of a regular file, or nullopt (missing, unreadable, not a file).
std::optional<std::string> ReadWholeFile(const std::string& path);
// Writes a temporary sibling with mode 0600, flushes it to disk and renames it over
// `path`, so readers see either the old content or the new one, never a mix. A symbolic
// link at `path` stays: its target is replaced.
bool WriteFileAtomically(const std::string& path, const std::string& content);
// The same, but only when `path` does not exist yet: of two racing creators one wins
// and the other gets false with errno EEXIST.
bool CreateFileAtomically(const std::string& path, const std::string& content);

} // namespace orv::sys::detail
