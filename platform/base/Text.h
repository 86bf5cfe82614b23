#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv {

// Text inside the system is single-byte Windows-1252; UTF-8 only at the platform edge.
std::string Cp1252ToUtf8(std::string_view text);
// Characters with no single-byte form are dropped.
std::string Utf8ToCp1252(std::string_view text);
// The Unicode code point of one Windows-1252 byte (undefined bytes map to themselves).
char32_t Cp1252ToUnicode(unsigned char c);
// The Windows-1252 byte of a code point, or -1 when it has none.
int UnicodeToCp1252(char32_t cp);
// A control character of the code page (below 0x20, 0x7F, and the places of 0x80 to
// 0x9F that Windows-1252 leaves unassigned): text drawing gives it no glyph.
bool IsControlByte(unsigned char c);

// Case mapping of the code page, accented letters included.
char UpperChar(char c);
char LowerChar(char c);
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// 1-based position of `find` in `text` from `start` without regard to case, 0 when none.
size_t InStrNoCase(size_t start, std::string_view text, std::string_view find);

// Finds up to four bytes through one text, from place to place: each window of 64
// places is read once (sixteen at a time) however many of the bytes it holds. With
// `controls`, every byte below 0x20 or from 0x7F to 0x9F is found too.
class ByteFinder {
  public:
    ByteFinder(std::string_view text, std::string_view bytes, bool controls = false);
    // The next place at or after `from` holding one of the bytes, npos when none.
    size_t Next(size_t from);

  private:
    static constexpr size_t kWindow = 64;
    // Which places of the window at `at` hold a byte (bit i for at + i).
    uint64_t WindowAt(size_t at) const;
    bool Wanted(char c) const;

    std::string_view mText, mBytes;
    bool mControls;
    alignas(16) char mWant[4][16]{};
    // The window read last: where it starts, and its places that hold a byte.
    size_t mWindow = std::string_view::npos;
    uint64_t mMask = 0;
};

// Several needles looked for together, without regard to case as InStrNoCase: one pass
// over a text finds every needle it holds.
class NeedleSet {
  public:
    void Assign(const std::vector<std::string_view>& needles);
    size_t Size() const { return mCount; }
    // The length of the longest needle (0 with none or only empty ones).
    size_t Longest() const { return mLongest; }
    // Whether a pass over a text goes sixteen places at a time: not where the machine has
    // no such scan, nor when the needles' bytes at their first place are too many for it.
    bool BlockScan() const;
    // Whether `text` holds any of the needles.
    bool HoldsAny(std::string_view text) const;
    // For every needle k with found[k] == 0 that has a match ending after the first
    // `after` characters of `text`, sets found[k] to 1 (found has Size() entries).
    // Whether it set any.
    bool MarkFound(std::string_view text, size_t after, std::vector<uint8_t>& found) const;
    // Several texts one after another in `text`, text i ending at ends[i] (the last at
    // its end): appends (i, k) once for each needle k that text i holds, i ascending, in
    // one pass over all of them. False, with nothing looked for, when an empty needle
    // (which every text but an empty one holds) is in the set.
    bool FindInEach(std::string_view text, const std::vector<size_t>& ends,
                    std::vector<std::pair<size_t, size_t>>& found) const;

  private:
    // Calls hit(q) for each place q (from `from` on) where a needle may start, until
    // it returns true.
    template <class Hit> void Candidates(std::string_view text, size_t from, Hit&& hit) const;
    // Whether needle slot i matches at text[q] (q + its length within the text).
    bool MatchesAt(std::string_view text, size_t q, size_t i) const;

    size_t mCount = 0;
    // The needles lowered, sorted by their first byte, with their places in the list.
    std::vector<std::string> mFolded;
    std::vector<size_t> mIndex;
    // Slots of the needles whose lowered first byte is b: [mFrom[b], mFrom[b + 1]).
    std::array<uint16_t, 257> mFrom{};
    std::vector<size_t> mEmpty;
    size_t mShortest = 0, mLongest = 0;
    // The bytes that may stand at each of mLead places of a match (at offsets
    // mLeadAt; both cases of each).
    static constexpr size_t kMaxLead = 3;
    size_t mLead = 0;
    std::array<size_t, kMaxLead> mLeadAt{};
    std::array<std::array<bool, 256>, kMaxLead> mLeadSet{};
    // The block scan's bytes (0x20 set) sixteen times over, mWidth (2, 4 or 8) per place;
    // mWidth is 0 when some place has more than kMaxWant.
    static constexpr size_t kMaxWant = 8;
    size_t mWidth = 0;
    alignas(16) unsigned char mWant[kMaxLead][kMaxWant][16]{};
};

// Trims blanks (spaces only) at both ends, as the system's Trim does.
std::string Trim(std::string_view text);
std::string_view TrimView(std::string_view text);

} // namespace orv
