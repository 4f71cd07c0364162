// The parameter rows: a change of a row's selector sends its set command at once, its "Verify"
// button asks for the stored value. The rows differ only in data, which the table below holds.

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

// When a row's result text is blanked relative to its request.
enum class When : std::uint8_t { Never, Before, After, BeforeAndAfter };

struct Blank {
    int text = 0;
    int width = 0;
    When when = When::Never;
};

struct ParameterRow {
    // Set side; setCode 0 for a row whose set is not driven by a list.
    std::uint8_t setCode = 0;
    panel_core::ComboBox Panel::*selector = nullptr;
    std::string Panel::*itemText = nullptr;  // null: the row keeps no item text
    std::uint8_t Panel::*mirror = nullptr;
    std::array<int, 2> enables{};  // 0: no control
    Blank setBlank{};
    // Verify side.
    std::uint8_t getCode = 0;
    Blank verifyBlank{};
};

enum class Row : std::size_t {
    IgnitionInput,
    AnalogSelection,
    PwmInputFrequency,
    OverrideInput,
    PwmInputInverted,
    StartRunTime,
    StartThreshold,
    FullSpeedThreshold,
    PwmOutputFrequency,
    FirmwareVersion,
    Count,
};

using D = Panel;
using protocol::Parameter;

constexpr std::uint8_t SetCode(Parameter parameter) {
    return *protocol::FindRow(parameter)->setCode;
}
constexpr std::uint8_t GetCode(Parameter parameter) {
    return *protocol::FindRow(parameter)->getCode;
}
using enum When;

// The row's result text and its buttons, as its binding names them; 0 for a button it lacks.
constexpr int ResultOf(Parameter parameter) {
    return panel_core::BindingOfParameter(parameter)->result;
}
constexpr std::array<int, 2> ButtonsOf(Parameter parameter) {
    const panel_core::ParameterBinding& row = *panel_core::BindingOfParameter(parameter);
    return {row.set != panel_core::kNoControl ? row.set : 0, row.verify};
}

