// The layouts of the three input sources: the rows a source's mode carries are switched on and
// their lists filled, the others switched off and emptied or unselected, the slider given the
// mode's range. What a source does to each row is that row's binding's.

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

// The slider's range is the mode's (protocol/motor_speed.h).
struct SliderLayout {
    int position;
    int shownValue;
    std::string_view unit;
};

// What a source does to each row is the row's binding's (ParameterBinding::layouts).
struct SourceLayout {
    protocol::InputMode mode;
    SliderLayout slider;
    SourceHabits habits;
};

constexpr SourceLayout kAnalogSensorLayout{
    protocol::InputMode::AnalogSensor,
    {70, 70, " degrees F"},
    {.resetsInvertedOnChoice = true, .checksUseSensorOnLoad = false},
};

constexpr SourceLayout kPwmLayout{
    protocol::InputMode::Pwm,
    {0, 0, " Percent "},
    {.resetsInvertedOnChoice = true, .checksUseSensorOnLoad = false},
};

// Any source but 0 and 1, including "nothing selected".
constexpr SourceLayout kCanLayout{
    protocol::InputMode::Can,
    {200, 0, " PSI  "},
    {.resetsInvertedOnChoice = false, .checksUseSensorOnLoad = true},
};

// A mode's layout fills a row's list only where the mode carries the parameter, and never
// empties or unselects one it carries: what a list shows in a mode is what Set All gives. Only a
// row whose list is filled has a default for its mirror.
constexpr bool ListsFollowTheModes() {
    for (const SourceLayout* layout : {&kAnalogSensorLayout, &kPwmLayout, &kCanLayout}) {
        for (const ParameterBinding& row : kBindings) {
            const ModeLayout& step = row.LayoutIn(layout->mode);
            const bool carried = row.Row().CarriedIn(layout->mode);
            const bool shows = step.list == LayoutList::Fill;
            const bool hides =
                step.list == LayoutList::Empty || step.list == LayoutList::ClearSelection;
            if ((carried && hides) || (!carried && shows) ||
                (step.takesDefault && step.defaultIndex == kNoDefault)) {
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
    for (const ParameterBinding& row : kBindings) {
        const ModeLayout& step = row.LayoutIn(layout.mode);
        if (step.enabled == LayoutEnable::ByMode) {
            const bool on = row.Row().CarriedIn(layout.mode);
            for (const int control : {row.selector, row.set, row.verify, row.result}) {
                if (control != kNoControl) {
                    view.EnableControl(control, on);
                }
            }
        }
        if (step.list != LayoutList::Keep) {
            marks.Unconfirm(row.selector);  // whatever it shows now is the layout's
        }
        switch (step.list) {
            case LayoutList::Keep:
                break;
            case LayoutList::Empty:
                view.ResetList(row.selector);
                break;
            case LayoutList::ClearSelection:
                view.SelectIndex(row.selector, -1);
                break;
            case LayoutList::Fill:
                view.ResetList(row.selector);
                for (const std::string& item : FilledItems(row.Row())) {
                    view.AddItem(row.selector, item);
                }
                if (choice && step.blankItem) {
                    view.AddItem(row.selector, protocol::kBlankThresholdItem);
                }
                if (choice && step.defaultIndex != kNoDefault) {
                    view.SelectIndex(row.selector, step.defaultIndex);
                    if (step.takesDefault) {
                        // The value the default item stands for: a threshold's number.
                        laidOut.defaults[static_cast<std::size_t>(row.byte)] =
                            ValueOfItem(row.Row(), view.SelectedIndex(row.selector));
                    }
                }
                break;
        }
    }
    return laidOut;
}

}  // namespace fancfg::panel_core
