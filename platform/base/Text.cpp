#include "platform/base/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

namespace {
// 0x80-0x9F of Windows-1252; 0 marks the five undefined bytes.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
} // namespace

char32_t Cp1252ToUnicode(unsigned char c) {
    if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] != 0) return kHigh[c - 0x80];
    return c;
}

bool IsControlByte(unsigned char c) {
    const char32_t cp = Cp1252ToUnicode(c);
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

int UnicodeToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    if (cp >= 0x80 && cp <= 0x9F && kHigh[cp - 0x80] == 0) return static_cast<int>(cp);
    return -1;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) AppendUtf8(out, Cp1252ToUnicode(c));
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        else { ++i; continue; } // stray continuation byte
        if (i + len > text.size()) break;
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) { ++i; continue; }
        i += len;
        int b = UnicodeToCp1252(cp);
        if (b >= 0) out += static_cast<char>(b);
    }
    return out;
}

namespace {
// The code page's case pairs: A-Z, the accented letters 0xC0-0xDE (not the
// multiplication sign), Š Œ Ž and Ÿ.
constexpr unsigned char LowerOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
    if (c == 0x9F) return 0xFF;
    return c;
}

struct CaseTables {
    unsigned char lower[256]{};
    unsigned char upper[256]{};
    // The other byte of the same letter (the byte itself when it has no case): every
    // byte folds together with at most one other.
    unsigned char other[256]{};
};

constexpr CaseTables MakeCaseTables() {
    CaseTables t;
    for (int c = 0; c < 256; ++c) {
        t.lower[c] = LowerOf(static_cast<unsigned char>(c));
        t.upper[c] = static_cast<unsigned char>(c);
        t.other[c] = static_cast<unsigned char>(c);
    }
    for (int c = 0; c < 256; ++c) {
        const unsigned char l = t.lower[c];
        if (l == c) continue;
        t.upper[l] = static_cast<unsigned char>(c);
        t.other[l] = static_cast<unsigned char>(c);
        t.other[c] = l;
    }
    return t;
}

constexpr CaseTables kCase = MakeCaseTables();

constexpr bool FoldsInPairs() {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            if (a != b && kCase.lower[a] == kCase.lower[b] && kCase.other[a] != b) return false;
    return true;
}
static_assert(FoldsInPairs());

bool HasCase(std::string_view text) {
    for (unsigned char c : text)
        if (kCase.other[c] != c) return true;
    return false;
}

inline unsigned char Fold(char c) { return kCase.lower[static_cast<unsigned char>(c)]; }

// Whether text[p...] equals find without regard to case.
inline bool MatchesAt(const char* text, std::string_view find) {
    for (size_t i = 0; i < find.size(); ++i)
        if (Fold(text[i]) != Fold(find[i])) return false;
    return true;
}

// 0-based position of the first match at or after `from`, npos when none.
size_t FindFolded(std::string_view text, std::string_view find, size_t from) {
    const size_t n = find.size();
    const size_t last = text.size() - n; // the last position a match can start at
    const char* s = text.data();
    const auto f0 = static_cast<unsigned char>(find[0]);
    const auto fn = static_cast<unsigned char>(find[n - 1]);
    size_t p = from;
#if defined(__SSE2__)
    // Sixteen positions at a time: candidates are those whose first and last bytes are
    // either case of the needle's; only they are compared in full.
    const __m128i a0 = _mm_set1_epi8(static_cast<char>(f0));
    const __m128i b0 = _mm_set1_epi8(static_cast<char>(kCase.other[f0]));
    const __m128i a1 = _mm_set1_epi8(static_cast<char>(fn));
    const __m128i b1 = _mm_set1_epi8(static_cast<char>(kCase.other[fn]));
    if (last + 1 - p >= 16) {
        for (;;) {
            // The last block ends at the last place and skips the places already seen.
            size_t q = p;
            if (p + 16 > last + 1) {
                if (p > last) return std::string_view::npos;
                q = last + 1 - 16;
            }
            const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + q));
            const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + q + n - 1));
            const __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(head, a0), _mm_cmpeq_epi8(head, b0)),
                                              _mm_or_si128(_mm_cmpeq_epi8(tail, a1), _mm_cmpeq_epi8(tail, b1)));
            const unsigned seen = static_cast<unsigned>(p - q);
            for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)) >> seen << seen; mask != 0;
                 mask &= mask - 1) {
                const size_t at = q + static_cast<size_t>(std::countr_zero(mask));
                if (MatchesAt(s + at, find)) return at;
            }
            if (q != p) return std::string_view::npos;
            p += 16;
        }
    }
