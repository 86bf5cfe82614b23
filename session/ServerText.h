#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// What the server sends, made ready for the terminal view, one read at a time:
// - telnet commands are dropped and answered with nothing (IAC with WILL, WONT, DO or
//   DONT and its option, IAC SB ... IAC SE, the two-byte commands); IAC IAC is one
//   0xFF character; the two echo negotiations (IAC WILL ECHO, IAC WONT ECHO) go on
//   whole, for the view's filter, which drops them and sets password mode; a
//   subnegotiation also ends at any other command (read as one) or after
//   kLongestSub bytes, so a server that never closes one loses the player no text;
// - CR LF, LF CR and a lone LF each become one CR LF, so does a "§"; a lone CR stays.
// A command or a line-end pair cut by the end of a read is joined with the next read.
class ServerText {
  public:
    std::string Take(std::string_view data);

    static constexpr size_t kLongestSub = 65536;

  private:
    std::string Telnet(std::string_view data);
    std::string LineEnds(std::string_view text);

    enum class Tel : uint8_t { Data, Iac, Option, Sub, SubIac };
    Tel mTel = Tel::Data;
    unsigned char mVerb = 0;
    // Bytes of the subnegotiation under way, its option included.
    size_t mSubBytes = 0;
    // A CR ended the last read (its LF may start the next); a LF did (and its CR may).
    bool mHeldCr = false, mAfterLf = false;
};

} // namespace orv
