#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// A path written the system's way: "\" and "/" both separate folders.
std::filesystem::path SystemPath(std::string_view path);
// The program folder joined with a relative path written the system's way.
std::filesystem::path ProgramPath(std::string_view relative);

// The lines of a text file, their ends (CR LF, LF or a lone CR) removed. A last line
// without an end counts; an end at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view bytes);

// The whole content of a regular file; raises 53 when it is missing and 75 when it cannot
// be read or is no regular file (a pipe or a device is never waited on).
std::string ReadWholeFile(const std::filesystem::path& path);

// Replaces `path` with `bytes` through sys::WritePrivateFile (a fresh 0600 sibling, synced,
// renamed over the name, which is never followed as a link, then the folder synced), so a
// failure or a power cut leaves the old file. Every file of the player's settings that
// the core writes goes through it: the package, the files unpacked from it, config.ini,
// the lists and the notes cache. Raises 75 when any step fails.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);
// The same without the syncs (sys::WritePrivateCopy), for a skin member: the package it
// comes from stays on disk. Raises 75 when any step fails.
void WriteCopyReplacing(const std::filesystem::path& path, std::string_view bytes);
// Puts the entries of the folder holding `path` on disk (a file made or removed there).
void SyncFolderOf(const std::filesystem::path& path);
// Opens a file for appending, created 0600 and made so when it exists; nullptr on failure.
std::FILE* OpenPrivateForAppend(const std::filesystem::path& path);

} // namespace orv
