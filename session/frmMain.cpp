#include "session/frmMain.h"

#include <filesystem>

#include "controls/cMenu.h"
#include "core/Globals.h"
#include "core/Variant.h"
#include "core/cBinary.h"
#include "core/cErrors.h"
#include "core/cIni.h"
#include "core/cSkin.h"
#include "platform/base/Rounding.h"
#include "platform/net/ServerSettings.h"
#include "platform/sys/Sys.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/MsgBox.h"
#include "skin/cFinestra.h"
#include "session/TerminalFilter.h"
#include "session/cHistory.h"
#include "session/cParser.h"
#include "session/frmMainText.h"

namespace orv {

namespace {
constexpr const char* kSource = "frmMain";
constexpr int kMargin = 7;
constexpr int kResizeMargin = 9;
// A typed line ends as the login, the aliases and the chat end theirs: a server that
// reads up to the line feed never completes a line ended by a CR alone.
constexpr const char* kTypedLineEnd = "\r\n";
// How long a server that echoes again after the stored password must stay quiet before
// the login's blank lines go: its question's echo-off may come in a write of its own,
// late behind a slow network's acknowledgement or a slow check of the password.
constexpr int kLoginQuietMs = 1000;

// A copy of a password is wiped before its memory is freed, however its routine ends.
struct WipeOnExit {
    std::string& secret;
    ~WipeOnExit() { sys::Wipe(secret); }
};
} // namespace

template <class Body>
void frmMain::Guarded(Body&& body) {
    Guard(errObj_, kSource, std::forward<Body>(body));
}

frmMain::frmMain()
    : Menus(*this), Toolbar(*this), txtMud(*this), txtInput(txtMud), mLoginQuiet(*this, kLoginQuietMs, false) {
    SetName("frmMain");
    MovePixels(0, 0, 718, 491);
    Menus.SetName("Menus");
    Menus.SetBounds({7, 27, 7 + 701, 27 + 21});
    Toolbar.SetName("Toolbar");
    Toolbar.SetBounds({7, 57, 7 + 701, 57 + 25});
    // The bars take clicks, never the keyboard: a click beside their buttons leaves
    // what the player types next to the input line.
    Menus.SetCanGetFocus(false);
    Toolbar.SetCanGetFocus(false);
    txtMud.SetName("txtMud");
    txtMud.SetBounds({7, 87, 7 + 391, 87 + 326});
    txtInput.SetName("txtInput");
    txtInput.SetBorderStyle(0);
    txtInput.SetBackColor(0);
    txtInput.SetFont(FontSpec{"Courier", 9.75});
    // The line is as tall as one row of the terminal, so what is typed is not cut.
    const int rowHeight = std::max(10, txtInput.TextHeight("A"));
    txtInput.SetBounds({0, 0, 100, rowHeight});

    Winsock.SetRemoteHost(net::ServerHostSetting());
    Winsock.SetRemotePort(net::ServerPortSetting());

    On(LoadEvent, [this] { Form_Load(); });
    On(QueryUnload, [this](int16_t&, int16_t) { Form_QueryUnload(); });
    On(Resize, [this] { Form_Resize(); });
    // Connected before the history binds the box, so this handler runs first.
    On(txtInput.KeyPress, [this](int16_t& k) { txtInput_KeyPress(k); });
    // The window itself gets the keys only while the input line is hidden (the corner
    // being dragged): they go on into the line, which shows them again at the release.
    On(KeyDown, [this](int16_t& k, int16_t shift) {
        int16_t key = k;
        k = 0;
        txtInput.DispatchKeyDown(key, shift);
    });
    On(KeyPress, [this](int16_t& k) {
        int16_t key = k;
        k = 0;
        txtInput.DispatchKeyPress(key);
    });
    On(txtMud.DrawBack, [this] { txtMud_DrawBack(); });
    On(txtMud.Resize, [this] { txtMud_Resize(); });
    On(txtMud.Esegui, [this](const std::string& s) { txtMud_Esegui(s); });
    // A log that could not be written closed itself: the menu shows logging off.
    On(txtMud.Log().ClosedOnFailure, [this] {
        if (!mStrumenti) return;
        for (int16_t i = 1; i <= mStrumenti->Count(); ++i)
            if (mStrumenti->Name(i) == "cmdLogAttiva") mStrumenti->SetChecked(i, false);
    });
    On(Menus.Click, [this](int16_t i, const std::string& n) { ExecuteCommand(n, i); });
    On(Toolbar.Click, [this](int16_t i, const std::string& n) { ExecuteCommand(n, i); });
    On(Winsock.DataArrival, [this](int32_t) { Winsock_DataArrival(); });
    On(Winsock.Connected, [this] { Winsock_Connect(); });
    On(Winsock.Closed, [this] { Winsock_Close(); });
    On(Winsock.Error, [this](int32_t n, const std::string& d) { Winsock_Error(n, d); });
    On(mLoginQuiet.Tick, [this] { Guarded([&] { SendLoginBlanks(); }); });
}

frmMain::~frmMain() {
    DropLoginPassword();
    ReleaseNotes();
    if (cFinestra::MainWindow() == this) cFinestra::SetMainWindow(nullptr);
}

void frmMain::Form_Load() {
    errObj_ = InitErrObj();
    Guarded([&] {
        mConnector = std::make_unique<cConnector>();
        SetCaption(MainCaption());
        // A box on the way (a skin that cannot draw, a file that cannot be read) is
        // where a request to end the program may come: the closing packed the settings
        // and let go of what is made here, so the loading stops.
        cBinary().EstraiSettings();
        if (closing_) return;
        mHistory = std::make_unique<cHistory>();
        mHistory->Init(txtInput);
        mParser = std::make_unique<cParser>();
        if (community_.Chat) mParser->SetChatSide(community_.Chat());
        mParser->Init();
        mParser->SetSocketStateSource([this] { return Winsock.State(); });
        parserLinks_.Add(mParser->SendEvent.Connect([this](const std::string& s) { mParser_Send(s); }));
        txtMud.SetParser(mParser.get());
        cFinestra::SetMainWindow(this);
        cFinestra::SetTerminalHooks({[this] { return static_cast<int>(txtMud.ScrollerWidth()); },
                                     [this] { txtMud.Redraw(); }});
        mFine = std::make_unique<cFinestra>();
        frameLinks_.Add(mFine->SkinDrawn.Connect([this] { mFine_SkinDrawn(); }));
        frameLinks_.Add(mFine->SkinDrawnFlash.Connect([this] { mFine_SkinDrawnFlash(); }));
        BuildMenus();
        if (closing_) return;
        txtMud.Init(&txtInput);
        if (closing_) return;
        const Rect t = txtMud.Bounds();
        txtMud.SetBounds({t.Left, t.Top, ScaleWidth() - kMargin, ScaleHeight() - kMargin});
        mFine->Init(*this, false);
        mFine->SetStato(2);
        if (closing_) return;
        txtMud.AppendText(StartBanner());
        mSessions = 0;
        Show();
        // The input line is where the player starts typing.
        FocusInput();
    });
}

void frmMain::Form_Resize() {
    Guarded([&] {
        const Rect t = txtMud.Bounds();
        txtMud.SetBounds({t.Left, t.Top, std::max(t.Left, ScaleWidth() - kResizeMargin),
                          std::max(t.Top, ScaleHeight() - kMargin)});
        const Rect m = Menus.Bounds();
        const int w = std::max(0, ScaleWidth() - 2 * m.Left);
        Menus.SetBounds({m.Left, m.Top, m.Left + w, m.Bottom});
        const Rect b = Toolbar.Bounds();
        Toolbar.SetBounds({b.Left, b.Top, b.Left + w, b.Bottom});
    });
}

void frmMain::Form_QueryUnload() {
    Guarded([&] {
        closing_ = true;
        DropLoginPassword();
        cBinary().SalvaSettings(true);
        // A download of the notes manager may be waiting below this handler: its wait
        // ends at its next turn, and what it uses is released only once nothing of it
        // is on the stack (at the latest with this window).
        if (mParser) mParser->CancelWaits();
        ReleaseNotes();
        parserLinks_.Clear();
        txtMud.SetParser(nullptr);
        if (mParser) mParser->ChiudiChat();
        if (mParser && !mParser->Busy()) mParser.reset();
        mConnector.reset();
        frameLinks_.Clear();
        mFine.reset();
        // A drop-down may be opening below this handler (its box telling that the skin
        // failed): the popups go with the window.
        for (auto* popup : {&mColleg, &mProfili, &mStrumenti, &mChat}) retiredPopups_.push_back(std::move(*popup));
        mHistory.reset();
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(sys::ProgramFolder()) / "skin.bmp", ec);
        cFinestra::SetTerminalHooks({});
        cFinestra::SetMainWindow(nullptr);
    });
    errObj_.reset();
}

