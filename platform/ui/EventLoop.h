#pragma once
#include <vector>

namespace orv {

class Form;

// One turn of the loop: native input, posted work, socket pollers, timers, then the
// composed images of the changed windows. When nothing was pending it pauses about a
// millisecond, so a polling wait never spins a core. Handlers may call it again.
void DoEvents();
// The same turn; true when anything ran (no pause then).
bool DoEventsOnce();
// Installs DoEvents as the loop hook of the layers below (sockets, long waits).
void InstallDoEventsHook();

// Runs turns until the condition holds; false when `maxTurns` ran out first.
template <class F>
bool RunUntil(F&& done, long maxTurns) {
    for (long i = 0; i < maxTurns; ++i) {
        if (done()) return true;
        DoEvents();
    }
    return done();
}

// The loaded forms, back to front.
std::vector<Form*> Forms();
Form* ActiveForm();
// The top modal form, or nullptr.
Form* ModalForm();
// Whether input may reach a form now (visible, enabled, not behind a modal window).
bool AcceptsInput(const Form& form);

} // namespace orv
