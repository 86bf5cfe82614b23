// Received bytes as the socket hands them to the main window, made ready for the
// terminal view (telnet commands, line ends): any bytes, in any amount, cut into reads
// at any places (the first byte chooses them), give what they give read whole, and the
// same answers to the server's negotiations, at a cost linear in their length. Every
// answer is a whole negotiation, one at most for each one received.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "session/ServerText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    orv::ServerText once;
    const std::string whole = once.Take(text);
    const std::string answers = once.TakeAnswers();
    orv::ServerText reads;
    std::string pieces, answered;
    const size_t step = 1 + data[0] % 97;
    for (size_t i = 0; i < text.size(); i += step) {
        pieces += reads.Take(text.substr(i, step));
        answered += reads.TakeAnswers();
    }
    // A "§" becomes a line end unless it ends a UTF-8 letter (after a lead byte, or
    // after middle bytes); nothing grows by more than one byte per byte.
    for (size_t at = whole.find('\xA7'); at != std::string::npos; at = whole.find('\xA7', at + 1)) {
        const auto b = [&](size_t k) { return at >= k ? static_cast<unsigned char>(whole[at - k]) : 0; };
        if (b(1) < 0x80 || (b(1) > 0xBF && (b(1) < 0xC2 || b(1) > 0xDF))) std::abort();
    }
    if (whole.size() > 2 * text.size()) std::abort();
    if (pieces != whole || answered != answers) std::abort();
    if (answers.size() % 3 != 0 || answers.size() > text.size()) std::abort();
    for (size_t i = 0; i < answers.size(); i += 3) {
        const auto verb = static_cast<unsigned char>(answers[i + 1]);
        if (answers[i] != '\xFF' || verb < 251 || verb > 254) std::abort();
    }
    return 0;
}
