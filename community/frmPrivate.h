#pragma once
#include <memory>
#include <string>
#include <utility>

#include "controls/Links.h"
#include "core/cErrors.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "session/uTextBox.h"

namespace orv {

class cFinestra;
class cHistory;
class frmChat;

// The window of one private conversation, with a person or with the group
// ("Gruppo"). It listens to the public chat window's events and acts on those that
// name its partner; what the player types leaves through the public window's SendMess.
// Its frame's close button only hides it; it ends when the public window closes.
class frmPrivate : public Form {
public:
    static constexpr const char* kGroup = "Gruppo";

    frmPrivate();
    ~frmPrivate() override;

    void Init(frmChat* Parent, const std::string& Person);
    // A handler of the window is on the stack (a box open): it must not be destroyed
    // before that returns.
    bool Busy() const { return mDepth > 0; }

    uTextBox txtChat;
    TextBox txtInput;

    const std::string& Person() const { return mPerson; }
    cFinestra* Frame() const { return mFine.get(); }

private:
    void Form_Load();
    void Form_QueryUnload();
    void mParent_AddMessage(const std::string& Person, const std::string& Text);
    void mParent_AlwaysOnTop(bool Value);
    void mParent_CheckExist(const std::string& Person);
    void mParent_Closing();
    void mParent_RedrawSkin();
    void mFine_ClosingBySysMenu();
    void mFine_SkinDrawn();
    void txtChat_DrawBack();
    void txtInput_KeyPress(int16_t& KeyAscii);

    template <class Body>
    void Guarded(Body&& body) {
        ++mDepth;
        Guard(errObj_, Source(), std::forward<Body>(body));
        --mDepth;
    }
    static const char* Source() { return "frmPrivate"; }

    frmChat* mParent = nullptr;
    std::string mPerson;
    // The owner before the first switch; a window may have had none, so taking it is its own flag.
    WidgetRef mOldOwner;
    bool mOldOwnerTaken = false;
    int mDepth = 0;
    std::unique_ptr<cFinestra> mFine;
    std::unique_ptr<cHistory> mHistory;
    Links parentLinks_;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
