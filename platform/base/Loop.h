#pragma once
#include <cstdint>
#include <functional>

namespace orv {

// The hooks the event loop runs on every turn, for sources of events that are not
// windows (sockets). A poller returns true when it delivered something.
using PollerId = uint64_t;
// What a poller's next delivery waits for: its descriptor becoming ready for `Events`
// (poll(2) bits); Fd -1 when it waits for nothing now.
struct PollerWait {
    int Fd = -1;
    short Events = 0;
};
// `wait` tells the loop what to sleep on; a poller without one is run every millisecond.
PollerId AddPoller(std::function<bool()> poll, std::function<PollerWait()> wait = {});
void RemovePoller(PollerId id);
// Runs every poller once; true when any delivered something. Called by DoEvents.
bool RunPollers();

// Sleeps until a poller's descriptor is ready, work is posted, `extraFd` (a display's
// connection; -1: none) has input, or `timeoutMs` passed (-1: no limit; a poller that
// names no descriptor keeps it to a millisecond). True when something is ready.
bool WaitForWork(int timeoutMs, int extraFd = -1);

// Thread-safe: queues work to run on the loop's thread at its next turn
// (the results of name resolution arrive this way).
void PostToLoop(std::function<void()> work);
// Runs what was posted; true when anything ran. Called by DoEvents.
bool RunPosted();

// From now on `sig` also wakes a sleeping loop, after the handler in place has run (one
// that only notes the request for the next turn, as SDL's does); nothing when no handler
// is in place. The stop puts that handler back.
void WakeLoopOnSignal(int sig);
void StopWakingLoopOnSignal(int sig);

// A hook that lets code below the UI layer (the socket tests, long waits) drive the
// loop: the UI layer installs its DoEvents here; without it, pollers and posted work run.
void SetDoEventsHook(std::function<void()> hook);
void PumpEvents();

} // namespace orv
