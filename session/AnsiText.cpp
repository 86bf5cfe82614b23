#include "session/AnsiText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

namespace {
// Copies the text from `scan` up to its first ESC at or after it (n when none) to `to`
// and returns where that ESC is: sixteen places at a time, each block stored whole
// before its ESC is looked for (`to` needs room only for what is read).
inline size_t CopyToEsc(const char* s, size_t scan, size_t n, char* to) {
    const size_t from = scan;
#if defined(__SSE2__)
    const __m128i escs = _mm_set1_epi8('\x1b');
    for (; scan + 16 <= n; scan += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + scan));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + (scan - from)), v);
        if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, escs))))
            return scan + static_cast<size_t>(std::countr_zero(m));
    }
    if (scan == n) return n;
    if (n >= 16) {
        // The block that ends where the text does; its places before scan were seen.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
        const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, escs))) >> (scan - (n - 16));
        const size_t esc = m != 0 ? scan + static_cast<size_t>(std::countr_zero(m)) : n;
        std::memcpy(to + (scan - from), s + scan, esc - scan);
        return esc;
    }
#endif
    for (; scan < n && s[scan] != '\x1b'; ++scan) to[scan - from] = s[scan];
    return scan;
}

// The first "m" at or after `from` in s (npos when none).
inline size_t CodeEndIn(std::string_view s, size_t from) {
#if defined(__SSE2__)
    // A code's "m" is mostly within a few bytes.
    if (from + 16 <= s.size()) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + from));
        if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('m')))))
            return from + static_cast<size_t>(std::countr_zero(m));
        return s.find('m', from + 16);
    }
#endif
    return CodeEnd(s, from);
}
} // namespace

int AnsiCodeIndex(std::string_view code) {
    // Read by hand: it runs for every code of a flood.
    if (code.empty()) return 0;
    const char d = code.back();
    if (d < '0' || d > '7') return -1;
    if (code.size() == 3 && code[0] == ';' && code[1] == '3') return 1 + (d - '0');
    if (code.size() == 5 && code.substr(0, 4) == ";1;3") return 9 + (d - '0');
    return -1;
}

Colour AnsiIndexColor(int index) {
    // Exactly the sixteen foreground codes and the reset; any other form (background,
    // explicit 0) must come out black.
    static constexpr Colour colours[17] = {
        RGB(255, 255, 255),                                                               // reset
        RGB(0, 0, 0),       RGB(200, 0, 0),     RGB(0, 200, 0),     RGB(200, 200, 0),     // ;30 - ;33
        RGB(0, 0, 200),     RGB(200, 0, 200),   RGB(0, 200, 200),   RGB(200, 200, 200),   // ;34 - ;37
        RGB(100, 100, 100), RGB(255, 100, 100), RGB(100, 255, 100), RGB(255, 255, 100),   // ;1;30 - ;1;33
        RGB(100, 100, 255), RGB(255, 100, 255), RGB(100, 255, 255), RGB(255, 255, 255)};  // ;1;34 - ;1;37
    return index >= 0 && index < 17 ? colours[index] : RGB(0, 0, 0);
}

Colour AnsiColor(std::string_view code) { return AnsiIndexColor(AnsiCodeIndex(code)); }

std::string ColorToHex(Colour color) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : {RedOf(color), GreenOf(color), BlueOf(color)}) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string PlainText(std::string_view raw) {
    std::string plain;
    plain.reserve(raw.size());
    ForEachColourPiece(
        raw, [&](std::string_view t) { plain.append(t); }, [](std::string_view) {});
    return plain;
}

size_t WritePlainText(std::string_view raw, char* plain) {
    const char* const s = raw.data();
    const size_t n = raw.size();
    size_t scan = 0, out = 0;
    for (;;) {
        const size_t esc = CopyToEsc(s, scan, n, plain + out);
        out += esc - scan;
        if (esc == n) return out;
        if (esc + 3 <= n && s[esc + 1] == '[' && s[esc + 2] == '0') {
            // A code start without its "m": the rest is neither text nor code.
            const size_t m = CodeEndIn(raw, esc + 3);
            if (m == std::string_view::npos) return out;
            scan = m + 1;
            continue;
        }
        plain[out++] = '\x1b';
        scan = esc + 1;
    }
}