#endif
    const unsigned char lf0 = kCase.lower[f0];
    for (; p <= last; ++p)
        if (Fold(s[p]) == lf0 && MatchesAt(s + p, find)) return p;
    return std::string_view::npos;
}
} // namespace

char UpperChar(char ch) { return static_cast<char>(kCase.upper[static_cast<unsigned char>(ch)]); }

char LowerChar(char ch) { return static_cast<char>(Fold(ch)); }

std::string UCase(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = UpperChar(c);
    return s;
}

std::string LCase(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = LowerChar(c);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && MatchesAt(a.data(), b);
}

size_t InStrNoCase(size_t start, std::string_view text, std::string_view find) {
    if (start < 1) start = 1;
    if (find.empty()) return start <= text.size() + 1 ? start : 0;
    if (find.size() > text.size() || start - 1 > text.size() - find.size()) return 0;
    // A needle of characters without case ("<", digits, signs) matches only itself.
    const size_t at = HasCase(find) ? FindFolded(text, find, start - 1) : text.find(find, start - 1);
    return at == std::string_view::npos ? 0 : at + 1;
}

ByteFinder::ByteFinder(std::string_view text, std::string_view bytes, bool controls)
    : mText(text), mBytes(bytes), mControls(controls) {
    // Four bytes always, the first again in the places of those missing.
    for (size_t i = 0; i < 4 && !bytes.empty(); ++i)
        std::memset(mWant[i], bytes[i < bytes.size() ? i : 0], sizeof mWant[i]);
}

bool ByteFinder::Wanted(char c) const {
    const auto u = static_cast<unsigned char>(c);
    return (mControls && (u < 0x20 || (u >= 0x7F && u <= 0x9F))) || mBytes.find(c) != std::string_view::npos;
}

#if defined(__SSE2__)
namespace {
// Which of the sixteen bytes at `p` are one of the four wanted, or (with `controls`) a
// byte below 0x20 or from 0x7F to 0x9F.
template <bool controls> inline uint64_t BlockHits(const char* p, const __m128i (&want)[4]) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, want[0]), _mm_cmpeq_epi8(v, want[1])),
                               _mm_or_si128(_mm_cmpeq_epi8(v, want[2]), _mm_cmpeq_epi8(v, want[3])));
    if constexpr (controls) {
        // Unsigned ranges: a byte at or below 0x1F, or 0x7F plus at most 0x20.
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
        const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(0x7F));
        const __m128i high = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(0x20)), d);
        hit = _mm_or_si128(hit, _mm_or_si128(low, high));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
}

template <bool controls> inline uint64_t WindowHits(const char* p, const __m128i (&want)[4]) {
    return BlockHits<controls>(p, want) | BlockHits<controls>(p + 16, want) << 16 |
           BlockHits<controls>(p + 32, want) << 32 | BlockHits<controls>(p + 48, want) << 48;
}
} // namespace
#endif

uint64_t ByteFinder::WindowAt(size_t at) const {
    const size_t n = mText.size();
    const char* const p = mText.data();
#if defined(__SSE2__)
    const __m128i want[4] = {_mm_load_si128(reinterpret_cast<const __m128i*>(mWant[0])),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(mWant[1])),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(mWant[2])),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(mWant[3]))};
    const auto window = [&](size_t w) { return mControls ? WindowHits<true>(p + w, want) : WindowHits<false>(p + w, want); };
    if (at + kWindow <= n) return window(at);
    // Near the end, the window that ends at the text's end, its places before `at`
    // shifted out.
    if (n >= kWindow) return window(n - kWindow) >> (at - (n - kWindow));
    // A text shorter than a window: blocks up to its end, the last one ending there;
    // where blocks overlap their places are the same bytes'.
    uint64_t mask = 0;
    for (size_t k = 0; k < n; k += 16) {
        const size_t b = std::min(k, n - 16);
        mask |= (mControls ? BlockHits<true>(p + b, want) : BlockHits<false>(p + b, want)) << b;
    }
    return mask >> at;
