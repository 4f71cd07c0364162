/*
 * Runs a piece of work once after a delay, through WM_TIMER messages to a window of the timer's
 * own. Start arms it, and the window procedure disarms it and calls the work. The flag active_ and
 * the current id decide together whether an arriving message still counts.
 */
#include "win32_view/timer.h"

#include <algorithm>
#include <utility>

#include "win32_view/message_window.h"

namespace fancfg::win32_view {
Win32OneShotTimer::Win32OneShotTimer(std::function<void()> work)
    : work_(std::move(work)),
      window_(MakeMessageWindow(L"fancfg.OneShotTimer", &Win32OneShotTimer::WindowProc, this)) {}

// The body runs before the members go, so the window is still there for KillTimer.
Win32OneShotTimer::~Win32OneShotTimer() {
    Stop();
}

void Win32OneShotTimer::Start(std::chrono::milliseconds after) {
    // A fresh id each time: a WM_TIMER of the run before, already queued, is known as stale.
    Stop();
    ++timerId_;
    // Clamped before the cast to UINT: a zero or negative delay becomes USER_TIMER_MINIMUM, and a
    // huge one is cut to the maximum instead of wrapping.
    const auto count = std::clamp<long long>(after.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    active_ = ::SetTimer(window_.Get(), timerId_, static_cast<UINT>(count), nullptr) != 0;
}

void Win32OneShotTimer::Stop() {
    if (active_) {
        ::KillTimer(window_.Get(), timerId_);
        active_ = false;
    }
}

LRESULT CALLBACK Win32OneShotTimer::WindowProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message == WM_TIMER) {
        auto* self =
            reinterpret_cast<Win32OneShotTimer*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        // KillTimer leaves a WM_TIMER already queued in place, so active_ turns away one that
        // arrives after Stop, and the id one from before a restart: with id 2 running, a message
        // for id 1 does nothing.
        if (self != nullptr && self->active_ && wParam == self->timerId_) {
            // Once: stopped before the work, which may start it again.
            self->Stop();
            self->work_();
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

std::unique_ptr<panel_core::OneShotTimer> MakeWin32OneShotTimer(std::function<void()> work) {
    return std::make_unique<Win32OneShotTimer>(std::move(work));
}

}  // namespace fancfg::win32_view
