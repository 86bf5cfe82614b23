#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Colour.h"

namespace orv {

// The colour of a code text (what stands between ESC "[0" and "m"); black for any
// code text outside the sixteen foreground codes and the reset.
Colour AnsiColor(std::string_view code);
// The same in two steps: which of the codes it is (0 the reset, 1-8 ";30"-";37", 9-16
// ";1;30"-";1;37", -1 any other), and that index's colour.
int AnsiCodeIndex(std::string_view code);
Colour AnsiIndexColor(int index);

// Six upper-case hex digits: red, green, blue.
std::string ColorToHex(Colour color);

// The first "m" at or after `from` (npos when none): a colour code's end, which is
// mostly a few bytes on, so looked for byte by byte before a search of the rest.
inline size_t CodeEnd(std::string_view raw, size_t from) {
    for (const size_t near = std::min(raw.size(), from + 8); from < near; ++from)
        if (raw[from] == 'm') return from;
    return raw.find('m', from);
}

// Walks a raw text through its colour codes (ESC "[0" ... "m"): `text` receives each
// run between codes, `code` each code text. A code start without its "m" ends the
// walk there: the rest is neither text nor code. With `rowsApart`, the "m" is looked
// for only in the code's own row (rows are joined by CR LF): a code start without it
// ends that row alone, and the walk goes on with the CR LF. Returns false when a code
// start had no "m".
template <class OnText, class OnCode>
bool ForEachColourPiece(std::string_view raw, OnText&& text, OnCode&& code, bool rowsApart = false) {
    size_t pos = 0;
    bool whole = true;
    // The last "m" found, which is also the first at or after any later code start
    // before it (npos: none is left); so rows of cut codes cost one pass in all.
    size_t lastM = 0;
    bool searched = false;
    for (;;) {
        size_t esc = raw.find("\x1b[0", pos);
        if (esc == std::string_view::npos) {
            text(raw.substr(pos));
            return whole;
        }
        text(raw.substr(pos, esc - pos));
        const size_t m = searched && (lastM == std::string_view::npos || lastM >= esc) ? lastM : CodeEnd(raw, esc);
        lastM = m;
        searched = true;
        if (rowsApart &&
            (m == std::string_view::npos || raw.substr(esc, m - esc).find("\r\n") != std::string_view::npos)) {
            whole = false;
            pos = raw.find("\r\n", esc);
            if (pos == std::string_view::npos) return false;
            continue;
        }
        if (m == std::string_view::npos) return false;
        code(raw.substr(esc + 3, m - (esc + 3)));
        pos = m + 1;
    }
}

// The text a reader sees: the colour codes taken out (see ForEachColourPiece).
std::string PlainText(std::string_view raw);
// The same written at `plain`, which has room for raw.size() bytes; returns its length.
// Sixteen places at a time: a flood's lines all pass it.
size_t WritePlainText(std::string_view raw, char* plain);

// What the walk of a block of rows (joined by CR LF) leaves, rows apart: the colour of
// its last code (`before` when it has none) and what it printed after the last CR LF it
// printed (nothing when it printed none).
struct BlockEnd {
    Colour colour = 0;
    std::string lastLine;
    bool operator==(const BlockEnd&) const = default;
};
// The same as walking all of it: each row's walk is its own, so only the rows from the
// last one that holds a code are walked.
BlockEnd WalkBlockEnd(std::string_view block, Colour before);

// A raw line that grows at its end, with its plain text kept up to date, so that a
// line arriving in many pieces costs what it adds rather than its whole length again
// at every piece. Until Finish, a code start still waiting for its "m", or an ESC or
// ESC "[" at the very end that may become one, is left out of the plain text: what
// Plain() holds is then always the start of the completed line's plain text.
class GrowingLine {
  public:
    void Clear();
    void Append(std::string_view raw);
    // The line is complete: a trailing ESC or ESC "[" is plain text after all.
    void Finish();
    // Takes off the end that is not settled (see Settled) and returns it.
    std::string TakeUnsettled();

    const std::string& Raw() const { return mRaw; }
    // How much of Raw() more text can no longer change: whole codes and the plain text
    // between them, not a code still waiting for its "m" or a trailing ESC or ESC "[".
    size_t Settled() const { return mInCode ? mCodeStart : mScan; }
    std::string_view Plain() const { return {mPlain.data(), mPlainLength}; }
    // The plain length of Raw() from `from` (0-based) on, as PlainText of that part of
    // the text so far would count it, the unsettled end left out. Calls after a
    // Clear must not go back to an earlier `from`.
    size_t PlainLengthFrom(size_t from);

  private:
    void Walk();
    // 1 or 2 for a trailing ESC or ESC "[" at or after `from` before Finish, else 0.
    size_t HeldBack(size_t from) const;
    // The first ESC "[0" at or after `from`, npos when none in the text so far.
    size_t CodeStartFrom(size_t from);
    // The first "m" after `from`, npos when none.
    size_t CodeEndFrom(size_t from);

    std::string mRaw;
    // The plain text is the first mPlainLength bytes: the walk writes whole blocks
    // past it.
    std::string mPlain;
    size_t mPlainLength = 0;
    // Where the walk through the codes goes on, and whether it is inside a code.
    size_t mScan = 0;
    bool mInCode = false;
    size_t mCodeStart = 0; // of the code it is inside
    bool mFinished = false;
    // Each code end the walk passed with the plain length before it, oldest first;
    // those before mCodeEndsFrom are behind the last query's code.
    std::vector<std::pair<size_t, size_t>> mCodeEnds;
    size_t mCodeEndsFrom = 0;
    bool mRecording = false; // mCodeEnds is kept only once a tail was asked for

    // Search caches: the last hit, or how far a search found nothing.
    size_t mStartHit = std::string::npos, mStartClear = 0;
    size_t mEndHit = std::string::npos, mEndClear = 0;
};

} // namespace orv
