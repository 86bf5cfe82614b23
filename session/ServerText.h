#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace orv {

// What the server sends, made ready for the terminal view, one read at a time:
// - telnet commands are dropped (IAC with WILL, WONT, DO or DONT and its option,
//   IAC SB ... IAC SE, the two-byte commands); IAC IAC is one 0xFF character; the two
//   echo negotiations (IAC WILL ECHO, IAC WONT ECHO) go on whole, for the view's
//   filter, which drops them and sets password mode; a subnegotiation also ends at
//   any other command (read as one) or after kLongestSub bytes, so a server that
//   never closes one loses the player no text;
// - the negotiations are answered (TakeAnswers): the server's echo is taken when it
//   offers it and let go when it stops (DO ECHO, DONT ECHO, each only when it changes
//   something), every other option offered or asked for is refused (DONT, WONT) the
//   first time it comes, so a server waiting for an answer gets one, and one that asks
//   again cannot keep the two sides answering each other;
// - CR LF, LF CR and a lone LF each become one CR LF, so does a "§" (but the last byte
//   of a UTF-8 server's letter, a "ç", which shows as its bytes); a lone CR stays.
// A command or a line-end pair cut by the end of a read is joined with the next read.
class ServerText {
  public:
    std::string Take(std::string_view data);
    // The same without a copy where nothing changes: the result views `data` or `out`
    // (which it may overwrite), valid while both stay as they are.
    std::string_view Take(std::string_view data, std::string& out);

    // The answers owed to the server since the last call, for the socket.
    std::string TakeAnswers() { return std::exchange(mAnswers, std::string()); }

    static constexpr size_t kLongestSub = 65536;

  private:
    void Telnet(std::string_view data, std::string& out);
    void Negotiate(unsigned char verb, unsigned char option);
    // Whether the line ends of `text` stay as they are (every LF after a CR, no
    // section sign, nothing held from the last read): then only a last CR is held.
    bool KeepsLineEnds(std::string_view text) const;
    // `before`: the last bytes of the texts before it, the nearest last.
    void LineEnds(std::string_view text, const std::array<unsigned char, 3>& before, std::string& out);

    enum class Tel : uint8_t { Data, Iac, Option, Sub, SubIac };
    Tel mTel = Tel::Data;
    unsigned char mVerb = 0;
    // Bytes of the subnegotiation under way, its option included.
    size_t mSubBytes = 0;
    // A CR ended the last read (its LF may start the next); a LF did (and its CR may).
    bool mHeldCr = false, mAfterLf = false;
    // Where line ends are rewritten, kept for the next read.
    std::string mLines;
    // The last bytes taken, for a UTF-8 letter cut by a read.
    std::array<unsigned char, 3> mBefore{};
    std::string mAnswers;
    bool mServerEchoes = false;
    // The options refused, asked for (DO) and offered (WILL).
    std::bitset<256> mRefusedDo, mRefusedWill;
};

// What goes to the server as text: `text` with each byte 255 doubled (a telnet server
// reads IAC IAC as that one character, and a lone one as the start of a command that
// takes the byte after it), then `end`; sized once, so that a password leaves no copy
// in a freed buffer.
std::string TelnetText(std::string_view text, std::string_view end = {});

} // namespace orv
