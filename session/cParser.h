#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Event.h"
#include "session/CommunitySide.h"

namespace orv {

class cErrors;

// The recogniser of the game server's text: collects notes lists and note bodies for
// the notes manager, answers the game's pager, reads the page length and hands lines
// with a chat verb to the chat recognition. Lines arrive through Processa.
class cParser {
  public:
    enum State : int32_t {
        Idle = 0,
        ListAwaited = 3,
        InList = 4,
        BodyAwaited = 5,
        InBody = 6,
        PageLengthAwaited = 7,
        CountingLines = -1,
    };

    cParser();
    virtual ~cParser();
    cParser(const cParser&) = delete;
    cParser& operator=(const cParser&) = delete;

    // A text for the server, carrying its own CR LF.
    Event<const std::string&> SendEvent;

    void Send(const std::string& Stringa);
    int16_t RicezState() const { return mRicezState; }
    void SetRicezState(int16_t v) { mRicezState = v; }
    // Whether the next lines end with their line end (false for the unterminated
    // remainder of a received text, which comes again once completed). A remainder
    // answers the pager (also before the list) but never starts a list, adds a header or
    // gives the page length.
    void SetLineComplete(bool v) { mLineComplete = v; }
    // Recognises one line; trims the caller's text in place.
    void Processa(std::string& pLine);
    // The same, leaving the caller's text as it is.
    void Recognise(std::string_view Line);
    // Fills List with the notes-list header lines; returns when the list ended (true)
    // or its wait failed (false).
    bool ScaricaIntestazioni(std::vector<std::string>& List);
    // Fills pNota with the body of note Index (empty when the game has no such note);
    // false when a wait failed.
    bool ScaricaNota(int16_t Index, std::vector<std::string>& pNota);
    // The equipment lists are not used; the main window calls it with none.
    void Init() {}

    // The chat side (community/ makes it; none: chat lines and calls go nowhere). It
    // closes its windows when the parser goes.
    void SetChatSide(std::unique_ptr<ChatSide> Side);
    ChatSide* Chat() const { return mChatSide.get(); }
    void StartUseChat();
    void StopUseChat();
    void StartChatPause();
    void StopChatPause();
    void ApriChat();
    void ChiudiChat();
    void RedrawSkin();

    // Ends every wait early. The state source reports the socket's state (7
    // connected): a download asked while it reads anything else (closed, or the next
    // session still being made) sends nothing and fails at once, and a wait ends as soon
    // as it does. A wait also ends after TimeoutMs without a received line.
    void SetSocketStateSource(std::function<int16_t()> source) { mSocketState = std::move(source); }
    void SetWaitTimeoutMs(int64_t ms) { mWaitTimeoutMs = ms; }
    static constexpr int64_t kDefaultWaitTimeoutMs = 30000;
    // Ends every wait now under way, as a failed wait, at its next turn: the window it
    // serves is going away. Waits started later run as usual.
    void CancelWaits() { ++mCancels; }
    // The state source reads the socket connected (true without a source): what is
    // sent otherwise goes nowhere.
    bool Connected() const;
    // The session ended: every wait now under way fails at its next turn, and the
    // downloads under way send nothing more (a session opened meanwhile is not theirs).
    // What comes before that turn (a box may hold it back) belongs to the next session:
    // no wait takes it.
    void SessionEnded();
    // How many sessions ended so far: a download that a session's end cut tells by it.
    uint64_t SessionEnds() const { return mSessionEnds; }
    // Whether a download (and its waits) is on the stack: the parser must not be
    // released before it returns.
    bool Waiting() const { return mWaitDepth > 0; }
    // A download waits, or a handler of a chat window is on the stack: the parser (with
    // its chat side) must not be released before it returns.
    bool Busy() const { return Waiting() || (mChatSide && mChatSide->Busy()); }

    int32_t StateForTest() const { return mState; }
    int16_t PageLengthForTest() const { return mPageLen; }

  protected:
    // Hands the line to the chat side.
    virtual void HandleChatLine(const std::string& T);

  private:
    // Whether lines holding a chat verb go anywhere now: with no chat side they are
    // handed to HandleChatLine all the same.
    bool ChatTakesLines() const;
    // True when the state left `waiting` on its own; false when the wait was ended
    // by a closed connection or the time-out (the state is then Idle).
    template <class Pred> bool WaitWhile(Pred stillWaiting);
    // Sends "Info" and waits for the page length; false when no answer came.
    bool QueryPageLength();
    bool SetPageLength(int16_t Length, bool AwaitReply);
    void CountReceivedLine();
    void ParsePageLength(std::string_view pLine);
    void AddNoteHeaderLine(std::string_view pLine);
    void AddNoteLine(std::string_view pLine);

    int32_t mState = Idle;
    std::vector<std::string>* mLines = nullptr;
    int16_t mRicezState = 0;
    bool mLineComplete = true;
    int16_t mBodyFlag = 0;
    int16_t mOtherLines = 0;
    bool mPagerAnswered = false;
    int16_t mLinesLeft = 0;
    int16_t mPageLen = 0;
    int64_t mLastLineMs = 0;
    int64_t mWaitTimeoutMs = kDefaultWaitTimeoutMs;
    uint64_t mCancels = 0;
    uint64_t mSessionEnds = 0;
    // The waits a session's end cut short.
    uint64_t mCutWaits = 0;
    int mWaitDepth = 0;
    std::function<int16_t()> mSocketState;
    std::shared_ptr<cErrors> mErr;
    // Last, so the chat window closes before anything else of the parser goes.
    std::unique_ptr<ChatSide> mChatSide;
    Event<const std::string&>::Connection mChatSendLink;
};

} // namespace orv
