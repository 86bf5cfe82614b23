#include "session/TerminalFilter.h"

#include <algorithm>

#include "core/Globals.h"
#include "core/cErrors.h"
#include "platform/base/Text.h"
#include "session/cAlias.h"
#include "session/cParser.h"

namespace orv {

namespace {
const char* const kSource = "uTextBox";
const std::string kWillEcho = "\xFF\xFB\x01";
const std::string kWontEcho = "\xFF\xFC\x01";
} // namespace

void TerminalFilter::DropEchoSequences(std::string& text) {
    if (text.find('\xFF') == std::string::npos) return;
    bool any = false, will = false;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        std::string_view at = std::string_view(text).substr(i, 3);
        if (at == kWillEcho || at == kWontEcho) {
            // The later one decides: an automatic login gets the prompt's WILL ECHO and
            // the WONT ECHO after the password in one text, and the game echoes again.
            will = at == kWillEcho;
            any = true;
            i += 3;
        } else {
            out += text[i++];
        }
    }
    text.swap(out);
    if (any && PasswordMode) PasswordMode(will);
}

std::optional<bool> TerminalFilter::LastPasswordMode(std::string_view text) {
    // Both begin with an IAC, which a flood's text mostly lacks: found in one fast pass
    // first, so that the searches below, byte by byte from the end, take only what
    // follows it.
    const size_t iac = text.find('\xFF');
    if (iac == std::string_view::npos) return std::nullopt;
    text.remove_prefix(iac);
    // Neither sequence can overlap the other: the last found is the last of them.
    const size_t will = text.rfind(kWillEcho), wont = text.rfind(kWontEcho);
    if (will == std::string_view::npos && wont == std::string_view::npos) return std::nullopt;
    return wont == std::string_view::npos || (will != std::string_view::npos && will > wont);
}

void TerminalFilter::NewLine() {
    mLine.Clear();
    // Most lines hold nothing of the one before: a flood's line starts cost little.
    if (mCut.Held()) mCut = Cut();
    // Kept at the list's size: a line's first pass need not grow it again.
    if (mFiredSome) std::fill(mFired.begin(), mFired.end(), uint8_t{0});
    mFiredSome = false;
    mFiredOnLine.clear();
    mSearched = 0;
}

void TerminalFilter::HoldCut() {
    Guard(ErrObj, kSource, [&] {
        const std::string_view plain = mLine.Plain();
        // A line cut again (before any of its rest came, too): its earlier parts may
        // still begin a trigger text. All of it is kept: a list loaded again before the
        // line ends searches the whole line.
        if (!Triggers || (plain.empty() && mCut.tail.empty())) return;
        std::string text = mCut.tail;
        text += plain;
        mHeldCut = {std::move(text), mFired, mFiredOnLine, mNeedlesOf, mNeedlesVersion, mCut.searchAll};
    });
}

void TerminalFilter::ResumeCut() {
    if (!mHeldCut.Held()) return;
    mCut = std::move(mHeldCut);
    mHeldCut = Cut();
    // Fired on the held part: the same line for the triggers.
    mFiredOnLine = mCut.firedOnLine;
    if (mCut.of == mNeedlesOf && mCut.version == mNeedlesVersion && mCut.fired.size() == mFired.size()) {
        mFired = mCut.fired;
        mFiredSome = true;
    } else {
        // Found with another list: the line is searched again from its start.
        mCut.searchAll = true;
    }
}

void TerminalFilter::Take(std::string_view piece) {
    Guard(ErrObj, kSource, [&] { mLine.Append(piece); });
}

void TerminalFilter::Unterminated() {
    Guard(ErrObj, kSource, [&] {
        if (Parser && ParsComplete) Feed(false);
        RunTriggers(mLine.Plain());
        if (Parser && !ParsComplete) Feed(false);
    });
}

void TerminalFilter::Complete() {
    Guard(ErrObj, kSource, [&] {
        mLine.Finish();
        if (Parser && ParsComplete) Feed(true);
        RunTriggers(mLine.Plain());
        if (Parser && !ParsComplete) Feed(true);
    });
}

void TerminalFilter::Feed(bool complete) {
    // The recogniser reads the line in place: the view still measures it as drawn.
    const std::string_view text = ParsComplete ? std::string_view(mLine.Raw()) : mLine.Plain();
    if (!complete && text.size() > kLongestPrompt) return;
    Parser->Recognise(text);
}

void TerminalFilter::TakeAhead(const std::vector<std::string_view>& lines) {
    mAheadEnds.clear();
    mAheadOf = nullptr;
    // A buffer the machine cannot give (a text of huge lines) leaves each line to be
    // taken as it comes.
    Guarded([&] { WalkAhead(lines); }, [](int32_t) {});
}

void TerminalFilter::WalkAhead(const std::vector<std::string_view>& lines) {
    size_t total = 0;
    for (std::string_view l : lines) total += l.size();
    // Only a text of huge lines grows it past this: that buffer goes.
    constexpr size_t kKeep = 1 << 20;
    if (mAheadPlain.capacity() > kKeep && total <= kKeep) std::string().swap(mAheadPlain);
    if (mAheadPlain.size() < total) mAheadPlain.resize(std::max(total, std::min(2 * mAheadPlain.size(), kKeep)));
    mAheadEnds.clear();
    mAheadFound.clear();
    mAheadNext = 0;
    mAheadOf = nullptr;
    size_t out = 0;
    for (std::string_view l : lines) {
        out += WritePlainText(l, mAheadPlain.data() + out);
        mAheadEnds.push_back(out);
    }
    mAheadLength = out;
    // Searched with the list as it stands; a list not made into needles yet (or
    // changed) is searched line by line, which makes it.
    if (Triggers && mNeedlesOf == Triggers && mNeedlesVersion == Triggers->Version() &&
        mNeedles.FindInEach({mAheadPlain.data(), mAheadLength}, mAheadEnds, mAheadFound)) {
        mAheadOf = Triggers;
        mAheadVersion = mNeedlesVersion;
    }
}