void frmMain::ReleaseNotes() {
    if (mNote) mNote->Close();
    if (mNote && !mNote->Busy()) mNote.reset();
}

void frmMain::Rebuilt() {
    Guarded([&] {
        if (mFine) mFine->DrawSkin();
    });
}

// The connection.

bool frmMain::ConfirmEndSession() {
    if (Winsock.State() != net::state::kConnected) return true;
    if (MsgBox("Terminare la sessione corrente", vbYesNo) != vbYes) return false;
    // The server may have ended the session while the box was open: it ended once.
    if (Winsock.State() != net::state::kClosed) EndSession();
    return true;
}

bool frmMain::AttemptUnderWay() const {
    const int16_t st = Winsock.State();
    return st != net::state::kClosed && st != net::state::kConnected;
}

bool frmMain::OpenSession() {
    // An attempt under way goes on (with its login): the socket would refuse a second.
    if (AttemptUnderWay()) return false;
    if (!ConfirmEndSession()) return false;
    mSessions = CheckedInt16(int64_t{mSessions} + 1);
    txtMud.AppendText(SessionOpenText(mSessions));
    // Nothing of an earlier login goes to this session.
    DropLoginPassword();
    mServerText = ServerText();
    Winsock.Connect();
    return true;
}

void frmMain::EndSession() {
    Winsock.Close();
    DropLoginPassword();
    // A prompt's echo-off ends with the session: what is typed next is no password,
    // and a password half typed is neither shown nor kept.
    if (!txtInput.PasswordChar().empty()) {
        txtInput.SetText("");
        txtInput.SetPasswordChar("");
    }
    txtMud.AppendText(SessionEndText(mSessions));
    if (mParser) {
        // A download waiting for this session's answers must not take the next one's.
        mParser->SessionEnded();
        mParser->ChiudiChat();
    }
}

