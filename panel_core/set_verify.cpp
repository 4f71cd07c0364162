// The parameter rows: a change of a row's selector sends its set command at once, its "Verify"
// button asks for the stored value. The rows differ only in data, which their bindings hold.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "panel_core/list_values.h"
#include "panel_core/panel.h"
#include "panel_core/parameter_bindings.h"
#include "panel_core/result_column.h"
#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "protocol/parameter_table.h"

namespace fancfg::panel {
namespace {

using panel_core::BlankWhen;
using panel_core::ParameterBinding;
using panel_core::ResultBlank;
using protocol::RecordByte;

void BlankIf(Panel& dlg, int text, const ResultBlank& blank, BlankWhen phase) {
    if (blank.when == phase ||
        (blank.when == BlankWhen::BeforeAndAfter && phase != BlankWhen::Never)) {
        dlg.View().SetText(text, std::string(static_cast<std::size_t>(blank.width), ' '));
    }
}

// False when the request was refused (too many waiting): nothing went to the controller.
bool SendBlanked(Panel& dlg, int text, const ResultBlank& blank, std::uint8_t code,
                 std::uint8_t value) {
    BlankIf(dlg, text, blank, BlankWhen::Before);
    const bool sent = dlg.SendCommand(code, value);
    BlankIf(dlg, text, blank, BlankWhen::After);
    return sent;
}

// What a set command carries for the item chosen: the item's position, or the threshold number it
// stands for. No selection sends 255 and a threshold list's blank item 0, the bytes they always
// carried.
std::uint8_t SetValue(const protocol::ParameterRow& parameter, int position) {
    if (!parameter.HoldsNumber()) {
        return static_cast<std::uint8_t>(position);
    }
    return panel_core::ValueOfItem(parameter, position).value_or(0);
}

// Sends a row's value as its change does, and marks the row by whether it went out.
void SendChange(Panel& dlg, const ParameterBinding& row, std::uint8_t value) {
    if (SendBlanked(dlg, row.result, row.setBlank, *row.Row().setCode, value)) {
        dlg.m_valueMarks.MarkSent(row.selector);  // told, not yet shown to have taken it
        dlg.Shown(row.byte).lastSent = value;
    } else {
        dlg.m_valueMarks.Unconfirm(row.selector);  // shown, but never sent
    }
}

// A list row: the item the user chose becomes the row's value and goes to the controller.
void ChangeListRow(Panel& dlg, const ParameterBinding& row) {
    dlg.TakeChoice(row.selector);
    const int position = dlg.View().SelectedIndex(row.selector);
    Panel::RowValue& shown = dlg.Shown(row.byte);
    shown.itemText = panel_core::ItemText(row.Row(), position);
    shown.value = SetValue(row.Row(), position);
    if (row.changeEnablesButtons) {
        for (const int control : {row.set, row.verify}) {
            if (control != panel_core::kNoControl) {
                dlg.View().EnableControl(control, true);
            }
        }
    }
    SendChange(dlg, row, shown.value);
    dlg.BusyPause();
}

// The check box row: the click has already toggled the box; the state follows the row's value,
// not the box, so that the two can never disagree.
void ToggleCheckRow(Panel& dlg, const ParameterBinding& row) {
    Panel::RowValue& shown = dlg.Shown(row.byte);
    shown.value = shown.value == 0 ? 1 : 0;
    dlg.m_configRecord[row.byte] = shown.value;
    dlg.View().SetChecked(row.selector, shown.value == 1);
    SendChange(dlg, row, shown.value);
    dlg.BusyPause();
}

}  // namespace

void Panel::ChangeRow(RecordByte byte) {
    const ParameterBinding& row = panel_core::BindingOf(byte);
    if (byte == RecordByte::InputSelection) {
        OnSelChangeInputSelection();  // a new source lays the panel out anew
    } else if (!row.Row().setCode) {
        // A parameter without a command travels only in the record: choosing a value only holds
        // the panel as every other setting does.
        view_.TakeChoice(row.selector);
        BusyPause();
    } else if (row.Row().shown == protocol::ReplyShown::YesNo) {
        ToggleCheckRow(*this, row);
    } else {
        ChangeListRow(*this, row);
    }
}

void Panel::VerifyRow(RecordByte byte) {
    const ParameterBinding& row = panel_core::BindingOf(byte);
    if (byte == RecordByte::InputSelection) {
        // The whole column but the Inverted result: a new source changes what every other row
        // means.
        panel_core::BlankResultColumn(view_, {RecordByte::PwmInputInverted});
        SendCommand(*row.Row().getCode, 0x00);
    } else if (row.Row().getCode) {
        SendBlanked(*this, row.result, row.verifyBlank, *row.Row().getCode, 0x00);
    }
}

bool Panel::RouteRowEvent(int id, panel_core::ControlEvent event) {
    for (const ParameterBinding& row : panel_core::kBindings) {
        // A check box reports a click, a list a change of its selection.
        const panel_core::ControlEvent change = row.Row().shown == protocol::ReplyShown::YesNo
                                                    ? panel_core::ControlEvent::Clicked
                                                    : panel_core::ControlEvent::SelChange;
        if (id == row.selector && event == change) {
            ChangeRow(row.byte);
            return true;
        }
        if (id == row.verify && event == panel_core::ControlEvent::Clicked) {
            VerifyRow(row.byte);
            return true;
        }
    }
    return false;
}

void Panel::OnGetFirmwareVersion() {
    SendBlanked(*this, id::kFirmwareVersion, {5, BlankWhen::Before},
                protocol::CMD_GET_FIRMWARE_VERSION, 0x00);
}

bool Panel::SendSetting(RecordByte byte, std::uint8_t value) {
    const std::optional<std::uint8_t> setCode = protocol::RowOf(byte).setCode;
    if (!setCode || !SendCommand(*setCode, value)) {
        return false;
    }
    Shown(byte).lastSent = value;
    return true;
}

}  // namespace fancfg::panel
