#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// Standard base64 with padding, for bytes kept inside text files.
std::string EncodeBase64(std::string_view bytes);
// nullopt when the text is not well-formed base64.
std::optional<std::string> DecodeBase64(std::string_view text);

} // namespace orv
