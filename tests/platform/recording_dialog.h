#pragma once
// A concrete dialog for tests: it records every routed event (with the trackbar position the
// handler would read) and every Enter, and counts its start-ups.

#include <vector>

#include "platform/dialog.h"

namespace fancfg::platform::testing {

struct RoutedEvent {
    int id;
    panel_core::ControlEvent event;
    int trackbarPos;  // -1 unless the control is a trackbar
    friend bool operator==(const RoutedEvent&, const RoutedEvent&) = default;
};

class RecordingDialog : public Dialog {
  public:
    using Dialog::Dialog;

    std::vector<RoutedEvent> events;
    int okCount = 0;
    int initCount = 0;
    int trackbarId = panel_core::kNoId;  // whose position to record with each event

  protected:
    void OnInitDialog() override { ++initCount; }
    void OnOK() override { ++okCount; }
    void OnControlEvent(int id, panel_core::ControlEvent event) override {
        events.push_back({id, event, id == trackbarId ? TrackbarPos(id) : -1});
    }
};

}  // namespace fancfg::platform::testing
