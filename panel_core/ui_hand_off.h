#pragma once

#include <functional>

namespace fancfg::panel_core {

// How work reaches the user-interface thread from another thread, in the order the calls are
// made. Both return false when the work will not run because the panel is shutting down.
class UiHandOff {
  public:
    virtual ~UiHandOff() = default;
    // Runs the work on the user-interface thread and waits until it is done (directly when
    // called on that thread).
    virtual bool RunAndWait(std::function<void()> work) = 0;
    // Hands the work over without waiting; it never runs within the call.
    virtual bool Post(std::function<void()> work) = 0;
};

// Hands work to the user-interface thread without waiting, from any thread, and may outlive the
// hand-off it posts to: once that is shut down or gone, posting does nothing and returns false.
// What a thread that may be left running at the quit (the journal's) posts with.
using UiPoster = std::function<bool(std::function<void()> work)>;

}  // namespace fancfg::panel_core