void frmMain::ConnectWithLogin() {
    auto temp = std::make_unique<cConnector>();
    const int16_t n = temp->ProfileSel();
    if (n == 0) {
        OpenSession();
        return;
    }
    cIni config;
    config.CaricaFile("config.ini");
    const std::string name = LoginName(config, n);
    std::optional<std::string> pass = LoginPassword(config, n);
    std::string none;
    WipeOnExit wipe{pass ? *pass : none};
    if (!OpenSession()) return;
    if (!pass && !mToldUnopenedPass) {
        mToldUnopenedPass = true;
        txtMud.AppendText(UnopenedPasswordText());
    }
    // The name goes as soon as the connection stands (Winsock_Connect). A server whose
    // first question is not the name (a banner, a menu, a yes or no) would take the
    // password for the answer to the next one, and may show it back: it goes only to
    // the server's password prompt, its echo-off. Without it the login stops at that
    // prompt: blank lines would be taken for the password. An error or the session's
    // end drops both.
    mLoginName = name;
    if (pass) {
        mLoginPass = TelnetText(*pass);
    }
    mAbortWait = false;
    auto alive = Token();
    // No time-out: the connection is made, or an error ends the wait. A socket that
    // went back to closed without an error, or the window closing, ends it too.
    while (!mAbortWait && AttemptUnderWay()) {
        DoEvents();
        if (alive.expired() || closing_) return;
    }
    // The input line's password mode is the server's to end (its echo-on): a server
    // that still asks for a password once the login is sent is answered masked.
}

