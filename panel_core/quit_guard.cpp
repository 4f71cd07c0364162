// Quitting while the outputs are driven: the relay and the motor keep doing what the panel last
// told them after the panel is gone, so the technician chooses: switch them off first (the
// default), leave them as they are, or stay.

#include <array>
#include <chrono>
#include <string_view>

#include "panel_core/panel.h"
#include "protocol/commands.h"

namespace fancfg::panel {
namespace {

enum QuitChoice : std::size_t { kSwitchOffAndQuit, kQuitAndLeaveOn, kCancelQuit };
constexpr std::array<std::string_view, 3> kQuitChoices{"Switch Off and Quit", "Quit and Leave On",
                                                       "Cancel"};

constexpr std::string_view kMsgSwitchOffNotSent =
    "The outputs could not be switched off: the frames did not go out to the controller in "
    "time, so the relay and the motor may still be driven. The panel stays open; try again, or "
    "choose \"Quit and Leave On\".";

// The question naming what applies; empty when nothing is driven.
constexpr std::string_view QuitQuestion(bool relayOn, bool motorOnSlider) {
    if (relayOn && motorOnSlider) {
        return "The aux relay is on and the motor runs at the slider's speed. Switch them off "
               "before quitting?";
    }
    if (relayOn) {
        return "The aux relay is on. Switch it off before quitting?";
    }
    if (motorOnSlider) {
        return "The motor runs at the slider's speed. Switch it back to the sensor before "
               "quitting?";
    }
    return {};
}

}  // namespace

void Panel::OnCancel() {
    const bool open = m_portOpen != 0;
    const std::string_view question =
        QuitQuestion(open && m_auxRelayOnSent != 0, open && m_sliderDrivesMotor != 0);
    if (question.empty()) {
        window_.Close();
        return;
    }
    switch (messages_.AskChoice(question, kQuitChoices)) {
        case kSwitchOffAndQuit:
            if (SwitchOutputsOff()) {
                window_.Close();
            }
            return;
        case kQuitAndLeaveOn:
            window_.Close();
            return;
        default:
            return;
    }
}

bool Panel::SwitchOutputsOff() {
    // The frames "Off" and "Use Sensor" send, through their own handlers where the panel's
    // state agrees, so that the panel shows what it told the controller if it stays open.
    if (m_auxRelayOnSent != 0) {
        OnAuxRelayOff();
    }
    if (m_sliderDrivesMotor != 0) {
        if (m_manualSpeed == 1) {
            OnUseSensor();
        } else if (SendCommand(protocol::CMD_SET_USE_SENSOR, 0x01)) {
            m_sliderDrivesMotor = 0;
        }
    }
    if (m_auxRelayOnSent != 0 || m_sliderDrivesMotor != 0) {
        return false;  // refused, and the user has been told
    }
    // The worker writes one frame per read window. Quitting ends the worker, which finishes the
    // frame it has taken but drops those still waiting: wait until none is. Replies and port
    // news go on being shown meanwhile; the user's input waits.
    const auto deadline =
        std::chrono::steady_clock::now() +
        options_.serial.timing.readWindow * static_cast<int>(serial::kWriteQueueCapacity + 2);
    const auto sent = [&] { return !link_.WritesWaiting() || m_portOpen == 0; };
    if (!sent() && std::chrono::steady_clock::now() < deadline) {
        const panel_core::BusyScope busy(busy_);
        window_.WaitProcessingEvents(sent, deadline);
    }
    if (m_portOpen == 0) {
        // The link went while they waited; the user has been told, and nothing more can be sent.
        return false;
    }
    if (link_.WritesWaiting()) {
        messages_.ShowMessage(kMsgSwitchOffNotSent);
        return false;
    }
    return true;
}

}  // namespace fancfg::panel
