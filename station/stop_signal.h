#pragma once
// A station runs until it is told to stop: Ctrl+C or SIGTERM (Windows: Ctrl+C, Ctrl+Break or the
// console closing). Asked for before any thread starts, so that every thread leaves the signals
// to the one that waits for them.

#include <memory>

namespace fancfg::station {

class StopSignal {
  public:
    // Takes the signals over from their default (ending the process at once).
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // Returns once a stop is asked for.
    void Wait();

  private:
    struct Held;
    std::unique_ptr<Held> held_;
};

}  // namespace fancfg::station
