/*
 * Shows a modal pick list and reports which entry was clicked. ShowForm loads the form if needed,
 * creates the skinned frame, draws the controls and shows the window modally. A list click,
 * "Annulla" or the frame's close button stores the answer in mChoice and hides the window, which
 * ends the modal show. ShowForm then reads mChoice and tears the window down.
 */
#include "dialogs/frmList.h"

#include "core/cErrors.h"
#include "dialogs/DialogKit.h"
#include "skin/cFinestra.h"

namespace orv {

namespace {
constexpr const char* kSource = "frmList";
}

frmList::frmList() : lst(*this), mnbAnnulla(*this) {
    SetShowInTaskbar(false);
    MovePixels(0, 0, kWidth, kHeight);
    dialogs::PlaceControl(lst, "lst", dialogs::At(7, 27, 291, 176));
    dialogs::PlaceControl(mnbAnnulla, "mnbAnnulla", dialogs::At(142, 210, 156, 21));
    On(LoadEvent, [this] { Form_Load(); });
    On(QueryUnload, [this](int16_t&, int16_t) { Form_QueryUnload(); });
    On(lst.Click, [this](int16_t i, const std::string& n) { lst_Click(i, n); });
    On(mnbAnnulla.Click, [this](int16_t i, const std::string& n) { mnbAnnulla_Click(i, n); });
}

frmList::~frmList() = default;

void frmList::Form_Load() {
    errObj_ = InitErrObj();
    Guard(errObj_, kSource, [&] {
        // Reset on every load, so a window closed without a click answers -1.
        mChoice = -1;
        mnbAnnulla.Add("help", "Annulla");
    });
}

void frmList::AddItem(const std::string& Caption, const std::string& Key) {
    Guard(errObj_, kSource, [&] { lst.AddItem(Caption, Key); });
}

int16_t frmList::ShowForm() {
    Guard(errObj_, kSource, [&] {
        if (!Loaded()) Load();
        dialogs::CentreOnForm(*this, Owner(), kWidth, kHeight);
        mFine = std::make_unique<cFinestra>();
        On(mFine->ClosingBySysMenu, [this] { mFine_ClosingBySysMenu(); });
        mFine->SetBackGround(false);
        mFine->SetResizable(false);
        mFine->Init(*this, true);
        // The controls are drawn onto the DC after the frame's Init.
        mnbAnnulla.Draw(&hDC(), mnbAnnulla.Left(), mnbAnnulla.Top());
        lst.Draw(&hDC(), lst.Left(), lst.Top());
        Show(true);
    });
    // Read before the window is torn down below.
    const int16_t result = mChoice;
    Guard(errObj_, kSource, [&] {
        if (Loaded()) {
            // The frame ends the window when there is one; otherwise a plain Unload is used.
            if (mFine)
                mFine->Termina();
            else
                Unload();
        }
    });
    return result;
}

void frmList::lst_Click(int16_t Index, const std::string&) {
    Guard(errObj_, kSource, [&] {
        // The list reports 1-based positions: clicking the first entry (Index 1) answers 0.
        mChoice = static_cast<int16_t>(Index - 1);
        Hide();
    });
}

void frmList::mnbAnnulla_Click(int16_t, const std::string&) {
    Guard(errObj_, kSource, [&] {
        mChoice = -1;
        Hide();
    });
}

void frmList::mFine_ClosingBySysMenu() {
    Guard(errObj_, kSource, [&] {
        // Stops the frame's own close, so the window is only hidden and ShowForm's teardown still
        // runs.
        if (mFine) mFine->StopClosing();
        mChoice = -1;
        Hide();
    });
}

void frmList::Form_QueryUnload() { retired_ = std::move(mFine); }

} // namespace orv
