/*
 * Sets up and tears down the shared fixture for the control tests. SetUp builds the skin world
 * from ControlKeys and shows a 640x480 window filled with the owner colour. SetKeys edits the kept
 * key map and reloads the world from it. WithClock swaps the DoEvents hook so the virtual clock
 * advances while an action runs. TearDown drops the window first, then fails the test if any error
 * line was recorded, then drops the world.
 */
#include "ControlsWorld.h"

#include "platform/base/Clock.h"
#include "platform/base/Loop.h"
#include "platform/ui/EventLoop.h"

namespace orv::test {

SkinWorld::Keys ControlsTest::ControlKeys() {
    auto keys = SkinWorld::BaseKeys();
    keys["Scroller_Back"] = "&H0000FF";
    keys["Scroller_Transp"] = "0";
    keys["List_Back"] = "&H404040";
    keys["ListView_Back"] = "&H202020";
    keys["ListView_Sel"] = "&H00FFFF";
    keys["ListView_Text"] = "&HFFFFFF";
    keys["ListView_Line"] = "&H505050";
    keys["Menu_Back"] = "&H303030";
    keys["Menu_Back_Sel"] = "&H808080";
    keys["Menu_Text"] = "&HE0E0E0";
    keys["Menu_Text_Sel"] = "&H000000";
    keys["ok"] = "ok.bmp";
    keys["exit"] = "exit.bmp";
    keys["UseMasks"] = "0";
    return keys;
}

void ControlsTest::SetUp() {
    keys_ = ControlKeys();
    world = std::make_unique<SkinWorld>(keys_);
    window = std::make_unique<TestWindow>();
    window->MovePixels(0, 0, 640, 480);
    window->SetBackColor(kOwnerColour);
    window->Show();
    window->Cls();
}

void ControlsTest::TearDown() {
    window.reset();
    // The streamed front() runs only when the expectation fails, which is when the list is
    // non-empty.
    EXPECT_TRUE(world->ErrorLines().empty()) << world->ErrorLines().front();
    world.reset();
    HeadlessTest::TearDown();
}

void ControlsTest::SetKeys(const SkinWorld::Keys& changes) {
    for (const auto& [k, v] : changes) {
        // An empty value removes the key, so a key can never be set to the empty string here.
        if (v.empty())
            keys_.erase(k);
        else
            keys_[k] = v;
    }
    world->Reload(keys_);
}

void ControlsTest::WithClock(int64_t stepMs, const std::function<void(int64_t)>& during,
                             const std::function<void()>& act) {
    VirtualClock* clock = VirtualClock::Current();
    ASSERT_NE(clock, nullptr);
    // Each turn advances the clock by stepMs before running one round of events, so `during` sees
    // the time after the step. For example, stepMs 10 from 1000 gives 1010, then 1020.
    SetDoEventsHook([=] {
        clock->Advance(stepMs);
        DoEventsOnce();
        during(clock->Now());
    });
    act();
    // Puts the usual hook back once `act` returns, so later loops no longer move the clock.
    InstallDoEventsHook();
}

} // namespace orv::test
