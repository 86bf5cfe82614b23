#include "core/cErrors.h"

#include "core/Globals.h"
#include "core/cBinary.h"
#include "core/cSkin.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"

namespace orv {

std::string FaultReportHost() {
    return sys::GetSetting("Orvelant", "Server", "WebHost", kDefaultWebHost);
}

std::string ErrorBoxText(int32_t code, std::string_view source, bool saved) {
    std::string text =
        "Si e' verificato l'errore " + std::to_string(code) + " in '" + std::string(source) + "'";
    if (saved)
        text += "\r\nLe tue impostazioni sono state salvate correttamente.";
    else
        text += "\r\nNon e' stato possibile salvare le tue impostazioni: sono nei file alias.txt, trigger.txt e "
                "config.ini nella cartella " +
                sys::ProgramFolder();
    text += "\r\nPer segnalare il bug vai su http://" + FaultReportHost() + "/download/oclient/bug.htm";
    return text;
}

void cErrors::RaiseError(int32_t Code, const std::string& Source) {
    bool saved = true;
    if (gSettingsOut) {
        cBinary bin;
        saved = bin.SalvaSettings(false);
    }
    MsgBox(ErrorBoxText(Code, Source, saved), vbOKOnly);
}

std::shared_ptr<cErrors> InitErrObj() {
    cConnector connector;
    return connector.GetErrObj();
}

} // namespace orv
