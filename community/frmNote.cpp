#include "community/frmNote.h"

#include <algorithm>

#include "community/WindowParts.h"
#include "community/frmNota.h"
#include "core/cErrors.h"
#include "platform/base/Rounding.h"
#include "platform/base/Text.h"
#include "platform/ui/MsgBox.h"
#include "session/cParser.h"
#include "skin/cFinestra.h"
#include "skin/cGrafica.h"

namespace orv {

namespace {
constexpr const char* kSource = "frmNote";
constexpr int16_t kConnected = 7;
} // namespace

frmNote::frmNote() : mnbDown(*this), uLabel1(*this), mnbVisual(*this), lvwElenco(*this), txtNota(*this) {
    SetName("frmNote");
    SetCaption("Gestione delle note");
    SetDefaultPlace(true);
    MovePixels(Bounds().Left, Bounds().Top, 635, 441);
    mnbDown.SetName("mnbDown");
    mnbDown.Move(7, 27, 211, 21);
    uLabel1.SetName("uLabel1");
    uLabel1.Move(235, 27, 61, 21);
    uLabel1.ReadProperties("Visualizza");
    mnbVisual.SetName("mnbVisual");
    mnbVisual.Move(300, 27, 326, 21);
    lvwElenco.SetName("lvwElenco");
    lvwElenco.Move(7, 55, 621, 166);
    txtNota.SetName("txtNota");
    txtNota.ReadProperties(true, 73);
    txtNota.Move(9, 230, 617, 201);

    On(LoadEvent, [this] { Form_Load(); });
    On(QueryUnload, [this](int16_t&, int16_t) { Form_QueryUnload(); });
    On(lvwElenco.DblClick, [this](int16_t i) { lvwElenco_DblClick(i); });
    On(mnbDown.Click, [this](int16_t, const std::string& n) { mnbDown_Click(n); });
    On(mnbVisual.BeforeChange, [this] { mnbVisual_BeforeChange(); });
    On(mnbVisual.ChangeSel, [this] { mnbVisual_ChangeSel(); });
    On(txtNota.DrawBack, [this] { txtNota_DrawBack(); });
}

frmNote::~frmNote() = default;

bool frmNote::SessionEnded() const { return mParser && !mParser->Connected(); }

void frmNote::Send(const std::string& Messaggio) {
    Guarded([&] {
        if (mParser) mParser->Send(Messaggio);
    });
}

void frmNote::Init(cParser* Parser, int16_t State) {
    Guarded([&] {
        mParser = Parser;
        mConnState = State;
        Show();
    });
}

bool frmNote::Busy() const {
    return mDepth > 0 || txtNota.Busy() || std::any_of(mComposers.begin(), mComposers.end(),
                                     [](const std::unique_ptr<frmNota>& c) { return c->Busy(); });
}

void frmNote::Close() {
    if (Loaded()) Unload();
}

void frmNote::Form_Load() {
    errObj_ = InitErrObj();
    Guarded([&] {
        // The controls outlive an unload: a second loading must not add them again.
        if (!mBuilt) {
            mBuilt = true;
            mnbDown.Add("cmdNew", "Nuova");
            mnbDown.Add("cmdDownload", "Scarica intestazioni");
            mnbVisual.Add("cmdAll", "Tutte");
            mnbVisual.Add("cmdNew", "Nuove");
            mnbVisual.Add("cmdPrivate", "Private");
            mnbVisual.Add("cmdSend", "Inviate da..");
            lvwElenco.AddHeader("N\xB0", "ID", 5);
            lvwElenco.AddHeader("Mittente", "From", 19);
            lvwElenco.AddHeader("Oggetto", "Subject", 72);
            lvwElenco.AddHeader("*", "New", 2);
            lvwElenco.AddHeader("P", "Private", 2);
        }
        lvwElenco.Draw();
        LoadHeaders(false, false, false);
        lvwElenco.Draw();
        mFine = std::make_unique<cFinestra>();
        mFine->SetBackGround(false);
        mFine->SetResizable(false);
        On(mFine->SkinDrawn, [this] { mFine_SkinDrawn(); });
        mFine->Init(*this, true);
        mnbDown.Draw(&hDC(), mnbDown.Left(), mnbDown.Top());
        mnbVisual.Draw(&hDC(), mnbVisual.Left(), mnbVisual.Top());
        mnbVisual.ActiveSel(true);
        mnbVisual.SetSelected(1);
    });
}

void frmNote::Form_QueryUnload() {
    const bool below = Busy();
    Guarded([&] {
        ++mUnloads;
        // A download of this window that waits for the server ends at once.
        if (mParser && (mDownloading || mReading)) mParser->CancelWaits();
        mParser = nullptr;
        // A handler below may still draw with it: then it goes at the next loading or
        // with the window.
        if (!below) mFine.reset();
    });
}

void frmNote::mFine_SkinDrawn() {
    Guarded([&] {
        const Rect t = txtNota.Bounds();
        cGrafica().DisegnaBordi(&hDC(), t.Left - 2, t.Top - 2, t.Width() + 4, t.Height() + 4, 1, 2, 0, 0, 30, false,
                                true);
        // The bars keep the pixels under them: take them again from the new frame.
        mnbDown.Draw(&hDC(), mnbDown.Left(), mnbDown.Top());
        mnbVisual.Draw(&hDC(), mnbVisual.Left(), mnbVisual.Top());
        uLabel1.Refresh();
        txtNota.Redraw();
    });
}

void frmNote::txtNota_DrawBack() {
    Guarded([&] { PaintBlack(txtNota); });
}

void frmNote::mnbVisual_BeforeChange() {
    Guarded([&] { mPrevFilter = mnbVisual.Selected(); });
}

void frmNote::SelectAllQuietly() {
    mNoFilter = true;
    mnbVisual.SetSelected(1);
    mNoFilter = false;
}

void frmNote::mnbVisual_ChangeSel() {
    Guarded([&] {
        const int16_t sel = mnbVisual.Selected();
        if (sel == 0) {
            // A click on the selected filter releases it: select it again, which runs it anew.
            mnbVisual.SetSelected(mPrevFilter > 0 ? mPrevFilter : 1);
            return;
        }
        if (mNoFilter) return;
        switch (sel) {
        case 2: LoadHeaders(false, true, false); break;
        case 3: LoadHeaders(true, false, false); break;
        case 4: LoadHeaders(false, false, true); break;
        default: LoadHeaders(false, false, false); break;
        }
        lvwElenco.Draw();
    });
}

void frmNote::mnbDown_Click(const std::string& Name) {
    Guarded([&] {
        if (Name == "cmdDownload") {
            // A note being read waits for the server: the list would take over its
            // waits (the page length put back would be none read). Refused, as a
            // second reading is, until the reading ends.
            if (mReading) return;
            if (mConnState != kConnected) {
                MsgBox("Per scaricare le intestazioni e' necessario connettersi", vbOKOnly);
                return;
            }
            DownloadHeaders();
        } else if (Name == "cmdNew") {
            if (mConnState != kConnected) {
                MsgBox("Per scrivere una nota e' necessario connettersi", vbOKOnly);
                return;
            }
            OpenComposer();
        }
    });
}

void frmNote::OpenComposer() {
    // Composers that closed themselves are let go here, never inside their own handlers.
    std::erase_if(mComposers, [](const std::unique_ptr<frmNota>& c) { return !c->Loaded() && !c->Busy(); });
    auto composer = std::make_unique<frmNota>();
    composer->Load();
    composer->Init(this);
    composer->Show();
    mComposers.push_back(std::move(composer));
}

void frmNote::DownloadHeaders() {
    lvwElenco.Clear();
    SelectAllQuietly();
    SetEnabled(false);
    const int unloads = mUnloads;
    mDownloading = true;
    bool cut = false;
    const bool done = Guard(errObj_, kSource, [&] {
        std::vector<std::string> list;
        const uint64_t sessionEnds = mParser ? mParser->SessionEnds() : 0;
        const bool ended = mParser && mParser->ScaricaIntestazioni(list);
        // A list the session's end cut is no list: the cached one stays. (A server that
        // sends none is waited for until the time-out, and then has none.)
        cut = !ended && SessionCut(sessionEnds);
        if (mUnloads != unloads || cut) return;
        int16_t i = 0;
        for (const std::string& item : list) {
            i = CheckedInt16(int64_t{i} + 1);
            const NoteHeader h = SplitNoteHeader(item);
            AddHeaderRow(i, h.Sender, h.Subject, h.IsNew, h.IsPrivate);
        }
    });
    mDownloading = false;
    SetEnabled(true);
    // Closed while it waited: at the program's end the settings are already packed,
    // and nothing may be written after that.
    if (mUnloads != unloads) return;
    if (cut)
        LoadHeaders(false, false, false);
    else if (done)
        SaveHeaders();
    lvwElenco.Draw();
}

bool frmNote::SessionCut(uint64_t sessionEnds) const {
    return !mParser || !mParser->Connected() || mParser->SessionEnds() != sessionEnds;
}

void frmNote::lvwElenco_DblClick(int16_t Index) {
    Guarded([&] {
        // A second reading while one waits for the server would take over the
        // parser's collecting; it is refused until the first one ends.
        if (mReading) return;
        mReading = true;
        std::string text;
        const bool ok = Guard(errObj_, kSource, [&] { text = GetNoteText(Index); });
        mReading = false;
        if (!ok) return;
        if (text == "retr_subj_error") {
            MsgBox("Il corpo della nota ed il suo oggetto non corrispondono\r\n"
                   "La nota potrebbe essere stata spostata o rimossa.\r\n"
                   "Scaricare nuovamente le intestazioni per correggere.",
                   vbOKOnly);
        } else if (text == "not_found") {
            MsgBox("Impossibile trovare la nota, potrebbe essere spostata o rimossa.\r\n"
                   "Scaricare nuovamente le intestazioni per correggere.",
                   vbOKOnly);
        } else if (!text.empty()) {
            txtNota.SetText(Trim(text));
        }
    });
}

} // namespace orv