constexpr std::array<ParameterRow, static_cast<std::size_t>(Row::Count)> kRows{{
    // IgnitionInput
    {.setCode = SetCode(Parameter::IgnitionInput),
     .selector = &D::m_cboIgnitionInput,
     .itemText = &D::m_ignitionInputText,
     .mirror = &D::m_ignitionInputSel,
     .enables = ButtonsOf(Parameter::IgnitionInput),
     .setBlank = {ResultOf(Parameter::IgnitionInput), 9, Before},
     .getCode = GetCode(Parameter::IgnitionInput),
     .verifyBlank = {ResultOf(Parameter::IgnitionInput), 9, Before}},
    // AnalogSelection
    {.setCode = SetCode(Parameter::AnalogSelection),
     .selector = &D::m_cboAnalogSelection,
     .itemText = &D::m_analogSelectionText,
     .mirror = &D::m_analogSelection,
     .setBlank = {ResultOf(Parameter::AnalogSelection), 7, Before},
     .getCode = GetCode(Parameter::AnalogSelection),
     .verifyBlank = {ResultOf(Parameter::AnalogSelection), 5, Before}},
    // PwmInputFrequency
    {.setCode = SetCode(Parameter::PwmInputFrequency),
     .selector = &D::m_cboPwmInputFrequency,
     .mirror = &D::m_pwmInputFreqSel,
     .enables = ButtonsOf(Parameter::PwmInputFrequency),
     .setBlank = {ResultOf(Parameter::PwmInputFrequency), 7, Before},
     .getCode = GetCode(Parameter::PwmInputFrequency),
     .verifyBlank = {ResultOf(Parameter::PwmInputFrequency), 7, Before}},
    // OverrideInput
    {.setCode = SetCode(Parameter::OverrideInput),
     .selector = &D::m_cboOverrideInput,
     .mirror = &D::m_overrideInputSel,
     .enables = ButtonsOf(Parameter::OverrideInput),
     .setBlank = {ResultOf(Parameter::OverrideInput), 8, After},
     .getCode = GetCode(Parameter::OverrideInput),
     .verifyBlank = {ResultOf(Parameter::OverrideInput), 9, After}},
    // PwmInputInverted: a check box that toggles; its set handler is written out below.
    {.setCode = SetCode(Parameter::PwmInputInverted),
     .setBlank = {ResultOf(Parameter::PwmInputInverted), 4, BeforeAndAfter},
     .getCode = GetCode(Parameter::PwmInputInverted),
     .verifyBlank = {ResultOf(Parameter::PwmInputInverted), 4, After}},
    // StartRunTime
    {.setCode = SetCode(Parameter::StartRunTime),
     .selector = &D::m_cboStartRunTime,
     .itemText = &D::m_startRunTimeText,
     .mirror = &D::m_startRunTimeSel,
     .setBlank = {ResultOf(Parameter::StartRunTime), 4, Before},
     .getCode = GetCode(Parameter::StartRunTime),
     .verifyBlank = {ResultOf(Parameter::StartRunTime), 5, Before}},
    // StartThreshold: sends the threshold itself and leaves its result text alone.
    {.setCode = SetCode(Parameter::StartThreshold),
     .selector = &D::m_cboStartThreshold,
     .itemText = &D::m_startThresholdText,
     .mirror = &D::m_startThreshold,
     .getCode = GetCode(Parameter::StartThreshold),
     .verifyBlank = {ResultOf(Parameter::StartThreshold), 4, After}},
    // FullSpeedThreshold
    {.setCode = SetCode(Parameter::FullSpeedThreshold),
     .selector = &D::m_cboFullSpeedThreshold,
     .itemText = &D::m_fullSpeedThresholdText,
     .mirror = &D::m_fullSpeedThreshold,
     .enables = ButtonsOf(Parameter::FullSpeedThreshold),
     .getCode = GetCode(Parameter::FullSpeedThreshold),
     .verifyBlank = {ResultOf(Parameter::FullSpeedThreshold), 4, After}},
    // PwmOutputFrequency
    {.setCode = SetCode(Parameter::PwmOutputFrequency),
     .selector = &D::m_cboPwmOutputFrequency,
     .itemText = &D::m_pwmOutputFreqText,
     .mirror = &D::m_pwmOutputFreqSel,
     .enables = ButtonsOf(Parameter::PwmOutputFrequency),
     .setBlank = {ResultOf(Parameter::PwmOutputFrequency), 4, After},
     .getCode = GetCode(Parameter::PwmOutputFrequency),
     .verifyBlank = {ResultOf(Parameter::PwmOutputFrequency), 4, After}},
    // FirmwareVersion: only asked for, by its "Get" button.
    {.getCode = protocol::CMD_GET_FIRMWARE_VERSION,
     .verifyBlank = {id::kFirmwareVersion, 5, Before}},
}};

constexpr const ParameterRow& RowOf(Row row) {
    return kRows[static_cast<std::size_t>(row)];
}

void BlankText(Panel& dlg, int text, int width) {
    dlg.View().SetText(text, std::string(static_cast<std::size_t>(width), ' '));
}

void BlankIf(Panel& dlg, const Blank& blank, When phase) {
    if (blank.when == phase || (blank.when == BeforeAndAfter && phase != Never)) {
        BlankText(dlg, blank.text, blank.width);
    }
}

// False when the request was refused (too many waiting): nothing went to the controller.
bool SendBlanked(Panel& dlg, const Blank& blank, std::uint8_t code, std::uint8_t value) {
    BlankIf(dlg, blank, Before);
    const bool sent = dlg.SendCommand(code, value);
    BlankIf(dlg, blank, After);
    return sent;
}

// Remembers what a change sent, for the Verify that follows.
void NoteSent(Panel& dlg, std::uint8_t setCode, std::uint8_t value) {
    const protocol::CommandInfo* command = protocol::FindCommand(setCode);
    const protocol::ParameterRow* parameter =
        command != nullptr ? protocol::FindRow(command->parameter) : nullptr;
    if (parameter != nullptr) {
        dlg.lastSentValues_[static_cast<std::size_t>(parameter->recordByte)] = value;
    }
}

// What a set command carries for the item chosen: the item's position, or the threshold number it
// stands for. No selection sends 255 and a threshold list's blank item 0, the bytes they always
// carried.
std::uint8_t SetValue(std::uint8_t setCode, int position) {
    const protocol::ParameterRow& parameter =
        *protocol::FindRow(protocol::FindCommand(setCode)->parameter);
    if (!parameter.HoldsNumber()) {
        return static_cast<std::uint8_t>(position);
    }
    return panel_core::ValueOfItem(parameter, position).value_or(0);
}

