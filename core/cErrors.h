#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/RuntimeError.h"

namespace orv {

// The one shared error reporter. It saves the settings while they are unpacked and
// tells the user which object failed, in one message box.
class cErrors {
  public:
    void RaiseError(int32_t Code, const std::string& Source);

    // Between a hold and its release no box opens: the failures reported meanwhile
    // wait, each told once, when the last hold is released (a text half taken in must
    // not have a box's loop deliver the next one into it).
    static void HoldBoxes();
    static void ReleaseBoxes();
};

// The three-line text of the reporter's box; `saved` false says that packing the
// settings failed and names the loose settings files that are there (`loose`).
std::string ErrorBoxText(int32_t code, std::string_view source, bool saved = true,
                         const std::vector<std::string>& loose = {});

// The web host of the fault-report page: the per-user setting "Orvelant" / "Server" /
// "WebHost", default kDefaultWebHost.
std::string FaultReportHost();
inline constexpr const char* kDefaultWebHost = "www.orvelant.example";

// Every object's first step: take a handle on the skin store for a moment, keep its
// reporter, let the handle go.
std::shared_ptr<cErrors> InitErrObj();

// The guard of a guarded routine: runs `body`; a run-time failure stops it and is
// reported to `errObj` (when there is one) under `source`. Returns whether it finished.
template <class Body> bool Guard(const std::shared_ptr<cErrors>& errObj, const char* source, Body&& body) {
    return Guarded(std::forward<Body>(body), [&](int32_t number) {
        if (errObj) errObj->RaiseError(number, source);
    });
}

} // namespace orv
