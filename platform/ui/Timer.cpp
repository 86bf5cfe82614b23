/*
 * Each timer sits in the shared UiState list from construction until destruction, so the event
 * loop can poll it through NextDue and RunIfDue. A timer with an owner runs only while the owner
 * still exists and its top form is loaded.
 */
#include "platform/ui/Timer.h"

#include "platform/base/Clock.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiState.h"

namespace orv {

Timer::Timer() { UiState::Get().timers.push_back(this); }

Timer::Timer(int intervalMs, bool enabled) : Timer() {
    interval_ = intervalMs;
    enabled_ = enabled;
    Restart();
}

Timer::Timer(Widget& owner, int intervalMs, bool enabled) : Timer(intervalMs, enabled) {
    hasOwner_ = true;
    owner_ = WidgetRef(&owner);
}

bool Timer::Live() const {
    if (!hasOwner_) return true;
    Widget* w = owner_.get();
    const Form* f = w ? w->TopForm() : nullptr;
    return f && f->Loaded();
}

Timer::~Timer() {
    alive_.reset();
    auto& v = UiState::Get().timers;
    std::erase(v, this);
}

void Timer::SetInterval(int ms) {
    interval_ = ms;
    Restart();
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

// Counts from now, so a new interval or re-enabling starts a full period afresh.
void Timer::Restart() { due_ = NowMs() + interval_; }

int64_t Timer::NextDue() const { return enabled_ && interval_ > 0 && !inTick_ && Live() ? due_ : -1; }

bool Timer::RunIfDue(int64_t now) {
    if (!enabled_ || interval_ <= 0 || inTick_ || now < due_ || !Live()) return false;
    // The next due time counts from this run, not from the missed one, so a late loop gets one
    // tick rather than a backlog.
    due_ = now + interval_;
    // Shows whether a Tick handler destroyed this timer; inTick_ is reset only if the timer still
    // exists.
    std::weak_ptr<int> t = alive_;
    inTick_ = true;
    Tick();
    if (!t.expired()) inTick_ = false;
    return true;
}

} // namespace orv