void RunSet(Panel& dlg, Row which) {
    const ParameterRow& row = RowOf(which);
    const auto& selector = dlg.*(row.selector);
    dlg.TakeChoice(selector.Id());
    const int position = selector.SelectedIndex();
    if (row.itemText != nullptr) {
        dlg.*(row.itemText) =
            panel_core::ItemText(panel_core::BindingOfSelector(selector.Id())->Row(), position);
    }
    const std::uint8_t value = SetValue(row.setCode, position);
    dlg.*(row.mirror) = value;
    for (const int control : row.enables) {
        if (control != 0) {
            dlg.View().EnableControl(control, true);
        }
    }
    if (SendBlanked(dlg, row.setBlank, row.setCode, value)) {
        dlg.m_valueMarks.MarkSent(selector.Id());  // told, not yet shown to have taken it
        NoteSent(dlg, row.setCode, value);
    } else {
        dlg.m_valueMarks.Unconfirm(selector.Id());  // shown, but never sent
    }
    dlg.BusyPause();
}

void RunVerify(Panel& dlg, Row which) {
    const ParameterRow& row = RowOf(which);
    SendBlanked(dlg, row.verifyBlank, row.getCode, 0x00);
}

}  // namespace

void Panel::OnSelChangeIgnitionInput() {
    RunSet(*this, Row::IgnitionInput);
}
void Panel::OnVerifyIgnitionInput() {
    RunVerify(*this, Row::IgnitionInput);
}

void Panel::OnVerifyInputSelection() {
    // The whole column but the Inverted result: a new source changes what every other row means.
    panel_core::BlankResultColumn(view_, {protocol::RecordByte::PwmInputInverted});
    SendCommand(GetCode(Parameter::InputSelection), 0x00);
}

void Panel::OnSelChangeAnalogSelection() {
    RunSet(*this, Row::AnalogSelection);
}
void Panel::OnVerifyAnalogSelection() {
    RunVerify(*this, Row::AnalogSelection);
}

void Panel::OnSelChangePwmInputFrequency() {
    RunSet(*this, Row::PwmInputFrequency);
}
void Panel::OnVerifyPwmInputFrequency() {
    RunVerify(*this, Row::PwmInputFrequency);
}

// The controller has no command for the CAN input: choosing one only holds the panel as every
// other setting does.
void Panel::OnSelChangeCanInput() {
    view_.TakeChoice(id::kCanInput);
    BusyPause();
}
void Panel::OnVerifyCanInput() {}

void Panel::OnSelChangeOverrideInput() {
    RunSet(*this, Row::OverrideInput);
}
void Panel::OnVerifyOverrideInput() {
    RunVerify(*this, Row::OverrideInput);
}

void Panel::OnClickedPwmInputInverted() {
    // The click has already toggled the box; the state follows the mirror, not the box, so that
    // the two can never disagree.
    const ParameterRow& row = RowOf(Row::PwmInputInverted);
    m_pwmInverted = m_pwmInverted == 0 ? 1 : 0;
    m_configRecord[protocol::RecordByte::PwmInputInverted] =
        static_cast<std::uint8_t>(m_pwmInverted);
    m_chkPwmInputInverted.SetCheck(m_pwmInverted == 1);
    if (SendBlanked(*this, row.setBlank, row.setCode, static_cast<std::uint8_t>(m_pwmInverted))) {
        m_valueMarks.MarkSent(id::kPwmInputInverted);
        NoteSent(*this, row.setCode, static_cast<std::uint8_t>(m_pwmInverted));
    } else {
        m_valueMarks.Unconfirm(id::kPwmInputInverted);
    }
    BusyPause();
}
void Panel::OnVerifyPwmInputInverted() {
    RunVerify(*this, Row::PwmInputInverted);
}

void Panel::OnSelChangeStartRunTime() {
    RunSet(*this, Row::StartRunTime);
}
void Panel::OnVerifyStartRunTime() {
    RunVerify(*this, Row::StartRunTime);
}

void Panel::OnSelChangeStartThreshold() {
    RunSet(*this, Row::StartThreshold);
}
void Panel::OnVerifyStartThreshold() {
    RunVerify(*this, Row::StartThreshold);
}