#else
    uint64_t mask = 0;
    for (size_t i = at; i < std::min(at + kWindow, n); ++i)
        if (Wanted(p[i])) mask |= uint64_t{1} << (i - at);
    return mask;
#endif
}

size_t ByteFinder::Next(size_t from) {
    const size_t n = mText.size();
    if ((mBytes.empty() && !mControls) || mBytes.size() > 4 || n < 16) {
        for (size_t p = from; p < n; ++p)
            if (Wanted(mText[p])) return p;
        return std::string_view::npos;
    }
    while (from < n) {
        if (mWindow == std::string_view::npos || from < mWindow || from >= mWindow + kWindow) {
            // A window past the text's end has no places there.
            mWindow = from;
            mMask = WindowAt(mWindow);
        }
        const unsigned seen = static_cast<unsigned>(from - mWindow);
        if (const uint64_t m = mMask >> seen << seen) return mWindow + static_cast<size_t>(std::countr_zero(m));
        if (mWindow + kWindow >= n) break;
        from = mWindow + kWindow;
    }
    return std::string_view::npos;
}

void NeedleSet::Assign(const std::vector<std::string_view>& needles) {
    *this = NeedleSet();
    mCount = needles.size();
    std::vector<size_t> order(needles.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const auto fa = needles[a].empty() ? -1 : Fold(needles[a][0]);
        const auto fb = needles[b].empty() ? -1 : Fold(needles[b][0]);
        return fa < fb;
    });
    mShortest = std::string::npos;
    for (size_t k : order) {
        const std::string_view n = needles[k];
        if (n.empty()) {
            mEmpty.push_back(k);
            continue;
        }
        mFolded.push_back(LCase(n));
        mIndex.push_back(k);
        mShortest = std::min(mShortest, n.size());
        mLongest = std::max(mLongest, n.size());
    }
    if (mFolded.empty()) return;
    // Filter on up to three places of a match: its first byte, then its second and the
    // shortest needle's last (a place every needle has; it tells words apart better
    // than a third byte) or, when the needles differ too much there, its third. A place
    // is kept only when the block scan can take its bytes.
    auto bytesAt = [&](size_t at, std::array<bool, 256>& set, std::vector<unsigned char>& list) {
        set = {};
        list.clear();
        for (const std::string& n : mFolded) {
            const auto c = static_cast<unsigned char>(n[at]);
            set[c] = set[kCase.other[c]] = true;
        }
        // The block scan's bytes, 0x20 set: both cases of most letters become one.
        std::array<bool, 256> seen{};
        for (int b = 0; b < 256; ++b)
            if (set[static_cast<size_t>(b)]) seen[static_cast<size_t>(b | 0x20)] = true;
        for (int b = 0; b < 256; ++b)
            if (seen[static_cast<size_t>(b)]) list.push_back(static_cast<unsigned char>(b));
        return list.size() <= kMaxWant;
    };
    std::array<std::vector<unsigned char>, kMaxLead> lists;
    bytesAt(0, mLeadSet[0], lists[0]);
    mLeadAt[0] = 0;
    mLead = 1;
    const size_t third[] = {mShortest - 1, 2};
    for (size_t at : {size_t{1}, third[0], third[1]}) {
        if (mLead == kMaxLead || at >= mShortest || at <= mLeadAt[mLead - 1]) continue;
        if (bytesAt(at, mLeadSet[mLead], lists[mLead])) mLeadAt[mLead++] = at;
    }
    // Slot ranges by lowered first byte (the slots are sorted by it).
    size_t slot = 0;
    for (int b = 0; b < 256; ++b) {
        mFrom[static_cast<size_t>(b)] = static_cast<uint16_t>(slot);
        while (slot < mFolded.size() && static_cast<unsigned char>(mFolded[slot][0]) == b)
            ++slot;
    }
    mFrom[256] = static_cast<uint16_t>(slot);
    // Each list padded to 2, 4 or 8 with its first byte again, which changes no result.
    size_t widest = 0;
    for (size_t j = 0; j < mLead; ++j) widest = std::max(widest, lists[j].size());
    mWidth = widest <= 2 ? 2 : widest <= 4 ? 4 : widest <= kMaxWant ? kMaxWant : 0;
    for (size_t j = 0; j < mLead && mWidth != 0; ++j)
        for (size_t i = 0; i < mWidth; ++i) {
            const unsigned char b = lists[j][i < lists[j].size() ? i : 0];
            std::fill(std::begin(mWant[j][i]), std::end(mWant[j][i]), b);
        }
}

