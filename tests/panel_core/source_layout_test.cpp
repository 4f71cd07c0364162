// The layouts of the input sources against a fake view: which rows each source switches on,
// which lists it fills, empties or unselects, the slider, and the defaults of the user's choice.

#include "panel_core/source_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "panel_core/control_ids.h"
#include "panel_core/list_values.h"
#include "panel_core/parameter_bindings.h"
#include "protocol/motor_speed.h"
#include "protocol/value_lists.h"
#include "tests/panel_core/bound_controls.h"
#include "tests/panel_core/fake_view.h"

namespace fancfg::panel_core {
namespace {

using protocol::RecordByte;
using testing::BoundControls;
using testing::FakeControl;
using testing::FakeView;

// Lays out each input source on a fake view and compares every parameter row with a table of
// expectations. The fixture first puts a known marker in each row and confirms all value marks, so
// that a row the layout changed can be told from one it left alone. One test lays out as for a
// user's choice, which selects defaults, and the other as for a loaded configuration, which
// selects none. Both run for the three sources and for a source byte that stands for no selection.
std::vector<int> PanelControls() {
    std::vector<int> ids = BoundControls();
    ids.push_back(panel::id::kMotorSpeed);
    ids.push_back(panel::id::kMotorSpeedText);
    return ids;
}

// A list every source leaves alone holds this, so that a layout that touched it shows.
constexpr std::string_view kUntouched = "untouched";

// The expected outcome for one source. A row listed in none of filled, emptied and unselected must
// come through with its marker intact, so leaving a row out is itself a check.
struct LayoutCase {
    std::string name;
    std::uint8_t source;
    protocol::InputMode mode;
    std::vector<RecordByte> filled;      // holds the parameter's items
    std::vector<RecordByte> emptied;     // no items
    std::vector<RecordByte> unselected;  // items kept, nothing selected
    std::map<RecordByte, bool> enabled;  // the rows the source switches
    // The position before clamping to the slider's range. The test clamps it, so it may lie
    // outside the range in force.
    int sliderPosition;
    std::string motorSpeedText;
    // The numbers are item indexes, not the values the items stand for: 3 for StartRunTime under
    // Pwm selects the fourth item.
    std::map<RecordByte, std::uint8_t> choiceDefaults;  // what a choice puts in the mirrors
    bool resetsInverted;
    bool checksUseSensor;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

// Puts every row into a known state before the layout runs: lists hold one selected marker item
// and the check box is checked. marks_ is built on view_, so view_ has to be declared before it.
class Layout : public ::testing::TestWithParam<LayoutCase> {
  protected:
    Layout() {
        for (const ParameterBinding& binding : kBindings) {
            if (IsCheckBox(binding)) {
                view_.SetChecked(binding.selector, true);
                continue;
            }
            view_.AddItem(binding.selector, kUntouched);
            view_.SelectIndex(binding.selector, 0);
        }
        // A range set beforehand, because a source without one of its own keeps what it finds
        // here.
        view_.SetTrackbarRange(panel::id::kMotorSpeed, 0, 100);
        // Confirmed up front so that a lost mark afterwards can only come from the layout.
        marks_.ConfirmAll();
    }

    // A check box has no items: it is marked by a check no layout gives it.
    static bool IsCheckBox(const ParameterBinding& binding) {
        return binding.byte == RecordByte::PwmInputInverted;
    }
    // True when the row still has exactly what the fixture gave it. Both the items and the
    // selection are compared, since a layout may keep the items and only drop the selection.
    bool Untouched(RecordByte byte) const {
        const FakeControl& list = view_.At(BindingOf(byte).selector);
        if (IsCheckBox(BindingOf(byte))) {
            return list.checked && list.items.empty();
        }
        return list.items == std::vector<std::string>{std::string(kUntouched)} &&
               list.selected == 0;
    }
    static bool Among(const std::vector<RecordByte>& bytes, RecordByte byte) {
        return std::find(bytes.begin(), bytes.end(), byte) != bytes.end();
    }

