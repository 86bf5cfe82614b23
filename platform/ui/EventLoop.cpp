#include "platform/ui/EventLoop.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Loop.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Compose.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiState.h"

namespace orv {

namespace {
Backend& NullBackend() {
    static Backend b;
    return b;
}
Backend* gBackend = nullptr;

bool RunTimers() {
    auto& st = UiState::Get();
    const int64_t now = NowMs();
    bool any = false;
    // A handler may destroy timers, so each is looked up again before it runs.
    const std::vector<Timer*> snapshot = st.timers;
    for (Timer* t : snapshot) {
        if (std::find(st.timers.begin(), st.timers.end(), t) == st.timers.end()) continue;
        any = t->RunIfDue(now) || any;
    }
    return any;
}

// A turn that did work but took no input (text arriving faster than it is shown) holds
// the picture back this long after the last, and after the first of the busy turns since:
// frames at the backend's own pace would take the time the text needs, and the view
// still follows the text. The first turn with nothing to do, or with input, presents at
// the backend's pace.
constexpr int64_t kBusyFrameMs = 40;
int64_t gLastPresentMs = 0;
// The first busy turn since the last turn that could present everything; -1 none.
int64_t gBusySinceMs = -1;

void PresentChanged(bool busy) {
    Backend& b = CurrentBackend();
    if (!b.PresentDue()) return;
    const int64_t now = NowMs();
    if (busy) {
        if (gBusySinceMs < 0) gBusySinceMs = now;
        const int64_t since = std::max(gLastPresentMs, gBusySinceMs);
        // A clock set back (a test's virtual clock) holds nothing back.
        if (now >= since && now - since < kBusyFrameMs) return;
    }
    gBusySinceMs = -1;
    // Before any form is taken as clean: a paint marks its form for presenting.
    RunDuePaints();
    // One picture per shown window, what changed in it composed again at every present.
    static std::map<const Form*, FormPicture> pictures;
    const std::vector<Form*> forms = Forms();
    std::erase_if(pictures, [&](const auto& e) {
        return std::find(forms.begin(), forms.end(), e.first) == forms.end() || !e.first->Visible();
    });
    for (Form* f : forms) {
        if (!f->Visible()) continue;
        FormPicture& picture = pictures[f];
        const Rect changed = ComposeChanged(*f, picture);
        if (changed.Empty()) continue;
        b.Present(*f, picture.image, changed);
        gLastPresentMs = now;
    }
}
} // namespace

UiState& UiState::Get() {
    static UiState s;
    return s;
}

void Backend::Wait(int timeoutMs) { WaitForWork(timeoutMs); }

void SetBackend(Backend* backend) {
    gBackend = backend;
    if (backend)
        InstallDoEventsHook();
    else
        SetDoEventsHook({});
}

Backend& CurrentBackend() { return gBackend ? *gBackend : NullBackend(); }
Backend* InstalledBackend() { return gBackend; }

bool DoEventsOnce() {
    auto& st = UiState::Get();
    ++st.depth;
    const bool input = CurrentBackend().PumpInput();
    bool any = input;
    any = RunPosted() || any;
    any = RunPollers() || any;
    any = RunTimers() || any;
    // What handlers changed is known: the areas their widgets marked and the images
    // they drew on (ComposeChanged).
    PresentChanged(any && !input);
    --st.depth;
    return any;
}

int64_t NextLoopDeadline() {
    int64_t next = -1;
    auto sooner = [&](int64_t t) {
        if (t >= 0 && (next < 0 || t < next)) next = t;
    };
    for (Timer* t : UiState::Get().timers) sooner(t->NextDue());
    // A dirty window's present that the throttle holds back.
    const int present = CurrentBackend().PresentDelayMs();
    if (present >= 0)
        for (Form* f : UiState::Get().forms)
            if (f->Visible() && PictureChanged(*f)) {
                sooner(NowMs() + present);
                break;
            }
    return next;
}

void WaitForEvents(int maxMs) {
    const int64_t deadline = NextLoopDeadline();
    int timeout = -1;
    if (deadline >= 0) timeout = static_cast<int>(std::clamp<int64_t>(deadline - NowMs(), 0, 1 << 30));
    if (maxMs >= 0 && (timeout < 0 || timeout > maxMs)) timeout = maxMs;
    CurrentBackend().Wait(timeout);
}

void DoEvents() {
    if (!DoEventsOnce()) WaitForEvents();
}

// The waits below the UI layer poll conditions of their own (a time-out, a flag a
// handler sets) and step between turns: they get a turn at least every millisecond.
void InstallDoEventsHook() {
    SetDoEventsHook([] {
        if (!DoEventsOnce()) WaitForEvents(1);
    });
}

std::vector<Form*> Forms() { return UiState::Get().forms; }

Form* ActiveForm() { return static_cast<Form*>(UiState::Get().active.get()); }

Form* ModalForm() {
    auto& m = UiState::Get().modal;
    return m.empty() ? nullptr : m.back();
}

bool AcceptsInput(const Form& form) {
    if (!form.Loaded() || !form.Visible() || !form.Enabled()) return false;
    return form.ModalLevel() >= static_cast<int>(UiState::Get().modal.size());
}

void UiState::UpdatePointer() {
    auto& st = Get();
    CurrentBackend().SetCursorShape(st.screenPointer ? st.screenPointer : input::PointerFor(st.hovered.get()));
}

void UiState::Raise(std::vector<Form*>& list, Form* f) {
    Remove(list, f);
    list.push_back(f);
}

void UiState::Remove(std::vector<Form*>& list, Form* f) { std::erase(list, f); }

void UiState::MoveFocus(Form& form, Widget* to) {
    Widget* old = form.FocusedWidget();
    form.focused_ = WidgetRef(to);
    if (old == to || !form.Active()) return;
    WidgetRef target(to);
    old->DispatchFocus(false);
    if (Widget* t = target.get(); t && form.Active() && form.FocusedWidget() == t) t->DispatchFocus(true);
}

void UiState::ActivateForm(Form& form) {
    auto& st = Get();
    if (st.active == &form) return;
    WidgetRef keep(&form);
    Deactivate();
    if (!keep || !form.Loaded() || !form.Visible()) return;
    st.active = WidgetRef(&form);
    Raise(st.forms, &form);
    CurrentBackend().WindowRaised(form);
    if (!form.focused_.get())
        if (Widget* first = form.FirstFocusable()) form.focused_ = WidgetRef(first);
    form.Activated();
    if (!keep || st.active != &form) return;
    form.FocusedWidget()->DispatchFocus(true);
}

void UiState::Deactivate() {
    auto& st = Get();
    auto* old = static_cast<Form*>(st.active.get());
    if (!old) return;
    WidgetRef keep(old);
    // Cleared first: a lost-focus handler that closes its window must not see it active.
    st.active = WidgetRef();
    old->FocusedWidget()->DispatchFocus(false);
    if (keep) old->Deactivated();
}

Form* UiState::NextActive(const Form* except) {
    auto& forms = Get().forms;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        Form* f = *it;
        if (f != except && f->WindowState() != vbMinimized && AcceptsInput(*f)) return f;
    }
    return nullptr;
}

} // namespace orv
