#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "panel_core/hand_off_queue.h"
#include "panel_core/ui_hand_off.h"
#include "posix/unique_fd.h"

class QSocketNotifier;

namespace fancfg::platform {

// Carries work from another thread to the user-interface thread: the one way work crosses to
// that thread. The queue and its rules (order, waiting, what Shutdown() releases) are the core's
// HandOffQueue; this adds Qt's way of waking the thread: an eventfd its event loop watches.
class UiInvoker final : public panel_core::UiHandOff {
  public:
    using Poster = panel_core::HandOffQueue::Poster;

    UiInvoker();  // must be constructed on the user-interface thread
    ~UiInvoker() override;
    UiInvoker(const UiInvoker&) = delete;
    UiInvoker& operator=(const UiInvoker&) = delete;

    // See HandOffQueue: RunAndWait runs work directly on the user-interface thread itself; Post
    // never runs it within the call.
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
    void Drain();

    posix::UniqueFd wakeFd_;
    panel_core::HandOffQueue queue_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace fancfg::platform
