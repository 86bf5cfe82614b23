#pragma once
#include <cstdint>
#include <functional>

namespace orv {

// The monotonic clock every wait and timer reads, in milliseconds. Tests install a
// virtual clock and move it themselves.
int64_t NowMs();

class VirtualClock {
public:
    VirtualClock();  // installs itself, starting at 0
    ~VirtualClock(); // restores the real clock
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;
    void Advance(int64_t ms) { now_ += ms; }
    void Set(int64_t ms) { now_ = ms; }
    int64_t Now() const { return now_; }
    static VirtualClock* Current();

private:
    int64_t now_ = 0;
    VirtualClock* previous_;
};

// Sleeps for real unless a virtual clock is installed, in which case it only yields.
void SleepBrieflyMs(int ms);

} // namespace orv
