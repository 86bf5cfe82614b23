#include "session/ServerText.h"

#include <algorithm>
#include <array>

#include "platform/base/Text.h"

namespace orv {

namespace {
constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kWont = 252, kDo = 253, kDont = 254;
constexpr unsigned char kEcho = 1;
const std::string kCrLf = "\r\n";
} // namespace

std::string ServerText::Take(std::string_view data) {
    std::string out;
    return std::string(Take(data, out));
}

std::string_view ServerText::Take(std::string_view data, std::string& out) {
    // Game text mostly holds no telnet command and only CR LF line ends: it goes on as
    // it came.
    std::string_view text = data;
    if (mTel != Tel::Data || data.find(static_cast<char>(kIac)) != std::string_view::npos) {
        Telnet(data, out);
        text = out;
    }
    if (text.empty()) return text;
    const std::array<unsigned char, 3> before = mBefore;
    for (size_t k = std::min<size_t>(text.size(), 3); k > 0; --k) {
        mBefore[0] = mBefore[1];
        mBefore[1] = mBefore[2];
        mBefore[2] = static_cast<unsigned char>(text[text.size() - k]);
    }
    if (KeepsLineEnds(text)) {
        mAfterLf = false;
        mHeldCr = text.back() == '\r';
        return mHeldCr ? text.substr(0, text.size() - 1) : text;
    }
    LineEnds(text, before, mLines);
    out.swap(mLines);
    return out;
}

bool ServerText::KeepsLineEnds(std::string_view text) const {
    if (mHeldCr || (mAfterLf && text[0] == '\r')) return false;
    if (text.find('\xA7') != std::string_view::npos) return false;
    // A lone CR stays as it is; a CR LF too.
    for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', lf + 1))
        if (lf == 0 || text[lf - 1] != '\r') return false;
    return true;
}

void ServerText::Telnet(std::string_view data, std::string& out) {
    out.clear();
    out.reserve(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        if (mTel == Tel::Data) {
            // Text up to the next IAC goes as one run.
            const size_t iac = data.find(static_cast<char>(kIac), i);
            const size_t end = iac == std::string_view::npos ? data.size() : iac;
            out.append(data, i, end - i);
            if (end == data.size()) break;
            i = end;
        }
        const char ch = data[i];
        const auto c = static_cast<unsigned char>(ch);
        if (mTel == Tel::SubIac && c != kSe && c != kIac) {
            // IAC and a command inside a subnegotiation: the server left it open.
            mTel = Tel::Iac;
        }
        switch (mTel) {
        case Tel::Data:
            if (c == kIac)
                mTel = Tel::Iac;
            else
                out += ch;
            break;
        case Tel::Iac:
            mTel = Tel::Data;
            if (c == kIac) {
                out += ch;
            } else if (c >= kWill && c <= kDont) {
                mVerb = c;
                mTel = Tel::Option;
            } else if (c == kSb) {
                mTel = Tel::Sub;
                mSubBytes = 0;
            } // anything else is a two-byte command (GA, NOP, EOR ...)
            break;
        case Tel::Option:
            if (c == kEcho && (mVerb == kWill || mVerb == kWont)) {
                out += static_cast<char>(kIac);
                out += static_cast<char>(mVerb);
                out += static_cast<char>(kEcho);
            }
            Negotiate(mVerb, c);
            mTel = Tel::Data;
            break;
        case Tel::Sub:
            if (c == kIac)
                mTel = Tel::SubIac;
            else if (++mSubBytes >= kLongestSub)
                mTel = Tel::Data; // what follows is text again
            break;
        case Tel::SubIac:
            mTel = c == kSe ? Tel::Data : Tel::Sub;
            break;
        }
    }
}

void ServerText::Negotiate(unsigned char verb, unsigned char option) {
    unsigned char answer = 0;
    if (option == kEcho && (verb == kWill || verb == kWont)) {
        // Acknowledged only when it changes something: a server answering the
        // acknowledgement with its offer again is not answered again.
        const bool on = verb == kWill;
        if (on == mServerEchoes) return;
        mServerEchoes = on;
        answer = on ? kDo : kDont;
    } else if (verb == kWill && !mRefusedWill[option]) {
        mRefusedWill.set(option);
        answer = kDont;
    } else if (verb == kDo && !mRefusedDo[option]) {
        mRefusedDo.set(option);
        answer = kWont;
    } else {
        return; // a DONT or WONT asks for what the client does already
    }
    mAnswers += static_cast<char>(kIac);
    mAnswers += static_cast<char>(answer);
    mAnswers += static_cast<char>(option);
}

namespace {

// A middle byte of a UTF-8 letter; one that is a "§" byte was a line end already.
bool Continues(unsigned char c) { return c >= 0x80 && c <= 0xBF && c != 0xA7; }

// Whether a "§" byte after these (the nearest last) ends a UTF-8 letter: after the
// lead of a two-byte letter, or the lead and the middle bytes of a longer one.
bool EndsUtf8Letter(unsigned char b3, unsigned char b2, unsigned char b1) {
    if (b1 >= 0xC2 && b1 <= 0xDF) return true;
    if (!Continues(b1)) return false;
    if (b2 >= 0xE0 && b2 <= 0xEF) return true;
    return Continues(b2) && b3 >= 0xF0 && b3 <= 0xF4;
}

} // namespace

void ServerText::LineEnds(std::string_view text, const std::array<unsigned char, 3>& before, std::string& out) {
    // Pairs are taken left to right: a blank line sent as CR LF CR LF stays two line
    // ends instead of turning into CR CR LF LF.
    out.clear();
    if (text.empty()) return;
    out.reserve(text.size() + 16);
    size_t i = 0;
    if (mHeldCr) {
        if (text[0] == '\n') {
            out += kCrLf;
            i = 1;
        } else {
            out += '\r';
        }
    } else if (mAfterLf && text[0] == '\r') {
        i = 1;
    }
    mHeldCr = mAfterLf = false;
    ByteFinder ends(text, "\r\n\xA7");
    for (; i < text.size(); ++i) {
        // Text up to the next line end goes as one run.
        const size_t stop = std::min(ends.Next(i), text.size());
        out.append(text, i, stop - i);
        if (stop == text.size()) break;
        i = stop;
        const char c = text[i];
        const bool last = i + 1 == text.size();
        const char next = last ? '\0' : text[i + 1];
        if (c == '\r') {
            if (last) {
                mHeldCr = true;
            } else if (next == '\n') {
                out += kCrLf;
                ++i;
            } else {
                out += c;
            }
        } else if (c == '\n') {
            out += kCrLf;
            if (last)
                mAfterLf = true;
            else if (next == '\r')
                ++i;
        } else { // the section sign, unless a UTF-8 server's letter ends in its byte
            const auto back = [&](size_t k) {
                return i >= k ? static_cast<unsigned char>(text[i - k]) : before[3 + i - k];
            };
            if (EndsUtf8Letter(back(3), back(2), back(1)))
                out += c;
            else
                out += kCrLf;
        }
    }
}

std::string TelnetText(std::string_view text, std::string_view end) {
    std::string out;
    out.reserve(text.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\xFF')) + end.size());
    for (size_t from = 0;;) {
        const size_t iac = text.find('\xFF', from);
        out.append(text.substr(from, iac == std::string_view::npos ? iac : iac + 1 - from));
        if (iac == std::string_view::npos) break;
        out += '\xFF';
        from = iac + 1;
    }
    out.append(end);
    return out;
}

} // namespace orv
