#pragma once
#include <cstdint>
#include <memory>

#include "platform/base/Event.h"
#include "platform/ui/Widget.h"

namespace orv {

// A timer: while enabled with an interval above 0 it raises Tick once per interval,
// from the event loop. A slow loop does not make it catch up, and a tick is never
// raised inside the same timer's own handler. A timer placed on a window ticks only
// while that window's form is loaded, as a control of an unloaded window would not.
class Timer {
public:
    Timer();
    explicit Timer(int intervalMs, bool enabled = true);
    explicit Timer(Widget& owner, int intervalMs = 0, bool enabled = true);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    Event<> Tick;

    // For the loop: raises Tick when due; true when it did.
    bool RunIfDue(int64_t now);
    // When it is next due, or -1 when it is not running.
    int64_t NextDue() const;

private:
    void Restart();
    bool Live() const;
    bool hasOwner_ = false;
    WidgetRef owner_;
    int interval_ = 0;
    bool enabled_ = true;
    bool inTick_ = false;
    int64_t due_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace orv
