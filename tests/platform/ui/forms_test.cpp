#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Loop.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Timer.h"
#include "platform/ui/headless/HeadlessTest.h"

namespace orv {
namespace {

// A small form as the system builds them: controls as members, its own handlers
// connected when it is made.
class TestForm : public Form {
public:
    TestForm() {
        MovePixels(100, 80, 300, 200);
        SetCaption("Prova");
        txt.Move(10, 10, 200, 20);
        txt.SetName("txt");
        other.Move(10, 40, 200, 20);
        lbl.Move(10, 70, 120, 16);
        lbl.SetCaption("Etichetta");
        pic.Move(10, 100, 40, 40);
        uc.Move(60, 100, 50, 40);
        On(txt.KeyPress, [this](int16_t& k) { log.push_back("form:" + std::to_string(k)); });
        On(txt.GotFocus, [this] { log.push_back("txt got"); });
        On(txt.LostFocus, [this] { log.push_back("txt lost"); });
        On(other.GotFocus, [this] { log.push_back("other got"); });
        On(uc.GotFocus, [this] { log.push_back("uc got"); });
        On(lbl.Click, [this] { log.push_back("lbl click"); });
        On(QueryUnload, [this](int16_t& cancel, int16_t) { cancel = veto ? 1 : 0; });
    }
    TextBox txt{*this};
    TextBox other{*this};
    Label lbl{*this};
    PictureBox pic{*this};
    UserControl uc{*this};
    std::vector<std::string> log;
    bool veto = false;
};

class FormsTest : public HeadlessTest {
protected:
    void SetUp() override { form.Show(); }
    TestForm form;
};

TEST_F(FormsTest, TypedTextReachesTheFocusedBox) {
    int changes = 0;
    auto c = form.txt.Change.Connect([&] { ++changes; });
    screen.Click(form.txt);
    screen.Type("Ciao \xE8");
    EXPECT_EQ(form.txt.Text(), "Ciao \xE8");
    EXPECT_EQ(form.txt.SelStart(), 6);
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(form.other.Text(), "");
}

TEST_F(FormsTest, ZeroingTheKeySwallowsIt) {
    screen.Click(form.txt);
    screen.Type("abc");
    auto swallowB = form.txt.KeyPress.Connect([](int16_t& k) {
        if (k == 'b') k = 0;
    });
    auto swallowDelete = form.txt.KeyDown.Connect([](int16_t& k, int16_t) {
        if (k == vbKeyDelete) k = 0;
    });
    screen.Type("xbx");
    EXPECT_EQ(form.txt.Text(), "abcxx");
    screen.Key(vbKeyHome);
    screen.Key(vbKeyDelete);
    EXPECT_EQ(form.txt.Text(), "abcxx");
    screen.Key(vbKeyBack); // Backspace at the start: nothing to remove
    EXPECT_EQ(form.txt.Text(), "abcxx");
}

TEST_F(FormsTest, TheWindowsOwnHandlerRunsBeforeObjectsBoundLater) {
    // Bound after the form's own handler, like a command history: it sees the key
    // after the form and may still swallow it.
    std::vector<std::string>& log = form.log;
    auto history = form.txt.KeyPress.Connect([&](int16_t& k) {
        log.push_back("history:" + std::to_string(k));
        if (k == vbKeyReturn) k = 0;
    });
    screen.Click(form.txt);
    log.clear();
    screen.Type("a");
    screen.Key(vbKeyReturn);
    EXPECT_EQ(log, (std::vector<std::string>{"form:97", "history:97", "form:13", "history:13"}));
    EXPECT_EQ(form.txt.Text(), "a");
}

TEST_F(FormsTest, PasswordCharacterMasksWhatIsShownNotWhatIsStored) {
    TextBox& masked = form.txt;
    masked.SetPasswordChar("#");
    screen.Click(masked);
    screen.Type("segreto");
    EXPECT_EQ(masked.Text(), "segreto");
    EXPECT_EQ(masked.DisplayText(), "#######");
    // The screen shows the same pixels as a plain box holding the mask.
    const Surface shownMasked = screen.Snapshot(masked);
    form.other.SetText("#######");
    screen.Click(form.other);
    screen.Key(vbKeyEnd);
    EXPECT_EQ(screen.Snapshot(form.other), shownMasked);
    form.other.SetText("segreto");
    screen.Key(vbKeyEnd);
    EXPECT_NE(screen.Snapshot(form.other), shownMasked);
    screen.Click(masked);
    // Nothing of the secret reaches the clipboard.
    clipboard::SetText("before");
    screen.Key(vbKeyHome, vbShiftMask);
    screen.Key(vbKeyA + 2, vbCtrlMask);
    screen.Key(vbKeyA + 23, vbCtrlMask);
    EXPECT_EQ(clipboard::GetText(), "before");
    EXPECT_EQ(masked.Text(), "segreto");
}

TEST_F(FormsTest, AClickMovesTheFocusAndRaisesLostFocus) {
    screen.Click(form.txt);
    form.log.clear();
    screen.Click(form.other);
    EXPECT_EQ(form.log, (std::vector<std::string>{"txt lost", "other got"}));
    EXPECT_TRUE(form.other.HasFocus());
    EXPECT_FALSE(form.txt.HasFocus());
    // A windowless label takes the click but not the focus.
    form.log.clear();
    screen.Click(form.lbl);
    EXPECT_EQ(form.log, (std::vector<std::string>{"lbl click"}));
    EXPECT_TRUE(form.other.HasFocus());
    screen.Click(form.uc);
    EXPECT_EQ(form.log.back(), "uc got");
    // A disabled box takes neither.
    form.txt.SetEnabled(false);
    form.log.clear();
    screen.Click(form.txt);
    EXPECT_TRUE(form.log.empty());
}

TEST_F(FormsTest, AModalWindowBlocksInputToTheOthersWhileTimersTick) {
    Form dialog;
    dialog.MovePixels(200, 200, 200, 100);
    TextBox answer(dialog);
    answer.Move(5, 5, 100, 20);
    int ticks = 0;
    Timer timer(100);
    auto tc = timer.Tick.Connect([&] { ++ticks; });
    bool scriptRan = false;
    PostToLoop([&] {
        scriptRan = true;
        EXPECT_TRUE(dialog.IsModal());
        form.log.clear();
        screen.Click(form.txt);
        EXPECT_TRUE(form.log.empty()); // the click never reached the main window
        screen.Type("no");
        screen.Advance(1000);
        screen.Click(answer);
        screen.Type("si");
        dialog.Hide();
    });
    dialog.Show(true);
    EXPECT_TRUE(scriptRan);
    EXPECT_EQ(form.txt.Text(), "");
    // The keys stayed with the modal window.
    EXPECT_EQ(answer.Text(), "nosi");
    EXPECT_EQ(ticks, 10);
    // Input reaches the main window again once the dialog is closed.
    screen.Click(form.txt);
    screen.Type("ok");
    EXPECT_EQ(form.txt.Text(), "ok");
}

// A modal window belongs to the window it opened over (the window manager keeps it above
// that one); a click or key on the window it blocks brings it back to the front, each time.
TEST_F(FormsTest, AModalWindowBelongsToTheWindowItOpenedOverAndComesBackWhenThatIsUsed) {
    Form dialog, box, menu;
    menu.SetPopup(true);
    bool scriptRan = false;
    PostToLoop([&] {
        scriptRan = true;
        EXPECT_EQ(dialog.Owner(), &form);
        form.log.clear();
        const size_t before = screen.Raised().size();
        screen.Click(form.txt);
        screen.Click(form.lbl);
        input::KeyAt(form);
        const std::vector<const Form*> after(screen.Raised().begin() + static_cast<long>(before), screen.Raised().end());
        EXPECT_EQ(after, (std::vector<const Form*>{&dialog, &dialog, &dialog}));
        EXPECT_TRUE(form.log.empty());
        // Opened from a menu over the dialog: it belongs to the dialog, not to the menu.
        menu.Show();
        PostToLoop([&] {
            EXPECT_EQ(box.Owner(), &dialog);
            box.Hide();
        });
        box.Show(true);
        menu.Unload();
        dialog.Hide();
    });
    dialog.Show(true);
    EXPECT_TRUE(scriptRan);
    // One given by the program stays.
    Form owned;
    owned.SetOwner(&dialog);
    PostToLoop([&] { owned.Hide(); });
    owned.Show(true);
    EXPECT_EQ(owned.Owner(), &dialog);
}

TEST_F(FormsTest, AModalWindowNobodyAnswersEndsWithAFailure) {
    Form dialog;
    dialog.SetCaption("Attesa");
    EXPECT_NONFATAL_FAILURE(dialog.Show(true), "waited for input that was never scripted");
    EXPECT_FALSE(dialog.Visible());
}

TEST_F(FormsTest, MessageBoxAnswersComeFromTheQueue) {
    screen.ExpectMsgBox(vbNo);
    screen.ExpectInputBox("Aldo");
    EXPECT_EQ(MsgBox("Vuoi uscire?", vbYesNo | vbQuestion, "Orvelant"), vbNo);
    EXPECT_EQ(InputBox("Nome:", "Profilo", "x"), "Aldo");
    ASSERT_EQ(screen.MsgBoxes().size(), 1u);
    EXPECT_EQ(screen.MsgBoxes()[0].Text, "Vuoi uscire?");
    EXPECT_EQ(screen.MsgBoxes()[0].Buttons, vbYesNo | vbQuestion);
    EXPECT_EQ(screen.InputBoxes()[0].Default, "x");
    EXPECT_NONFATAL_FAILURE(MsgBox("Imprevisto"), "unexpected message box: \"Imprevisto\"");
}

TEST_F(FormsTest, ClosingAWindowFromItsOwnMouseHandlerIsSafe) {
    auto popup = std::make_unique<TestForm>();
    popup->Show();
    int ups = 0;
    auto c1 = popup->lbl.MouseDown.Connect([&](int16_t, int16_t, float, float) {
        popup->Unload();
        popup.reset();
    });
    auto c2 = form.MouseUp.Connect([&](int16_t, int16_t, float, float) { ++ups; });
    screen.Click(popup->lbl);
    EXPECT_EQ(popup, nullptr);
    EXPECT_EQ(ups, 0);
    // The remaining window still works.
    EXPECT_TRUE(form.Active());
    screen.Click(form.txt);
    screen.Type("z");
    EXPECT_EQ(form.txt.Text(), "z");
}

TEST_F(FormsTest, QueryUnloadCanCancel) {
    form.veto = true;
    screen.Close(form);
    EXPECT_TRUE(form.Loaded());
    EXPECT_TRUE(form.Visible());
    form.veto = false;
    int16_t mode = -1;
    auto c = form.QueryUnload.Connect([&](int16_t&, int16_t m) { mode = m; });
    screen.Close(form);
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(mode, vbFormControlMenu);
    EXPECT_EQ(Forms().size(), 0u);
}

TEST_F(FormsTest, AQuitRequestUnloadsWindowsWithoutOwnerFirstAndKeepsThoseThatCancel) {
    std::vector<std::string> order;
    Form owned, front, stubborn;
    owned.SetOwner(&form);
    owned.Show();
    front.Show();
    stubborn.Show();
    auto watch = [&](Form& f, const char* name) {
        return f.QueryUnload.Connect([&order, &f, &stubborn, name](int16_t& cancel, int16_t mode) {
            order.push_back(std::string(name) + " " + std::to_string(mode));
            if (&f == &stubborn) cancel = 1;
        });
    };
    auto c1 = watch(form, "main"), c2 = watch(owned, "owned"), c3 = watch(front, "front"),
         c4 = watch(stubborn, "stubborn");
    // The main window closes what it owns itself, as the program's main window does.
    auto c5 = form.UnloadDone.Connect([&] { owned.Unload(); });
    input::QuitRequested();
    EXPECT_EQ(order, (std::vector<std::string>{"stubborn 3", "front 3", "main 3", "owned 1"}));
    EXPECT_FALSE(form.Loaded());
    EXPECT_FALSE(owned.Loaded());
    EXPECT_FALSE(front.Loaded());
    EXPECT_TRUE(stubborn.Loaded());
    // A window kept the program going: windows show again.
    front.Show();
    EXPECT_TRUE(front.Visible());
    front.Unload();
    stubborn.Hide();
}

// The window of a loaded form follows its owner as it changes, shown or hidden; a form
// not loaded yet gets its owner with its window.
TEST_F(FormsTest, AnOwnerChangeReachesTheWindowOfALoadedForm) {
    using Change = HeadlessScreen::OwnerChange;
    Form chat, later;
    chat.Show();
    chat.SetOwner(&form);
    chat.SetOwner(&form);
    chat.Hide();
    chat.SetOwner(nullptr);
    later.SetOwner(&form);
    EXPECT_EQ(screen.OwnerChanges(), (std::vector<Change>{{&chat, &form}, {&chat, nullptr}}));
    chat.Unload();
}

TEST_F(FormsTest, DoubleClickFollowsThePressReleaseClickOrder) {
    std::vector<std::string> log;
    auto a = form.uc.MouseDown.Connect([&](int16_t, int16_t, float, float) { log.push_back("down"); });
    auto b = form.uc.MouseUp.Connect([&](int16_t, int16_t, float, float) { log.push_back("up"); });
    auto c = form.uc.Click.Connect([&] { log.push_back("click"); });
    auto d = form.uc.DblClick.Connect([&] { log.push_back("dbl"); });
    screen.DoubleClick(form.uc);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click", "dbl", "up"}));
    // Slow presses are two clicks.
    log.clear();
    screen.Click(form.uc);
    screen.Advance(600);
    screen.Click(form.uc);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click", "down", "up", "click"}));
}

TEST_F(FormsTest, TheMouseStaysWithThePressedWidgetUntilReleased) {
    std::vector<float> xs;
    auto c = form.uc.MouseMove.Connect([&](int16_t b, int16_t, float x, float) {
        if (b == vbLeftButton) xs.push_back(x);
    });
    int clicks = 0;
    auto k = form.uc.Click.Connect([&] { ++clicks; });
    screen.Press(form.uc, 5, 5);
    screen.MoveMouse(form, 250, 150, vbLeftButton); // far outside the control
    screen.Release(form, 250, 150);
    ASSERT_EQ(xs.size(), 1u);
    EXPECT_EQ(xs[0], 250 - 60);
    EXPECT_EQ(clicks, 0); // released outside
}

TEST_F(FormsTest, TheMouseGoesFreeBeforeTheReleaseHandlersAndStaysWithThePressAcrossWindows) {
    Form second;
    second.MovePixels(500, 300, 200, 100);
    UserControl target(second);
    target.Move(10, 10, 50, 30);
    second.Show();
    int clicks = 0, pressesOnSecond = 0;
    auto t = target.MouseDown.Connect([&](int16_t, int16_t, float, float) { ++pressesOnSecond; });
    // A click whose handler runs a nested loop (a wait): inside it the other window
    // takes presses and the activation.
    auto k = form.uc.Click.Connect([&] {
        ++clicks;
        PostToLoop([&] { screen.Click(target); });
        for (int i = 0; i < 5; ++i) DoEventsOnce();
    });
    screen.Click(form.uc, 5, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pressesOnSecond, 1);
    EXPECT_TRUE(second.Active());
    // A release reported on another window (the system's pointer grab) is the pressed
    // widget's, at the same point of the screen.
    screen.Press(form.uc, 5, 5);
    const int x = form.Bounds().Left + 60 + 5 - second.Bounds().Left;
    const int y = form.Bounds().Top + 100 + 5 - second.Bounds().Top;
    input::MouseUp(second, vbLeftButton, 0, x, y);
    EXPECT_EQ(clicks, 2);
}

TEST_F(FormsTest, KeyPreviewLetsTheFormSeeKeysFirst) {
    form.SetKeyPreview(true);
    auto c = form.KeyPress.Connect([](int16_t& k) {
        if (k == 'q') k = 0;
    });
    screen.Click(form.txt);
    screen.Type("aqb");
    EXPECT_EQ(form.txt.Text(), "ab");
}

TEST_F(FormsTest, ActivatingAnotherFormRaisesLostFocusOnAFormWithoutControls) {
    // A popup window with only labels has the focus itself; losing it closes it.
    Form menu;
    Label row(menu);
    row.Move(0, 0, 50, 16);
    auto c = menu.LostFocus.Connect([&] { menu.Unload(); });
    menu.Show();
    EXPECT_TRUE(menu.Active());
    screen.Click(form.txt);
    EXPECT_FALSE(menu.Loaded());
    EXPECT_TRUE(form.Active());
}

TEST_F(FormsTest, TheSystemsLateFocusNeverTakesARowClickFromAnOpenMenu) {
    // The system's focus events reach the window layer as input::Activated/FocusLost;
    // a window manager may send them late, around the player's click on a menu row.
    enum class When { BeforeThePress, BetweenPressAndRelease };
    enum class What { MainActivated, LostToNothing };
    struct Case {
        When when;
        What what;
    };
    for (const Case c : {Case{When::BeforeThePress, What::MainActivated},
                         Case{When::BetweenPressAndRelease, What::MainActivated},
                         Case{When::BetweenPressAndRelease, What::LostToNothing}}) {
        SCOPED_TRACE(testing::Message() << "when " << static_cast<int>(c.when) << ", what " << static_cast<int>(c.what));
        Form menu;
        menu.SetPopup(true);
        menu.MovePixels(120, 100, 80, 40);
        Label row(menu);
        row.Move(0, 0, 50, 16);
        int chosen = 0;
        auto k = row.Click.Connect([&] { ++chosen; });
        auto l = menu.LostFocus.Connect([&] { menu.Unload(); });
        auto d = menu.Deactivated.Connect([&] { menu.Unload(); });
        menu.Show();
        ASSERT_TRUE(menu.Active());
        auto late = [&] {
            if (c.what == What::MainActivated)
                input::Activated(form);
            else
                input::FocusLost(menu);
        };
        if (c.when == When::BeforeThePress) late();
        ASSERT_TRUE(menu.Loaded());
        screen.Press(row, 5, 5);
        if (c.when == When::BetweenPressAndRelease) late();
        ASSERT_TRUE(menu.Loaded());
        screen.Release(row, 5, 5);
        EXPECT_EQ(chosen, 1);
        menu.Unload();
    }
    // With no press held, the keyboard lost to another program closes the menu, and so
    // does the player's press in another window.
    for (bool elsewhere : {false, true}) {
        Form menu;
        menu.SetPopup(true);
        auto l = menu.LostFocus.Connect([&] { menu.Unload(); });
        menu.Show();
        if (elsewhere)
            screen.Click(form.txt);
        else
            input::FocusLost(menu);
        EXPECT_FALSE(menu.Loaded());
    }
}

TEST_F(FormsTest, FormPlacesAreInTwipsAndScaleInPixels) {
    form.Move(1500, 3000, 4500, 1500);
    EXPECT_EQ(form.Bounds(), (Rect{100, 200, 400, 300}));
    EXPECT_EQ(form.ScaleWidth(), 300);
    EXPECT_EQ(form.ScaleHeight(), 100);
    EXPECT_EQ(form.Width(), 4500);
    EXPECT_EQ(form.Image().Width(), 300);
    int resized = 0;
    auto c = form.Resize.Connect([&] { ++resized; });
    form.SetWidth(3000);
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(form.hDC().SelectedSurface()->Width(), 200);
}

TEST_F(HeadlessTest, FocusChosenBeforeShowingAndPassedIntoContainers) {
    Form main;
    UserControl bar(main);
    bar.Move(0, 0, 100, 20);
    UserControl view(main);
    view.Move(0, 30, 100, 50);
    TextBox line(view);
    line.Move(0, 30, 100, 20);
    // Chosen while the window is hidden: it takes the keyboard once shown.
    line.SetFocus();
    EXPECT_FALSE(line.HasFocus());
    main.Show();
    EXPECT_TRUE(line.HasFocus());
    screen.Click(bar);
    EXPECT_TRUE(bar.HasFocus());
    // A click on a container with a focusable control gives that control the focus.
    screen.Click(view, 5, 5);
    EXPECT_TRUE(line.HasFocus());
}

TEST_F(FormsTest, FindsControlsByName) {
    EXPECT_EQ(form.FindControl("txt"), &form.txt);
    EXPECT_EQ(form.FindControl("nessuno"), nullptr);
}

TEST(EventLoop, RunsPostedWorkPollersAndTheHookOfTheLayersBelow) {
    HeadlessScreen screen;
    int polled = 0;
    const PollerId id = AddPoller([&] {
        ++polled;
        return false;
    });
    bool posted = false;
    PostToLoop([&] { posted = true; });
    PumpEvents(); // the hook installed by the backend runs DoEvents
    EXPECT_TRUE(posted);
    EXPECT_EQ(polled, 1);
    RemovePoller(id);
}

// The loop over a virtual second: a turn at each timer tick and one for a socket that
// became readable, none for the time between.
TEST(EventLoop, TurnsOnlyWhenSomethingIsDue) {
    HeadlessScreen screen;
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    std::vector<int64_t> turns, ticks;
    int64_t readAt = -1;
    const PollerId id = AddPoller(
        [&] {
            turns.push_back(NowMs());
            pollfd f{p[0], POLLIN, 0};
            char c;
            if (poll(&f, 1, 0) != 1 || read(p[0], &c, 1) != 1) return false;
            readAt = NowMs();
            return true;
        },
        [&] { return PollerWait{p[0], POLLIN}; });
    Timer t(250);
    auto c = t.Tick.Connect([&] {
        ticks.push_back(NowMs());
        if (ticks.size() == 2) {
            EXPECT_EQ(write(p[1], "x", 1), 1);
        }
    });
    screen.Advance(1000);
    EXPECT_EQ(ticks, (std::vector<int64_t>{250, 500, 750, 1000}));
    EXPECT_EQ(readAt, 500) << "read at the next turn, not at the next tick";
    EXPECT_EQ(turns, (std::vector<int64_t>{250, 500, 500, 750, 1000}));
    // Nothing due: only the turn at the end of the span.
    t.SetEnabled(false);
    turns.clear();
    screen.Advance(1000);
    EXPECT_EQ(turns, (std::vector<int64_t>{2000}));
    RemovePoller(id);
    close(p[0]);
    close(p[1]);
}

TEST(Timers, TickOncePerIntervalAndNeverInsideTheirOwnHandler) {
    HeadlessScreen screen;
    Timer t(100);
    int ticks = 0;
    auto c = t.Tick.Connect([&] { ++ticks; });
    screen.Advance(1000);
    EXPECT_EQ(ticks, 10);
    // A wait inside the handler keeps the loop running, but not this timer.
    bool inside = false;
    int nested = 0;
    auto w = t.Tick.Connect([&] {
        if (inside) ++nested;
        inside = true;
        screen.Advance(250);
        inside = false;
    });
    screen.Advance(100);
    EXPECT_EQ(nested, 0);
    t.SetEnabled(false);
    const int before = ticks;
    screen.Advance(1000);
    EXPECT_EQ(ticks, before);
}

TEST(Timers, ATimerOnAWindowTicksOnlyWhileItsFormIsLoaded) {
    HeadlessScreen screen;
    Form splash;
    Timer t(splash, 100);
    int ticks = 0;
    auto c = t.Tick.Connect([&] {
        ++ticks;
        splash.Unload();
    });
    screen.Advance(300);
    EXPECT_EQ(ticks, 0); // not loaded yet
    splash.Show();
    screen.Advance(300);
    EXPECT_EQ(ticks, 1);
}

TEST(Timers, ATimerMayDestroyItselfInItsHandler) {
    HeadlessScreen screen;
    auto t = std::make_unique<Timer>(50);
    int ticks = 0;
    auto c = t->Tick.Connect([&] {
        ++ticks;
        t.reset();
    });
    Timer other(50);
    int otherTicks = 0;
    auto c2 = other.Tick.Connect([&] { ++otherTicks; });
    screen.Advance(200);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(otherTicks, 4);
}

} // namespace
} // namespace orv
