#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "panel_core/ui_hand_off.h"

namespace fancfg::win32_view {

// Carries work from another thread to the user-interface thread on Win32, in the order the calls
// are made, with the rules of the Qt view's invoker (platform/ui_invoker.h): RunAndWait waits
// until the work is done, and while the user-interface thread is busy (a busy pause) callers
// wait with it; Post hands work over without waiting; after Shutdown() no work runs any more and
// every waiting caller returns at once, so a thread being joined by the user-interface thread can
// never deadlock it. Work travels through a queue of its own under its own lock; the thread is
// woken by a message posted to a message-only window of its own, so work also runs while a
// message box or a file dialog has a loop of its own open.
class Win32UiInvoker final : public panel_core::UiHandOff {
    struct State;

  public:
    Win32UiInvoker();  // must be constructed on the user-interface thread
    ~Win32UiInvoker() override;
    Win32UiInvoker(const Win32UiInvoker&) = delete;
    Win32UiInvoker& operator=(const Win32UiInvoker&) = delete;

    bool RunAndWait(std::function<void()> work) override;
    bool Post(std::function<void()> work) override;

    // Posts to this invoker and may outlive it: once the invoker is shut down or gone, posting
    // does nothing and returns false.
    class Poster {
      public:
        bool Post(std::function<void()> work) const;

      private:
        friend class Win32UiInvoker;
        explicit Poster(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };
    Poster MakePoster() const { return Poster(state_); }

    void Shutdown();
    bool IsShutDown() const;
    // Callers of RunAndWait whose work waits to start.
    std::size_t WaitingCalls() const;
    bool IsUiThread() const;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace fancfg::win32_view