void frmMain::Winsock_Connect() {
    if (closing_) return;
    Guarded([&] {
        std::string name;
        name.swap(mLoginName);
        if (!name.empty()) Winsock.SendData(TelnetText(name));
    });
}

void frmMain::SendLoginPassword() {
    Winsock.SendData(mLoginPass);
    // The clear password lives no longer than it must.
    DropLoginPassword();
    // A server that asks again while its echo is still off (a wrong password, a new
    // character's confirmation, a PIN) would take blank lines for the answers and burn
    // its attempts: they wait until it echoes again, the password taken.
    mLoginBlanks = true;
}

void frmMain::WatchLoginEcho(std::optional<bool> masked) {
    if (!mLoginBlanks) return;
    // An echo-on ends the password only if no echo-off follows it (a question asked
    // again, whose echo-off may come in a write of its own): every text the server
    // sends meanwhile starts the quiet again.
    if (masked) mLoginEchoed = !*masked;
    mLoginQuiet.SetEnabled(false);
    mLoginQuiet.SetEnabled(mLoginEchoed);
}

void frmMain::SendLoginBlanks() {
    const bool due = mLoginBlanks && mLoginEchoed;
    mLoginBlanks = mLoginEchoed = false;
    mLoginQuiet.SetEnabled(false);
    if (!due) return;
    if (Winsock.State() == net::state::kConnected) Winsock.SendData(" \r\n");
    if (Winsock.State() == net::state::kConnected) Winsock.SendData(" \r\n");
}

void frmMain::DropLoginPassword() {
    mLoginName.clear();
    sys::Wipe(mLoginPass);
    mLoginBlanks = mLoginEchoed = false;
    mLoginQuiet.SetEnabled(false);
}

void frmMain::Winsock_Close() {
    if (closing_) return;
    Guarded([&] { EndSession(); });
}

void frmMain::Winsock_Error(int32_t Number, const std::string& Description) {
    if (closing_) return;
    Guarded([&] {
        txtMud.AppendText(SocketErrorText(Number, Description));
        mAbortWait = true;
        EndSession();
    });
}

void frmMain::Winsock_DataArrival() {
    if (closing_) return;
    Guarded([&] {
        mAbortWait = false;
        // A text that arrives while this one is being shown (a nested loop) takes
        // fresh buffers.
        net::ReceiveBuffer data = std::move(mReceived);
        std::string shown = std::move(mShown);
        Winsock.GetData(data);
        // Password mode lasts until the server echoes again or the session ends: text
        // that arrives meanwhile (the prompt after its echo-off, a notice, a go-ahead, a
        // second prompt for the same password) would show the password being typed.
        const std::string_view text = mServerText.Take(std::string_view(data.data(), data.size()), shown);
        // What the server's negotiations ask is answered first: a server may wait for it.
        if (std::string answers = mServerText.TakeAnswers();
            !answers.empty() && Winsock.State() == net::state::kConnected)
            Winsock.SendData(answers);
        // After the stored password, the blank lines wait for the server's echo-on and
        // then for its quiet.
        if (mLoginBlanks) WatchLoginEcho(TerminalFilter::LastPasswordMode(text));
        txtMud.AppendText(text);
        if (!mLoginPass.empty() && !txtInput.PasswordChar().empty() &&
            Winsock.State() == net::state::kConnected)
            SendLoginPassword();
        // Those a huge text grew go.
        constexpr size_t kKeep = 1 << 20;
        if (data.capacity() <= kKeep) mReceived = std::move(data);
        if (shown.capacity() <= kKeep) mShown = std::move(shown);
    });
}

