/*
 * Lets the user pick a skin package from the program's skins folder, with an immediate preview.
 * Each click applies the chosen skin and writes its window picture. "OK" keeps the skin, rebuilds
 * the main window if the skin changed, and saves it if one was picked. "Annulla" or any other
 * close puts the original skin back. The buttons are rebuilt each time the frame redraws the skin
 * after loading.
 */
#include "dialogs/frmSkin.h"

#include <algorithm>
#include <filesystem>

#include "core/cBinary.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "dialogs/DialogKit.h"
#include "platform/base/RuntimeError.h"
#include "platform/base/Text.h"
#include "platform/sys/Sys.h"
#include "skin/cButtons.h"
#include "skin/cFinestra.h"

namespace orv {

namespace {
constexpr const char* kSource = "frmSkin";
constexpr const char* kSuffix = ".skn";

std::string SkinsFolder() { return sys::ProgramFolder() + "/skins/"; }
} // namespace

using dialogs::At;

// Keeps regular files whose names do not start with a dot and, once trimmed, end in ".skn"
// (case-sensitive), sorted. "a.skn" passes, while "skn" is too short. A folder that cannot be read
// yields an empty list.
std::vector<std::string> SkinPackageNames(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    // increment(ec) sets ec on failure, which ends the loop instead of throwing.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        const std::string raw = it->path().filename().string();
        if (raw.empty() || raw[0] == '.') continue;
        const std::string name = Trim(raw);
        if (name.size() < 4 || name.compare(name.size() - 4, 4, kSuffix) != 0) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void WriteSkinPicture(PictureBox& holder) {
    cConnector skin;
    const std::string path = skin.SkinPath() + skin.RetrInfo("ImageName");
    // If the picture cannot be loaded, error 481 is raised when the file exists, and
    // file-not-found when it does not.
    if (!LoadWindowPicture(holder, path)) Raise(std::filesystem::is_regular_file(path) ? 481 : err::kFileNotFound);
    const bool saved = holder.SavePicture(sys::ProgramFolder() + "/skin.bmp");
    // The holder is cleared whether or not the save succeeded; a failed save raises only
    // afterwards.
    holder.ClearPicture();
    if (!saved) Raise(err::kPathFileAccess);
}

frmSkin::frmSkin(std::function<void()> rebuildMain)
    : lblInfo(*this), lstSkins(*this), imgSkin(*this), cmdOk(*this), cmdAnnulla(*this),
      rebuildMain_(std::move(rebuildMain)) {
    SetCaption("Cambia Skin");
    dialogs::CentreOnScreen(*this, kWidth, kHeight);
    dialogs::PlaceLabel(lblInfo, "lblInfo", At(75, 30, 341, 15), "Clicca sullo skin che desideri applicare");
    dialogs::PlaceControl(lstSkins, "lstSkins", At(5, 45, 411, 229));
    imgSkin.SetName("imgSkin");
    imgSkin.SetVisible(false);
    dialogs::PlaceHolder(cmdOk, "cmdOk", At(85, 280, 166, 26));
    dialogs::PlaceHolder(cmdAnnulla, "cmdAnnulla", At(255, 280, 161, 26));

    On(LoadEvent, [this] { Form_Load(); });
    On(QueryUnload, [this](int16_t&, int16_t) { Form_QueryUnload(); });
    dialogs::ForwardMouse(*this, mComm);
    On(lstSkins.Click, [this](int16_t i, const std::string& n) { lstSkins_Click(i, n); });
}

frmSkin::~frmSkin() = default;

void frmSkin::Form_Load() {
    errObj_ = InitErrObj();
    Guard(errObj_, kSource, [&] {
        FontSpec font = Font();
        font.Face = "Tahoma";
        font.SizePoints = 8;
        SetFont(font);
        // Remembered so that cancelling can restore it.
        mOrigSkin = cConnector().SkinName();
        mOkPressed = false;
        mPicked = false;
        mFine = std::make_unique<cFinestra>();
        On(mFine->SkinDrawn, [this] { mFine_SkinDrawn(); });
        mComm = std::make_unique<cButtons>();
        On(mComm->ClickEvent, [this](int16_t i, const std::string& key) { mComm_Click(i, key); });
        On(mComm->DrawnEvent, [this] { Refresh(); });
        {
            cBinary reader;
            for (const std::string& name : SkinPackageNames(SkinsFolder())) {
                const std::string title = reader.EstraiTitolo(SkinsFolder() + name);
                // Packages with no title are left out. The file name is the key that a click
                // passes to CambiaSkin.
                if (!title.empty()) lstSkins.AddItem(title, name);
            }
        }
        mFine->SetResizable(false);
        mFine->Init(*this, true);
        mComm->Init(&hDC());
        lstSkins.Draw(&hDC(), lstSkins.Left(), lstSkins.Top());
        lblInfo.Refresh();
        // Set only now, so skin drawing during the frame's Init does not rebuild buttons that are
        // not set up yet.
        built_ = true;
        BuildButtons(false);
    });
}

void frmSkin::BuildButtons(bool RedrawList) {
    Guard(errObj_, kSource, [&] {
        if (!mComm) return;
        // The hourglass cursor shows while the buttons are rebuilt from scratch.
        SetMousePointer(vbHourglass);
        mComm->Clear();
        dialogs::AddButtons(*mComm,
                            {{"cmdOk", "OK", "ok", &cmdOk}, {"cmdAnnulla", "Annulla", "abort", &cmdAnnulla}});
        mComm->Draw(-1);
        if (RedrawList) lstSkins.Draw();
        Refresh();
        SetMousePointer(vbDefault);
    });
}

void frmSkin::mFine_SkinDrawn() {
    if (built_) BuildButtons(true);
}

void frmSkin::lstSkins_Click(int16_t, const std::string& Name) {
    Guard(errObj_, kSource, [&] {
        mPicked = true;
        // The skin is applied at once as a preview; Form_QueryUnload decides whether it stays.
        cConnector().CambiaSkin(Name, true);
        WriteSkinPicture(imgSkin);
        lblInfo.Refresh();
        if (mFine) mFine->DrawSkin();
    });
}

void frmSkin::mComm_Click(int16_t, const std::string& Key) {
    Guard(errObj_, kSource, [&] {
        if (Key == "cmdOk") mOkPressed = true;
        // Both buttons end the window through the frame; only "OK" records acceptance.
        if (mFine) mFine->Termina();
    });
}

void frmSkin::Form_QueryUnload() {
    Guard(errObj_, kSource, [&] {
        // The buttons are moved aside rather than destroyed, since this can run inside their own
        // click handler through Termina.
        retiredButtons_ = std::move(mComm);
        if (mOkPressed) {
            // The main window is rebuilt only if the final skin differs from the one the dialog
            // opened with.
            if (cConnector().SkinName() != mOrigSkin && rebuildMain_) rebuildMain_();
            // A skin applied over a setting that could not be read is stored only now.
            if (mPicked) cConnector().SalvaSkin();
        } else {
            // On cancel or close, the original skin and its picture are put back.
            cConnector().CambiaSkin(mOrigSkin, true);
            WriteSkinPicture(imgSkin);
        }
    });
    // Retired outside the guard, so the frame is released even if the restore raised.
    retiredFrame_ = std::move(mFine);
    errObj_.reset();
}

} // namespace orv
