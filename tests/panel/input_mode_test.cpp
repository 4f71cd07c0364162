// The panel's layout for each input source, as the user picks it and as a loaded configuration
// asks for it.

#include <QGuiApplication>
#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"
#include "tests/panel_core/source_choice_cases.h"

namespace fancfg::panel::testing {
namespace {

// Drives the panel against a simulated controller that never replies and checks how each input
// source rearranges lists, enabled controls, slider and result fields. A source arrives by one of
// three routes: a user's pick, the selection handler called directly with the send flag off, or a
// source value placed in the core's row and laid out from there. The tests first set state
// opposite to what they expect, then act, then compare controls and the core's mirrored values.
// Frame counts taken before the action show whether anything was sent.
const std::string kBlankItem(11, ' ');
const std::string kResultBlank(7, ' ');

// Everything a user can see of a control, for comparing whole panels.
struct ControlState {
    bool enabled;
    // False for every control that is not an AutoCheckBox.
    bool checked;
    std::string text;
    std::vector<std::string> items;
    // -1 both for a list with nothing selected and for a control that is not a list.
    int selected;
    // The defaulted comparison covers every member, so a field added here joins the whole-panel
    // comparison by itself, provided Snapshot fills it.
    friend bool operator==(const ControlState&, const ControlState&) = default;
};

class InputMode : public PanelFixture {
  protected:
    // The constructor runs before SetUp, so the option is in place before the port is opened.
    InputMode() { simOptions.dropReplies = true; }

    void SetUp() override {
        PanelFixture::SetUp();
        ASSERT_TRUE(OpenPort());
        // Waiting here puts this frame into every later baseline count. Arriving late, it would be
        // taken for a frame sent by the test's own action.
        ASSERT_TRUE(WaitForFrames(1));  // the firmware query
    }

    // Walks the dialog template and keys the result by control id. Controls without an id are
    // skipped, since they share one value and would overwrite each other in the map.
    std::map<int, ControlState> Snapshot() {
        std::map<int, ControlState> state;
        for (const auto& definition : Dlg().Template().controls) {
            // The status line follows the silent controller (no reply), not the layout.
            if (definition.id == panel_core::kNoId || definition.id == id::kStatus) {
                continue;
            }
            const bool isList = definition.kind == panel_core::ControlKind::DropDownList ||
                                definition.kind == panel_core::ControlKind::EditableDropDown;
            const bool isCheck = definition.kind == panel_core::ControlKind::AutoCheckBox;
            // The values follow the member order of ControlState. The two leading bools would swap
            // without a compile error.
            state[definition.id] = {Dlg().IsControlEnabled(definition.id),
                                    isCheck && Dlg().IsChecked(definition.id),
                                    Dlg().GetText(definition.id),
                                    isList ? Items(definition.id) : std::vector<std::string>{},
                                    isList ? Dlg().SelectedIndex(definition.id) : -1};
        }
        return state;
    }
};

class InputModeChoice : public InputMode, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(InputModeChoice, LaysThePanelOutAndSendsTheSource) {
    const ModeCase& c = GetParam();
    // Source 1 is taken as the one the panel starts in, so it needs no pick. Any other start is
    // picked first, and its frame awaited, so that it cannot land after the baseline below.
    if (c.from != 1) {
        const std::size_t sent = Frames().size();
        Choose(id::kInputSelection, c.from);
        ASSERT_TRUE(WaitForFrames(sent + 1));
    }
    // State the pick must reset (or, for CAN, keep).
    Dlg().Core().View().SetChecked(id::kPwmInputInverted, true);
    // The checkbox and the core's row hold this state separately, so both are set here and both
    // are checked after the pick.
    Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value = 1;
    Dlg().Core().View().SetChecked(id::kUseSensor, false);
    Dlg().Core().m_manualSpeed = 1;
    for (const int result : {id::kStartRunTimeResult, id::kFirmwareVersion,
                             id::kPwmInputInvertedResult, id::kInputSelectionResult}) {
        // A text that differs from the blank, so finding the blank later proves that the pick
        // wrote to the field.
        Dlg().SetText(result, "old");
    }
    const std::size_t framesBefore = Frames().size();

    Choose(id::kInputSelection, c.to);

