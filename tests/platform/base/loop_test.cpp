#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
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

std::jthread Later(std::function<void()> act) {
    return std::jthread([act = std::move(act)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        act();
    });
}

TEST(LoopWait, ASleepWithNoLimitEndsWhenSomethingBecomesReadyElsewhere) {
    Pipe socket, display;
    const PollerId id =
        AddPoller([] { return false; }, [&] { return PollerWait{socket.fd[0], POLLIN}; });
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    bool ran = false;
    const Case cases[] = {
        {"work posted from another thread", [&] { PostToLoop([&] { ran = true; }); }},
        {"a poller's descriptor", [&] { socket.Put(); }},
        {"the display's connection", [&] { display.Put(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::jthread t = Later(c.act);
        EXPECT_TRUE(WaitForWork(-1, display.fd[0]));
    }
    EXPECT_TRUE(RunPosted());
    EXPECT_TRUE(ran);
    // Taken: the wake-up is spent, and nothing else wakes a short sleep.
    RemovePoller(id);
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
    EXPECT_FALSE(WaitForWork(-1));
    RemovePoller(id);
}

} // namespace
} // namespace orv
