#include "core/cErrors.h"

#include <algorithm>
#include <vector>

#include "core/Globals.h"
#include "core/cBinary.h"
#include "core/cSkin.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"

namespace orv {

std::string FaultReportHost() {
    return sys::GetSetting("Orvelant", "Server", "WebHost", kDefaultWebHost);
}

std::string ErrorBoxText(int32_t code, std::string_view source, bool saved, const std::vector<std::string>& loose) {
    std::string text =
        "Si e' verificato l'errore " + std::to_string(code) + " in '" + std::string(source) + "'";
    if (saved) {
        text += "\r\nLe tue impostazioni sono state salvate correttamente.";
    } else if (loose.empty()) {
        text += "\r\nNon e' stato possibile salvare le tue impostazioni: restano quelle salvate in precedenza.";
    } else {
        // Only the files that are there: "nel file a", "nei file a e b", "nei file a, b e c".
        std::string names;
        for (size_t i = 0; i < loose.size(); ++i)
            names += (i == 0 ? "" : i + 1 == loose.size() ? " e " : ", ") + loose[i];
        text += std::string("\r\nNon e' stato possibile salvare le tue impostazioni: sono ") +
                (loose.size() == 1 ? "nel file " : "nei file ") + names + " nella cartella " + sys::ProgramFolder() +
                ".";
    }
    text += "\r\nPer segnalare il bug vai su http://" + FaultReportHost() + "/download/oclient/bug.htm";
    return text;
}

namespace {

struct Failure {
    int32_t code;
    std::string source;
    bool operator==(const Failure&) const = default;
};

// The reporter's boxes come one at a time: a box's loop goes on receiving, and a failure
// it meets must not open a box inside the box. Such a failure waits for the box to close;
// one equal to a failure told (or waiting) since the first box opened counts as told, so
// a failure that repeats with every received text costs one box. At most kMaxWaiting
// wait at a time; those already shown do not count. Failures met while boxes are held
// wait in the same way, for the last hold to end.
struct Reporting {
    bool open = false;
    int held = 0;
    std::vector<Failure> told; // shown or waiting, in order
    size_t next = 0;           // the first of `told` not shown yet
};
Reporting& reporting() {
    static Reporting r;
    return r;
}
constexpr size_t kMaxWaiting = 16;

void Report(const Failure& f) {
    bool saved = true;
    if (gSettingsOut) {
        // Quiet: this box says whether the settings could be saved (one failure, one box).
        cBinary bin;
        saved = bin.SalvaSettings(false, true);
    }
    MsgBox(ErrorBoxText(f.code, f.source, saved, saved ? std::vector<std::string>{} : cBinary::LooseSettingsFiles()),
           vbOKOnly);
}

// Shows the waiting failures, one box after the other, unless a box is open or boxes
// are held.
void TellWaiting(Reporting& r) {
    if (r.open || r.held > 0 || r.next == r.told.size()) return;
    r.open = true;
    struct Closed {
        Reporting& r;
        ~Closed() {
            r.open = false;
            r.told.clear();
            r.next = 0;
        }
    } closed{r};
    while (r.next < r.told.size()) {
        const Failure shown = r.told[r.next++];
        Report(shown);
    }
}

} // namespace

void cErrors::RaiseError(int32_t Code, const std::string& Source) {
    Reporting& r = reporting();
    Failure failure{Code, Source};
    if (std::find(r.told.begin(), r.told.end(), failure) != r.told.end()) return;
    if (r.told.size() - r.next < kMaxWaiting) r.told.push_back(std::move(failure));
    TellWaiting(r);
}

void cErrors::HoldBoxes() {
    ++reporting().held;
}

void cErrors::ReleaseBoxes() {
    Reporting& r = reporting();
    if (r.held > 0) --r.held;
    TellWaiting(r);
}

std::shared_ptr<cErrors> InitErrObj() {
    cConnector connector;
    return connector.GetErrObj();
}

} // namespace orv