void frmMain::mParser_Send(const std::string& Stringa) {
    Guarded([&] {
        // The server echoes again and a trigger answers it: the login's blank lines
        // belong to the screens before anything that answers the text after them.
        if (mLoginEchoed) SendLoginBlanks();
        if (Winsock.State() == net::state::kClosed) return;
        if (Stringa.find('\xFF') == std::string::npos)
            Winsock.SendData(Stringa);
        else
            Winsock.SendData(TelnetText(Stringa));
    });
}

void frmMain::txtMud_Esegui(const std::string& Stringa) { mParser_Send(Stringa); }

// The typed line.

void frmMain::txtInput_KeyPress(int16_t& KeyAscii) {
    if (closing_) return;
    Guarded([&] {
        if (Winsock.State() != net::state::kConnected || KeyAscii != vbKeyReturn) return;
        // The player answers the server now: a password prompt after this may belong
        // to another character or a new one, and the questions after it are the player's.
        DropLoginPassword();
        std::string typed = txtInput.Text();
        WipeOnExit wipeTyped{typed};
        const std::string mask = txtInput.PasswordChar();
        // A password answers the server's prompt as typed: no alias, no ";" split. The
        // line stays masked after it: the server may ask again before it echoes again.
        if (!mask.empty()) {
            std::string line = TelnetText(typed, kTypedLineEnd);
            WipeOnExit wipeLine{line};
            Winsock.SendData(line);
            txtInput.SetText(MaskText(typed, mask[0]));
        } else if (txtMud.ProseguiInvio(typed)) {
            Winsock.SendData(TelnetText(typed, kTypedLineEnd));
        }
        txtMud.AppendEcho(txtInput.Text() + "\r\n");
    });
}

// The terminal's and the frame's events.

void frmMain::txtMud_DrawBack() {
    Guarded([&] {
        const Rect t = txtMud.Bounds();
        BitBlt(txtMud.hDC(), 0, 0, txtMud.ScaleWidth() - static_cast<int>(txtMud.ScrollerWidth()),
               txtMud.ScaleHeight(), hDC(), t.Left, t.Top);
    });
}

void frmMain::txtMud_Resize() {
    // Each step goes on whatever the one before did (the focus fails while hidden).
    auto step = [](auto&& body) {
        try {
            body();
        } catch (...) {
        }
    };
    const Rect in = txtInput.Bounds();
    step([&] {
        const int top = txtMud.ScaleHeight() - in.Height();
        txtInput.SetBounds({in.Left, top, in.Right, top + in.Height()});
    });
    step([&] {
        const Rect now = txtInput.Bounds();
        const int w = std::max(0, txtMud.ScaleWidth() - static_cast<int>(txtMud.ScrollerWidth()) - now.Left);
        txtInput.SetBounds({now.Left, now.Top, now.Left + w, now.Bottom});
    });
    step([&] {
        if (txtInput.Usable()) txtInput.SetFocus();
    });
}

void frmMain::mFine_SkinDrawn() {
    Guarded([&] {
        Menus.SetVisible(true);
        Toolbar.SetVisible(true);
        txtInput.SetVisible(true);
        Menus.Draw();
        Toolbar.Draw();
        if (mParser) mParser->RedrawSkin();
        // The line was hidden while the corner was dragged: typing goes on there.
        if (Active()) FocusInput();
    });
}

void frmMain::mFine_SkinDrawnFlash() {
    Guarded([&] {
        Menus.SetVisible(false);
        Toolbar.SetVisible(false);
        txtInput.SetVisible(false);
    });
}

} // namespace orv
