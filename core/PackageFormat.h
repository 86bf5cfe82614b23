#pragma once
// The byte layout shared by the package reader and the skin packer (a build tool that
// must not need the rest of the core): markers, bare names and the record writers.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orv {

inline constexpr const char* kSettingsMarker = "OrvelantSettings";
inline constexpr const char* kSkinMarker = "OrvelantSkin";

// A name that may be written as a file: not empty, not "." or "..", and holding no
// "\", "/", ":" or NUL.
inline bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

// Thrown by the record writers for what the layout cannot hold; never cut silently.
struct PackageLimitError : std::length_error {
    using std::length_error::length_error;
};

// A string: one length byte, then the bytes (at most 255).
inline void AppendString(std::string& out, std::string_view text) {
    if (text.size() > 255) throw PackageLimitError("a package string holds at most 255 bytes");
    out.push_back(static_cast<char>(text.size()));
    out.append(text);
}

// A long: 4 bytes little-endian, 0 to 2 147 483 647.
inline void AppendLong(std::string& out, int64_t value) {
    if (value < 0 || value > 2147483647) throw PackageLimitError("a package long holds 0 to 2147483647");
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A block: its length as a long, then the bytes.
inline void AppendBlock(std::string& out, std::string_view bytes) {
    AppendLong(out, static_cast<int64_t>(bytes.size()));
    out.append(bytes);
}

} // namespace orv