    EXPECT_EQ(Dlg().Core().InputSource(), c.to);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::InputSelection).itemText,
              Dlg().ItemText(id::kInputSelection, c.to));
    for (const auto& [list, text] : c.selected) {
        EXPECT_EQ(SelectedText(list), text) << list;
    }
    for (const int list : c.emptyLists) {
        EXPECT_TRUE(Items(list).empty()) << list;
    }
    for (const int control : c.enabled) {
        EXPECT_TRUE(Enabled(control)) << control;
    }
    for (const int control : c.disabled) {
        EXPECT_FALSE(Enabled(control)) << control;
    }
    // These three stay usable whatever the source, so they are checked outside the case's own
    // lists.
    for (const int control :
         {id::kSetInputSelection, id::kVerifyInputSelection, id::kInputSelectionResult}) {
        EXPECT_TRUE(Enabled(control)) << control;
    }
    EXPECT_EQ(Dlg().TrackbarMin(id::kMotorSpeed), c.sliderMin);
    EXPECT_EQ(Dlg().TrackbarMax(id::kMotorSpeed), c.sliderMax);
    EXPECT_EQ(Dlg().TrackbarPos(id::kMotorSpeed), c.sliderPos);
    EXPECT_EQ(Dlg().Core().m_motorSpeedText, c.motorSpeedText);
    EXPECT_EQ(Text(id::kMotorSpeedText), c.motorSpeedText);
    EXPECT_EQ(Dlg().IsChecked(id::kPwmInputInverted), c.invertedAfter);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value,
              c.invertedAfter ? 1 : 0);
    EXPECT_TRUE(Dlg().IsChecked(id::kUseSensor));
    EXPECT_EQ(Dlg().Core().m_manualSpeed, 0);
    for (const int result : {id::kStartRunTimeResult, id::kFirmwareVersion,
                             id::kPwmInputInvertedResult, id::kInputSelectionResult}) {
        EXPECT_EQ(Text(result), kResultBlank) << result;
    }

    // The first wait ends once the frame is there; the further 200 ms give an unwanted second one
    // time to show up. The comparison then demands exactly one frame with the case's bytes.
    ASSERT_TRUE(WaitForFrames(framesBefore + 1));
    PumpFor(200ms);
    EXPECT_EQ(FramesAfter(framesBefore), std::vector<Bytes>{c.frame});
}

// The case name becomes the end of the test name, so it must be unique and hold only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Sources, InputModeChoice, ::testing::ValuesIn(kModeCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(InputMode, AnalogSensorEndsBothThresholdListsWithABlankItemAndKeepsTheDefaults) {
    Choose(id::kInputSelection, 0);
    // The count includes the blank item: 17 is 16 entries plus the blank, and 26 below is 25 plus
    // the blank.
    EXPECT_EQ(Items(id::kStartThreshold).size(), 17u);
    EXPECT_EQ(Items(id::kStartThreshold).back(), kBlankItem);
    EXPECT_EQ(Items(id::kFullSpeedThreshold).size(), 26u);
    EXPECT_EQ(Items(id::kFullSpeedThreshold).back(), kBlankItem);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::StartRunTime).value, 0);
    // The defaults are the first items, whose numbers the rows hold.
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::StartThreshold).value,
              protocol::kStartThresholdFirst);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::FullSpeedThreshold).value,
              protocol::kFullSpeedThresholdFirst);
    // The sensor's default is selected but its mirror is left alone.
    Dlg().Core().Shown(protocol::RecordByte::AnalogSelection).value = 2;
    Choose(id::kInputSelection, 0);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::AnalogSelection).value, 2);
}

TEST_F(InputMode, PwmStoresItsDefaultsAndClearsTheThresholdSelections) {
    // Analog Sensor goes first so that the threshold lists hold items when PWM is picked;
    // otherwise keeping them could not be told from never filling them.
    Choose(id::kInputSelection, 0);
    Choose(id::kInputSelection, 1);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::StartRunTime).value, 3);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::PwmInputFrequency).value, 1);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::PwmOutputFrequency).value, 0);
    // The threshold lists keep what Analog Sensor put there, with nothing selected.
    EXPECT_EQ(Items(id::kStartThreshold).size(), 17u);
    EXPECT_EQ(Selected(id::kStartThreshold), -1);
    EXPECT_EQ(Selected(id::kFullSpeedThreshold), -1);
}

