// The panel's layout for each input source, around the core's description of the sources
// (panel_core/source_layout.cpp): what the user's choice and a loaded configuration do beyond it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel_core/list_values.h"
#include "panel_core/panel.h"
#include "panel_core/parameter_bindings.h"
#include "panel_core/result_column.h"
#include "panel_core/source_layout.h"
#include "protocol/motor_speed.h"
#include "protocol/parameter_table.h"
#include "protocol/value_lists.h"

namespace fancfg::panel {
namespace {

using panel_core::LayoutPurpose;

// The panel's state follows what the layout showed: the motor speed label, and the defaults
// it chose in their mirrors.
void LayOut(Panel& dlg, std::uint8_t source, LayoutPurpose purpose) {
    const panel_core::LaidOut laidOut =
        panel_core::LayOutSource(dlg.View(), dlg.m_valueMarks, source, purpose);
    dlg.m_motorSpeedText = laidOut.motorSpeedText;
    for (std::size_t k = 0; k < laidOut.defaults.size(); ++k) {
        if (const auto chosen = laidOut.defaults[k]) {
            dlg.Shown(static_cast<protocol::RecordByte>(k)).value = *chosen;
        }
    }
}

using panel_core::kResultBlank;

// The Input Selection row's own controls; its list is never switched here.
constexpr std::array kInputSelectionRowControls{id::kSetInputSelection, id::kVerifyInputSelection,
                                                id::kInputSelectionResult};

}  // namespace

void Panel::OnSelChangeInputSelection() {
    panel_core::BlankResultColumn(view_, {});

    view_.TakeChoice(id::kInputSelection);
    view_.TakeChoice(id::kInputSelection);
    const int chosen = Selector(protocol::RecordByte::InputSelection).SelectedIndex();
    Shown(protocol::RecordByte::InputSelection).itemText =
        panel_core::ItemText(protocol::RowOf(protocol::RecordByte::InputSelection), chosen);
    Shown(protocol::RecordByte::InputSelection).value =
        static_cast<std::uint8_t>(chosen);  // no selection: 255, the CAN layout
    NoteInputMode();

    if (panel_core::HabitsOf(InputSource()).resetsInvertedOnChoice) {
        Shown(protocol::RecordByte::PwmInputInverted).value = 0;
        CheckBox(protocol::RecordByte::PwmInputInverted).SetCheck(false);
        m_valueMarks.Unconfirm(id::kPwmInputInverted);
    }
    m_chkUseSensor.SetCheck(true);
    m_manualSpeed = 0;
    LayOut(*this, InputSource(), LayoutPurpose::UserChoice);

    for (const int control : kInputSelectionRowControls) {
        view_.EnableControl(control, true);
    }

    if (m_sendOnSelect != 0) {
        Result(protocol::RecordByte::InputSelection).SetText(kResultBlank);
        if (SendCommand(*protocol::RowOf(protocol::RecordByte::InputSelection).setCode,
                        InputSource())) {
            m_valueMarks.MarkSent(id::kInputSelection);
        }
        BusyPause();
    }
}

void Panel::LayOutForSourceSent(const protocol::ConfigRecord& unit, bool allReadBack) {
    if (unit[protocol::RecordByte::InputSelection] == InputSource()) {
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

void Panel::ApplyInputModeLayout() {
    NoteInputMode();
    // A list offered in every mode is filled anew; the loaded values are selected after this.
    for (const panel_core::ParameterBinding& row : panel_core::kBindings) {
        if (row.Row().carriedIn == std::array{true, true, true}) {
            Selector(row.byte).Fill(panel_core::FilledItems(row.Row()));
            m_valueMarks.Unconfirm(row.selector);
        }
    }

    if (panel_core::HabitsOf(InputSource()).checksUseSensorOnLoad) {
        m_chkUseSensor.SetCheck(true);
        m_manualSpeed = 0;
    }
    LayOut(*this, InputSource(), LayoutPurpose::LoadedConfiguration);

    for (const int control : kInputSelectionRowControls) {
        view_.EnableControl(control, true);
    }
    // What only a loaded configuration switches on, beyond its source's rows (which no layout
    // switches off).
    for (const panel_core::ParameterBinding& row : panel_core::kBindings) {
        if (row.loadSwitchesOn) {
            view_.EnableControl(row.verify, true);
            view_.EnableControl(row.result, true);
        }
    }
}

}  // namespace fancfg::panel
