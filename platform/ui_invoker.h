#pragma once

#include <functional>
#include <memory>

namespace fancfg::platform {

// Carries work from another thread to the user-interface thread and waits until it is done, in
// the order the calls are made. While the user-interface thread is busy (a busy pause), callers
// wait with it. After Shutdown() no work runs any more and every waiting caller returns at once,
// so a thread being joined by the user-interface thread can never deadlock it.
class UiInvoker {
  public:
    UiInvoker();  // must be constructed on the user-interface thread
    ~UiInvoker();
    UiInvoker(const UiInvoker&) = delete;
    UiInvoker& operator=(const UiInvoker&) = delete;

    // Runs work on the user-interface thread and waits for it. Called on that thread itself, runs
    // it directly. Returns false when the work did not run because Shutdown() came first.
    bool RunAndWait(std::function<void()> work);
    void Shutdown();
    bool IsShutDown() const;
    // True on the thread that constructed this invoker.
    bool IsUiThread() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace fancfg::platform
