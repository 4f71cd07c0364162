// The whole configuration at once: "Get All" asks the controller for its record, "Set All"
// sends this program's copy back in one frame.

#include <array>
#include <cstddef>
#include <string>

#include "panel/dravix_dlg.h"
#include "platform/busy_cursor.h"
#include "protocol/command_frame.h"
#include "protocol/commands.h"

namespace fancfg::panel {
namespace {

struct ColumnBlank {
    int text;
    std::size_t width;
};

// The status column as both actions clear it before the controller's answer.
constexpr std::array<ColumnBlank, 11> kStatusColumn{{
    {id::kIgnitionInputResult, 9},
    {id::kInputSelectionResult, 9},
    {id::kAnalogSelectionResult, 9},
    {id::kPwmInputFrequencyResult, 9},
    {id::kCanInputResult, 9},
    {id::kOverrideInputResult, 9},
    {id::kStartRunTimeResult, 9},
    {id::kStartThresholdResult, 9},
    {id::kFullSpeedThresholdResult, 9},
    {id::kPwmOutputFrequencyResult, 12},
    {id::kPwmInputInvertedResult, 12},
}};

// The lists a Get All reply lays out again for the reported input source. The CAN input and
// desired pressure lists keep their items.
constexpr std::array<int, 9> kListsRefilledByReply{
    id::kStartRunTime,      id::kStartThreshold,  id::kFullSpeedThreshold,
    id::kPwmInputFrequency, id::kAnalogSelection, id::kIgnitionInput,
    id::kInputSelection,    id::kOverrideInput,   id::kPwmOutputFrequency,
};

void BlankStatusColumn(CDravixDlg& dlg) {
    for (const auto& [text, width] : kStatusColumn) {
        dlg.SetText(text, std::string(width, ' '));
    }
}

}  // namespace

void CDravixDlg::OnGetAll() {
    const platform::WaitCursor waiting;
    BlankStatusColumn(*this);
    for (const int list : kListsRefilledByReply) {
        ResetList(list);
        m_valueMarks.Unconfirm(list);
    }
    SendCommand(protocol::CMD_GET_ALL, 0x00);
    BusyPause();
}

void CDravixDlg::OnSetAll() {
    const platform::WaitCursor waiting;
    BlankStatusColumn(*this);
    // The record as it stands now: what the last Get All reply, file action or Inverted click
    // left in it, not what the lists show.
    SendFrame(protocol::CommandFrame::SetAll(m_nodeAddress, m_configRecord));
}

}  // namespace fancfg::panel
