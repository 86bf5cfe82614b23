#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/uLabel.h"
#include "controls/uList.h"
#include "controls/uMenuBar.h"
#include "core/cErrors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "session/uTextBox.h"

namespace orv {

class cButtons;
class cFinestra;
class cHistory;
class frmPrivate;

// The public chat window: the game's chat lines in a black colour view, the people
// list (three channels, then every speaker and partner met), the line typed on the
// selected channel, and the hub of the private windows: it creates them, finds them
// again by asking them all (CheckExist, answered through Exist), relays their
// commands and tells them to redraw, to follow the "In primo piano" toggle and to close.
// Its frame's close button only hides it; Termina ends it.
class frmChat : public Form {
public:
    frmChat();
    ~frmChat() override;

    void SetChatOnTop();
    void SendMess(const std::string& Message);
    void Exist(frmPrivate* Chat);
    void AddMessage(std::string Person, const std::string& Message, int16_t Title = 0, std::string Chan = {});
    void RedrawSkin();
    void Termina();
    // A handler of this window or of one of its private windows is on the stack (a box
    // open): the window must not be destroyed before that returns.
    bool Busy() const;

    // Events, in their order.
    Event<const std::string&> SendEvent;
    Event<> ClosingEvent;
    Event<const std::string&, const std::string&> AddMessageEvent;
    Event<const std::string&> CheckExistEvent;
    Event<> RedrawSkinEvent;
    Event<bool> AlwaysOnTopEvent;

    uMenuBar Menus;
    Shape shpFore;
    uTextBox txtChat;
    uLabel lblInfo;
    uList lstPeople;
    TextBox txtInput;

    // What the tests look at.
    cButtons* Toggle() const { return mComm.get(); }
    cFinestra* Frame() const { return mFine.get(); }
    const std::string& Channel() const { return mChannel; }
    // The private windows made so far (hidden ones included).
    std::vector<frmPrivate*> Privates() const;

private:
    void Form_Load();
    void Form_QueryUnload();
    // A shown window only has its task-bar button flashed. Received text opens or shows it
    // without taking the keyboard; the player's choice opens or shows it active.
    void OpenPrivateChat(const std::string& Person, bool Activate = false);
    void lstPeople_Click(int16_t Index, const std::string& Name);
    void Menus_Click(const std::string& Name);
    void mComm_ChangeSel();
    void mFine_ClosingBySysMenu();
    void mFine_SkinDrawn();
    void txtChat_DrawBack();
    void txtInput_KeyPress(int16_t& KeyAscii);
    void FocusInput();

    template <class Body>
    void Guarded(Body&& body) {
        ++mDepth;
        Guard(errObj_, Source(), std::forward<Body>(body));
        --mDepth;
    }
    static const char* Source() { return "frmChat"; }

    std::unique_ptr<cButtons> mComm;
    std::unique_ptr<cFinestra> mFine;
    std::unique_ptr<cHistory> mHistory;
    std::string mChannel = "(parla)";
    bool mFound = false;
    frmPrivate* mFoundWindow = nullptr;
    // The owner before the first switch; a window may have had none, so taking it is its own flag.
    WidgetRef mOldOwner;
    bool mOldOwnerTaken = false;
    int mDepth = 0;
    // The private windows live as long as this window; they are found by asking them.
    std::vector<std::unique_ptr<frmPrivate>> mPrivates;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
