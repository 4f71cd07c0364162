// relay, use-sensor and motor: the outputs, each a setting with no reply.

#include "cli/unit_workflows.h"
#include "protocol/commands.h"
#include "protocol/motor_speed.h"

namespace fancfg::cli {
namespace {

// Names the step, then sends one short frame with the job's value as its data. The result of
// SendChecked is not needed here, as no caller does anything after the send.
void Output(UnitSession& session, std::uint8_t code, std::string_view what) {
    session.Step(std::string(what));
    session.SendChecked(
        protocol::CommandFrame::Short(protocol::kNodeAddress, code, session.job().value), what);
}

}  // namespace

void RelayWorkflow(UnitSession& session) {
    Output(session, protocol::CMD_SET_AUX_RELAY, "switching the relay");
}

void UseSensorWorkflow(UnitSession& session) {
    Output(session, protocol::CMD_SET_USE_SENSOR, "setting Use Sensor");
}

// Only a speed the slider offers in the unit's input mode is sent.
void MotorWorkflow(UnitSession& session) {
    // The allowed speeds depend on the input mode, so the unit is asked for its input selection
    // first. Without that answer the workflow ends and no motor frame goes out.
    const auto inputSelection = session.GetValue(ViewOf(protocol::RecordByte::InputSelection));
    if (!inputSelection) {
        return;
    }
    const std::uint8_t speed = session.job().value;
    const protocol::InputMode mode = protocol::ModeOf(*inputSelection);
    const protocol::MotorSpeedRange range = protocol::MotorSpeedRangeOf(mode);
    // This test has to stand before Output, which sends whatever value the job holds.
    if (!range.Holds(speed)) {
        session.Fail(Outcome::Mismatch, "motor " + std::to_string(speed) + " is outside the " +
                                            std::string(protocol::InputModeName(mode)) +
                                            " input's motor speed range, " +
                                            protocol::MotorSpeedRangeText(range) +
                                            "; nothing was sent");
        return;
    }
    Output(session, protocol::CMD_SET_MOTOR_SPEED, "setting the motor speed");
}

}  // namespace fancfg::cli
