#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Text.h"
#include "session/AnsiText.h"

namespace orv {

class cAlias;
class cErrors;
class cParser;

// The filter every logical line of a terminal view passes: the telnet echo sequences
// (password mode), the plain text without colour codes, the triggers, and the
// recogniser. A line may arrive in pieces: each trigger fires at most once per line,
// as soon as the text so far holds its words, and the recogniser sees the line so far
// at every piece and the whole line once it is complete.
class TerminalFilter {
  public:
    // What the filter reaches; any of them may be missing.
    cAlias* Triggers = nullptr;
    cParser* Parser = nullptr;
    bool ParsComplete = false;
    // The server asked the client not to echo (true: the input box masks with "#") or
    // to echo again (false: it masks no more).
    std::function<void(bool)> PasswordMode;
    // One firing trigger's commands, each ending in CR LF.
    std::function<void(const std::string&)> Esegui;
    std::shared_ptr<cErrors> ErrObj;

    // Removes every echo sequence from `text`, wherever it stands; the last of them
    // sets password mode on (WILL ECHO) or off (WONT ECHO).
    void DropEchoSequences(std::string& text);
    // The password mode the last echo sequence of `text` sets (none: nothing to set).
    static std::optional<bool> LastPasswordMode(std::string_view text);

    // Starts the next logical line.
    void NewLine();
    // More of the current line (no line end in it, echo sequences already gone).
    void Take(std::string_view piece);
    // The line is not complete yet: triggers its text so far holds fire, and the
    // recogniser sees that text as an unterminated line.
    void Unterminated();
    // The line is complete: the triggers not fired yet that it holds fire, then the
    // recogniser sees its plain text.
    void Complete();
    // A local text is about to complete the current line, which is unterminated server
    // text: its end and the triggers fired on it are kept, so that ResumeCut can go on
    // searching it with the server's next text.
    void HoldCut();
    // The current line, still empty, is the rest of the line held by HoldCut (if any):
    // a trigger that fired on the held part stays silent on it, and one whose text
    // begins in the held part and ends in this one fires.
    void ResumeCut();
    // The current line: its raw text and its plain text (untrimmed).
    GrowingLine& Line() { return mLine; }

    // Whole lines of one received text, each begun and ended in it (echo sequences
    // gone), taken ahead: their plain texts are walked into one buffer and searched for
    // the triggers in one pass, as a flood's text holds hundreds of short lines.
    void TakeAhead(const std::vector<std::string_view>& lines);
    // Line i of those, on a NewLine: as Take and Complete with it, but Line() is left
    // empty. Returns its plain text (untrimmed), valid until the next TakeAhead.
    std::string_view CompleteAhead(size_t i, std::string_view raw);

    // One whole line in one call: echo sequences dropped from `Line`, then as Take and
    // Complete. Returns the plain text, untrimmed; empty after a failure.
    std::string FilterLine(std::string& Line);

    // A remainder longer than this is no prompt: the recogniser gets it only once it
    // is complete, so that a long line cut into many pieces is not handed over whole
    // at every piece.
    static constexpr size_t kLongestPrompt = 4096;

  private:
    void WalkAhead(const std::vector<std::string_view>& lines);
    // Searches `plain`, the current line's plain text so far.
    void RunTriggers(std::string_view plain);
    // Fires the triggers marked found (1) in mFired, in list order.
    void FireFound();
    void Feed(bool complete);

    GrowingLine mLine;
    // Per trigger on the current line: 0 not found yet, 1 found in this pass, 2 fired;
    // and how much of its plain text they have been looked for in.
    std::vector<uint8_t> mFired;
    // False while every entry of mFired is 0.
    bool mFiredSome = false;
    size_t mSearched = 0;
    // The text and commands of each trigger fired on the current line.
    std::vector<std::pair<std::string, std::string>> mFiredOnLine;
    // The part of a server line before a local text cut it, with the triggers fired on it
    // and the list they were found with: held, then resumed, until the line ends.
    struct Cut {
        std::string tail;
        std::vector<uint8_t> fired;
        std::vector<std::pair<std::string, std::string>> firedOnLine;
        const cAlias* of = nullptr;
        uint64_t version = 0;
        // Found with another list than the one in force: searched again whole.
        bool searchAll = false;
        bool Held() const {
            return of || version || searchAll || !tail.empty() || !fired.empty() || !firedOnLine.empty();
        }
    };
    Cut mHeldCut, mCut;
    // The trigger texts as one set, made again when the list changes.
    NeedleSet mNeedles;
    const cAlias* mNeedlesOf = nullptr;
    uint64_t mNeedlesVersion = 0;
    // The lines taken ahead: their plain texts one after another (the first
    // mAheadLength bytes), where each ends, the triggers each holds (line, trigger),
    // and the list those were found with (none: not searched).
    std::string mAheadPlain;
    size_t mAheadLength = 0;
    std::vector<size_t> mAheadEnds;
    std::vector<std::pair<size_t, size_t>> mAheadFound;
    size_t mAheadNext = 0;
    const cAlias* mAheadOf = nullptr;
    uint64_t mAheadVersion = 0;
};

} // namespace orv