    FakeView view_{PanelControls()};
    panel::ValueMarks marks_{view_};
};

TEST_P(Layout, SwitchesAndFillsTheRowsTheSourceCarries) {
    const LayoutCase& c = GetParam();
    const LaidOut laidOut = LayOutSource(view_, marks_, c.source, LayoutPurpose::UserChoice);

    for (const ParameterBinding& row : kBindings) {
        const FakeControl& list = view_.At(row.selector);
        const std::string name(row.Row().name);
        if (Among(c.filled, row.byte)) {
            std::vector<std::string> items =
                protocol::ListItems(row.Row(), protocol::InputMode::AnalogSensor);
            if (row.Row().HoldsNumber()) {
                items.emplace_back(protocol::kBlankThresholdItem);  // a choice may leave it blank
            }
            EXPECT_EQ(list.items, items) << name;
        } else if (Among(c.emptied, row.byte)) {
            EXPECT_TRUE(list.items.empty()) << name;
            EXPECT_EQ(list.selected, -1) << name;
        } else if (Among(c.unselected, row.byte)) {
            // The one item left is the fixture's marker: the layout may drop the selection but not
            // the contents.
            EXPECT_EQ(list.items.size(), 1U) << name;
            EXPECT_EQ(list.selected, -1) << name;
        } else {
            // Switching a row on does not count as touching it: under AnalogSensor the
            // PwmOutputFrequency row is enabled, yet its list keeps the marker.
            EXPECT_TRUE(Untouched(row.byte)) << name;
        }
        // A list the layout touched shows the layout's value, not the controller's.
        EXPECT_EQ(marks_.IsConfirmed(row.selector), Untouched(row.byte)) << name;

        // A row absent from the map must have its controls on. Under Can that holds for
        // StartRunTime, whose list is emptied although its controls stay enabled.
        const auto switched = c.enabled.find(row.byte);
        for (const int control : {row.selector, row.set, row.verify, row.result}) {
            // Not every row has all four controls, and kNoControl marks a gap that the view must
            // not be asked about.
            if (control != kNoControl) {
                EXPECT_EQ(view_.IsControlEnabled(control),
                          switched == c.enabled.end() || switched->second)
                    << name << " control " << control;
            }
        }
        if (switched != c.enabled.end()) {
            // Ties the expectations to the protocol's parameter table: a row the source switches
            // is on exactly when the parameter is carried in that mode.
            EXPECT_EQ(switched->second, row.Row().CarriedIn(c.mode)) << name;
        }

        const auto chosen = c.choiceDefaults.find(row.byte);
        const std::size_t k = static_cast<std::size_t>(row.byte);
        if (chosen == c.choiceDefaults.end()) {
            // A filled list may still come without a default, as AnalogSelection does under
            // AnalogSensor.
            EXPECT_FALSE(laidOut.defaults[k].has_value()) << name;
        } else {
            EXPECT_EQ(list.selected, chosen->second) << name;
            // The row's value is what the default item stands for: a threshold's number.
            EXPECT_EQ(laidOut.defaults[k], ValueOfItem(row.Row(), chosen->second)) << name;
        }
    }

    const auto range = protocol::SliderRangeOf(c.mode);
    const int low = range ? range->lowest : 0;
    const int high = range ? range->highest : 100;  // a source without a range keeps the slider's
    EXPECT_EQ(view_.TrackbarMin(panel::id::kMotorSpeed), low);
    EXPECT_EQ(view_.TrackbarMax(panel::id::kMotorSpeed), high);
    // Under Can the slider keeps the fixture's 0 to 100, so the asked position of 200 ends at 100.
    // Under AnalogSensor 70 is the position asked for and needs no clamping.
    EXPECT_EQ(view_.TrackbarPos(panel::id::kMotorSpeed), std::clamp(c.sliderPosition, low, high));
    EXPECT_EQ(laidOut.motorSpeedText, c.motorSpeedText);
    EXPECT_EQ(view_.GetText(panel::id::kMotorSpeedText), c.motorSpeedText);
    // HabitsOf only reports whether a choice resets Inverted. The layout itself leaves the box
    // checked, as the loop above has shown for that row.
    EXPECT_EQ(HabitsOf(c.source).resetsInvertedOnChoice, c.resetsInverted);
    EXPECT_EQ(HabitsOf(c.source).checksUseSensorOnLoad, c.checksUseSensor);
}

// The blank threshold item and the defaults belong to a user's choice alone. Can fills no list, so
// for it only the check that no defaults are given has anything to compare.
TEST_P(Layout, ALoadedConfigurationSelectsNothingAndAddsNoBlankItem) {
    const LayoutCase& c = GetParam();
    const LaidOut laidOut =
        LayOutSource(view_, marks_, c.source, LayoutPurpose::LoadedConfiguration);
    for (const RecordByte byte : c.filled) {
        const ParameterBinding& row = BindingOf(byte);
        EXPECT_EQ(view_.At(row.selector).items,
                  protocol::ListItems(row.Row(), protocol::InputMode::AnalogSensor))
            << row.Row().name;
        EXPECT_EQ(view_.At(row.selector).selected, -1) << row.Row().name;
    }
    for (const auto& chosen : laidOut.defaults) {
        EXPECT_FALSE(chosen.has_value());
    }
}

// The order matters: the instantiation below picks the cases by index, and NoSourceSelected copies
// the last one, so Can has to stay at the end.
const std::vector<LayoutCase> kCases{
    {.name = "AnalogSensor",
     .source = 0,
     .mode = protocol::InputMode::AnalogSensor,
     .filled = {RecordByte::AnalogSelection, RecordByte::StartRunTime, RecordByte::StartThreshold,
                RecordByte::FullSpeedThreshold},
     .emptied = {RecordByte::PwmInputFrequency},
     .unselected = {},
     .enabled = {{RecordByte::AnalogSelection, true},
                 {RecordByte::PwmInputFrequency, false},
                 {RecordByte::CanInput, false},
                 {RecordByte::PwmInputInverted, false},
                 {RecordByte::StartThreshold, true},
                 {RecordByte::FullSpeedThreshold, true},
                 {RecordByte::PwmOutputFrequency, true}},
     .sliderPosition = 70,
     .motorSpeedText = " 70 degrees F",
     .choiceDefaults = {{RecordByte::StartRunTime, 0},
                        {RecordByte::StartThreshold, 0},
                        {RecordByte::FullSpeedThreshold, 0}},
     .resetsInverted = true,
     .checksUseSensor = false},
    {.name = "Pwm",
     .source = 1,
     .mode = protocol::InputMode::Pwm,
     .filled = {RecordByte::PwmInputFrequency, RecordByte::StartRunTime,
                RecordByte::PwmOutputFrequency},
     .emptied = {RecordByte::AnalogSelection},
     .unselected = {RecordByte::StartThreshold, RecordByte::FullSpeedThreshold},
     .enabled = {{RecordByte::AnalogSelection, false},
                 {RecordByte::PwmInputFrequency, true},
                 {RecordByte::CanInput, false},
                 {RecordByte::PwmInputInverted, true},
                 {RecordByte::StartRunTime, true},
                 {RecordByte::StartThreshold, false},
                 {RecordByte::FullSpeedThreshold, false},
                 {RecordByte::PwmOutputFrequency, true}},
     .sliderPosition = 0,
     .motorSpeedText = "  0 Percent ",
     .choiceDefaults = {{RecordByte::PwmInputFrequency, 1},
                        {RecordByte::StartRunTime, 3},
                        {RecordByte::PwmOutputFrequency, 0}},
     .resetsInverted = true,
     .checksUseSensor = false},
    {.name = "Can",
     .source = 2,
     .mode = protocol::InputMode::Can,
     .filled = {},
     .emptied = {RecordByte::StartRunTime, RecordByte::StartThreshold,
                 RecordByte::FullSpeedThreshold},
     .unselected = {},
     .enabled = {{RecordByte::AnalogSelection, false},
                 {RecordByte::PwmInputFrequency, false},
                 {RecordByte::CanInput, true},
                 {RecordByte::PwmInputInverted, false}},
     .sliderPosition = 200,
     .motorSpeedText = "  0 PSI  ",
     .choiceDefaults = {},
     .resetsInverted = false,
     .checksUseSensor = true},
};

// A source byte of 0xFF must lay out just as Can does, so the case differs from Can only in its
// name and source.
LayoutCase NoSourceSelected() {
    LayoutCase c = kCases.back();
    c.name = "NoSourceSelectedIsCan";
    c.source = 0xFF;
    return c;
}

INSTANTIATE_TEST_SUITE_P(Sources, Layout,
                         ::testing::Values(kCases[0], kCases[1], kCases[2], NoSourceSelected()),
                         [](const ::testing::TestParamInfo<LayoutCase>& param) {
                             // GoogleTest needs these names to be unique and made of letters and
                             // digits, which is why the copied case gets a name of its own.
                             return param.param.name;
                         });

}  // namespace
}  // namespace fancfg::panel_core