BlockEnd WalkBlockEnd(std::string_view block, Colour before) {
    // A code is looked for only within its row, and every CR LF between rows is printed
    // as it stands: what the whole walk prints after its last CR LF is the last row's
    // own print after the last CR LF in it, that print whole when there is a row before,
    // and nothing when neither has one.
    BlockEnd end{before, {}};
    size_t to = block.size();
    for (bool last = true;; last = false) {
        const size_t cut = to >= 2 ? block.rfind("\r\n", to - 2) : std::string_view::npos;
        const size_t from = cut == std::string_view::npos ? 0 : cut + 2;
        std::string printed;
        bool coded = false;
        Colour colour = before;
        ForEachColourPiece(
            block.substr(from, to - from),
            [&](std::string_view t) {
                if (last) printed.append(t);
            },
            [&](std::string_view code) {
                colour = AnsiColor(code);
                coded = true;
            },
            true);
        if (last) {
            const size_t p = printed.rfind("\r\n");
            if (p != std::string::npos)
                end.lastLine = printed.substr(p + 2);
            else if (cut != std::string_view::npos)
                end.lastLine = std::move(printed);
        }
        if (coded) {
            end.colour = colour;
            return end;
        }
        if (cut == std::string_view::npos) return end;
        to = cut;
    }
}

} // namespace orv