TEST_F(InputMode, NoSelectionInTheListMeansTheCanLayout) {
    Dlg().Core().m_sendOnSelect = 0;
    Dlg().Core().View().SelectIndex(id::kInputSelection, -1);
    Dlg().Core().OnSelChangeInputSelection();
    // The missing selection, -1, becomes 255 in an unsigned byte. That is not the 2 a loaded CAN
    // configuration carries, yet it gets the CAN layout too.
    EXPECT_EQ(Dlg().Core().InputSource(), 255);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::InputSelection).itemText, "");
    EXPECT_TRUE(Enabled(id::kCanInput));
    EXPECT_TRUE(Items(id::kStartRunTime).empty());
    EXPECT_EQ(Dlg().Core().m_motorSpeedText, "  0 PSI  ");
}

// Keeps the real busy pause, so that its absence is unmistakable.
class InputModeRealPause : public InputMode {
  protected:
    InputModeRealPause() { panelOptions.busyPause = std::chrono::milliseconds(1000); }
};

TEST_F(InputModeRealPause, WithoutTheSendFlagNothingIsSentNorWaitedForAndTheLayoutIsTheSame) {
    using Clock = std::chrono::steady_clock;
    const std::size_t framesBefore = Frames().size();

    Dlg().Core().m_sendOnSelect = 0;
    Dlg().Core().View().SelectIndex(id::kInputSelection, 0);
    auto start = Clock::now();
    // Calling the handler directly times the layout alone, without the helper that plays the
    // user's pick.
    Dlg().Core().OnSelChangeInputSelection();
    const auto quiet = Clock::now() - start;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Taken before events are pumped, so it holds what the handler itself left behind.
    const auto laidOutQuietly = Snapshot();
    PumpFor(200ms);
    EXPECT_EQ(Frames().size(), framesBefore);

    Dlg().Core().m_sendOnSelect = 1;
    Choose(id::kInputSelection, 1);  // somewhere else first, then the same pick by the user
    ASSERT_TRUE(WaitForFrames(framesBefore + 1));
    // The clock restarts only after the detour's frame has arrived, so the detour's own pause is
    // not counted.
    start = Clock::now();
    Choose(id::kInputSelection, 0);
    const auto sent = Clock::now() - start;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(WaitForFrames(framesBefore + 2));

    EXPECT_LT(quiet, std::chrono::milliseconds(1000));
    // The pause is spent inside the pick, before Choose returns, so a sending pick takes at least
    // the full 1000 ms, while the quiet one above must stay under it.
    EXPECT_GE(sent, std::chrono::milliseconds(1000));
    EXPECT_EQ(Snapshot(), laidOutQuietly);
}

