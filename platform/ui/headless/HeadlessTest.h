#pragma once
// A GoogleTest fixture on the headless screen: every failure the screen records (an
// unexpected message box, a modal window nobody answered) fails the running test, and
// answers left in the queues at the end fail it too. Include from test programs only.
#include <gtest/gtest.h>

#include "platform/ui/headless/HeadlessScreen.h"

namespace orv {

class HeadlessTest : public ::testing::Test {
protected:
    HeadlessTest() {
        screen.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override { EXPECT_EQ(screen.PendingAnswers(), 0u) << "box answers never asked for"; }

    HeadlessScreen screen;
};

} // namespace orv
