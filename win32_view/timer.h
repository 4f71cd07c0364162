#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>

#include "panel_core/timer.h"
#include "win32_view/gdi_handles.h"

namespace fancfg::win32_view {

// The panel core's one-shot timer on Win32: SetTimer on a message-only window of its own, made
// on the user-interface thread, whose messages run the work there.
class Win32OneShotTimer final : public panel_core::OneShotTimer {
  public:
    explicit Win32OneShotTimer(std::function<void()> work);
    ~Win32OneShotTimer() override;
    Win32OneShotTimer(const Win32OneShotTimer&) = delete;
    Win32OneShotTimer& operator=(const Win32OneShotTimer&) = delete;

    void Start(std::chrono::milliseconds after) override;
    void Stop() override;
    bool Active() const { return active_; }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::function<void()> work_;
    OwnedWindow window_;
    bool active_ = false;
    UINT_PTR timerId_ = 0;
};

// What the panel core's users are given to make their timers.
std::unique_ptr<panel_core::OneShotTimer> MakeWin32OneShotTimer(std::function<void()> work);

}  // namespace fancfg::win32_view
