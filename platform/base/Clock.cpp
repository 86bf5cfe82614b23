/*
 * Virtual clocks nest: each one saves the clock it replaces and puts it back when destroyed, so
 * they must end in reverse order of creation. While any is installed, NowMs reads it and sleeps
 * only yield.
 */
#include "platform/base/Clock.h"

#include <chrono>
#include <thread>

namespace orv {

namespace {
VirtualClock* gVirtual = nullptr;
}

int64_t NowMs() {
    if (gVirtual) return gVirtual->Now();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

VirtualClock::VirtualClock() : previous_(gVirtual) { gVirtual = this; }
VirtualClock::~VirtualClock() { gVirtual = previous_; }
VirtualClock* VirtualClock::Current() { return gVirtual; }

void SleepBrieflyMs(int ms) {
    if (gVirtual) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace orv
