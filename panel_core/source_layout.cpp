// The layouts of the three input sources: the rows a source's mode carries are switched on and
// their lists filled, the others switched off and emptied or unselected, the slider given the
// mode's range. The sources differ only in data, which the tables below hold.

#include "panel_core/source_layout.h"

#include <string>
#include <string_view>
#include <vector>

#include "panel_core/control_ids.h"
#include "panel_core/list_values.h"
#include "panel_core/motor_speed_text.h"
#include "panel_core/parameter_bindings.h"
#include "protocol/motor_speed.h"
#include "protocol/value_lists.h"

namespace fancfg::panel_core {
namespace {

using Items = std::vector<std::string>;
using protocol::Parameter;

// The items a layout fills a row's list with: what the panel offers for Analog Sensor, the one
// mode in which every filled list is offered.
template <Parameter kParameter>
Items ItemsOf() {
    return FilledItems(*protocol::FindRow(kParameter));
}

// A parameter row: its binding's controls, switched on and off together, and the list the
// layout fills it with.
struct Row {
    const ParameterBinding* binding;
    Items (*items)();  // null: the layout never fills this list
};

constexpr Row BoundRow(Parameter parameter, Items (*items)()) {
    return {BindingOfParameter(parameter), items};
}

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

// What one source does to one row. The default position, whether its mirror takes it and the
// blank item are the user's choice of a source only; a loaded configuration brings its own
// values.
struct RowLayout {
    const Row* row;
    Enabled enabled;
    List list;
    int defaultIndex = kNoDefault;
    bool mirrored = false;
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
    SourceHabits habits;
};

constexpr SourceLayout kAnalogSensorLayout{
    protocol::InputMode::AnalogSensor,
    {70, 70, " degrees F"},
    {{
        {&kAnalogSelectionRow, Enabled::ByMode, List::Fill, 0},
        {&kPwmInputFrequencyRow, Enabled::ByMode, List::Empty},
        {&kCanInputRow, Enabled::ByMode, List::Keep},
        {&kPwmInputInvertedRow, Enabled::ByMode, List::Keep},
        {&kStartRunTimeRow, Enabled::Keep, List::Fill, 0, true},
        {&kStartThresholdRow, Enabled::ByMode, List::Fill, 0, true, true},
        {&kFullSpeedThresholdRow, Enabled::ByMode, List::Fill, 0, true, true},
        {&kPwmOutputFrequencyRow, Enabled::ByMode, List::Keep},
    }},
    {.resetsInvertedOnChoice = true, .checksUseSensorOnLoad = false},
};

constexpr SourceLayout kPwmLayout{
    protocol::InputMode::Pwm,
    {0, 0, " Percent "},
    {{
        {&kAnalogSelectionRow, Enabled::ByMode, List::Empty},
        {&kPwmInputFrequencyRow, Enabled::ByMode, List::Fill, 1, true},
        {&kCanInputRow, Enabled::ByMode, List::Keep},
        {&kPwmInputInvertedRow, Enabled::ByMode, List::Keep},
        {&kStartRunTimeRow, Enabled::ByMode, List::Fill, 3, true},
        {&kStartThresholdRow, Enabled::ByMode, List::ClearSelection},
        {&kFullSpeedThresholdRow, Enabled::ByMode, List::ClearSelection},
        {&kPwmOutputFrequencyRow, Enabled::ByMode, List::Fill, 0, true},
    }},
    {.resetsInvertedOnChoice = true, .checksUseSensorOnLoad = false},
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
    {.resetsInvertedOnChoice = false, .checksUseSensorOnLoad = true},
};

// A mode's layout fills a row's list only where the mode carries the parameter, and never
// empties or unselects one it carries: what a list shows in a mode is what Set All gives. Only a
// row whose list is filled has a default for its mirror.
constexpr bool ListsFollowTheModes() {
    for (const SourceLayout* layout : {&kAnalogSensorLayout, &kPwmLayout, &kCanLayout}) {
        for (const RowLayout& step : layout->rows) {
            const bool carried = step.row->binding->Row().CarriedIn(layout->mode);
            const bool shows = step.list == List::Fill;
            const bool hides = step.list == List::Empty || step.list == List::ClearSelection;
            if ((carried && hides) || (!carried && shows) ||
                (step.mirrored && step.defaultIndex == kNoDefault)) {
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

}  // namespace

SourceHabits HabitsOf(std::uint8_t source) {
    return LayoutFor(source).habits;
}

LaidOut LayOutSource(ControlView& view, panel::ValueMarks& marks, std::uint8_t source,
                     LayoutPurpose purpose) {
    const SourceLayout& layout = LayoutFor(source);
    LaidOut laidOut;
    const SliderLayout& slider = layout.slider;
    if (const auto range = protocol::SliderRangeOf(layout.mode)) {
        view.SetTrackbarRange(panel::id::kMotorSpeed, range->lowest, range->highest);
    }
    view.SetTrackbarPos(panel::id::kMotorSpeed, slider.position);
    laidOut.motorSpeedText = panel::MotorSpeedText(slider.shownValue, slider.unit);
    view.SetText(panel::id::kMotorSpeedText, laidOut.motorSpeedText);

    const bool choice = purpose == LayoutPurpose::UserChoice;
    for (const RowLayout& step : layout.rows) {
        const ParameterBinding& row = *step.row->binding;
        if (step.enabled == Enabled::ByMode) {
            const bool on = row.Row().CarriedIn(layout.mode);
            for (const int control : {row.selector, row.set, row.verify, row.result}) {
                if (control != kNoControl) {
                    view.EnableControl(control, on);
                }
            }
        }
        if (step.list != List::Keep) {
            marks.Unconfirm(row.selector);  // whatever it shows now is the layout's
        }
        switch (step.list) {
            case List::Keep:
                break;
            case List::Empty:
                view.ResetList(row.selector);
                break;
            case List::ClearSelection:
                view.SelectIndex(row.selector, -1);
                break;
            case List::Fill:
                view.ResetList(row.selector);
                for (const std::string& item : step.row->items()) {
                    view.AddItem(row.selector, item);
                }
                if (choice && step.blankItem) {
                    view.AddItem(row.selector, protocol::kBlankThresholdItem);
                }
                if (choice && step.defaultIndex != kNoDefault) {
                    view.SelectIndex(row.selector, step.defaultIndex);
                    if (step.mirrored) {
                        laidOut.defaults[static_cast<std::size_t>(row.byte)] =
                            static_cast<std::uint8_t>(view.SelectedIndex(row.selector));
                    }
                }
                break;
        }
    }
    return laidOut;
}

}  // namespace fancfg::panel_core