bool NeedleSet::MatchesAt(std::string_view text, size_t q, size_t i) const {
    const std::string& n = mFolded[i];
    if (q + n.size() > text.size()) return false;
    for (size_t j = 1; j < n.size(); ++j)
        if (Fold(text[q + j]) != static_cast<unsigned char>(n[j])) return false;
    return true;
}

#if defined(__SSE2__)
namespace {
// The places of the 16 at `at` whose bytes at the Lead offsets (0x20 set) are each one
// of the Width bytes wanted at that offset.
template <size_t Lead, size_t Width>
[[gnu::always_inline]] inline unsigned BlockCandidates(const char* at, const size_t* offsets,
                                                       const unsigned char (*want)[8][16]) {
    const __m128i caseBit = _mm_set1_epi8(0x20);
    __m128i hit = _mm_set1_epi8(-1);
#pragma GCC unroll 3
    for (size_t j = 0; j < Lead; ++j) {
        const __m128i v = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offsets[j])), caseBit);
        __m128i any = _mm_cmpeq_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(want[j][0])));
#pragma GCC unroll 8
        for (size_t i = 1; i < Width; ++i)
            any = _mm_or_si128(any, _mm_cmpeq_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(want[j][i]))));
        hit = _mm_and_si128(hit, any);
    }
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
}

// Blocks from q on, then one that ends where the text does (its places before q were
// seen, those after `last` can hold no match). False when hitAt asked to stop.
template <size_t Lead, size_t Width, class Hit>
bool ScanBlocks(std::string_view text, size_t q, size_t last, const size_t* offsets,
                const unsigned char (*want)[8][16], Hit& hitAt) {
    const size_t reach = 16 + offsets[Lead - 1]; // bytes one block reads
    // Two blocks a step while both lie within the text and every place may start a match.
    for (; q + 16 + reach <= text.size() && q + 31 <= last; q += 32) {
        const char* p = text.data() + q;
        unsigned mask = BlockCandidates<Lead, Width>(p, offsets, want) |
                        BlockCandidates<Lead, Width>(p + 16, offsets, want) << 16;
        for (; mask != 0; mask &= mask - 1)
            if (hitAt(q + static_cast<size_t>(std::countr_zero(mask)))) return false;
    }
    if (q > last) return true;
    for (;;) {
        const size_t at = q + reach > text.size() ? text.size() - reach : q;
        unsigned mask = BlockCandidates<Lead, Width>(text.data() + at, offsets, want) >> (q - at) << (q - at);
        if (last - at < 15) mask &= (1u << (last - at + 1)) - 1;
        for (; mask != 0; mask &= mask - 1)
            if (hitAt(at + static_cast<size_t>(std::countr_zero(mask)))) return false;
        if (at != q || q + 16 > last) return true;
        q += 16;
    }
}
} // namespace
#endif

