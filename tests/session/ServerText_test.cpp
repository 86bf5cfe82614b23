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

TEST(ServerText, AUtf8LettersLastByteIsNoSectionSign) {
    // A UTF-8 server's letter whose last byte is the one of "§" ("ç", "§" itself, a
    // three- or four-byte letter) is shown as its bytes, whole on its line; a "§" after
    // any other byte still ends the line, an accented letter of the game's own included.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Fran\xC3\xA7" "ais\r\n", "Fran\xC3\xA7" "ais\r\n"},
        {"\xC2\xA7 3\r\n", "\xC2\xA7 3\r\n"},
        {"a\xE2\x80\xA7" "b", "a\xE2\x80\xA7" "b"},
        {"a\xF0\x9F\x8C\xA7" "b", "a\xF0\x9F\x8C\xA7" "b"},
        {"perch\xE8\xA7" "dopo", "perch\xE8\r\ndopo"},
        {"a\x80\xA7" "b", "a\x80\r\nb"},
        {"\xA7" "uno", "\r\nuno"},
        {"\xC3\xA7\xA7" "due", "\xC3\xA7\r\ndue"},
        // A "§" byte in the middle of a longer letter ends the line, and then so does
        // its last one.
        {"\xE7\xA7\xA7" "x", "\xE7\r\n\r\nx"},
        // At each end of the leads' ranges: a letter's last byte inside them; outside,
        // bytes no letter begins with ("\xC0", "\xC1", "\xF5"), or a letter already
        // whole before the "§".
        {"\xDF\xA7" "x", "\xDF\xA7" "x"},
        {"\xE0\xA0\xA7" "x", "\xE0\xA0\xA7" "x"},
        {"\xEF\xBC\xA7" "x", "\xEF\xBC\xA7" "x"},
        {"\xF4\x8F\xBF\xA7" "x", "\xF4\x8F\xBF\xA7" "x"},
        {"\xC0\xA7" "x", "\xC0\r\nx"},
        {"\xC1\xA7" "x", "\xC1\r\nx"},
        {"\xE0\xA7" "x", "\xE0\r\nx"},
        {"\xDF\x80\xA7" "x", "\xDF\x80\r\nx"},
        {"\xF5\x80\x80\xA7" "x", "\xF5\x80\x80\r\nx"},
    };
    for (const auto& c : cases) ExpectText(c.in, c.out);
}

