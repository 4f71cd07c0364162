#pragma once

#include <chrono>

#include "panel_core/busy.h"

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

// The panel core's busy look and pause on Qt: the application's override cursor.
class QtBusy final : public panel_core::Busy {
  public:
    void BeginWait() override;
    void EndWait() override;
    void Pause(std::chrono::milliseconds duration) override;
};

}  // namespace fancfg::platform