template <class Hit> void NeedleSet::Candidates(std::string_view text, size_t from, Hit&& hitAt) const {
    if (mFolded.empty() || text.size() < mShortest) return;
    const size_t last = text.size() - mShortest; // the last place a needle can start at
    if (from > last) return;
#if defined(__SSE2__)
    // Sixteen places at a time while the set's bytes are few: a place is a candidate
    // when its leading bytes may each stand there in some needle. Bytes are compared
    // with 0x20 set, which puts most letters' two cases together.
    if (mWidth != 0 && text.size() >= 16 + mLeadAt[mLead - 1]) {
        const auto* want = mWant;
        const size_t* at = mLeadAt.data();
        switch (mLead * 10 + mWidth) {
        case 12: ScanBlocks<1, 2>(text, from, last, at, want, hitAt); return;
        case 14: ScanBlocks<1, 4>(text, from, last, at, want, hitAt); return;
        case 18: ScanBlocks<1, 8>(text, from, last, at, want, hitAt); return;
        case 22: ScanBlocks<2, 2>(text, from, last, at, want, hitAt); return;
        case 24: ScanBlocks<2, 4>(text, from, last, at, want, hitAt); return;
        case 28: ScanBlocks<2, 8>(text, from, last, at, want, hitAt); return;
        case 32: ScanBlocks<3, 2>(text, from, last, at, want, hitAt); return;
        case 34: ScanBlocks<3, 4>(text, from, last, at, want, hitAt); return;
        case 38: ScanBlocks<3, 8>(text, from, last, at, want, hitAt); return;
        default: break;
        }
    }
#endif
    const char* s = text.data();
    for (size_t q = from; q <= last; ++q) {
        bool may = true;
        for (size_t j = 0; j < mLead && may; ++j) may = mLeadSet[j][static_cast<unsigned char>(s[q + mLeadAt[j]])];
        if (may && hitAt(q)) return;
    }
}

bool NeedleSet::BlockScan() const {
#if defined(__SSE2__)
    return mWidth != 0;
#else
    return false;
#endif
}

bool NeedleSet::HoldsAny(std::string_view text) const {
    if (!mEmpty.empty()) return true;
    bool any = false;
    Candidates(text, 0, [&](size_t q) {
        const auto f = Fold(text[q]);
        for (size_t i = mFrom[f]; i < mFrom[f + 1u]; ++i)
            if (MatchesAt(text, q, i)) return any = true;
        return false;
    });
    return any;
}

bool NeedleSet::MarkFound(std::string_view text, size_t after, std::vector<uint8_t>& found) const {
    bool any = false;
    for (size_t k : mEmpty)
        if (found[k] == 0) {
            found[k] = 1;
            any = true;
        }
    // A match ending after `after` starts no more than the longest needle's length back.
    const size_t from = after >= mLongest ? after - (mLongest - 1) : 0;
    Candidates(text, from, [&](size_t q) {
        const auto f = Fold(text[q]);
        for (size_t i = mFrom[f]; i < mFrom[f + 1u]; ++i) {
            const size_t k = mIndex[i];
            if (found[k] == 0 && q + mFolded[i].size() > after && MatchesAt(text, q, i)) {
                found[k] = 1;
                any = true;
            }
        }
        return false;
    });
    return any;
}

std::string_view TrimView(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return text.substr(b, e - b);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

bool NeedleSet::FindInEach(std::string_view text, const std::vector<size_t>& ends,
                           std::vector<std::pair<size_t, size_t>>& found) const {
    if (!mEmpty.empty()) return false;
    // A candidate's bytes may run into the next text: each match is held within its own.
    std::vector<uint8_t> seen(mCount, 0);
    size_t at = 0, firstOfText = found.size();
    Candidates(text, 0, [&](size_t q) {
        if (ends[at] <= q) {
            while (ends[at] <= q) ++at;
            for (size_t h = firstOfText; h < found.size(); ++h) seen[found[h].second] = 0;
            firstOfText = found.size();
        }
        const auto f = Fold(text[q]);
        for (size_t i = mFrom[f]; i < mFrom[f + 1u]; ++i) {
            const size_t k = mIndex[i];
            if (!seen[k] && q + mFolded[i].size() <= ends[at] && MatchesAt(text, q, i)) {
                seen[k] = 1;
                found.emplace_back(at, k);
            }
        }
        return false;
    });
    return true;
}

} // namespace orv
