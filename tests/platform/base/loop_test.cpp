#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/base/Loop.h"

namespace orv {
namespace {

// A pipe whose read end a poller sleeps on.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe() {
        close(fd[0]);
        close(fd[1]);
    }
    void Put() const { EXPECT_EQ(write(fd[1], "x", 1), 1); }
};

// A sleep that fails its case instead of hanging the program: past the bound, the
// guard makes its descriptor (given to the sleep as the display's) ready.
constexpr auto kBound = std::chrono::seconds(10);
struct Guard {
    Pipe pipe;
    std::atomic<bool> fired{false};
    std::jthread watch{[this](std::stop_token stop) {
        std::mutex m;
        std::condition_variable_any cv;
        std::unique_lock lock(m);
        cv.wait_for(lock, stop, kBound, [] { return false; });
        if (stop.stop_requested()) return;
        fired = true;
        pipe.Put();
    }};
    int Fd() const { return pipe.fd[0]; }
};

std::jthread Later(std::function<void()> act) {
    return std::jthread([act = std::move(act)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        act();
    });
}

TEST(LoopWait, ASleepEndsWhenSomethingBecomesReadyElsewhere) {
    struct Case {
        const char* what;
        // What the other thread does to end the sleep, given the poller's socket and the display.
        std::function<void(const Pipe& socket, const Pipe& display)> act;
    };
    bool ran = false;
    const Case cases[] = {
        {"work posted from another thread", [&](const Pipe&, const Pipe&) { PostToLoop([&] { ran = true; }); }},
        {"a poller's descriptor", [](const Pipe& socket, const Pipe&) { socket.Put(); }},
        {"the display's connection", [](const Pipe&, const Pipe& display) { display.Put(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case from a quiet loop of its own: nothing ready until the other thread acts.
        Pipe socket, display;
        const PollerId id =
            AddPoller([] { return false; }, [&] { return PollerWait{socket.fd[0], POLLIN}; });
        ASSERT_FALSE(WaitForWork(0, display.fd[0]));
        {
            const std::jthread t = Later([&] { c.act(socket, display); });
            // Bounded, and long enough never to end first on a busy machine.
            EXPECT_TRUE(WaitForWork(static_cast<int>(std::chrono::milliseconds(kBound).count()), display.fd[0]));
        }
        RemovePoller(id);
        RunPosted();
    }
    EXPECT_TRUE(ran);
    // Taken: the wake-up is spent, and nothing else wakes a short sleep.
    EXPECT_FALSE(WaitForWork(20));
}

TEST(LoopWait, APollerThatWaitsForNothingDoesNotEndTheSleep) {
    Pipe ready;
    ready.Put();
    // A descriptor with input it does not want now (a receive limit reached), or none.
    for (PollerWait w : {PollerWait{ready.fd[0], 0}, PollerWait{}}) {
        const PollerId id = AddPoller([] { return false; }, [w] { return w; });
        EXPECT_FALSE(WaitForWork(20));
        RemovePoller(id);
    }
}

TEST(LoopWait, APollerWithoutADescriptorIsLookedAtEveryMillisecond) {
    const PollerId id = AddPoller([] { return false; });
    // It would sleep for good otherwise.
    Guard guard;
    EXPECT_FALSE(WaitForWork(-1, guard.Fd()));
    EXPECT_FALSE(guard.fired) << "the sleep did not end by itself";
    RemovePoller(id);
}

} // namespace
} // namespace orv
