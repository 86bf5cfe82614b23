/*
 * Builds the composer for one note and sends it through the notes window that Init names.
 * Recipient, subject and body are the only controls that take the keyboard, and clicking any of
 * the sixteen swatches appends its colour code to the body. Form_Load creates the frame and paints
 * the borders; it must run before sending, which ends the window through that frame. Sending
 * checks the fields and the parent, then issues one server command for each field and body line.
 * Guarded bodies raise a depth count that Busy reads, so Form_QueryUnload keeps the frame while a
 * handler is still running.
 */
#include "community/frmNota.h"

#include <utility>

#include "community/WindowParts.h"
#include "community/frmNote.h"
#include "core/cErrors.h"
#include "platform/ui/MsgBox.h"
#include "skin/cFinestra.h"
#include "skin/cGrafica.h"

namespace orv {

namespace {
constexpr const char* kSource = "frmNota";
const std::string kCrLf = "\r\n";
} // namespace

template <class Body>
void frmNota::Guarded(Body&& body) {
    ++mDepth;
    Guard(errObj_, kSource, std::forward<Body>(body));
    --mDepth;
}

// Built once, on the first call; the order fixes each swatch's place from left to right. Apart
// from white Z and black N, each code uses a lower-case letter for the darker colour and an
// upper-case one for the lighter.
const std::vector<frmNota::Swatch>& frmNota::Swatches() {
    static const std::vector<Swatch> swatches{
        {"pctZ", RGB(255, 255, 255), "{{Z"},       {"pctN", RGB(0, 0, 0), "{{N"},
        {"pctGchiaro", RGB(224, 224, 224), "{{G"}, {"pctGscuro", RGB(128, 128, 128), "{{g"},
        {"pctV", RGB(0, 192, 0), "{{v"},           {"pctVchiaro", RGB(0, 255, 0), "{{V"},
        {"pctR", RGB(192, 0, 0), "{{r"},           {"pctRchiaro", RGB(255, 0, 0), "{{R"},
        {"pctM", RGB(192, 0, 192), "{{m"},         {"pctMchiaro", RGB(255, 0, 255), "{{M"},
        {"pctB", RGB(0, 0, 192), "{{b"},           {"pctBchiaro", RGB(0, 0, 255), "{{B"},
        {"pctC", RGB(0, 192, 192), "{{c"},         {"pctCchiaro", RGB(0, 255, 255), "{{C"},
        {"pctT", RGB(192, 192, 0), "{{t"},         {"pctTchiaro", RGB(255, 255, 0), "{{T"},
    };
    return swatches;
}

frmNota::frmNota()
    : mnbSend(*this), uLabel1(*this), txtTo(*this), uLabel2(*this), txtSubject(*this), txtNota(*this) {
    SetName("frmNota");
    SetCaption("Nuova nota");
    SetDefaultPlace(true);
    MovePixels(Bounds().Left, Bounds().Top, 689, 446);
    mnbSend.SetName("mnbSend");
    mnbSend.Move(7, 27, 675, 21);
    uLabel1.SetName("uLabel1");
    uLabel1.Move(10, 60, 81, 17);
    uLabel1.ReadProperties("A:");
    txtTo.SetName("txtTo");
    StyleEntry(txtTo);
    txtTo.Move(96, 61, 584, 15);
    uLabel2.SetName("uLabel2");
    uLabel2.Move(10, 80, 81, 17);
    uLabel2.ReadProperties("Oggetto:");
    txtSubject.SetName("txtSubject");
    StyleEntry(txtSubject);
    txtSubject.Move(95, 81, 584, 15);
    // Swatches are 21 pixels wide but placed every 20, so neighbours overlap by one; the sixteenth
    // starts at 310.
    int left = 10;
    for (const Swatch& s : Swatches()) {
        auto box = std::make_unique<PictureBox>(*this);
        box->SetName(s.Name);
        box->Move(left, 104, 21, 21);
        box->SetBackColor(s.Color);
        box->Cls();
        // The lambda keeps its own copy of the code and appends it to the body inside Guarded.
        const std::string code = s.Code;
        box->On(box->Click, [this, code] { Guarded([&] { txtNota.AggiungiTesto(code); }); });
        pctSwatch.push_back(std::move(box));
        left += 20;
    }
    txtNota.SetName("txtNota");
    txtNota.Move(9, 129, 671, 311);

    // The recipient box, the first of them, has the keyboard when the window opens.
    TypeOnlyIn(*this, {&txtTo, &txtSubject, &txtNota});

    On(LoadEvent, [this] { Form_Load(); });
    // Every unload mode reaches Form_QueryUnload: unlike the chat window, no close request becomes
    // a hide.
    On(QueryUnload, [this](int16_t&, int16_t) { Form_QueryUnload(); });
    On(mnbSend.Click, [this](int16_t, const std::string&) { mnbSend_Click(); });
}

frmNota::~frmNota() = default;

void frmNota::Init(frmNote* Parent) {
    // Held as a reference that mnbSend_Click checks for null before use.
    Guarded([&] { mParent = WidgetRef(Parent); });
}

void frmNota::Form_Load() {
    // Set before Guarded, which reports through it.
    errObj_ = InitErrObj();
    Guarded([&] {
        Hide();
        mFine = std::make_unique<cFinestra>();
        mFine->SetBackGround(false);
        mFine->SetResizable(false);
        mFine->Init(*this, true);
        // The item's name is not read on click: mnbSend_Click runs for any item.
        mnbSend.Add("help", "Invia >");
        txtNota.Redraw();
        mnbSend.Draw(&hDC(), mnbSend.Left(), mnbSend.Top());
        uLabel1.Refresh();
        uLabel2.Refresh();
        cGrafica g;
        const Rect bar = mnbSend.Bounds();
        // A 3-pixel line just below the menu bar, as wide as the bar.
        g.DisegnaBordi(&hDC(), bar.Left, bar.Bottom + 3, bar.Width(), 3, 1, 1, 0, 0, 20, false, true);
        g.BordiTxtBox(txtTo, &hDC());
        g.BordiTxtBox(txtSubject, &hDC());
        const Rect t = txtNota.Bounds();
        // The body gets the same 2-pixel border as the chat view.
        g.DisegnaBordi(&hDC(), t.Left - 2, t.Top - 2, t.Width() + 4, t.Height() + 4, 1, 2, 0, 0, 30, false, true);
        // Each entry's border goes on twice: the two layers of transparency add up.
        for (const TextBox* box : {&txtTo, &txtSubject}) {
            const Rect b = box->Bounds();
            g.DisegnaBordi(&hDC(), b.Left - 1, b.Top - 1, b.Width() + 2, b.Height() + 2, 1, 1, 0, 0, 30, false, true);
        }
    });
}

void frmNota::Form_QueryUnload() {
    // Read before Guarded, which raises mDepth itself and would make Busy always true inside.
    const bool below = Busy();
    Guarded([&] {
        // The parent is dropped in every case, so no later send can reach it.
        mParent = WidgetRef();
        // A handler below still uses it: it goes with the window.
        if (!below) mFine.reset();
    });
}

void frmNota::mnbSend_Click() {
    Guarded([&] {
        // Recipient and subject must be non-empty; each failure shows a box and leaves the window
        // open with the note.
        if (txtTo.Text().empty()) {
            MsgBox("Impossibile inviare un messaggio senza destinatario.", vbOKOnly);
            return;
        }
        if (txtSubject.Text().empty()) {
            MsgBox("Impossibile inviare un messaggio senza oggetto.", vbOKOnly);
            return;
        }
        auto* parent = static_cast<frmNote*>(mParent.get());
        // Once the notes window is closed nothing would reach the server: keep the note.
        if (!parent || !parent->HoldsParser()) {
            MsgBox("Impossibile inviare la nota: la finestra delle note e' stata chiusa.", vbOKOnly);
            return;
        }
        if (parent->SessionEnded()) {
            MsgBox("Impossibile inviare la nota: la sessione e' terminata.", vbOKOnly);
            return;
        }
        // With recipient "Ugo", subject "ciao" and a two-line body, this sends "nota a Ugo", "nota
        // soggetto ciao", two "nota + " lines and "nota spedisci", each ending in CRLF; body lines
        // are numbered from 1.
        parent->Send("nota a " + txtTo.Text() + kCrLf);
        parent->Send("nota soggetto " + txtSubject.Text() + kCrLf);
        for (int16_t i = 1; i <= txtNota.LineCount(); ++i) parent->Send("nota + " + txtNota.GetLine(i) + kCrLf);
        parent->Send("nota spedisci" + kCrLf);
        // A sent note ends the window through its frame.
        mFine->Termina();
    });
}

} // namespace orv
