#include "session/AnsiText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace orv {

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

} // namespace orv

namespace orv {

void GrowingLine::Clear() {
    // Field by field, so the buffers are kept for the next line; those a huge line
    // grew go.
    constexpr size_t kKeep = 1 << 16;
    if (mRaw.capacity() > kKeep) std::string().swap(mRaw);
    if (mPlain.capacity() > kKeep) std::string().swap(mPlain);
    mRaw.clear();
    mPlain.clear();
    mScan = 0;
    mInCode = false;
    mCodeStart = 0;
    mFinished = false;
    mCodeEnds.clear();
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

void GrowingLine::Walk() {
    // By pointer, one code start looked for at a time: it runs for every code of a
    // flood.
    const char* const s = mRaw.data();
    const size_t n = mRaw.size();
    size_t scan = mScan;
    for (;;) {
        if (mInCode) {
            const size_t m = CodeEnd(mRaw, scan);
            if (m == std::string::npos) {
                mScan = n;
                return;
            }
            mCodeEnds.emplace_back(m, mPlain.size());
            mInCode = false;
            scan = m + 1;
        }
        // The next ESC "[0" at or after scan.
        size_t esc = scan;
        for (;;) {
            const void* e = esc + 3 <= n ? std::memchr(s + esc, '\x1b', n - esc - 2) : nullptr;
            if (e == nullptr) {
                esc = std::string::npos;
                break;
            }
            esc = static_cast<size_t>(static_cast<const char*>(e) - s);
            if (s[esc + 1] == '[' && s[esc + 2] == '0') break;
            ++esc;
        }
        if (esc == std::string::npos) {
            const size_t end = n - HeldBack(scan);
            mPlain.append(s + scan, end - scan);
            mScan = end;
            return;
        }
        mPlain.append(s + scan, esc - scan);
        mInCode = true;
        mCodeStart = esc;
        scan = esc + 3;
    }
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
    if (from == 0) return mPlain.size();
    const size_t k = CodeStartFrom(from);
    if (k == std::string::npos) {
        const size_t end = mRaw.size() - HeldBack(from);
        return end > from ? end - from : 0;
    }
    const size_t m = CodeEndFrom(k + 3);
    if (m == std::string::npos) return k - from;
    while (!mCodeEnds.empty() && mCodeEnds.front().first < m)
        mCodeEnds.pop_front();
    if (mCodeEnds.empty() || mCodeEnds.front().first != m)
        return PlainText(std::string_view(mRaw).substr(from, mRaw.size() - HeldBack(from) - from)).size();
    return (k - from) + (mPlain.size() - mCodeEnds.front().second);
}

} // namespace orv
