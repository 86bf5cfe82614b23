#pragma once
#include <cstdint>
#include <vector>

namespace orv {

class Form;

// One turn of the loop: native input, posted work, socket pollers, timers, then the
// composed images of the changed windows. When nothing was pending it sleeps until
// something is (WaitForEvents). Handlers may call it again.
void DoEvents();
// The same turn; true when anything ran (no sleep then).
bool DoEventsOnce();
// Sleeps until native input, a socket a poller waits on, posted work, the next timer or
// a present the throttle held back (at most `maxMs` when it is 0 or more).
void WaitForEvents(int maxMs = -1);
// When the loop is next due without any input (NowMs clock): the nearest timer or
// held-back present; -1 when nothing is.
int64_t NextLoopDeadline();
// Installs the loop hook of the layers below (sockets, long waits): a turn, and a sleep
// of at most a millisecond when nothing ran.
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
// The window that a window opening now belongs to: the active one, or, when that is a
// menu (it closes) or none, the frontmost window that takes input; never `opening`.
Form* OpenedOver(const Form* opening);
// Whether input may reach a form now (visible, enabled, not behind a modal window).
bool AcceptsInput(const Form& form);

} // namespace orv
