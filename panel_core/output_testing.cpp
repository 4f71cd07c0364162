// The "Testing" group: drives the controller's outputs directly. Nothing here waits or expects
// an answer.

#include <cstdint>
#include <string>
#include <string_view>

#include "panel_core/motor_speed_text.h"
#include "panel_core/panel.h"
#include "protocol/commands.h"

namespace fancfg::panel {
namespace {

constexpr std::string_view kDegreesUnit = " Degrees F";
constexpr std::string_view kSliderPercentUnit = " Percent  ";
constexpr std::string_view kResetPercentUnit = " Percent";

constexpr int kAnalogResetPosition = 70;
constexpr int kPwmResetPosition = 0;

// A drag asks for many positions and each request takes a read window of its own: of the
// positions still waiting only the newest goes out, so the motor follows the slider, not a
// backlog of where it was.
constexpr serial::ReplaceKey kLatestSpeedOnly = protocol::CMD_SET_MOTOR_SPEED;

}  // namespace

void Panel::OnAuxRelayOn() {
    if (SendCommand(protocol::CMD_SET_AUX_RELAY, 0x01)) {
        m_auxRelayOnSent = 1;
        m_outputMarks.RelaySet();
    }
}

void Panel::OnAuxRelayOff() {
    if (SendCommand(protocol::CMD_SET_AUX_RELAY, 0x00)) {
        m_auxRelayOnSent = 0;
        m_outputMarks.RelaySet();
    }
}

void Panel::OnMotorSpeedScroll() {
    const int position = m_sldMotorSpeed.GetPos();
    m_motorSpeedText =
        MotorSpeedText(position, InputSource() == 1 ? kSliderPercentUnit : kDegreesUnit);
    m_txtMotorSpeed.SetText(m_motorSpeedText);
    // A drag ends with a notification that repeats the last position: one frame per new
    // position is enough for the controller. Unless the controller may have reset since: then
    // the position sent last is no longer what it runs at.
    if (position == lastMotorSpeedSent && !m_outputMarks.SpeedUnknown()) {
        return;
    }
    // A refused position was never sent, so the same position may be asked for again.
    if (SendCommand(protocol::CMD_SET_MOTOR_SPEED, static_cast<std::uint8_t>(position),
                    kLatestSpeedOnly)) {
        lastMotorSpeedSent = position;
        m_outputMarks.SpeedSet();
    }
}

void Panel::OnUseSensor() {
    // The box has toggled itself; it is set from the mode held before the click so that it
    // always agrees with m_manualSpeed once the handler is done.
    m_chkUseSensor.SetCheck(m_manualSpeed == 1);

    // The slider goes back to the source's resting position. A programmatic position raises no
    // scroll notification, so nothing is sent for it.
    if (InputSource() == 0) {
        m_motorSpeedText = MotorSpeedText(kAnalogResetPosition, kDegreesUnit);
        m_txtMotorSpeed.SetText(m_motorSpeedText);
        m_sldMotorSpeed.SetPos(kAnalogResetPosition);
    } else if (InputSource() == 1) {
        m_motorSpeedText = MotorSpeedText(kPwmResetPosition, kResetPercentUnit);
        m_txtMotorSpeed.SetText(m_motorSpeedText);
        m_sldMotorSpeed.SetPos(kPwmResetPosition);
    }

    m_manualSpeed = m_manualSpeed == 0 ? 1 : 0;
    const bool manual = m_manualSpeed == 1;
    m_grpMotorSpeed.Enable(manual);
    m_txtMotorSpeed.Enable(manual);
    m_sldMotorSpeed.Enable(manual);

    if (SendCommand(protocol::CMD_SET_USE_SENSOR, manual ? 0x00 : 0x01)) {
        m_sliderDrivesMotor = manual ? 1 : 0;
        m_outputMarks.SpeedSet();
    }
}

}  // namespace fancfg::panel
