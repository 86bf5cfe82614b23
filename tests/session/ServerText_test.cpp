#include "session/ServerText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orv;

namespace {

// The text of a stream taken whole, and taken in two reads cut at every byte.
void ExpectText(const std::string& in, const std::string& out) {
    EXPECT_EQ(ServerText().Take(in), out) << "whole: " << in;
    for (size_t k = 1; k < in.size(); ++k) {
        ServerText t;
        std::string got = t.Take(in.substr(0, k));
        got += t.Take(in.substr(k));
        EXPECT_EQ(got, out) << "cut at " << k << ": " << in;
    }
}

} // namespace

TEST(ServerText, LineEnds) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\n\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"uno\xA7" "due", "uno\r\ndue"},
        {"a\rb", "a\rb"},   // a lone CR stays
        {"a\nb", "a\r\nb"}, // a lone LF ends the line, as in any terminal
        {"a\n\r\nb", "a\r\n\r\nb"}, // LF CR first, then the lone LF
        {"a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"\r\n\r\n", "\r\n\r\n"}, // a blank line stays a blank line
        {"\n\r\n\r", "\r\n\r\n"},
        {"a\r\n\rb", "a\r\n\rb"},
        {"a\r\rb", "a\r\rb"},
        {"", ""},
    };
    for (const auto& c : cases) ExpectText(c.in, c.out);
}

TEST(ServerText, TelnetCommandsAreDropped) {
    struct Case {
        std::string in, out;
    } cases[] = {
        // Negotiations of any option, answered with nothing.
        {"\xFF\xFB\x19" "banner", "banner"},
        {"a\xFF\xFD\x18" "b\xFF\xFE\x03" "c\xFF\xFC\x1F" "d", "abcd"},
        // The echo negotiations go on whole, for the view's filter.
        {"Password: \xFF\xFB\x01\xFF\xFC\x01\r\n", "Password: \xFF\xFB\x01\xFF\xFC\x01\r\n"},
        {"\xFF\xFD\x01x", "x"},
        // A subnegotiation, whatever it holds (line ends, a doubled IAC, a section sign).
        {"a\xFF\xFA\x18\x01\r\n\xA7\xFF\xFF" "z\xFF\xF0" "b", "ab"},
        // Two-byte commands: GA, NOP, EOR.
        {"> \xFF\xF9", "> "},
        {"a\xFF\xF1" "b\xFF\xEF" "c", "abc"},
        // A doubled IAC is one 0xFF character.
        {"5 \xFF\xFF monete", "5 \xFF monete"},
        // A command option that looks like a line end is still the option.
        {"a\xFF\xFB\n" "b\xFF\xFD\r" "c", "abc"},
        // A subnegotiation left open by any other command ends there; the command is
        // read as one.
        {"\xFF\xFA\xC9{\"hp\":10}\xFF\xF9" "dopo\r\n", "dopo\r\n"},
        {"\xFF\xFA\x18x\xFF\xFB\x01" "Password: ", "\xFF\xFB\x01" "Password: "},
    };
    for (const auto& c : cases) ExpectText(c.in, c.out);
}

TEST(ServerText, ASubnegotiationNeverEndedGivesTheTextBack) {
    // A server that never closes it loses the player no more than its longest
    // subnegotiation's worth of text; what follows shows.
    ServerText t;
    // The option and kLongestSub - 2 bytes, then the last byte of the subnegotiation.
    EXPECT_EQ(t.Take("\xFF\xFA\xC9" + std::string(ServerText::kLongestSub - 2, 'x')), "");
    EXPECT_EQ(t.Take("yz ancora qui\r\n"), "z ancora qui\r\n");
}

TEST(ServerText, ReadsLeftAsTheyCameAndReadsRewrittenFollowEachOther) {
    // A read with no telnet command and only CR LF line ends goes on uncopied; what the
    // last read left open (a CR, a LF, a command, a subnegotiation) must still be joined.
    struct Case {
        std::vector<std::string> reads;
        std::string out;
    } cases[] = {
        {{"uno\r", "\ndue\r\n"}, "uno\r\ndue\r\n"},
        {{"uno\r", "", "\ndue"}, "uno\r\ndue"},
        {{"uno\r", "\rdue\r\n"}, "uno\r\rdue\r\n"},
        {{"uno\n", "\rdue\r\n"}, "uno\r\ndue\r\n"},
        {{"uno\n", "\ndue"}, "uno\r\n\r\ndue"},
        // A LF pairs only with the CR right after it, not one after a read between.
        {{"uno\n", "due", "\rtre"}, "uno\r\ndue\rtre"},
        {{"uno\r\n", "\ndue"}, "uno\r\n\r\ndue"},
        {{"uno\r\n", "\xA7" "due\r\n"}, "uno\r\n\r\ndue\r\n"},
        {{"uno\xFF", "\xFB\x01" "due\r\n"}, "uno\xFF\xFB\x01" "due\r\n"},
        {{"uno\xFF", "\xFF" "due\r\n"}, "uno\xFF" "due\r\n"},
        {{"uno\xFF\xFB", "\x18" "due\r\n"}, "unodue\r\n"},
        {{"\xFF\xFA\x18", "x\r\ny", "\xFF\xF0" "due\r\n"}, "due\r\n"},
        {{"\xFF\xFA\x18x\xFF", "\xF0" "due\r\n"}, "due\r\n"},
    };
    for (const auto& c : cases) {
        ServerText t;
        std::string got, out;
        for (const std::string& r : c.reads) got += t.Take(r, out);
        EXPECT_EQ(got, c.out) << ::testing::PrintToString(c.reads);
    }
}
