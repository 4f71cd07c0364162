#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "panel_core/ui_hand_off.h"

namespace fancfg::platform {

// Carries work from another thread to the user-interface thread, in the order the calls are
// made: the one way work crosses to that thread. RunAndWait waits until the work is done; while
// the user-interface thread is busy (a busy pause), callers wait with it. Post hands work over
// without waiting. After Shutdown() no work runs any more and every waiting caller returns at
// once, so a thread being joined by the user-interface thread can never deadlock it.
class UiInvoker final : public panel_core::UiHandOff {
    struct State;

  public:
    UiInvoker();  // must be constructed on the user-interface thread
    ~UiInvoker() override;
    UiInvoker(const UiInvoker&) = delete;
    UiInvoker& operator=(const UiInvoker&) = delete;

    // Runs work on the user-interface thread and waits for it. Called on that thread itself, runs
    // it directly. Returns false when the work did not run because Shutdown() came first.
    bool RunAndWait(std::function<void()> work) override;

    // Hands work to the user-interface thread without waiting for it, from any thread, that
    // thread included (the work then runs later, never within the call). Posted work runs
    // in the order of the posts, also while a nested event loop (a message box) is open.
    // Returns false when it will not run because Shutdown() came first. Work that uses an object
    // must itself make sure, when it runs, that the object still exists.
    bool Post(std::function<void()> work) override;

    // Posts to this invoker and may outlive it: once the invoker is shut down or gone, posting
    // does nothing and returns false.
    class Poster {
      public:
        bool Post(std::function<void()> work) const;

      private:
        friend class UiInvoker;
        explicit Poster(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };
    Poster MakePoster() const { return Poster(state_); }

    void Shutdown();
    bool IsShutDown() const;
    // Callers of RunAndWait whose work waits to start: what a caller can wait for before it
    // shuts the invoker down under a waiting thread.
    std::size_t WaitingCalls() const;
    // True on the thread that constructed this invoker.
    bool IsUiThread() const;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace fancfg::platform
