/*
 * Keeps one "unknown" flag each for the relay and the motor speed, and mutes the matching controls
 * with a tip while it is set. Each flag changes only together with its controls, in MarkRelay or
 * MarkSpeed, so the two cannot disagree.
 */
#include "panel_core/output_marks.h"

#include <array>
#include <string_view>

#include "panel_core/control_ids.h"

namespace fancfg::panel {
namespace {

constexpr std::string_view kRelayUnknownTip =
    "unknown since the connection came back: the controller may have reset. Click On or Off "
    "to set the relay";
constexpr std::string_view kSpeedUnknownTip =
    "unknown since the connection came back: the controller may have reset. Move the slider or "
    "click Use Sensor to set the motor";

constexpr std::array kRelayControls{id::kAuxRelayOn, id::kAuxRelayOff};
constexpr std::array kSpeedControls{id::kMotorSpeed, id::kMotorSpeedText, id::kUseSensor};

}  // namespace

void OutputMarks::MarkUnknown() {
    MarkRelay(true);
    MarkSpeed(true);
}

void OutputMarks::Clear() {
    MarkRelay(false);
    MarkSpeed(false);
}

void OutputMarks::RelaySet() {
    if (relayUnknown_) {
        MarkRelay(false);
    }
}

// Runs after each accepted slider position, so the view is touched only when the mark is really
// set. Until then OnMotorSpeedScroll sends even a repeated position.
void OutputMarks::SpeedSet() {
    if (speedUnknown_) {
        MarkSpeed(false);
    }
}

void OutputMarks::MarkRelay(bool unknown) {
    relayUnknown_ = unknown;
    for (const int control : kRelayControls) {
        view_.SetControlMuted(control, unknown, kRelayUnknownTip);
    }
}

void OutputMarks::MarkSpeed(bool unknown) {
    speedUnknown_ = unknown;
    for (const int control : kSpeedControls) {
        view_.SetControlMuted(control, unknown, kSpeedUnknownTip);
    }
}

}  // namespace fancfg::panel
