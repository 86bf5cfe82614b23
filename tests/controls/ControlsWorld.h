#pragma once
// A headless screen, a skin built from keys, and a plain test window that the
// controls are drawn on. The window's background is one known colour, so a test can
// tell the owner's pixels from the control's own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "SkinWorld.h"
#include "platform/ui/Form.h"
#include "platform/ui/headless/HeadlessTest.h"

namespace orv::test {

constexpr Colour kOwnerColour = 0x00A000; // green

class TestWindow : public Form {
  public:
    TestWindow() { SetShowInTaskbar(false); }
};

class ControlsTest : public HeadlessTest {
  protected:
    // Keys every control test starts from: the base drawing keys and the controls' own.
    static SkinWorld::Keys ControlKeys();

    void SetUp() override;
    void TearDown() override;
    // Rebuilds the skin with some keys changed ("" removes a key).
    void SetKeys(const SkinWorld::Keys& changes);

    // Runs `during` on every turn of the loop while `act` runs, moving the virtual
    // clock `stepMs` per turn, as a user holding the mouse would see time pass.
    void WithClock(int64_t stepMs, const std::function<void(int64_t now)>& during,
                   const std::function<void()>& act);

    // Error boxes shown so far ("... in 'source'").
    std::vector<std::string> Errors() const { return world->ErrorLines(); }

    std::unique_ptr<SkinWorld> world;
    std::unique_ptr<TestWindow> window;

  private:
    SkinWorld::Keys keys_;
};

} // namespace orv::test