std::string_view TerminalFilter::CompleteAhead(size_t i, std::string_view raw) {
    if (i >= mAheadEnds.size()) {
        Take(raw);
        Complete();
        return mLine.Plain();
    }
    const size_t from = i == 0 ? 0 : mAheadEnds[i - 1];
    const std::string_view plain(mAheadPlain.data() + from, mAheadEnds[i] - from);
    Guard(ErrObj, kSource, [&] {
        if (Parser && ParsComplete) Parser->Recognise(raw);
        // Found ahead while the list is still the one searched: the lines before may
        // have fired a trigger that changed it.
        if (Triggers && mAheadOf == Triggers && mAheadVersion == Triggers->Version() &&
            mNeedlesOf == Triggers && mNeedlesVersion == mAheadVersion) {
            mFired.resize(mNeedles.Size(), 0);
            mSearched = plain.size();
            bool any = false;
            for (; mAheadNext < mAheadFound.size() && mAheadFound[mAheadNext].first <= i; ++mAheadNext)
                if (mAheadFound[mAheadNext].first == i) {
                    mFired[mAheadFound[mAheadNext].second] = 1;
                    any = true;
                }
            if (any) FireFound();
        } else {
            RunTriggers(plain);
        }
        if (Parser && !ParsComplete) Parser->Recognise(plain);
    });
    return plain;
}

void TerminalFilter::RunTriggers(std::string_view plain) {
    // Every trigger fires at most once per line, in list order within one pass. Only
    // the text that arrived since the last pass is searched, with enough of the old
    // text before it to hold a match that the new text completes; all triggers in one
    // pass over it.
    if (!Triggers) return;
    const bool changed = mNeedlesOf != Triggers || mNeedlesVersion != Triggers->Version();
    // The line is searched from its start, a part an echo cut off it too.
    const bool all = changed || mCut.searchAll;
    if (!all && plain.size() == mSearched) return;
    size_t searched = mSearched;
    mSearched = plain.size();
    if (changed) {
        std::vector<std::string_view> texts;
        for (int16_t i = 1; i <= Triggers->Count(); ++i)
            texts.push_back(Triggers->AzioneText(i));
        mNeedles.Assign(texts);
        mNeedlesOf = Triggers;
        mNeedlesVersion = Triggers->Version();
    }
    if (all) {
        // A list loaded again in the middle of a line (the editor closed over a
        // prompt): all of the line is searched with it, and only a trigger whose text
        // and commands already fired on it stays silent.
        mFired.assign(mNeedles.Size(), 0);
        mFiredSome = true;
        for (size_t k = 0; k < mFired.size() && !mFiredOnLine.empty(); ++k) {
            const int16_t i = static_cast<int16_t>(k + 1);
            const std::pair<std::string, std::string> entry{std::string(Triggers->AzioneText(i)), Triggers->Comando(i)};
            if (std::find(mFiredOnLine.begin(), mFiredOnLine.end(), entry) != mFiredOnLine.end()) mFired[k] = 2;
        }
        searched = 0;
    }
    mFired.resize(mNeedles.Size(), 0);
    mCut.searchAll = all && !mCut.tail.empty();
    if (plain.empty() && !mCut.searchAll) return;
    bool any = false;
    if (mCut.searchAll) {
        const std::string joined = mCut.tail + std::string(plain);
        any = mNeedles.MarkFound(joined, 0, mFired);
        mCut.searchAll = false;
    } else if (!mCut.tail.empty()) {
        // A match that begins in the held part ends within a trigger text's length.
        const size_t within = mNeedles.Longest() - 1;
        const size_t reach = std::min(plain.size(), within);
        if (searched < reach) {
            const size_t keep = std::min(mCut.tail.size(), within);
            const std::string joined = mCut.tail.substr(mCut.tail.size() - keep) + std::string(plain.substr(0, reach));
            any = mNeedles.MarkFound(joined, keep + searched, mFired);
        }
    }
    any = mNeedles.MarkFound(plain, searched, mFired) || any;
    if (any) FireFound(); // most lines fire nothing
}

void TerminalFilter::FireFound() {
    mFiredSome = true;
    for (size_t k = 0; k < mFired.size(); ++k) {
        if (mFired[k] != 1) continue;
        // A firing that changed the list: what was found belongs to the old one, and
        // the next pass searches the line with the new one.
        if (Triggers->Version() != mNeedlesVersion) {
            std::replace(mFired.begin() + static_cast<std::ptrdiff_t>(k), mFired.end(), uint8_t{1}, uint8_t{0});
            break;
        }
        mFired[k] = 2;
        const int16_t i = static_cast<int16_t>(k + 1);
        const std::string commands = Triggers->Comando(i);
        mFiredOnLine.emplace_back(std::string(Triggers->AzioneText(i)), commands);
        if (Esegui) Esegui(ReplaceText(commands, "|", "\r\n") + "\r\n");
    }
}

std::string TerminalFilter::FilterLine(std::string& Line) {
    std::string plain;
    const bool done = Guard(ErrObj, kSource, [&] {
        NewLine();
        DropEchoSequences(Line);
        Take(Line);
        Complete();
        plain = mLine.Plain();
    });
    return done ? plain : std::string();
}

} // namespace orv