TEST(ServerText, TelnetCommandsAreDropped) {
    struct Case {
        std::string in, out;
    } cases[] = {
        // Negotiations of any option: nothing of them shows.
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

// A read of CR LF lines goes on as it came only when it holds no LF without its CR: a
// lone LF at every place (the scan reads sixteen at a time), beside CR LFs at each edge.
TEST(ServerText, ALoneLfAnywhereInAReadIsMadeALineEnd) {
    for (size_t crlf = 0; crlf < 18; crlf += 5) {
        std::string base(44, 'x');
        for (size_t at = crlf; at + 1 < base.size(); at += 17) base.replace(at, 2, "\r\n");
        {
            ServerText t;
            std::string out;
            EXPECT_EQ(t.Take(base, out), base) << crlf;
        }
        for (size_t p = 0; p < base.size(); ++p) {
            if (base[p] != 'x' || (p > 0 && base[p - 1] == '\r')) continue;
            std::string text = base, want = base;
            text[p] = '\n';
            want.replace(p, 1, "\r\n");
            ServerText t;
            std::string out;
            EXPECT_EQ(t.Take(text, out), want) << "CR LFs from " << crlf << ", a LF at " << p;
        }
    }
}

namespace {

// What the client answers a stream, taken whole and cut in two at every byte: the same.
void ExpectAnswers(const std::string& in, const std::string& answers) {
    ServerText whole;
    whole.Take(in);
    EXPECT_EQ(whole.TakeAnswers(), answers) << "whole: " << ::testing::PrintToString(in);
    for (size_t k = 1; k < in.size(); ++k) {
        ServerText t;
        t.Take(in.substr(0, k));
        std::string got = t.TakeAnswers();
        t.Take(in.substr(k));
        got += t.TakeAnswers();
        EXPECT_EQ(got, answers) << "cut at " << k << ": " << ::testing::PrintToString(in);
    }
}

std::string Iac(unsigned char verb, unsigned char option) {
    return std::string{'\xFF', static_cast<char>(verb), static_cast<char>(option)};
}

constexpr unsigned char kWill = 251, kWont = 252, kDo = 253, kDont = 254;

} // namespace

TEST(ServerText, EveryOptionOfferedOrAskedIsAnswered) {
    // A server that asks waits for the answer; one that offers does not know whether
    // the client takes it. The echo the client takes (and lets go again); every other
    // option it refuses, once: a server that asks again after the refusal (or answers
    // it with the same question) is not answered into a loop.
    struct Case {
        std::string in, answers;
    } cases[] = {
        {Iac(kDo, 24), Iac(kWont, 24)},    // terminal type
        {Iac(kDo, 31), Iac(kWont, 31)},    // window size
        {Iac(kDo, 39), Iac(kWont, 39)},    // environment
        {Iac(kDo, 42) + Iac(kWill, 42), Iac(kWont, 42) + Iac(kDont, 42)}, // character set
        {Iac(kWill, 70), Iac(kDont, 70)},  // server status
        {Iac(kWill, 69), Iac(kDont, 69)},  // data
        {Iac(kWill, 201), Iac(kDont, 201)}, // generic data
        {Iac(kWill, 86), Iac(kDont, 86)},  // compression: nothing compressed follows
        {Iac(kWill, 3) + Iac(kWill, 25), Iac(kDont, 3) + Iac(kDont, 25)},
        {Iac(kDo, 0) + Iac(kWill, 0), Iac(kWont, 0) + Iac(kDont, 0)},
        // Asked again: answered once.
        {Iac(kDo, 24) + "testo" + Iac(kDo, 24) + Iac(kDo, 24), Iac(kWont, 24)},
        {Iac(kWill, 201) + Iac(kWill, 201), Iac(kDont, 201)},
        // What the client does not do anyway needs no answer.
        {Iac(kDont, 24) + Iac(kWont, 201) + Iac(kDont, 1), ""},
        // The server echoes: taken, then let go, each once.
        {"Password: " + Iac(kWill, 1), Iac(kDo, 1)},
        {Iac(kWill, 1) + Iac(kWill, 1), Iac(kDo, 1)},
        {Iac(kWill, 1) + "x\r\n" + Iac(kWont, 1) + Iac(kWont, 1), Iac(kDo, 1) + Iac(kDont, 1)},
        {Iac(kWill, 1) + Iac(kWont, 1) + Iac(kWill, 1), Iac(kDo, 1) + Iac(kDont, 1) + Iac(kDo, 1)},
        {Iac(kWont, 1), ""},
        // The client echoes its own typing locally, never the server's text.
        {Iac(kDo, 1) + Iac(kDo, 1), Iac(kWont, 1)},
        // Not negotiations: a doubled IAC before the bytes of one, and what a
        // subnegotiation holds.
        {"\xFF\xFF\xFD\x18", ""},
        {"\xFF\xFA\x18\x01\xFF\xF0", ""},
        {"\xFF\xFA\xC9 Core.Hello \xFF\xFF\xFD\x18 \xFF\xF0", ""},
        // A subnegotiation left open by a negotiation: that one is answered.
        {"\xFF\xFA\xC9{\"a\":1}" + Iac(kDo, 24) + "dopo", Iac(kWont, 24)},
        {"nessuna domanda\r\n\xFF\xF9", ""},
    };
    for (const auto& c : cases) ExpectAnswers(c.in, c.answers);
}

TEST(ServerText, AnswersAreTakenOnce) {
    ServerText t;
    t.Take(Iac(kDo, 31));
    EXPECT_EQ(t.TakeAnswers(), Iac(kWont, 31));
    EXPECT_EQ(t.TakeAnswers(), "");
    std::string out;
    EXPECT_EQ(t.Take("solo testo\r\n", out), "solo testo\r\n");
    EXPECT_EQ(t.TakeAnswers(), "");
}
