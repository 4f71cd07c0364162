#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "panel_core/hand_off_queue.h"
#include "panel_core/ui_hand_off.h"

namespace fancfg::win32_view {

// Carries work from another thread to the user-interface thread on Win32. The queue and its
// rules (order, waiting, what Shutdown() releases) are the core's HandOffQueue, as for the Qt
// view; this adds the window system's way of waking the thread: a message posted to a
// message-only window of its own, so work also runs while a message box or a file dialog has a
// loop of its own open.
class Win32UiInvoker final : public panel_core::UiHandOff {
  public:
    using Poster = panel_core::HandOffQueue::Poster;

    Win32UiInvoker();  // must be constructed on the user-interface thread
    ~Win32UiInvoker() override;
    Win32UiInvoker(const Win32UiInvoker&) = delete;
    Win32UiInvoker& operator=(const Win32UiInvoker&) = delete;

    bool RunAndWait(std::function<void()> work) override {
        return queue_.RunAndWait(std::move(work));
    }
    bool Post(std::function<void()> work) override { return queue_.Post(std::move(work)); }

    Poster MakePoster() const { return queue_.MakePoster(); }
    void Shutdown() { queue_.Shutdown(); }
    bool IsShutDown() const { return queue_.IsShutDown(); }
    std::size_t WaitingCalls() const { return queue_.WaitingCalls(); }
    bool IsUiThread() const { return queue_.IsUiThread(); }

  private:
    // The message-only window, made before the queue that posts to it and destroyed after it.
    struct WakeWindow {
        HWND window = nullptr;
        WakeWindow();
        ~WakeWindow();
        WakeWindow(const WakeWindow&) = delete;
        WakeWindow& operator=(const WakeWindow&) = delete;
    };

    WakeWindow wakeWindow_;
    panel_core::HandOffQueue queue_;
};

}  // namespace fancfg::win32_view
