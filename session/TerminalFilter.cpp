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
    bool will = false;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        std::string_view at = std::string_view(text).substr(i, 3);
        if (at == kWillEcho || at == kWontEcho) {
            will = will || at == kWillEcho;
            i += 3;
        } else {
            out += text[i++];
        }
    }
    text.swap(out);
    if (will && PasswordMode) PasswordMode();
}

void TerminalFilter::NewLine() {
    mLine.Clear();
    mFired.clear();
    mSearched = 0;
}

void TerminalFilter::Take(std::string_view piece) {
    Guard(ErrObj, kSource, [&] { mLine.Append(piece); });
}

void TerminalFilter::Unterminated() {
    Guard(ErrObj, kSource, [&] {
        if (Parser && ParsComplete) Feed(false);
        RunTriggers();
        if (Parser && !ParsComplete) Feed(false);
    });
}

void TerminalFilter::Complete() {
    Guard(ErrObj, kSource, [&] {
        mLine.Finish();
        if (Parser && ParsComplete) Feed(true);
        RunTriggers();
        if (Parser && !ParsComplete) Feed(true);
    });
}

void TerminalFilter::Feed(bool complete) {
    // The recogniser reads the line in place: the view still measures it as drawn.
    const std::string& text = ParsComplete ? mLine.Raw() : mLine.Plain();
    if (!complete && text.size() > kLongestPrompt) return;
    Parser->Recognise(text);
}

void TerminalFilter::RunTriggers() {
    // Every trigger fires at most once per line, in list order within one pass. Only
    // the text that arrived since the last pass is searched, with enough of the old
    // text before it to hold a match that the new text completes.
    const std::string& plain = mLine.Plain();
    if (!Triggers || plain.size() == mSearched) return;
    const size_t searched = mSearched;
    mSearched = plain.size();
    if (mFired.size() < static_cast<size_t>(std::max<int16_t>(Triggers->Count(), 0)))
        mFired.resize(static_cast<size_t>(Triggers->Count()), false);
    for (int16_t i = 1; i <= Triggers->Count(); ++i) {
        const size_t k = static_cast<size_t>(i - 1);
        if (mFired.size() <= k) mFired.resize(k + 1, false); // a list that grew while firing
        if (mFired[k]) continue;
        const std::string_view what = Triggers->AzioneText(i);
        const size_t back = what.empty() ? 0 : what.size() - 1;
        const size_t from = searched > back ? searched - back : 0;
        if (InStrNoCase(1, std::string_view(plain).substr(from), what) == 0) continue;
        mFired[k] = true;
        if (Esegui) Esegui(ReplaceText(Triggers->Comando(i), "|", "\r\n") + "\r\n");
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
