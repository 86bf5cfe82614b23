#include "platform/base/Loop.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/base/Clock.h"

namespace orv {

namespace {
struct Pollers {
    std::map<PollerId, std::function<bool()>> byId;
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
} // namespace

PollerId AddPoller(std::function<bool()> poll) {
    auto& p = pollers();
    PollerId id = p.next++;
    p.byId.emplace(id, std::move(poll));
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
        auto fn = it->second;
        any = fn() || any;
    }
    return any;
}

void PostToLoop(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(postedMutex());
    posted().push_back(std::move(work));
}

bool RunPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(postedMutex());
        batch.swap(posted());
    }
    for (auto& w : batch) w();
    return !batch.empty();
}

void SetDoEventsHook(std::function<void()> hook) { doEventsHook() = std::move(hook); }

void PumpEvents() {
    if (doEventsHook()) {
        doEventsHook()();
        return;
    }
    bool any = RunPosted();
    any = RunPollers() || any;
    if (!any) SleepBrieflyMs(1);
}

} // namespace orv
