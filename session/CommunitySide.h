#pragma once
// What the session needs of the chat and notes windows, which live above it:
// community/ implements these, and the program hands the main window how to make
// each (frmMain::SetCommunity), as it does for the settings windows.
#include <cstdint>
#include <string>

#include "platform/base/Event.h"

namespace orv {

class cParser;

// The chat side of the recogniser: the chat option, the pause of the routing, the
// public chat window, and every line holding a chat verb.
class ChatSide {
public:
    virtual ~ChatSide() = default;
    virtual void StartUseChat() = 0;
    // Also closes the chat window.
    virtual void StopUseChat() = 0;
    virtual void StartChatPause() = 0;
    virtual void StopChatPause() = 0;
    // Opens or shows the chat window; refused while the option is off.
    virtual void ApriChat() = 0;
    // Ends the chat window and its private windows.
    virtual void ChiudiChat() = 0;
    // Draws the chat windows again in the current skin.
    virtual void RedrawSkin() = 0;
    // One trimmed line holding a chat verb.
    virtual void HandleChatLine(const std::string& T) = 0;
    // False while HandleChatLine would leave every line as it found it (the option
    // off, the routing paused): the recogniser then does not look for the verbs.
    virtual bool TakesChatLines() const { return true; }
    // A handler of one of its windows is on the stack (a box open): it must not be
    // released before that returns.
    virtual bool Busy() const { return false; }

    // A command for the server (with its CR LF), typed in a chat window; the
    // recogniser raises it as its own Send.
    Event<const std::string&> SendEvent;
};

// The notes manager, kept by the main window from its first opening.
class NotesManager {
public:
    virtual ~NotesManager() = default;
    // Takes the parser and the socket's state, then shows the window.
    virtual void Init(cParser* Parser, int16_t State) = 0;
    // Closes the window; the parser it holds is about to go.
    virtual void Close() = 0;
    // One of its handlers is on the stack (a download waiting for the server): it must
    // not be destroyed before that returns.
    virtual bool Busy() const = 0;
};

} // namespace orv
