/*
 * Runs the window of one private conversation. The constructor builds its transcript and input
 * boxes, and loading adds a skinned frame and an input history. Init ties the window to the public
 * chat window through five event links: incoming text, the always-on-top switch, existence checks,
 * closing and skin redraws. The handlers that carry a name ignore any that is not this window's
 * partner. A Return in the input box turns the typed line into a server command, which is sent
 * through the public window. An unload releases the links, the frame and the history, unless a
 * guarded handler is still running.
 */
#include "community/frmPrivate.h"

#include "community/WindowParts.h"
#include "community/frmChat.h"
#include "core/cErrors.h"
#include "session/cHistory.h"
#include "skin/cFinestra.h"

namespace orv {

namespace {
const std::string kCrLf = "\r\n";
} // namespace

frmPrivate::frmPrivate() : txtChat(*this), txtInput(*this) {
    SetName("frmPrivate");
    SetCaption("Chat with");
    SetDefaultPlace(true);
    MovePixels(Bounds().Left, Bounds().Top, 450, 267);
    txtChat.SetName("txtChat");
    txtChat.Move(10, 29, 431, 206);
    txtInput.SetName("txtInput");
    SetUpChatInput(txtInput);
    txtInput.Move(10, 242, 431, 17);

    On(LoadEvent, [this] { Form_Load(); });
    // HideOnCloseRequest decides first. The frame, the history and the links are released only
    // when it returns false.
    On(QueryUnload, [this](int16_t& cancel, int16_t mode) {
        if (!HideOnCloseRequest(*this, cancel, mode)) Form_QueryUnload();
    });
    TypeOnlyInInput(*this, txtInput);
    // Connected before the history binds the box at loading, so it reads the line first.
    On(txtInput.KeyPress, [this](int16_t& k) { txtInput_KeyPress(k); });
    On(txtChat.DrawBack, [this] { txtChat_DrawBack(); });
}

frmPrivate::~frmPrivate() = default;

void frmPrivate::Form_Load() {
    errObj_ = InitErrObj();
    Guarded([&] {
        // The window stays hidden until Init shows it without taking the focus.
        Hide();
        txtChat.Init(nullptr);
        mHistory = std::make_unique<cHistory>();
        mHistory->Init(txtInput);
        mFine = std::make_unique<cFinestra>();
        mFine->SetResizable(false);
        mFine->SetBackGround(false);
        On(mFine->SkinDrawn, [this] { mFine_SkinDrawn(); });
        On(mFine->ClosingBySysMenu, [this] { mFine_ClosingBySysMenu(); });
        mFine->Init(*this, false);
    });
}

void frmPrivate::Form_QueryUnload() {
    // A handler below still uses them: they go with the window.
    if (Busy()) return;
    Guarded([&] {
        parentLinks_.Clear();
        mFine.reset();
        mHistory.reset();
    });
    // The error object goes last, after the guarded body that used it has returned.
    errObj_.reset();
}

void frmPrivate::Init(frmChat* Parent, const std::string& Person) {
    Guarded([&] {
        mParent = Parent;
        // Links from an earlier Init are dropped first, so a second Init does not deliver each
        // event twice.
        parentLinks_.Clear();
        parentLinks_.Add(Parent->AddMessageEvent.Connect(
            [this](const std::string& p, const std::string& t) { mParent_AddMessage(p, t); }));
        parentLinks_.Add(Parent->AlwaysOnTopEvent.Connect([this](bool v) { mParent_AlwaysOnTop(v); }));
        parentLinks_.Add(Parent->CheckExistEvent.Connect([this](const std::string& p) { mParent_CheckExist(p); }));
        parentLinks_.Add(Parent->ClosingEvent.Connect([this] { mParent_Closing(); }));
        parentLinks_.Add(Parent->RedrawSkinEvent.Connect([this] { mParent_RedrawSkin(); }));
        mPerson = Person;
        SetCaption(Person);
        // A frame built at loading is redrawn after the caption changes; before loading there is
        // none.
        if (mFine) mFine->DrawSkin();
        // Opened by received text: the keyboard stays where the player types.
        ShowNoActivate();
    });
}

void frmPrivate::mParent_AddMessage(const std::string& Person, const std::string& Text) {
    Guarded([&] {
        if (Person != mPerson) return;
        // For the group, the text's last character is dropped before it is appended. An empty text
        // appends nothing.
        if (mPerson == kGroup)
            txtChat.AppendText(Text.substr(0, Text.empty() ? 0 : Text.size() - 1));
        else
            txtChat.AppendText(Text);
    });
}

void frmPrivate::mParent_CheckExist(const std::string& Person) {
    Guarded([&] {
        // The window answers the parent only when the check names its own partner.
        if (Person == mPerson && mParent) mParent->Exist(this);
    });
}

void frmPrivate::mParent_AlwaysOnTop(bool Value) {
    Guarded([&] {
        if (Value) {
            // Only the first switch records the owner. A second true therefore does not store the
            // main window as the one to go back to.
            if (!mOldOwnerTaken) {
                mOldOwner = WidgetRef(Owner());
                mOldOwnerTaken = true;
            }
            SetOwner(cFinestra::MainWindow());
        } else {
            // Turning the switch off gives back the owner recorded at the first switch.
            SetOwner(static_cast<Form*>(mOldOwner.get()));
        }
    });
}

void frmPrivate::mParent_Closing() {
    Guarded([&] {
        if (mFine) mFine->Termina();
    });
}

// Unguarded: a failure reaches the public window's guard.
void frmPrivate::mParent_RedrawSkin() {
    if (mFine) mFine->DrawSkin();
}

void frmPrivate::mFine_ClosingBySysMenu() {
    Guarded([&] {
        // The close is stopped and the window only hidden, so the conversation and its transcript
        // stay for the next message.
        mFine->StopClosing();
        Hide();
    });
}

void frmPrivate::mFine_SkinDrawn() {
    Guarded([&] {
        DrawChatBorders(&hDC(), txtChat.Bounds(), txtInput.Bounds());
        txtChat.Redraw();
    });
}

void frmPrivate::txtChat_DrawBack() {
    Guarded([&] { PaintBlack(txtChat); });
}

void frmPrivate::txtInput_KeyPress(int16_t& KeyAscii) {
    Guarded([&] {
        // Only Return sends, and only once Init has given a parent.
        if (KeyAscii != vbKeyReturn || !mParent) return;
        DropUntouchedHint(txtInput);
        const std::string& text = txtInput.Text();
        std::string command;
        // Example: "/chi" is sent as "chi" plus CR LF. "ciao" typed to partner P is sent as "di P
        // ciao", and in the group window as "digruppo ciao".
        if (!text.empty() && text[0] == '/')
            command = text.substr(1);
        else if (mPerson != kGroup)
            command = "di " + mPerson + " " + text;
        else
            command = "digruppo " + text;
        mParent->SendMess(command + kCrLf);
    });
}

} // namespace orv
