#include "platform/base/Loop.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/Clock.h"

namespace orv {

namespace {
struct Poller {
    std::function<bool()> poll;
    std::function<PollerWait()> wait;
};
struct Pollers {
    std::map<PollerId, Poller> byId;
    PollerId next = 1;
};
Pollers& pollers() {
    static Pollers p;
    return p;
}
std::mutex& postedMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& posted() {
    static std::vector<std::function<void()>> v;
    return v;
}
std::function<void()>& doEventsHook() {
    static std::function<void()> h;
    return h;
}

// Posted work wakes a sleeping loop through this descriptor; `wakeSent` keeps it to one
// write until the loop takes the batch.
int WakeFd() {
    static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}
std::atomic<bool> wakeSent{false};

void Wake() {
    if (wakeSent.exchange(true) || WakeFd() < 0) return;
    const uint64_t one = 1;
    while (write(WakeFd(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// What WakeLoopOnSignal found in place, by signal.
struct sigaction gBefore[NSIG];

void WakeOnSignal(int sig, siginfo_t* info, void* context);

void PutWakeOnSignal(int sig) {
    struct sigaction self {};
    self.sa_sigaction = WakeOnSignal;
    self.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&self.sa_mask);
    sigaction(sig, &self, nullptr);
}

void WakeOnSignal(int sig, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const struct sigaction& before = gBefore[sig];
    if (before.sa_flags & SA_SIGINFO)
        before.sa_sigaction(sig, info, context);
    else
        before.sa_handler(sig);
    // A handler that puts itself back with signal() (SDL's) has just taken this one's place.
    PutWakeOnSignal(sig);
    Wake();
    errno = savedErrno;
}

bool IsWakeOnSignal(const struct sigaction& a) { return (a.sa_flags & SA_SIGINFO) && a.sa_sigaction == WakeOnSignal; }

void TakeWake() {
    if (!wakeSent.exchange(false) || WakeFd() < 0) return;
    uint64_t n = 0;
    while (read(WakeFd(), &n, sizeof n) < 0 && errno == EINTR) {
    }
}
} // namespace

PollerId AddPoller(std::function<bool()> poll, std::function<PollerWait()> wait) {
    auto& p = pollers();
    PollerId id = p.next++;
    p.byId.emplace(id, Poller{std::move(poll), std::move(wait)});
    return id;
}

void RemovePoller(PollerId id) { pollers().byId.erase(id); }

bool RunPollers() {
    // Copy the ids: a poller may add or remove pollers while it runs.
    std::vector<PollerId> ids;
    for (auto& [id, fn] : pollers().byId) ids.push_back(id);
    bool any = false;
    for (PollerId id : ids) {
        auto it = pollers().byId.find(id);
        if (it == pollers().byId.end()) continue;
        auto fn = it->second.poll;
        any = fn() || any;
    }
    return any;
}

bool WaitForWork(int timeoutMs, int extraFd) {
    std::vector<pollfd> fds;
    fds.push_back({WakeFd(), POLLIN, 0});
    if (extraFd >= 0) fds.push_back({extraFd, POLLIN, 0});
    bool blind = WakeFd() < 0;
    for (auto& [id, p] : pollers().byId) {
        if (!p.wait) {
            blind = true;
            continue;
        }
        const PollerWait w = p.wait();
        if (w.Fd >= 0 && w.Events != 0) fds.push_back({w.Fd, w.Events, 0});
    }
    // Something the wait cannot see may be ready: it is looked at again soon.
    if (blind && (timeoutMs < 0 || timeoutMs > 1)) timeoutMs = 1;
    // A descriptor of -1 (no wake descriptor) is ignored by poll.
    const int n = poll(fds.data(), fds.size(), timeoutMs);
    return n > 0;
}

void PostToLoop(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(postedMutex());
        posted().push_back(std::move(work));
    }
    Wake();
}

bool RunPosted() {
    TakeWake();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(postedMutex());
        batch.swap(posted());
    }
    for (auto& w : batch) w();
    return !batch.empty();
}

void WakeLoopOnSignal(int sig) {
    struct sigaction current {};
    if (sig <= 0 || sig >= NSIG || sigaction(sig, nullptr, &current) != 0 || IsWakeOnSignal(current)) return;
    if (!(current.sa_flags & SA_SIGINFO) && (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN)) return;
    WakeFd(); // made here: the handler must not be the first to ask
    gBefore[sig] = current;
    PutWakeOnSignal(sig);
}

void StopWakingLoopOnSignal(int sig) {
    struct sigaction current {};
    if (sig <= 0 || sig >= NSIG || sigaction(sig, nullptr, &current) != 0 || !IsWakeOnSignal(current)) return;
    sigaction(sig, &gBefore[sig], nullptr);
}

void SetDoEventsHook(std::function<void()> hook) { doEventsHook() = std::move(hook); }

void PumpEvents() {
    if (doEventsHook()) {
        doEventsHook()();
        return;
    }
    bool any = RunPosted();
    any = RunPollers() || any;
    if (any) return;
    if (VirtualClock::Current())
        SleepBrieflyMs(1);
    else
        WaitForWork(1);
}

} // namespace orv
