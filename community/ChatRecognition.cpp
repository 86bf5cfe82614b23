#include "community/ChatRecognition.h"

#include <algorithm>

#include "community/frmChat.h"
#include "core/Globals.h"
#include "core/Variant.h"
#include "core/cErrors.h"
#include "core/cIni.h"
#include "platform/base/Text.h"
#include "platform/ui/MsgBox.h"

namespace orv {

namespace {
// The chat side belongs to the recogniser: its failures carry the recogniser's name.
constexpr const char* kSource = "cParser";

// Position (from 1) of the first occurrence, any case; 0 when none.
int32_t Find(const std::string& text, std::string_view what) {
    return static_cast<int32_t>(InStrNoCase(1, text, what));
}

// Characters from position `from` (from 1), `count` of them (all when negative).
std::string Mid(const std::string& text, int64_t from, int64_t count = -1) {
    if (from < 1 || static_cast<size_t>(from - 1) >= text.size()) return {};
    if (count < 0) return text.substr(static_cast<size_t>(from - 1));
    return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}
} // namespace

ChatVerb ClassifyChatVerb(const std::string& T) {
    ChatVerb v;
    if (Find(T, "dice al gruppo") > 0) v.Channel = "Gruppo";
    int32_t best = static_cast<int32_t>(T.size()) + 1;
    if (int32_t p = Find(T, "dici"); p > 0) {
        v.Kind = 2;
        best = p;
    }
    struct Verb {
        const char* text;
        int16_t kind;
        const char* channel;
    };
    static const Verb kOrder[] = {{"urli", 2, "urli"}, {"chatti", 2, "chatti"}, {"ti dice", 1, nullptr},
                                  {"dice", 0, nullptr}, {"chatta", 0, nullptr},  {"urla", 0, nullptr}};
    for (const Verb& verb : kOrder) {
        const int32_t p = Find(T, verb.text);
        if (p > 0 && p < best) {
            best = p;
            v.Kind = verb.kind;
            if (verb.channel) v.Channel = verb.channel;
        }
    }
    v.Position = best;
    return v;
}

std::optional<ChatMessage> SplitChatLine(const std::string& T) {
    const size_t quote = T.find('\'');
    if (quote == std::string::npos) return std::nullopt;
    const int64_t q = static_cast<int64_t>(quote) + 1;
    const int64_t length = static_cast<int64_t>(T.size()) - q - 1;
    // The server's text never raises an error: a line whose only apostrophe closes it
    // carries no message, so it is no chat line.
    if (length < 0) return std::nullopt;
    ChatMessage m;
    m.Message = Mid(T, q + 1, length);
    const ChatVerb v = ClassifyChatVerb(T);
    m.Title = v.Kind;
    m.Chan = v.Channel;
    if (m.Chan.empty() || m.Chan == "Gruppo") {
        if (v.Kind == 2) {
            const std::string said = Trim(Mid(T, v.Position, std::max<int64_t>(0, q - v.Position)));
            const int32_t a = Find(said, " a ");
            m.Chan = a > 0 ? Trim(Mid(said, a + 3)) : std::string();
        } else {
            m.Person = Trim(Mid(T, 1, v.Position - 1));
            // A game prompt in front of the name ends in ">".
            const int32_t prompt = FindLastBefore(static_cast<int32_t>(m.Person.size()), m.Person, ">");
            if (prompt > 0) m.Person = Trim(Mid(m.Person, prompt + 1));
            if (v.Kind == 1) m.Chan = m.Person;
        }
    }
    return m;
}

ChatRecognition::ChatRecognition() { mErr = InitErrObj(); }

ChatRecognition::~ChatRecognition() { ChiudiChat(); }

bool ChatRecognition::Busy() const {
    return (mChat && mChat->Busy()) ||
           std::any_of(mEnded.begin(), mEnded.end(), [](const std::unique_ptr<frmChat>& c) { return c->Busy(); });
}

void ChatRecognition::ReleaseEnded() {
    std::erase_if(mEnded, [](const std::unique_ptr<frmChat>& c) { return !c->Busy(); });
}

void ChatRecognition::StartUseChat() { mUseChat = true; }

void ChatRecognition::StopUseChat() {
    Guard(mErr, kSource, [&] {
        mUseChat = false;
        ChiudiChat();
    });
}

void ChatRecognition::StartChatPause() { mChatPause = true; }
void ChatRecognition::StopChatPause() { mChatPause = false; }

void ChatRecognition::ApriChat() { Open(true); }

void ChatRecognition::Open(bool activate) {
    Guard(mErr, kSource, [&] {
        if (!mUseChat) {
            MsgBox("Attiva l'opzione per poter usare la chat", vbOKOnly);
            return;
        }
        if (!mChat) {
            ReleaseEnded();
            mChat = std::make_unique<frmChat>();
            chatLinks_.Add(mChat->SendEvent.Connect([this](const std::string& c) { mChat_Send(c); }));
            chatLinks_.Add(mChat->AlwaysOnTopEvent.Connect([this](bool v) { mChat_AlwaysOnTop(v); }));
            mChat->Load();
            cIni ini;
            ini.CaricaFile("config.ini");
            if (ini.RetrInfo("ChatOnTop", Variant(false)).ToBool()) mChat->SetChatOnTop();
        }
        if (activate)
            mChat->Show();
        else
            mChat->ShowNoActivate();
    });
}

void ChatRecognition::ChiudiChat() {
    Guard(mErr, kSource, [&] {
        // The session is over: the same line in the next one is news.
        mLastChatLine.clear();
        ReleaseEnded();
        if (!mChat) return;
        std::unique_ptr<frmChat> chat = std::move(mChat);
        chat->Termina();
        chatLinks_.Clear();
        // The session may end inside a box of the window or of a private one: the
        // handler that opened it goes on once it closes, so the window waits for that.
        if (chat->Busy()) mEnded.push_back(std::move(chat));
    });
}

void ChatRecognition::RedrawSkin() {
    Guard(mErr, kSource, [&] {
        if (mChat) mChat->RedrawSkin();
    });
}

void ChatRecognition::HandleChatLine(const std::string& T) {
    Guard(mErr, kSource, [&] {
        if (!mUseChat || mChatPause || T == mLastChatLine) return;
        mLastChatLine = T;
        const std::optional<ChatMessage> m = SplitChatLine(T);
        if (!m) return;
        // Opened by received text: the keyboard stays where the player types.
        if (!mChat)
            Open(false);
        else if (!mChat->Visible())
            mChat->ShowNoActivate();
        if (mChat) mChat->AddMessage(m->Person, m->Message, m->Title, m->Chan);
    });
}

void ChatRecognition::mChat_Send(const std::string& Command) {
    Guard(mErr, kSource, [&] { SendEvent(Command); });
}

void ChatRecognition::mChat_AlwaysOnTop(bool Value) {
    Guard(mErr, kSource, [&] {
        cIni ini;
        ini.CaricaFile("config.ini");
        ini.AddInfo("ChatOnTop", Variant(Value));
        ini.SalvaFile();
    });
}

} // namespace orv