namespace orv {

void GrowingLine::Clear() {
    // Field by field, so the buffers are kept for the next line; those a huge line
    // grew go.
    constexpr size_t kKeep = 1 << 16;
    if (mRaw.capacity() > kKeep) std::string().swap(mRaw);
    if (mPlain.capacity() > kKeep) std::string().swap(mPlain);
    if (mCodeEnds.capacity() > kKeep / 16) decltype(mCodeEnds)().swap(mCodeEnds);
    mRaw.clear();
    mPlainLength = 0;
    mScan = 0;
    mInCode = false;
    mCodeStart = 0;
    mFinished = false;
    mCodeEnds.clear();
    mCodeEndsFrom = 0;
    mRecording = false;
    mStartHit = std::string::npos;
    mStartClear = 0;
    mEndHit = std::string::npos;
    mEndClear = 0;
}

void GrowingLine::Append(std::string_view raw) {
    mRaw.append(raw);
    Walk();
}

void GrowingLine::Finish() {
    mFinished = true;
    Walk();
}

std::string GrowingLine::TakeUnsettled() {
    const size_t at = Settled();
    std::string tail = mRaw.substr(at);
    if (tail.empty()) return tail;
    mRaw.resize(at);
    mScan = at;
    mInCode = false;
    // The searches start again: what they found or passed may have been in the tail.
    mStartHit = mEndHit = std::string::npos;
    mStartClear = mEndClear = 0;
    return tail;
}


void GrowingLine::Walk() {
    // By blocks of sixteen, the plain text written in place (a block is stored whole
    // before its ESC is looked for): it runs for every line of a flood.
    const char* const s = mRaw.data();
    const size_t n = mRaw.size();
    size_t scan = mScan;
    if (scan == n) return; // a line's end finds nothing held back, mostly
    // The walk adds at most what it reads, and a block stored whole never passes that.
    if (mPlain.size() < mPlainLength + (n - scan)) mPlain.resize(std::max(mPlain.size() * 2, mPlainLength + (n - scan)));
    char* const plain = mPlain.data();
    size_t out = mPlainLength;
    if (mInCode) {
        const size_t m = CodeEndIn(mRaw, scan);
        if (m == std::string::npos) {
            mScan = n;
            return;
        }
        if (mRecording) mCodeEnds.emplace_back(m, out);
        mInCode = false;
        scan = m + 1;
    }
    for (;;) {
        // Plain text up to the next ESC.
        const size_t esc = CopyToEsc(s, scan, n, plain + out);
        out += esc - scan;
        scan = esc;
        if (esc == n) break;
        if (esc + 3 <= n && s[esc + 1] == '[' && s[esc + 2] == '0') {
            const size_t m = CodeEndIn(mRaw, esc + 3);
            if (m == std::string::npos) {
                mInCode = true;
                mCodeStart = esc;
                scan = n;
                break;
            }
            if (mRecording) mCodeEnds.emplace_back(m, out);
            scan = m + 1;
            continue;
        }
        // An ESC at the very end, or with only "[" after it, may still start a code.
        if (!mFinished && (esc + 1 == n || (esc + 2 == n && s[esc + 1] == '['))) break;
        plain[out++] = '\x1b';
        ++scan;
    }
    mPlainLength = out;
    mScan = scan;
}

size_t GrowingLine::HeldBack(size_t from) const {
    if (mFinished) return 0;
    const size_t n = mRaw.size();
    if (n >= from + 1 && mRaw[n - 1] == '\x1b') return 1;
    if (n >= from + 2 && mRaw[n - 2] == '\x1b' && mRaw[n - 1] == '[') return 2;
    return 0;
}

size_t GrowingLine::CodeStartFrom(size_t from) {
    if (mStartHit != std::string::npos && mStartHit >= from) return mStartHit;
    const size_t p = mRaw.find("\x1b[0", std::max(from, mStartClear));
    if (p == std::string::npos) {
        // A code start found later can begin no earlier than two characters back.
        mStartClear = std::max(from, mRaw.size() >= 2 ? mRaw.size() - 2 : 0);
        return p;
    }
    return mStartHit = p;
}

size_t GrowingLine::CodeEndFrom(size_t from) {
    if (mEndHit != std::string::npos && mEndHit >= from) return mEndHit;
    const size_t p = CodeEnd(mRaw, std::max(from, mEndClear));
    if (p == std::string::npos) {
        mEndClear = std::max(from, mRaw.size());
        return p;
    }
    return mEndHit = p;
}

size_t GrowingLine::PlainLengthFrom(size_t from) {
    // The walk from `from` takes the text up to its first code start as plain; that
    // code ends at the first "m" after it, which is also where one of the whole line's
    // codes ends, so from there on both walks are the same. From the start, it is the
    // line's own walk.
    if (from == 0) return mPlainLength;
    if (!mRecording) {
        // Most lines are never asked for a tail: only one that is walks again, now
        // keeping its code ends.
        mRecording = true;
        mScan = mPlainLength = 0;
        mInCode = false;
        Walk();
    }
    const size_t k = CodeStartFrom(from);
    if (k == std::string::npos) {
        const size_t end = mRaw.size() - HeldBack(from);
        return end > from ? end - from : 0;
    }
    const size_t m = CodeEndFrom(k + 3);
    if (m == std::string::npos) return k - from;
    while (mCodeEndsFrom < mCodeEnds.size() && mCodeEnds[mCodeEndsFrom].first < m)
        ++mCodeEndsFrom;
    // A line that never ends keeps only the entries still ahead.
    if (mCodeEndsFrom >= 4096 && mCodeEndsFrom * 2 >= mCodeEnds.size()) {
        mCodeEnds.erase(mCodeEnds.begin(), mCodeEnds.begin() + static_cast<std::ptrdiff_t>(mCodeEndsFrom));
        mCodeEndsFrom = 0;
    }
    if (mCodeEndsFrom == mCodeEnds.size() || mCodeEnds[mCodeEndsFrom].first != m)
        return PlainText(std::string_view(mRaw).substr(from, mRaw.size() - HeldBack(from) - from)).size();
    return (k - from) + (mPlainLength - mCodeEnds[mCodeEndsFrom].second);
}

} // namespace orv
