#pragma once

#include "panel_core/control_view.h"

namespace fancfg::panel {

// Whether the relay and motor state the Testing group shows is still what the controller does.
// After the link came back by itself it may not be (the controller may have reset, or kept
// driving its outputs while the cable was out), and nothing is sent to find out or to drive
// them again: the group looks muted and says so until the user switches the relay (the relay's
// buttons) or sets the speed (slider, "Use Sensor"). Nothing here sends anything.
class OutputMarks {
  public:
    explicit OutputMarks(panel_core::ControlView& view) : view_(view) {}

    void MarkUnknown();
    // Both known again: a port opened afresh or closed.
    void Clear();
    void RelaySet();
    void SpeedSet();
    bool RelayUnknown() const { return relayUnknown_; }
    bool SpeedUnknown() const { return speedUnknown_; }

  private:
    void MarkRelay(bool unknown);
    void MarkSpeed(bool unknown);

    panel_core::ControlView& view_;
    bool relayUnknown_ = false;
    bool speedUnknown_ = false;
};

}  // namespace fancfg::panel