void Panel::OnSelChangeFullSpeedThreshold() {
    RunSet(*this, Row::FullSpeedThreshold);
}
void Panel::OnVerifyFullSpeedThreshold() {
    RunVerify(*this, Row::FullSpeedThreshold);
}

void Panel::OnSelChangePwmOutputFrequency() {
    RunSet(*this, Row::PwmOutputFrequency);
}
void Panel::OnVerifyPwmOutputFrequency() {
    RunVerify(*this, Row::PwmOutputFrequency);
}

namespace {

// Each parameter row's handlers, in record order as the bindings: what its selector's change (a
// click, for the Inverted box) and its "Verify" button call.
struct RowHandlers {
    protocol::RecordByte byte;
    panel_core::ControlEvent selectorEvent;
    void (Panel::*change)();
    void (Panel::*verify)();
};

using panel_core::ControlEvent;
using protocol::RecordByte;

constexpr std::array<RowHandlers, panel_core::kBindings.size()> kRowHandlers{{
    {RecordByte::StartThreshold, ControlEvent::SelChange, &D::OnSelChangeStartThreshold,
     &D::OnVerifyStartThreshold},
    {RecordByte::FullSpeedThreshold, ControlEvent::SelChange, &D::OnSelChangeFullSpeedThreshold,
     &D::OnVerifyFullSpeedThreshold},
    {RecordByte::OverrideInput, ControlEvent::SelChange, &D::OnSelChangeOverrideInput,
     &D::OnVerifyOverrideInput},
    {RecordByte::IgnitionInput, ControlEvent::SelChange, &D::OnSelChangeIgnitionInput,
     &D::OnVerifyIgnitionInput},
    {RecordByte::InputSelection, ControlEvent::SelChange, &D::OnSelChangeInputSelection,
     &D::OnVerifyInputSelection},
    {RecordByte::AnalogSelection, ControlEvent::SelChange, &D::OnSelChangeAnalogSelection,
     &D::OnVerifyAnalogSelection},
    {RecordByte::PwmInputFrequency, ControlEvent::SelChange, &D::OnSelChangePwmInputFrequency,
     &D::OnVerifyPwmInputFrequency},
    {RecordByte::CanInput, ControlEvent::SelChange, &D::OnSelChangeCanInput, &D::OnVerifyCanInput},
    {RecordByte::PwmOutputFrequency, ControlEvent::SelChange, &D::OnSelChangePwmOutputFrequency,
     &D::OnVerifyPwmOutputFrequency},
    {RecordByte::StartRunTime, ControlEvent::SelChange, &D::OnSelChangeStartRunTime,
     &D::OnVerifyStartRunTime},
    {RecordByte::PwmInputInverted, ControlEvent::Clicked, &D::OnClickedPwmInputInverted,
     &D::OnVerifyPwmInputInverted},
}};

constexpr bool HandlersFollowTheBindings() {
    for (std::size_t k = 0; k < kRowHandlers.size(); ++k) {
        if (kRowHandlers[k].byte != panel_core::kBindings[k].byte) {
            return false;
        }
    }
    return true;
}
static_assert(HandlersFollowTheBindings(), "handler row k is binding k's");

}  // namespace

bool Panel::RouteRowEvent(int id, panel_core::ControlEvent event) {
    for (std::size_t k = 0; k < kRowHandlers.size(); ++k) {
        const panel_core::ParameterBinding& binding = panel_core::kBindings[k];
        const RowHandlers& handlers = kRowHandlers[k];
        if (id == binding.selector && event == handlers.selectorEvent) {
            (this->*(handlers.change))();
            return true;
        }
        if (id == binding.verify && event == ControlEvent::Clicked) {
            (this->*(handlers.verify))();
            return true;
        }
    }
    return false;
}

void Panel::OnGetFirmwareVersion() {
    RunVerify(*this, Row::FirmwareVersion);
}

bool Panel::SendSetting(protocol::RecordByte byte, std::uint8_t value) {
    const std::optional<std::uint8_t> setCode = protocol::RowOf(byte).setCode;
    if (!setCode || !SendCommand(*setCode, value)) {
        return false;
    }
    NoteSent(*this, *setCode, value);
    return true;
}

}  // namespace fancfg::panel
