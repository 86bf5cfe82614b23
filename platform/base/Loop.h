#pragma once
#include <cstdint>
#include <functional>

namespace orv {

// The hooks the event loop runs on every turn, for sources of events that are not
// windows (sockets). A poller returns true when it delivered something.
using PollerId = uint64_t;
PollerId AddPoller(std::function<bool()> poll);
void RemovePoller(PollerId id);
// Runs every poller once; true when any delivered something. Called by DoEvents.
bool RunPollers();

// Thread-safe: queues work to run on the loop's thread at its next turn
// (the results of name resolution arrive this way).
void PostToLoop(std::function<void()> work);
// Runs what was posted; true when anything ran. Called by DoEvents.
bool RunPosted();

// A hook that lets code below the UI layer (the socket tests, long waits) drive the
// loop: the UI layer installs its DoEvents here; without it, pollers and posted work run.
void SetDoEventsHook(std::function<void()> hook);
void PumpEvents();

} // namespace orv