struct LoadCase {
    const char* name;
    std::uint8_t source;
    std::vector<int> filled;
    std::vector<int> emptied;
    std::vector<int> enabled;
    std::vector<int> disabled;
    int sliderPos;
    // GoogleTest finds this by argument lookup and prints the case name in failure messages.
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

// A control that a case does not name is not checked by that case. For Pwm, the threshold lists
// are expected to be disabled, but nothing is said about their items.
const std::vector<LoadCase> kLoadCases{
    {"AnalogSensor",
     0,
     {id::kAnalogSelection, id::kStartRunTime, id::kStartThreshold, id::kFullSpeedThreshold},
     {id::kPwmInputFrequency},
     {id::kAnalogSelection, id::kStartThreshold, id::kFullSpeedThreshold, id::kPwmOutputFrequency},
     {id::kPwmInputFrequency, id::kCanInput, id::kPwmInputInverted},
     70},
    {"Pwm",
     1,
     {id::kStartRunTime, id::kPwmInputFrequency},
     {id::kAnalogSelection},
     {id::kPwmInputFrequency, id::kPwmInputInverted, id::kStartRunTime, id::kPwmOutputFrequency},
     {id::kAnalogSelection, id::kCanInput, id::kStartThreshold, id::kFullSpeedThreshold},
     0},
    {"Can",
     2,
     {},
     {id::kStartRunTime, id::kStartThreshold, id::kFullSpeedThreshold, id::kAnalogSelection,
      id::kPwmInputFrequency},
     {id::kCanInput},
     {id::kAnalogSelection, id::kPwmInputFrequency, id::kPwmInputInverted},
     100},
};

class LoadedLayout : public InputMode, public ::testing::WithParamInterface<LoadCase> {};

// As after a Get All request: the lists are empty until the loaded configuration lays them out.
TEST_P(LoadedLayout, FillsTheSourcesListsAndSelectsNothing) {
    const LoadCase& c = GetParam();
    for (const int list : {id::kStartRunTime, id::kStartThreshold, id::kFullSpeedThreshold,
                           id::kPwmInputFrequency, id::kAnalogSelection, id::kIgnitionInput,
                           id::kInputSelection, id::kOverrideInput, id::kPwmOutputFrequency}) {
        Dlg().ResetList(list);
    }
    // Disabled beforehand so that finding them enabled at the end proves the layout did it.
    for (const int control : {id::kIgnitionInputResult, id::kVerifyOverrideInput,
                              id::kVerifyStartRunTime, id::kVerifyIgnitionInput}) {
        Dlg().EnableControl(control, false);
    }
    Dlg().Core().View().SetChecked(id::kUseSensor, false);
    Dlg().Core().m_manualSpeed = 1;
    const std::size_t framesBefore = Frames().size();

    Dlg().Core().m_sendOnSelect = 0;
    // The selection list was just emptied, so the source can come only from this row. It must be
    // set before the layout runs.
    Dlg().Core().Shown(protocol::RecordByte::InputSelection).value = c.source;
    Dlg().Core().ApplyInputModeLayout();
    // The flag is off only around the layout, which must not send.
    Dlg().Core().m_sendOnSelect = 1;

    // These four lists are filled for every source, so their sizes are checked outside the case.
    EXPECT_EQ(Items(id::kIgnitionInput).size(), 2u);
    EXPECT_EQ(Items(id::kInputSelection).size(), 3u);
    EXPECT_EQ(Items(id::kOverrideInput).size(), 2u);
    EXPECT_EQ(Items(id::kPwmOutputFrequency).size(), 6u);
    for (const int list : c.filled) {
        EXPECT_FALSE(Items(list).empty()) << list;
    }
    for (const int list : c.emptied) {
        EXPECT_TRUE(Items(list).empty()) << list;
    }
    for (const auto& definition : Dlg().Template().controls) {
        // The CAN input and desired pressure lists are exempt from the rule that a loaded layout
        // leaves nothing selected.
        if (definition.kind == panel_core::ControlKind::DropDownList &&
            definition.id != id::kCanInput && definition.id != id::kDesiredPressure) {
            EXPECT_EQ(Selected(definition.id), -1) << definition.id;
        }
    }
    if (c.source == 0) {
        // A loaded layout ends the threshold lists with a real value, unlike a user's pick, which
        // adds a blank item.
        EXPECT_EQ(Items(id::kStartThreshold).back(), "150 degrees");
        EXPECT_EQ(Items(id::kFullSpeedThreshold).back(), "220 degrees");
    }
    for (const int control : c.enabled) {
        EXPECT_TRUE(Enabled(control)) << control;
    }
    for (const int control : c.disabled) {
        EXPECT_FALSE(Enabled(control)) << control;
    }
    for (const int control :
         {id::kIgnitionInputResult, id::kVerifyOverrideInput, id::kOverrideInputResult,
          id::kStartRunTimeResult, id::kVerifyStartRunTime, id::kVerifyIgnitionInput,
          id::kSetInputSelection, id::kVerifyInputSelection, id::kInputSelectionResult}) {
        EXPECT_TRUE(Enabled(control)) << control;
    }
    EXPECT_EQ(Dlg().TrackbarPos(id::kMotorSpeed), c.sliderPos);
    // Only a loaded CAN configuration checks "Use Sensor" again.
    EXPECT_EQ(Dlg().IsChecked(id::kUseSensor), c.source == 2);
    // For sources 0 and 1 the 1 set above must survive; for source 2 it must be back at 0.
    EXPECT_EQ(Dlg().Core().m_manualSpeed, c.source == 2 ? 0 : 1);
    // Gives a stray frame time to arrive before the count is compared.
    PumpFor(200ms);
    EXPECT_EQ(Frames().size(), framesBefore);
}

INSTANTIATE_TEST_SUITE_P(Sources, LoadedLayout, ::testing::ValuesIn(kLoadCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace fancfg::panel::testing
