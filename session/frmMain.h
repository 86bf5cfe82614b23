#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/Links.h"
#include "controls/uMenuBar.h"
#include "platform/net/TcpClient.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"
#include "session/CommunitySide.h"
#include "session/ServerText.h"
#include "session/uTextBox.h"

namespace orv {

class cConnector;
class cErrors;
class cFinestra;
class cHistory;
class cMenu;
class cParser;
class Variant;

// The client's main window: the connection to the game, the terminal view with its
// inline input line, the menu bar, the tool bar and the command dispatcher. Closing it
// ends the program.
class frmMain : public Form {
public:
    frmMain();
    ~frmMain() override;

    // Draws the whole frame again (after a skin change).
    void Rebuilt();
    // Runs one command of the bars and popups by its name; Index is the row or item.
    void ExecuteCommand(const std::string& Name, int16_t Index);

    // The settings windows live above this folder: the program hands the main window
    // how to open each one (modal; the call returns once it is closed). A command
    // whose window is not given only gives the input line the focus.
    struct Dialogs {
        std::function<void(const std::string& winType)> AliasEditor; // "Aliases" / "Triggers"
        std::function<void()> ProfileManager;
        std::function<void(const std::function<void()>& rebuildMain)> SkinChooser;
        std::function<void()> Credits;
    };
    void SetDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }
    // The chat and notes windows live there too: how to make the recogniser's chat side
    // (when the window loads) and the notes manager (at its first opening). Without
    // them, chat lines go nowhere and "cmdNote" only gives the input line the focus.
    struct Community {
        std::function<std::unique_ptr<ChatSide>()> Chat;
        std::function<std::unique_ptr<NotesManager>()> Notes;
    };
    void SetCommunity(Community community) { community_ = std::move(community); }

    uMenuBar Menus;
    uMenuBar Toolbar;
    uTextBox txtMud;
    TextBox txtInput;
    net::TcpClient Winsock;
    // The session's received bytes on their way to the view (telnet, line ends).
    ServerText mServerText;
    // The buffers of the last received text, lent to the next: a flood allocates none.
    net::ReceiveBuffer mReceived;
    std::string mShown;

    // What the tests look at.
    cFinestra* Frame() const { return mFine.get(); }
    cParser* Parser() const { return mParser.get(); }
    cMenu* PopupColleg() const { return mColleg.get(); }
    cMenu* PopupProfili() const { return mProfili.get(); }
    cMenu* PopupStrumenti() const { return mStrumenti.get(); }
    cMenu* PopupChat() const { return mChat.get(); }
    NotesManager* Notes() const { return mNote.get(); }
    int16_t Sessions() const { return mSessions; }

private:
    void Form_Load();
    void Form_QueryUnload();
    void Form_Resize();
    void Winsock_DataArrival();
    void Winsock_Connect();
    void Winsock_Close();
    void Winsock_Error(int32_t Number, const std::string& Description);
    void txtInput_KeyPress(int16_t& KeyAscii);
    void txtMud_DrawBack();
    void txtMud_Resize();
    void txtMud_Esegui(const std::string& Stringa);
    void mParser_Send(const std::string& Stringa);
    void mFine_SkinDrawn();
    void mFine_SkinDrawnFlash();

    bool OpenSession();
    void EndSession();
    // Connetti's attempt is under way: the socket is neither closed nor connected.
    bool AttemptUnderWay() const;
    bool ConfirmEndSession();
    // Connetti: connects, and logs in with the selected profile once connected.
    void ConnectWithLogin();
    // Answers the server's echo-off with the held password; the login's two blank
    // lines follow once the server echoes again and says no more for a while, or
    // ahead of a trigger's answer to what it says.
    void SendLoginPassword();
    // Follows the echo of each received text after the password (`masked`: the
    // password mode its last echo sequence sets).
    void WatchLoginEcho(std::optional<bool> masked);
    void SendLoginBlanks();
    // Drops what the automatic login still holds: the password, the blank lines.
    void DropLoginPassword();
    // Closes the notes manager, and releases it unless one of its handlers is still
    // on the stack; before the parser it holds goes.
    void ReleaseNotes();

    void BuildMenus();
    void BuildProfileMenu();
    void SaveConfigValue(const std::string& Nome, const Variant& Valore);
    // Flips the check mark of a popup row and answers the new state.
    bool Toggle(cMenu& menu, int16_t Index);
    // Starts the play log; false when it could not (told, and the option stored off).
    bool StartLogging();
    void FocusInput();
    // A guarded handler: stops and reports to the reporter under "frmMain".
    template <class Body>
    void Guarded(Body&& body);

    std::unique_ptr<cConnector> mConnector;
    std::unique_ptr<cHistory> mHistory;
    std::unique_ptr<cParser> mParser;
    // The notes manager, kept from its first opening; it holds the parser, so it goes first.
    std::unique_ptr<NotesManager> mNote;
    std::unique_ptr<cFinestra> mFine;
    std::unique_ptr<cMenu> mColleg, mProfili, mStrumenti, mChat;
    std::vector<std::unique_ptr<cMenu>> retiredPopups_;
    int16_t mSessions = 0;
    bool mAbortWait = false;
    bool mToldUnopenedPass = false;
    // The automatic login's name, held until the connection stands: it goes from the
    // socket's event, not from Connetti's wait, which a box opened meanwhile holds up.
    std::string mLoginName;
    // The automatic login's password, held until the server asks for it.
    std::string mLoginPass;
    // The password went: the blank lines wait for the server's echo-on; then
    // (mLoginEchoed) for its quiet.
    bool mLoginBlanks = false;
    bool mLoginEchoed = false;
    Timer mLoginQuiet;
    bool closing_ = false;
    Dialogs dialogs_;
    Community community_;
    std::shared_ptr<cErrors> errObj_;
    Links frameLinks_;
    Links parserLinks_;
};

} // namespace orv
