#pragma once

#include <chrono>

namespace fancfg::panel_core {

// How the panel shows that it is busy: a wait look the user can see for as long as a piece of
// work lasts, and the pause after a setting command, which holds the user-interface thread (and
// with it every reply the worker hands over) for the given time under that look.
class Busy {
  public:
    virtual ~Busy() = default;
    // Shows the wait look until the matching EndWait; calls nest, the look before is put back.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    virtual void Pause(std::chrono::milliseconds duration) = 0;
};

// The wait look for the lifetime of the scope, however it is left.
class BusyScope {
  public:
    explicit BusyScope(Busy& busy) : busy_(busy) { busy_.BeginWait(); }
    ~BusyScope() { busy_.EndWait(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    Busy& busy_;
};

}  // namespace fancfg::panel_core
