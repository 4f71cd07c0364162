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

}  // namespace fancfg::panel_core
