// The panel's layout for each input source. Both routines share one description per source; they
// differ only in what they do around it (see the two functions at the end).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel/dravix_dlg.h"
#include "panel/motor_speed_text.h"
#include "panel_core/parameter_bindings.h"
#include "protocol/motor_speed.h"
#include "protocol/parameter_table.h"
#include "protocol/value_lists.h"

namespace fancfg::panel {
namespace {

using Items = std::vector<std::string>;
using Mirror = std::uint8_t CDravixDlg::*;

using protocol::Parameter;

// The items a layout fills a row's list with: what the panel offers for Analog Sensor, the one
// mode in which every filled list is offered.
template <Parameter kParameter>
Items ItemsOf() {
    return protocol::ListItems(*protocol::FindRow(kParameter), protocol::InputMode::AnalogSensor);
}

// A parameter row: the controls that are switched on and off together, and the list the layout
// fills it with.
struct Row {
    Parameter parameter;
    int selector;
    int set;  // platform::kNoId: the row has no hidden Set button
    int verify;
    int result;
    Items (*items)();  // null: the layout never fills this list
};

// A parameter's row as its binding names its controls.
constexpr Row BoundRow(Parameter parameter, Items (*items)()) {
    const panel_core::ParameterBinding& binding = *panel_core::BindingOfParameter(parameter);
    return {parameter, binding.selector, binding.set, binding.verify, binding.result, items};
}
static_assert(platform::kNoId == panel_core::kNoControl);

constexpr Row kAnalogSelectionRow =
    BoundRow(Parameter::AnalogSelection, &ItemsOf<Parameter::AnalogSelection>);
constexpr Row kPwmInputFrequencyRow =
    BoundRow(Parameter::PwmInputFrequency, &ItemsOf<Parameter::PwmInputFrequency>);
constexpr Row kCanInputRow = BoundRow(Parameter::CanInput, nullptr);
constexpr Row kPwmInputInvertedRow = BoundRow(Parameter::PwmInputInverted, nullptr);
constexpr Row kStartRunTimeRow =
    BoundRow(Parameter::StartRunTime, &ItemsOf<Parameter::StartRunTime>);
constexpr Row kStartThresholdRow =
    BoundRow(Parameter::StartThreshold, &ItemsOf<Parameter::StartThreshold>);
constexpr Row kFullSpeedThresholdRow =
    BoundRow(Parameter::FullSpeedThreshold, &ItemsOf<Parameter::FullSpeedThreshold>);
constexpr Row kPwmOutputFrequencyRow =
    BoundRow(Parameter::PwmOutputFrequency, &ItemsOf<Parameter::PwmOutputFrequency>);

// ByMode: the row is switched on where the source's mode carries its parameter (see
// protocol::ParameterRow::carriedIn), off elsewhere.
enum class Enabled : std::uint8_t { Keep, ByMode };
enum class List : std::uint8_t {
    Keep,
    Fill,            // emptied and filled with the row's items
    Empty,           // no items, no selection
    ClearSelection,  // items stay, nothing selected
};

constexpr int kNoDefault = -1;

// What one source does to one row. The default position, its mirror and the blank item are the
// user's choice of a source only; a loaded configuration brings its own values.
struct RowLayout {
    const Row* row;
    Enabled enabled;
    List list;
    int defaultIndex = kNoDefault;
    Mirror mirror = nullptr;
    bool blankItem = false;
};

// The slider's range is the mode's (protocol/motor_speed.h).
struct SliderLayout {
    int position;
    int shownValue;
    std::string_view unit;
};

struct SourceLayout {
    protocol::InputMode mode;
    SliderLayout slider;
    std::array<RowLayout, 8> rows;
    bool resetsInvertedOnChoice;  // the user's choice unchecks "Inverted"
    bool checksUseSensorOnLoad;   // a loaded configuration checks "Use Sensor" as well
};

constexpr SourceLayout kAnalogSensorLayout{
    protocol::InputMode::AnalogSensor,
    {70, 70, " degrees F"},
    {{
        {&kAnalogSelectionRow, Enabled::ByMode, List::Fill, 0},
        {&kPwmInputFrequencyRow, Enabled::ByMode, List::Empty},
        {&kCanInputRow, Enabled::ByMode, List::Keep},
        {&kPwmInputInvertedRow, Enabled::ByMode, List::Keep},
        {&kStartRunTimeRow, Enabled::Keep, List::Fill, 0, &CDravixDlg::m_startRunTimeSel},
        {&kStartThresholdRow, Enabled::ByMode, List::Fill, 0, &CDravixDlg::m_startThreshold, true},
        {&kFullSpeedThresholdRow, Enabled::ByMode, List::Fill, 0, &CDravixDlg::m_fullSpeedThreshold,
         true},
        {&kPwmOutputFrequencyRow, Enabled::ByMode, List::Keep},
    }},
    true,
    false,
};

constexpr SourceLayout kPwmLayout{
    protocol::InputMode::Pwm,
    {0, 0, " Percent "},
    {{
        {&kAnalogSelectionRow, Enabled::ByMode, List::Empty},
        {&kPwmInputFrequencyRow, Enabled::ByMode, List::Fill, 1, &CDravixDlg::m_pwmInputFreqSel},
        {&kCanInputRow, Enabled::ByMode, List::Keep},
        {&kPwmInputInvertedRow, Enabled::ByMode, List::Keep},
        {&kStartRunTimeRow, Enabled::ByMode, List::Fill, 3, &CDravixDlg::m_startRunTimeSel},
        {&kStartThresholdRow, Enabled::ByMode, List::ClearSelection},
        {&kFullSpeedThresholdRow, Enabled::ByMode, List::ClearSelection},
        {&kPwmOutputFrequencyRow, Enabled::ByMode, List::Fill, 0, &CDravixDlg::m_pwmOutputFreqSel},
    }},
    true,
    false,
};

// Any source but 0 and 1, including "nothing selected".
constexpr SourceLayout kCanLayout{
    protocol::InputMode::Can,
    {200, 0, " PSI  "},
    {{
        {&kAnalogSelectionRow, Enabled::ByMode, List::Keep},
        {&kPwmInputFrequencyRow, Enabled::ByMode, List::Keep},
        {&kCanInputRow, Enabled::ByMode, List::Keep},
        {&kPwmInputInvertedRow, Enabled::ByMode, List::Keep},
        {&kStartRunTimeRow, Enabled::Keep, List::Empty},
        {&kStartThresholdRow, Enabled::Keep, List::Empty},
        {&kFullSpeedThresholdRow, Enabled::Keep, List::Empty},
        {&kPwmOutputFrequencyRow, Enabled::Keep, List::Keep},
    }},
    false,
    true,
};

// A mode's layout fills a row's list only where the mode carries the parameter, and never
// empties or unselects one it carries: what a list shows in a mode is what Set All gives.
constexpr bool ListsFollowTheModes() {
    for (const SourceLayout* layout : {&kAnalogSensorLayout, &kPwmLayout, &kCanLayout}) {
        for (const RowLayout& step : layout->rows) {
            const bool carried = protocol::FindRow(step.row->parameter)->CarriedIn(layout->mode);
            const bool shows = step.list == List::Fill;
            const bool hides = step.list == List::Empty || step.list == List::ClearSelection;
            if ((carried && hides) || (!carried && shows)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(ListsFollowTheModes(), "a layout shows what its mode carries, and only that");

const SourceLayout& LayoutFor(std::uint8_t source) {
    switch (source) {
        case 0:
            return kAnalogSensorLayout;
        case 1:
            return kPwmLayout;
        default:
            return kCanLayout;
    }
}

// Blanked, in this order, whenever the user picks a source.
constexpr std::array kResultsBlankedOnChoice{
    id::kStartRunTimeResult,      id::kStartThresholdResult,     id::kFullSpeedThresholdResult,
    id::kPwmInputFrequencyResult, id::kPwmOutputFrequencyResult, id::kAnalogSelectionResult,
    id::kCanInputResult,          id::kFirmwareVersion,          id::kIgnitionInputResult,
    id::kInputSelectionResult,    id::kOverrideInputResult,      id::kPwmInputInvertedResult,
};
constexpr std::string_view kResultBlank = "       ";

// The Input Selection row's own controls; its list is never switched here.
constexpr std::array kInputSelectionRowControls{id::kSetInputSelection, id::kVerifyInputSelection,
                                                id::kInputSelectionResult};

// What only a loaded configuration switches on, beyond its source's rows: before the lists are
// filled, and after the layout.
constexpr std::array kEnabledBeforeLoad{id::kIgnitionInputResult, id::kVerifyOverrideInput,
                                        id::kOverrideInputResult, id::kStartRunTimeResult};
constexpr std::array kEnabledAfterLoad{id::kVerifyStartRunTime, id::kVerifyIgnitionInput};

enum class Purpose { UserChoice, LoadedConfiguration };

// Lays the rows and the slider out for one source. For the user's choice it also selects the
// defaults and records them in their mirrors; for a loaded configuration it selects nothing.
void LayOut(CDravixDlg& dlg, const SourceLayout& layout, Purpose purpose) {
    const SliderLayout& slider = layout.slider;
    if (const auto range = protocol::SliderRangeOf(layout.mode)) {
        dlg.m_sldMotorSpeed.SetRange(range->lowest, range->highest);
    }
    dlg.m_sldMotorSpeed.SetPos(slider.position);
    dlg.m_motorSpeedText = MotorSpeedText(slider.shownValue, slider.unit);
    dlg.m_txtMotorSpeed.SetText(dlg.m_motorSpeedText);

    const bool choice = purpose == Purpose::UserChoice;
    for (const RowLayout& step : layout.rows) {
        const Row& row = *step.row;
        if (step.enabled == Enabled::ByMode) {
            const bool on = protocol::FindRow(row.parameter)->CarriedIn(layout.mode);
            for (const int control : {row.selector, row.set, row.verify, row.result}) {
                if (control != platform::kNoId) {
                    dlg.EnableControl(control, on);
                }
            }
        }
        if (step.list != List::Keep) {
            dlg.m_valueMarks.Unconfirm(row.selector);  // whatever it shows now is the layout's
        }
        switch (step.list) {
            case List::Keep:
                break;
            case List::Empty:
                dlg.ResetList(row.selector);
                break;
            case List::ClearSelection:
                dlg.SelectIndex(row.selector, -1);
                break;
            case List::Fill:
                dlg.ResetList(row.selector);
                for (const std::string& item : row.items()) {
                    dlg.AddItem(row.selector, item);
                }
                if (choice && step.blankItem) {
                    dlg.AddItem(row.selector, protocol::kBlankThresholdItem);
                }
                if (choice && step.defaultIndex != kNoDefault) {
                    dlg.SelectIndex(row.selector, step.defaultIndex);
                    if (step.mirror != nullptr) {
                        dlg.*step.mirror =
                            static_cast<std::uint8_t>(dlg.SelectedIndex(row.selector));
                    }
                }
                break;
        }
    }
}

}  // namespace

void CDravixDlg::OnSelChangeInputSelection() {
    for (const int result : kResultsBlankedOnChoice) {
        SetText(result, kResultBlank);
    }

    const int chosen = m_cboInputSelection.SelectedIndex();
    m_inputSelectionText = m_cboInputSelection.ItemText(chosen);
    m_inputSelection = static_cast<std::uint8_t>(chosen);  // no selection: 255, the CAN layout
    NoteInputMode();

    const SourceLayout& layout = LayoutFor(m_inputSelection);
    if (layout.resetsInvertedOnChoice) {
        m_pwmInverted = 0;
        m_chkPwmInputInverted.SetCheck(false);
        m_valueMarks.Unconfirm(id::kPwmInputInverted);
    }
    m_chkUseSensor.SetCheck(true);
    m_manualSpeed = 0;
    LayOut(*this, layout, Purpose::UserChoice);

    for (const int control : kInputSelectionRowControls) {
        EnableControl(control, true);
    }

    if (m_sendOnSelect != 0) {
        m_txtInputSelectionResult.SetText(kResultBlank);
        if (SendCommand(*protocol::FindRow(Parameter::InputSelection)->setCode, m_inputSelection)) {
            m_valueMarks.MarkSent(id::kInputSelection);
        }
        BusyPause();
    }
}

void CDravixDlg::LayOutForSourceSent(const protocol::ConfigRecord& unit, bool allReadBack) {
    if (unit[protocol::RecordByte::InputSelection] == m_inputSelection) {
        return;  // the layout shown is the unit's
    }
    // As a Get All reply shows a record: the layout, then every value in its list.
    ShowConfiguration(unit);
    if (allReadBack) {
        m_valueMarks.ConfirmAll();
    } else {
        m_valueMarks.UnconfirmAll();
    }
}

void CDravixDlg::ApplyInputModeLayout() {
    NoteInputMode();
    for (const int control : kEnabledBeforeLoad) {
        EnableControl(control, true);
    }
    m_cboIgnitionInput.Fill(protocol::kIgnitionInputItems);
    m_cboInputSelection.Fill(protocol::kInputSelectionItems);
    m_cboOverrideInput.Fill(protocol::kOverrideInputItems);
    m_cboPwmOutputFrequency.Fill(protocol::kPwmOutputFrequencyItems);
    for (const int list :
         {id::kIgnitionInput, id::kInputSelection, id::kOverrideInput, id::kPwmOutputFrequency}) {
        m_valueMarks.Unconfirm(list);  // refilled; the loaded values are selected after this
    }

    const SourceLayout& layout = LayoutFor(m_inputSelection);
    if (layout.checksUseSensorOnLoad) {
        m_chkUseSensor.SetCheck(true);
        m_manualSpeed = 0;
    }
    LayOut(*this, layout, Purpose::LoadedConfiguration);

    for (const int control : kInputSelectionRowControls) {
        EnableControl(control, true);
    }
    for (const int control : kEnabledAfterLoad) {
        EnableControl(control, true);
    }
}

}  // namespace fancfg::panel
