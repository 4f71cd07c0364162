#pragma once

#include <chrono>

namespace fancfg::panel_core {

// A one-shot timer of the user-interface thread: its work (given when it is made) runs there,
// once, when the time since the last Start has passed, unless Stop came first. Starting a running
// timer starts it afresh.
class OneShotTimer {
  public:
    virtual ~OneShotTimer() = default;
    virtual void Start(std::chrono::milliseconds after) = 0;
    virtual void Stop() = 0;
};

}  // namespace fancfg::panel_core
