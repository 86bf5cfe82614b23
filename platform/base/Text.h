#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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

// Case mapping of the code page, accented letters included.
char UpperChar(char c);
char LowerChar(char c);
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// 1-based position of `find` in `text` from `start` without regard to case, 0 when none.
size_t InStrNoCase(size_t start, std::string_view text, std::string_view find);

// 0-based position of the first of up to four `bytes` in `text` at or after `from`,
// npos when none.
size_t FindByteOf(std::string_view text, size_t from, std::string_view bytes);

// Several needles looked for together, without regard to case as InStrNoCase: one pass
// over a text finds every needle it holds.
class NeedleSet {
  public:
    void Assign(const std::vector<std::string_view>& needles);
    size_t Size() const { return mCount; }
    // Whether `text` holds any of the needles.
    bool HoldsAny(std::string_view text) const;
    // For every needle k with found[k] == 0 that has a match ending after the first
    // `after` characters of `text`, sets found[k] to 1 (found has Size() entries).
    void MarkFound(std::string_view text, size_t after, std::vector<uint8_t>& found) const;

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
    // Bytes a needle may start with, and (when every needle has two or more) the bytes
    // that may follow: both cases of each.
    std::array<bool, 256> mFirst{}, mSecond{};
    bool mUseSecond = false;
    // The same bytes with 0x20 set, for the block scan.
    std::vector<unsigned char> mFirstList, mSecondList;
};

// Trims blanks (spaces only) at both ends, as the system's Trim does.
std::string Trim(std::string_view text);
std::string_view TrimView(std::string_view text);

} // namespace orv
