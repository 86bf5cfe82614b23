// The client: the real backend, the start-up window, then the main window until it closes.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "community/CommunityWindows.h"
#include "core/cBinary.h"
#include "dialogs/Dialogs.h"
#include "platform/sys/Sys.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/sdl/SdlBackend.h"
#include "session/frmMain.h"
#include "session/frmMainText.h"
#include "session/frmSplash.h"

int main() {
    // Clear passwords pass through memory: no core file, no reading by other processes.
    orv::sys::KeepMemoryPrivate();
    // A write the system refuses (a file-size limit) fails like any other write, with
    // its error, instead of ending the program while the settings are unpacked.
    std::signal(SIGXFSZ, SIG_IGN);
    orv::SdlBackend backend;
    if (!backend.Ok()) {
        std::fprintf(stderr, "orvelant: cannot open the display: %s\n", backend.Error().c_str());
        return 1;
    }
    orv::InstallDoEventsHook();
    orv::SetAppTitle(orv::MainCaption());
    // A second client in the same folder would pack the first one's settings away: the
    // client starts only with the folder's lock in hand, and touches nothing otherwise.
    const orv::sys::FolderClaim claim = orv::sys::ClaimProgramFolder();
    if (claim != orv::sys::FolderClaim::kClaimed) {
        const std::string folder = orv::sys::ProgramFolder();
        const std::string lock = folder + "/" + orv::sys::kInstanceLockFile;
        if (claim == orv::sys::FolderClaim::kHeldByAnother) {
            std::fprintf(stderr, "orvelant: already running from %s\n", folder.c_str());
            orv::MsgBox("Il client e' gia' in esecuzione da questa cartella:\r\n" + folder +
                            "\r\nUsa la finestra gia' aperta, oppure chiudila prima di avviarlo di nuovo.",
                        orv::vbOKOnly | orv::vbExclamation);
        } else if (claim == orv::sys::FolderClaim::kNotWritable) {
            std::fprintf(stderr, "orvelant: cannot write in %s\n", folder.c_str());
            orv::MsgBox("Il client non puo' essere avviato: nella cartella\r\n" + folder +
                            "\r\nnon si puo' scrivere, e le impostazioni vi vengono estratte e salvate. Avvia il "
                            "client da una cartella in cui puoi scrivere.",
                        orv::vbOKOnly | orv::vbExclamation);
        } else {
            std::fprintf(stderr, "orvelant: cannot take the lock %s\n", lock.c_str());
            orv::MsgBox("Il client non puo' essere avviato: il file di blocco\r\n" + lock +
                            "\r\nnon e' un file di questo utente che si possa usare (e' un collegamento, una "
                            "cartella, un file illeggibile o di un altro utente). Rimuovilo, poi avvia di nuovo il "
                            "client.",
                        orv::vbOKOnly | orv::vbExclamation);
        }
        return 1;
    }
    // Without a folder that takes the skins no window could show its pictures or its buttons:
    // refused here, before the settings are unpacked, so that nothing is touched.
    if (const std::string refusal = orv::cBinary::SkinFolderRefusal(); !refusal.empty()) {
        std::fprintf(stderr, "orvelant: the skins cannot be extracted\n");
        orv::MsgBox(refusal, orv::vbOKOnly | orv::vbExclamation);
        return 1;
    }

    // The main window is made only when the start-up window hands over, so the skin
    // store the splash created is the one it finds.
    std::unique_ptr<orv::frmMain> mainWindow;
    auto splash = std::make_unique<orv::frmSplash>([&mainWindow] {
        mainWindow = std::make_unique<orv::frmMain>();
        mainWindow->SetDialogs({orv::OpenAliasEditor, orv::OpenProfileManager, orv::OpenSkinChooser, orv::OpenCredits});
        mainWindow->SetCommunity(orv::CommunityWindows());
        mainWindow->Show();
    });
    splash->Show();
    for (;;) {
        orv::DoEvents();
        // The splash unloads itself in its timer tick; it is dropped here, outside it.
        if (splash && !splash->Loaded()) splash.reset();
        if (!splash && (!mainWindow || !mainWindow->Loaded())) break;
    }
    mainWindow.reset();
    return 0;
}
