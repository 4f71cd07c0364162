#pragma once

#include <chrono>

namespace fancfg::platform {

// Shows the wait cursor for its lifetime and puts back the cursor that was current before.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The busy pause after a setting command: wait cursor, the user-interface thread held for the
// given time (no events processed, so replies wait with it), the previous cursor restored.
void BusyPause(std::chrono::milliseconds duration);

}  // namespace fancfg::platform
