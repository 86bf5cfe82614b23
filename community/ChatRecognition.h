#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/Links.h"
#include "platform/base/Event.h"
#include "session/CommunitySide.h"

namespace orv {

class cErrors;
class frmChat;

// What a chat verb says of a line: its kind (0 someone speaks, 1 someone speaks to
// the player, 2 the player's own words), where the deciding verb starts (from 1) and
// the channel it names ("Gruppo", "urli", "chatti" or none).
struct ChatVerb {
    int16_t Kind = 0;
    int32_t Position = 0;
    std::string Channel;
    bool operator==(const ChatVerb&) const = default;
};
// The verb standing earliest in the trimmed line decides; ties go to the verb tested first.
ChatVerb ClassifyChatVerb(const std::string& T);

// One chat line as the public chat window takes it.
struct ChatMessage {
    std::string Person;
    std::string Message;
    int16_t Title = 0;
    std::string Chan;
    bool operator==(const ChatMessage&) const = default;
};
// Splits a trimmed chat line into speaker, message (the text after the first "'",
// less the line's last character), kind and channel; none without an apostrophe, or
// when the first apostrophe is the line's last character.
std::optional<ChatMessage> SplitChatLine(const std::string& T);

// The chat side of the server-text recogniser: the chat option and pause, the last
// routed line, and the public chat window, which it creates, shows, feeds and closes.
// The recogniser calls HandleChatLine for every line holding a chat verb and raises
// its own Send for every SendEvent (a command typed in a chat window).
class ChatRecognition : public ChatSide {
public:
    ChatRecognition();
    ~ChatRecognition() override;
    ChatRecognition(const ChatRecognition&) = delete;
    ChatRecognition& operator=(const ChatRecognition&) = delete;

    void StartUseChat() override;
    // Also closes the chat window.
    void StopUseChat() override;
    void StartChatPause() override;
    void StopChatPause() override;
    // Opens (creating it the first time) or shows the chat window; refuses while the option is off.
    void ApriChat() override;
    // Ends the chat window and its private windows, and forgets the last routed line.
    // A window whose handler is still on the stack (a box open while the session
    // ended) is let go once that returned.
    void ChiudiChat() override;
    void RedrawSkin() override;
    // One trimmed line holding a chat verb.
    void HandleChatLine(const std::string& T) override;
    bool TakesChatLines() const override { return mUseChat && !mChatPause; }
    bool Busy() const override;

    bool UseChat() const { return mUseChat; }
    bool ChatPause() const { return mChatPause; }
    const std::string& LastChatLine() const { return mLastChatLine; }
    frmChat* Chat() const { return mChat.get(); }

private:
    // The player's ApriChat activates the window; received text only shows it.
    void Open(bool activate);
    void mChat_Send(const std::string& Command);
    void mChat_AlwaysOnTop(bool Value);
    void ReleaseEnded();

    bool mUseChat = false;
    bool mChatPause = false;
    std::string mLastChatLine;
    std::unique_ptr<frmChat> mChat;
    // Ended chat windows with a handler still on the stack.
    std::vector<std::unique_ptr<frmChat>> mEnded;
    Links chatLinks_;
    std::shared_ptr<cErrors> mErr;
};

} // namespace orv
