/*
 * Runs the public chat window and the private windows it owns. Incoming lines enter through
 * AddMessage. It adds new speakers to the people list and routes each line either to the black
 * view or, by AddMessageEvent, to a private window that OpenPrivateChat opens or finds. A window
 * counts as found when it answers the CheckExistEvent broadcast by calling Exist. Typed lines
 * leave by SendEvent, led by the selected channel's command word. Most methods run their bodies
 * inside Guarded, whose depth count makes Busy true while one is on the stack, and Form_Load must
 * run first because it creates the toggle, frame and history the handlers use.
 */
#include "community/frmChat.h"

#include <algorithm>

#include "community/WindowParts.h"
#include "community/frmPrivate.h"
#include "core/Globals.h"
#include "core/cErrors.h"
#include "platform/ui/MsgBox.h"
#include "session/cHistory.h"
#include "skin/cButtons.h"
#include "skin/cFinestra.h"
#include "skin/cGrafica.h"

namespace orv {

namespace {
// Ends each command sent to the server and starts each shown line, so a shown line's text follows
// a line break.
const std::string kCrLf = "\r\n";

// The three channels of the people list: caption, key, label, command word.
struct ChannelEntry {
    const char* Caption;
    const char* Key;
    const char* Label;
    const char* Word;
};
// Order matters: the list holds these as items 1 to 3, and lstPeople_Click indexes this table by
// the clicked item minus one; the Word, with its trailing space, goes before a line typed on that
// channel.
constexpr ChannelEntry kChannels[] = {{"(parla)", "dici", "Parla", "parla "},
                                      {"(urla)", "urli", "Urla", "urla "},
                                      {"(chatta)", "chatti", "Chatta", "chat "}};

// Prefixes of a chat line by its kind: the colour code, then the mark before the speaker.
const char* PrefixOf(int16_t Title) {
    // Title 1 is bold white and, in AddMessage, routes the line to the speaker's private window; 2
    // is green; any other value is plain white with '<' as the mark. Each string begins with an
    // ANSI colour escape.
    switch (Title) {
    case 1: return "\x1b[0;1;37m#";
    case 2: return "\x1b[0;32m#";
    default: return "\x1b[0;37m<";
    }
}

// A name that may enter the list and get a window.
bool Listable(const std::string& name) {
    // Empty names, "qualcuno" and anything with a space are kept out, so "Ugo" passes but "Ugo il
    // Rosso" does not.
    return !name.empty() && name != "qualcuno" && name.find(' ') == std::string::npos;
}
} // namespace

// Children are placed in pixels for a 620 by 420 window; shpFore stays hidden and only gives the
// rectangle where Form_Load puts the "In primo piano" toggle.
frmChat::frmChat()
    : Menus(*this), shpFore(*this), txtChat(*this), lblInfo(*this), lstPeople(*this), txtInput(*this) {
    SetName("frmChat");
    SetCaption("Orvelant Chat (canali pubblici)");
    SetDefaultPlace(true);
    MovePixels(Bounds().Left, Bounds().Top, 620, 420);
    Menus.SetName("Menus");
    Menus.Move(7, 27, 291, 21);
    shpFore.SetName("shpFore");
    shpFore.Move(513, 27, 101, 21);
    shpFore.SetVisible(false);
    txtChat.SetName("txtChat");
    txtChat.Move(9, 59, 459, 327);
    lblInfo.SetName("lblInfo");
    lblInfo.Move(478, 57, 136, 15);
    lblInfo.ReadProperties("Parla");
    lstPeople.SetName("lstPeople");
    lstPeople.Move(478, 72, 136, 316);
    txtInput.SetName("txtInput");
    SetUpChatInput(txtInput);
    txtInput.Move(9, 395, 603, 17);

    On(LoadEvent, [this] { Form_Load(); });
    // A close request from the control menu becomes a hide; any other unload mode goes on to
    // Form_QueryUnload.
    On(QueryUnload, [this](int16_t& cancel, int16_t mode) {
        if (!HideOnCloseRequest(*this, cancel, mode)) Form_QueryUnload();
    });
    // The toggle is drawn on the form's own surface, so its clicks come from the form's mouse
    // events; before Form_Load creates it they are dropped.
    On(MouseDown, [this](int16_t b, int16_t s, float x, float y) {
        if (mComm) mComm->MouseDown(b, s, x, y);
    });
    On(MouseUp, [this](int16_t b, int16_t s, float x, float y) {
        if (mComm) mComm->MouseUp(b, s, x, y);
    });
    // Focus landing on the form itself is passed on to the input line.
    On(GotFocus, [this] { FocusInput(); });
    // Runs after every child exists, so each control other than txtInput is reached.
    TypeOnlyInInput(*this, txtInput);
    // Connected before the history binds the box at loading, so it reads the line first.
    On(txtInput.KeyPress, [this](int16_t& k) { txtInput_KeyPress(k); });
    On(lstPeople.Click, [this](int16_t i, const std::string& n) { lstPeople_Click(i, n); });
    On(Menus.Click, [this](int16_t, const std::string& n) { Menus_Click(n); });
    On(txtChat.DrawBack, [this] { txtChat_DrawBack(); });
}

frmChat::~frmChat() = default;

// Non-owning pointers: mPrivates keeps ownership, so they are valid only while this window lives.
std::vector<frmPrivate*> frmChat::Privates() const {
    std::vector<frmPrivate*> out;
    for (const auto& p : mPrivates) out.push_back(p.get());
    return out;
}

void frmChat::FocusInput() {
    if (txtInput.Usable() && !txtInput.HasFocus()) txtInput.SetFocus();
}

void frmChat::Form_Load() {
    // The error object comes first, since Guarded reports through it.
    errObj_ = InitErrObj();
    Guarded([&] {
        Hide();
        mHistory = std::make_unique<cHistory>();
        mHistory->Init(txtInput);
        mChannel = "(parla)";
        // The three channels fill the list before any speaker, which gives them items 1 to 3.
        for (const ChannelEntry& c : kChannels) lstPeople.AddItem(c.Caption, c.Key);
        txtChat.Init(nullptr);
        Menus.Add("cmdStartPrivate", "Avvia chat privata");
        mComm = std::make_unique<cButtons>();
        mComm->Init(&hDC());
        mComm->ActiveSel(true);
        const Rect f = shpFore.Bounds();
        mComm->Add(f.Left, f.Top, f.Width(), f.Height(), false, "", "", "In primo piano", false, true,
                   "cmdForeGround");
        mFine = std::make_unique<cFinestra>();
        mFine->SetBackGround(false);
        mFine->SetResizable(false);
        On(mFine->SkinDrawn, [this] { mFine_SkinDrawn(); });
        On(mFine->ClosingBySysMenu, [this] { mFine_ClosingBySysMenu(); });
        On(mComm->ChangeSelEvent, [this] { mComm_ChangeSel(); });
        On(mComm->DrawnEvent, [this] { Refresh(); });
        // Init comes last, after the handlers are connected, so whatever the frame raises while
        // setting up already reaches them.
        mFine->Init(*this, true);
    });
}

bool frmChat::Busy() const {
    // A depth above zero means one of this window's guarded bodies is still running, for example
    // one waiting on an InputBox; a busy private window counts too, since this window owns it.
    return mDepth > 0 || std::any_of(mPrivates.begin(), mPrivates.end(),
                                     [](const std::unique_ptr<frmPrivate>& p) { return p->Busy(); });
}

void frmChat::Form_QueryUnload() {
    // A handler below still uses them: they go with the window.
    if (Busy()) return;
    Guarded([&] {
        mComm.reset();
        mHistory.reset();
        mFine.reset();
    });
    // Released outside Guarded, which still needs it while the helpers above go.
    errObj_.reset();
}

void frmChat::SetChatOnTop() {
    Guarded([&] {
        // Selecting item 1 of the toggle asks for the chat on top; before Form_Load it does
        // nothing.
        if (mComm) mComm->Selected(1);
    });
}

void frmChat::SendMess(const std::string& Message) {
    // Relays a private window's command to the server through this window's SendEvent.
    Guarded([&] { SendEvent(Message); });
}

void frmChat::Exist(frmPrivate* Chat) {
    Guarded([&] {
        // Answers CheckExistEvent: the private window for the asked name reports itself here while
        // OpenPrivateChat waits on the broadcast.
        mFound = true;
        mFoundWindow = Chat;
    });
}

void frmChat::AddMessage(std::string Person, const std::string& Message, int16_t Title, std::string Chan) {
    Guarded([&] {
        // No speaker means the player's own line, shown as "io"; such a line never enters the
        // list.
        if (Person.empty()) Person = "io";
        // The urla and chatta keys mean public lines and are cleared; any other channel that
        // passes Listable goes to its private window below.
        if (Chan == "chatti" || Chan == "urli") Chan.clear();
        // Received text: the player keeps typing where he was.
        if (!Visible() && Title >= 1) ShowNoActivate();
        // With Person "Ugo", Message "ciao" and Title 2, this is a line break, the green prefix,
        // then "Ugo> ciao".
        const std::string line = kCrLf + PrefixOf(Title) + Person + "> " + Message;
        bool toPublic = true;
        bool repaintList = false;
        std::string route;
        int16_t index = 0;
        if (Person != "io" && Listable(Person)) {
            if (!lstPeople.NameExist(Person, index)) {
                lstPeople.AddItem(Person, Person);
                repaintList = true;
                if (Title == 1) OpenPrivateChat(Person);
            }
            if (Title == 1) {
                OpenPrivateChat(Person);
                route = Person;
                toPublic = false;
            }
        }
        // A channel route overrides the speaker's. The group channel never enters the list, but
        // its line still goes to its private window.
        if (Listable(Chan)) {
            if (Chan != frmPrivate::kGroup && !lstPeople.NameExist(Chan, index)) {
                lstPeople.AddItem(Chan, Chan);
                OpenPrivateChat(Chan);
                repaintList = true;
            }
            route = Chan;
            OpenPrivateChat(Chan);
            toPublic = false;
        }
        // AddMessage("Ugo", "ciao", 1) on a new name adds "Ugo" to the list and sends the line by
        // AddMessageEvent with route "Ugo"; with Title 0 and no channel the same line is appended
        // to txtChat.
        if (toPublic)
            txtChat.AppendText(line);
        else
            AddMessageEvent(route, line);
        // The list is redrawn only when an item was added.
        if (repaintList) lstPeople.Draw();
    });
}

void frmChat::OpenPrivateChat(const std::string& Person, bool Activate) {
    Guarded([&] {
        // Ended while a box asked (the session is over): nothing opens any more.
        if (!Loaded()) return;
        // Cleared before the broadcast, so an answer from an earlier search cannot be taken for
        // this name.
        mFound = false;
        mFoundWindow = nullptr;
        CheckExistEvent(Person);
        frmPrivate* p = nullptr;
        if (mFound && mFoundWindow) {
            p = mFoundWindow;
            // A shown window keeps its place and only has its task-bar button flashed.
            if (p->Visible())
                FlashTaskbarButton(static_cast<Form*>(p));
            else if (Activate)
                p->Show();
            else
                p->ShowNoActivate();
            mFoundWindow = nullptr;
        } else {
            // The new window belongs to mPrivates from here on; it is then loaded, given this
            // window and the name, and shown only when Activate asks.
            auto window = std::make_unique<frmPrivate>();
            p = window.get();
            mPrivates.push_back(std::move(window));
            p->Load();
            p->Init(this, Person);
            if (Activate) p->Show();
        }
        // A window opened or found while the toggle is on is told to stay on top as well.
        if (mComm && mComm->Selected() == 1) AlwaysOnTopEvent(true);
        mFound = false;
    });
}

void frmChat::RedrawSkin() {
    Guarded([&] {
        // Private windows redraw first, then this window's own frame.
        RedrawSkinEvent();
        if (mFine) mFine->DrawSkin();
    });
}

void frmChat::Termina() {
    Guarded([&] {
        // Private windows are told to close before this window's frame ends it.
        ClosingEvent();
        if (mFine) mFine->Termina();
    });
}

void frmChat::txtInput_KeyPress(int16_t& KeyAscii) {
    Guarded([&] {
        if (KeyAscii != vbKeyReturn) return;
        DropUntouchedHint(txtInput);
        const std::string& text = txtInput.Text();
        std::string command;
        // A leading slash sends the rest as a raw command; otherwise the selected channel's word
        // goes first. On "(urla)", "ciao" sends "urla ciao", and "/guarda" sends "guarda". An
        // untouched hint was emptied above, so on "(parla)" it sends "parla " alone.
        if (!text.empty() && text[0] == '/') {
            command = text.substr(1);
        } else {
            for (const ChannelEntry& c : kChannels)
                if (mChannel == c.Caption) command = c.Word;
            command += text;
        }
        SendEvent(command + kCrLf);
    });
}

void frmChat::lstPeople_Click(int16_t Index, const std::string& Name) {
    Guarded([&] {
        // Items 1 to 3 are the channels and later items are people, opened active because the
        // player chose them; item 2 selects "(urla)" with label "Urla", and an index of 0 or below
        // does nothing.
        if (Index > 3) {
            OpenPrivateChat(Name, true);
        } else if (Index >= 1) {
            mChannel = lstPeople.List(Index);
            lblInfo.Caption(kChannels[Index - 1].Label);
        }
    });
}

void frmChat::Menus_Click(const std::string& Name) {
    Guarded([&] {
        if (Name != "cmdStartPrivate") return;
        const std::string who = InputBox("Scrivi il nome della persona con cui vuoi avviare una chat privata\r\n"
                                         "(per un corretto, funzionamento, scrivi il nome per intero)");
        // An empty answer opens nothing.
        if (!who.empty()) OpenPrivateChat(who, true);
    });
}

void frmChat::mComm_ChangeSel() {
    Guarded([&] {
        if (mComm->Selected() != 0) {
            // The owner is taken only at the first switch on, so a later one never replaces it
            // with the main window set below.
            if (!mOldOwnerTaken) {
                mOldOwner = WidgetRef(Owner());
                mOldOwnerTaken = true;
            }
            AlwaysOnTopEvent(true);
            SetOwner(cFinestra::MainWindow());
        } else {
            AlwaysOnTopEvent(false);
            // Switching off restores the owner taken at the first switch, which may be none.
            SetOwner(static_cast<Form*>(mOldOwner.get()));
        }
    });
}

void frmChat::mFine_ClosingBySysMenu() {
    Guarded([&] {
        // Stops the frame's own close, so closing from the system menu only hides the window.
        mFine->StopClosing();
        Hide();
    });
}

void frmChat::mFine_SkinDrawn() {
    Guarded([&] {
        Menus.Draw(&hDC(), Menus.Left(), Menus.Top());
        mComm->Draw(-1);
        lstPeople.Draw(&hDC(), lstPeople.Left(), lstPeople.Top());
        lblInfo.Refresh();
        DrawChatBorders(&hDC(), txtChat.Bounds(), txtInput.Bounds());
        const Rect m = Menus.Bounds();
        // A 3-pixel line under the menu bar: ScaleWidth minus 14 leaves the bar's 7-pixel left
        // margin on both sides.
        cGrafica().DisegnaBordi(&hDC(), m.Left, m.Bottom + 3, ScaleWidth() - 14, 3, 1, 1, 0, 0, 20, false, true);
        // The chat view is redrawn last, over the skin just painted.
        txtChat.Redraw();
    });
}

void frmChat::txtChat_DrawBack() {
    Guarded([&] { PaintBlack(txtChat); });
}

} // namespace orv
