#include "session/cParser.h"

#include <cmath>

#include "core/cErrors.h"
#include "platform/base/Clock.h"
#include "platform/base/Loop.h"
#include "platform/base/Rounding.h"
#include "platform/base/RuntimeError.h"
#include "platform/base/Text.h"
#include "platform/net/TcpClient.h"

namespace orv {

namespace {
const char* const kSource = "cParser";

// Counts a download on the stack for as long as it runs.
struct InUse {
    explicit InUse(int& depth) : depth_(depth) { ++depth_; }
    ~InUse() { --depth_; }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;
    int& depth_;
};
const std::string kCrLf = "\r\n";
const std::string kPagerPrompt = "[Batti (C)ontinua, (R)ipeti, (I)ndietro, (E)sci, o INVIO]:";
// The verbs of a chat line, looked for together in one pass over each line.
bool HoldsChatVerb(std::string_view line) {
    static const NeedleSet verbs = [] {
        NeedleSet set;
        set.Assign({"dici", "urli", "chatti", "dice", "urla", "chatta"});
        return set;
    }();
    return verbs.HoldsAny(line);
}

bool IsPagerPrompt(std::string_view line) { return line.substr(0, kPagerPrompt.size()) == kPagerPrompt; }

bool Holds(std::string_view line, std::string_view what) {
    return InStrNoCase(1, line, what) > 0;
}

// The decimal number at the start of a short text, blanks skipped; 0 when none.
double LeadingNumber(std::string_view t) {
    std::string digits;
    bool seenDigit = false, seenPoint = false;
    for (char c : t) {
        if (c == ' ' || c == '\t') continue;
        if ((c == '-' || c == '+') && digits.empty()) {
            digits += c;
        } else if (c >= '0' && c <= '9') {
            digits += c;
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            digits += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit) return 0;
    return std::strtod(digits.c_str(), nullptr);
}
} // namespace

cParser::cParser() { mErr = InitErrObj(); }

cParser::~cParser() {
    mChatSendLink.Disconnect();
    if (mChatSide) mChatSide->ChiudiChat();
}

void cParser::SetChatSide(std::unique_ptr<ChatSide> Side) {
    mChatSendLink.Disconnect();
    if (mChatSide) mChatSide->ChiudiChat();
    mChatSide = std::move(Side);
    if (mChatSide)
        mChatSendLink = mChatSide->SendEvent.Connect([this](const std::string& Command) { SendEvent(Command); });
}

void cParser::StartUseChat() {
    if (mChatSide) mChatSide->StartUseChat();
}
void cParser::StopUseChat() {
    if (mChatSide) mChatSide->StopUseChat();
}
void cParser::StartChatPause() {
    if (mChatSide) mChatSide->StartChatPause();
}
void cParser::StopChatPause() {
    if (mChatSide) mChatSide->StopChatPause();
}
void cParser::ApriChat() {
    if (mChatSide) mChatSide->ApriChat();
}
void cParser::ChiudiChat() {
    if (mChatSide) mChatSide->ChiudiChat();
}
void cParser::RedrawSkin() {
    if (mChatSide) mChatSide->RedrawSkin();
}

void cParser::Send(const std::string& Stringa) {
    Guard(mErr, kSource, [&] { SendEvent(Stringa); });
}

void cParser::HandleChatLine(const std::string& T) {
    if (mChatSide) mChatSide->HandleChatLine(T);
}

bool cParser::Connected() const {
    return !mSocketState || mSocketState() == net::state::kConnected;
}

void cParser::SessionEnded() {
    ++mSessionEnds;
    if (mState == Idle) return;
    mState = Idle;
    ++mCutWaits;
}

template <class Pred> bool cParser::WaitWhile(Pred stillWaiting) {
    mLastLineMs = NowMs();
    const uint64_t cancels = mCancels, sessionEnds = mSessionEnds, cuts = mCutWaits;
    while (stillWaiting()) {
        // The server may never send what is awaited (a dropped connection, an
        // unexpected answer), or the window waiting may go away: give up rather than
        // hang the caller's window.
        if (mCancels != cancels || mSessionEnds != sessionEnds || !Connected() ||
            NowMs() - mLastLineMs >= mWaitTimeoutMs) {
            mState = Idle;
            return false;
        }
        PumpEvents();
    }
    return mCutWaits == cuts;
}

void cParser::Processa(std::string& pLine) {
    Guard(mErr, kSource, [&] {
        pLine = Trim(pLine);
        Recognise(pLine);
    });
}

bool cParser::ChatTakesLines() const {
    return !mChatSide || mChatSide->TakesChatLines();
}

void cParser::Recognise(std::string_view Line) {
    // Most sessions run without the chat and wait for no download: a flood's lines then
    // ask nothing of the recogniser.
    if (mState == Idle && !ChatTakesLines()) return;
    Guard(mErr, kSource, [&] {
        const std::string_view pLine = TrimView(Line);
        switch (mState) {
        case ListAwaited:
            if (size_t p = pLine.find('['); p != std::string::npos) {
                if (mLineComplete) {
                    mState = InList;
                    AddNoteHeaderLine(pLine.substr(p));
                } else if (IsPagerPrompt(pLine.substr(p))) {
                    // A full page before the list: the prompt comes unterminated and
                    // waits for its answer. Its completed line starts the list as usual.
                    AddNoteHeaderLine(pLine.substr(p));
                }
            }
            break;
        case InList:
            AddNoteHeaderLine(pLine);
            break;
        case BodyAwaited:
            if (Holds(pLine, "Non c'e' quel messaggio")) {
                mState = Idle;
                return;
            }
            if (size_t p = pLine.find('['); p != std::string::npos) {
                mState = InBody;
                AddNoteLine(pLine.substr(p));
            }
            break;
        case InBody:
            AddNoteLine(pLine);
            break;
        case PageLengthAwaited:
            ParsePageLength(pLine);
            break;
        case CountingLines:
            CountReceivedLine();
            break;
        default:
            break;
        }
        // A wait is kept alive by the lines it takes, not by the game's other talk: a
        // lively game would otherwise hold an answer that never comes (an empty notes
        // list) for ever.
        if (mState == InList || mState == InBody || mState == CountingLines) mLastLineMs = NowMs();
        if (ChatTakesLines() && HoldsChatVerb(pLine)) HandleChatLine(std::string(pLine));
    });
}

void cParser::AddNoteHeaderLine(std::string_view pLine) {
    if (pLine.size() >= 7 && pLine[0] == '[' && pLine[6] == ']') {
        mPagerAnswered = false;
        mOtherLines = 0;
        // A header cut by the end of a received text is collected once it is whole.
        if (mLines && mLineComplete) mLines->push_back(Trim(pLine.substr(pLine.find('['))));
        return;
    }
    if (IsPagerPrompt(pLine)) {
        if (!mPagerAnswered) SendEvent("C" + kCrLf);
        mPagerAnswered = true;
        mOtherLines = 0;
        return;
    }
    mOtherLines = CheckedInt16(int64_t{mOtherLines} + 1);
    if (mOtherLines == 2) mState = Idle;
}

void cParser::AddNoteLine(std::string_view pLine) {
    if (!mLines) return;
    if (mLines->empty()) {
        mBodyFlag = mRicezState;
        mLines->emplace_back(pLine);
    } else if (mRicezState != mBodyFlag) {
        mState = Idle;
    } else {
        mLines->emplace_back(pLine);
    }
}

void cParser::ParsePageLength(std::string_view pLine) {
    static const std::string kText = "Lunghezza pagina impostata a ";
    size_t p = InStrNoCase(1, pLine, kText);
    // "24" cut after its "2" must not read as 2.
    if (p == 0 || !mLineComplete) return;
    std::string_view rest = pLine.substr(p - 1 + kText.size());
    mPageLen = RoundHalfEven16(LeadingNumber(rest.substr(0, 2)));
    mState = Idle;
}

void cParser::CountReceivedLine() {
    mLinesLeft = CheckedInt16(int64_t{mLinesLeft} - 1);
    if (mLinesLeft == 0) mState = Idle;
}

// Each command below arms its wait before it is sent, so that an answer delivered
// while the command is still being sent is not missed.

bool cParser::QueryPageLength() {
    mState = PageLengthAwaited;
    SendEvent("Info" + kCrLf);
    return WaitWhile([&] { return mState != Idle; });
}

bool cParser::SetPageLength(int16_t Length, bool AwaitReply) {
    if (!AwaitReply) {
        SendEvent("pausa " + std::to_string(Length) + kCrLf);
        return true;
    }
    mLinesLeft = 1;
    mState = CountingLines;
    SendEvent("pausa " + std::to_string(Length) + kCrLf);
    return WaitWhile([&] { return mState != Idle; });
}

bool cParser::ScaricaIntestazioni(std::vector<std::string>& List) {
    // No session to ask (the next one may still be connecting): the command would not
    // go, and its wait would take the next session's text for the answer.
    if (!Connected()) return false;
    InUse inUse(mWaitDepth);
    bool ended = false;
    Guard(mErr, kSource, [&] {
        mLines = &List;
        // A prompt answered at the end of an earlier list is not the one to come.
        mPagerAnswered = false;
        mState = ListAwaited;
        SendEvent(kCrLf + "nota lista" + kCrLf);
        ended = WaitWhile([&] { return mState == ListAwaited || mState == InList; });
    });
    mLines = nullptr;
    return ended;
}

bool cParser::ScaricaNota(int16_t Index, std::vector<std::string>& pNota) {
    if (!Connected()) return false;
    InUse inUse(mWaitDepth);
    bool answering = false;
    const uint64_t sessionEnds = mSessionEnds;
    Guard(mErr, kSource, [&] {
        // Without an answer to "Info" the old page length is unknown: change
        // nothing on the server.
        if (!QueryPageLength()) return;
        answering = SetPageLength(60, true);
        if (answering) {
            mState = BodyAwaited;
            mLines = &pNota;
            SendEvent("nota leggi " + std::to_string(Index) + kCrLf);
            answering = WaitWhile([&] { return mState == BodyAwaited || mState == InBody; });
        }
        // The page length goes back in any case, to the session it was changed in; its
        // reply is awaited only from a server that still answers.
        mLines = nullptr;
        if (mSessionEnds == sessionEnds && Connected()) SetPageLength(mPageLen, answering);
    });
    mLines = nullptr;
    return answering;
}

} // namespace orv
