#include "panel/value_marks.h"

#include <string_view>

#include "panel/control_ids.h"
#include "platform/muted_look.h"
#include "protocol/commands.h"

namespace fancfg::panel {
namespace {

constexpr std::string_view kTentativeTip =
    "not read from the controller yet: use Get All or Verify";

struct MarkedRow {
    int selector;
    std::uint8_t replyCode;  // 0: no reply answers this row alone
};

// The CAN input has no Verify of its own: only Get All reads it.
constexpr std::array<MarkedRow, ValueMarks::kRowCount> kRows{{
    {id::kIgnitionInput, protocol::CMD_GET_IGNITION_INPUT},
    {id::kInputSelection, protocol::CMD_GET_INPUT_SELECTION},
    {id::kAnalogSelection, protocol::CMD_GET_ANALOG_SELECTION},
    {id::kPwmInputFrequency, protocol::CMD_GET_PWM_INPUT_FREQ},
    {id::kCanInput, 0},
    {id::kOverrideInput, protocol::CMD_GET_OVERRIDE_INPUT},
    {id::kPwmInputInverted, protocol::CMD_GET_PWM_INVERTED},
    {id::kStartRunTime, protocol::CMD_GET_START_RUN_TIME},
    {id::kStartThreshold, protocol::CMD_GET_START_THRESHOLD},
    {id::kFullSpeedThreshold, protocol::CMD_GET_FULL_SPEED_THRESHOLD},
    {id::kPwmOutputFrequency, protocol::CMD_GET_PWM_OUTPUT_FREQ},
}};

constexpr std::size_t kNoRow = kRows.size();

constexpr std::size_t RowOf(int selector) {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].selector == selector) {
            return i;
        }
    }
    return kNoRow;
}

}  // namespace

void ValueMarks::Mark(int selector, bool confirmed) {
    const std::size_t row = RowOf(selector);
    if (row == kNoRow) {
        return;
    }
    confirmed_[row] = confirmed;
    if (QWidget* control = dialog_.Control(selector)) {
        platform::SetMuted(*control, !confirmed, kTentativeTip);
    }
}

void ValueMarks::ConfirmAll() {
    for (const MarkedRow& row : kRows) {
        Confirm(row.selector);
    }
}

void ValueMarks::UnconfirmAll() {
    for (const MarkedRow& row : kRows) {
        Unconfirm(row.selector);
    }
}

void ValueMarks::ConfirmByReply(std::uint8_t replyCode) {
    if (replyCode == protocol::CMD_GET_ALL) {
        ConfirmAll();
        return;
    }
    for (const MarkedRow& row : kRows) {
        if (row.replyCode != 0 && row.replyCode == replyCode) {
            Confirm(row.selector);
        }
    }
}

bool ValueMarks::IsConfirmed(int selector) const {
    const std::size_t row = RowOf(selector);
    return row != kNoRow && confirmed_[row];
}

}  // namespace fancfg::panel
