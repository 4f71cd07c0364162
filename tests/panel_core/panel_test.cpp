// The core's Panel on a fake view: where the user's actions are routed, how each input source
// lays the panel out, and when a quit asks first. No Qt, no window, no port.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "panel_core/control_event.h"
#include "panel_core/control_ids.h"
#include "panel_core/parameter_bindings.h"
#include "protocol/command_frame.h"
#include "protocol/frame_formatter.h"
#include "tests/panel_core/connection_cases.h"
#include "tests/panel_core/fake_panel_view.h"
#include "tests/panel_core/source_choice_cases.h"

namespace fancfg::panel_core::testing {
namespace {

namespace id = panel::id;

// The blanks differ in length and are compared exactly: an open or a close leaves five spaces in
// the firmware box, while a change of input source leaves seven there, as in the other result
// boxes.
const std::string kResultBlank(7, ' ');
const std::string kFirmwareBlank(5, ' ');

std::string SelectedText(const FakeView& view, int list) {
    return view.ItemText(list, view.SelectedIndex(list));
}

// Everything the panel told every control of the template, for seeing that nothing changed.
std::map<int, FakeControl> Snapshot(const FakeView& view) {
    // The map holds copies, so a snapshot taken before an event stays as it was while the view
    // changes. Controls with kNoId are left out, since they have no id of their own to be looked
    // up or keyed by.
    std::map<int, FakeControl> state;
    for (const auto& control : PanelTemplate().controls) {
        if (control.id != kNoId) {
            state[control.id] = view.At(control.id);
        }
    }
    return state;
}

// One event and the file choosers it should bring up. Empty opened and saved lists mean that no
// chooser may be asked.
struct RouteCase {
    const char* name;
    int id;
    ControlEvent event;
    std::vector<std::string> opened;  // the file choosers asked, as "filter/suffix"
    std::vector<std::string> saved;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
    // instead of the struct's raw bytes.
    friend void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }
};

const std::vector<RouteCase> kRouteCases{
    {"OpenFileClickAsksForAFile", id::kOpenFile, ControlEvent::Clicked, {"CONFIG/QMT"}, {}},
    {"SaveAsFileClickAsksWhereToSave", id::kSaveAsFile, ControlEvent::Clicked, {}, {"CONFIG/QMT"}},
    {"OpenFileAnswersNoOtherEvent", id::kOpenFile, ControlEvent::SelChange, {}, {}},
    {"AHiddenSetButtonHasNoHandler", id::kSetIgnitionInput, ControlEvent::Clicked, {}, {}},
    {"TheDesiredPressureRowHasNoHandler",
     id::kDesiredPressureResult,
     ControlEvent::Clicked,
     {},
     {}},
};

class PanelRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(PanelRoute, TakesTheEventToItsHandlerOnly) {
    const RouteCase& c = GetParam();
    PanelRig rig;
    // Taken after the rig is built, so that whatever the panel sets up on construction does not
    // count as a change made by the event.
    const auto before = Snapshot(rig.view);

    rig.panel->OnControlEvent(c.id, c.event);

    EXPECT_EQ(rig.files.opened, c.opened);
    EXPECT_EQ(rig.files.saved, c.saved);
    // A cancelled chooser leaves the panel as it was; so does an event without a handler.
    EXPECT_EQ(Snapshot(rig.view), before);
    EXPECT_TRUE(rig.prompts.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Routes, PanelRoute, ::testing::ValuesIn(kRouteCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Whether the frame has been handed to the worker: with no port open it records each one as not
// sent, bytes and all.
bool WentToTheWorker(panel::Panel& panel, const protocol::CommandFrame& frame) {
    // The log is searched by hex text, so the frame is formatted with HexBytes first; a match
    // means the whole frame agrees, not just its command code.
    const std::string hex = protocol::HexBytes(frame.bytes());
    for (const auto& entry : panel.CommunicationLog().Entries()) {
        if (entry->hex == hex) {
            return true;
        }
    }
    return false;
}

class PanelRowRoute : public ::testing::TestWithParam<ParameterBinding> {};

// A row with a get command asks for its value; one without (the CAN input's) does nothing.
TEST_P(PanelRowRoute, AVerifyClickAsksForItsRowsValue) {
    const ParameterBinding& binding = GetParam();
    PanelRig rig;
    rig.PortOpened();
    // The snapshot follows PortOpened because opening itself changes many controls; only what the
    // click does may show up in the comparison.
    const auto before = Snapshot(rig.view);

    rig.panel->OnControlEvent(binding.verify, ControlEvent::Clicked);

    const std::optional<std::uint8_t> getCode = binding.Row().getCode;
    // With no get code there is no frame to wait for, so the test compares the view right after
    // the click and ends here.
    if (!getCode) {
        EXPECT_EQ(Snapshot(rig.view), before);
        return;
    }
    const auto frame = protocol::CommandFrame::Short(protocol::kNodeAddress, *getCode, 0x00);
    // The log entry need not exist yet when the click handler returns, so the check is repeated
    // while the rig pumps, until the frame turns up or the wait gives up.
    EXPECT_TRUE(rig.PumpUntil([&] { return WentToTheWorker(*rig.panel, frame); }));
}

INSTANTIATE_TEST_SUITE_P(Rows, PanelRowRoute, ::testing::ValuesIn(kBindings), [](const auto& test) {
    std::string name(test.param.label);
    // GoogleTest accepts only letters, digits and underscores in a test name, so spaces and
    // punctuation are dropped from the label. The shortened names must still differ from each
    // other, or the suite cannot be registered.
    std::erase_if(name, [](char c) { return !std::isalnum(c); });
    return name;
});

// Each case goes from one input source to another and lists what the panel must look like
// afterwards.
class PanelSourceChoice : public ::testing::TestWithParam<panel::testing::ModeCase> {};

TEST_P(PanelSourceChoice, LaysThePanelOutForTheSource) {
    const panel::testing::ModeCase& c = GetParam();
    PanelRig rig;
    rig.PortOpened();
    // Opening the port already leaves the source at 1, so only a case that starts elsewhere needs
    // a first pick. That pick has to come before the state below is planted, or it could reset
    // that state itself.
    if (c.from != 1) {
        rig.Choose(id::kInputSelection, c.from);
    }
    // State the pick must reset (or, for CAN, keep).
    rig.view.SetChecked(id::kPwmInputInverted, true);
    // The checkbox and the remembered value are set together, because the test later expects them
    // to agree again.
    rig.panel->Shown(protocol::RecordByte::PwmInputInverted).value = 1;
    rig.view.SetChecked(id::kUseSensor, false);
    rig.panel->m_manualSpeed = 1;
    // The text "old" differs from any blank, so a box the pick failed to clear is noticed.
    for (const int result : {id::kStartRunTimeResult, id::kFirmwareVersion,
                             id::kPwmInputInvertedResult, id::kInputSelectionResult}) {
        rig.view.SetText(result, "old");
    }

    rig.Choose(id::kInputSelection, c.to);

    const FakeView& view = rig.view;
    EXPECT_EQ(rig.panel->InputSource(), c.to);
    // The panel's remembered text for the row must be that of the item just picked, not of the one
    // it started from.
    EXPECT_EQ(rig.panel->Shown(protocol::RecordByte::InputSelection).itemText,
              view.ItemText(id::kInputSelection, c.to));
    for (const auto& [list, text] : c.selected) {
        EXPECT_EQ(view.ItemText(list, view.SelectedIndex(list)), text) << list;
    }
    for (const int list : c.emptyLists) {
        EXPECT_EQ(view.ItemCount(list), 0) << list;
    }
    for (const int control : c.enabled) {
        EXPECT_TRUE(view.IsControlEnabled(control)) << control;
    }
    for (const int control : c.disabled) {
        EXPECT_FALSE(view.IsControlEnabled(control)) << control;
    }
    // Whatever the source, its own row has to stay usable; otherwise the user could not pick
    // another one.
    for (const int control :
         {id::kSetInputSelection, id::kVerifyInputSelection, id::kInputSelectionResult}) {
        EXPECT_TRUE(view.IsControlEnabled(control)) << control;
    }
    EXPECT_EQ(view.TrackbarMin(id::kMotorSpeed), c.sliderMin);
    EXPECT_EQ(view.TrackbarMax(id::kMotorSpeed), c.sliderMax);
    EXPECT_EQ(view.TrackbarPos(id::kMotorSpeed), c.sliderPos);
    // The speed text is kept both in the panel and in the control, and the two must match after
    // the slider's range has changed.
    EXPECT_EQ(rig.panel->m_motorSpeedText, c.motorSpeedText);
    EXPECT_EQ(view.GetText(id::kMotorSpeedText), c.motorSpeedText);
    EXPECT_EQ(view.IsChecked(id::kPwmInputInverted), c.invertedAfter);
    // Follows the checkbox: a case that keeps the inversion expects 1, one that resets it expects
    // 0.
    EXPECT_EQ(rig.panel->Shown(protocol::RecordByte::PwmInputInverted).value,
              c.invertedAfter ? 1 : 0);
    EXPECT_TRUE(view.IsChecked(id::kUseSensor));
    EXPECT_EQ(rig.panel->m_manualSpeed, 0);
    for (const int result : {id::kStartRunTimeResult, id::kFirmwareVersion,
                             id::kPwmInputInvertedResult, id::kInputSelectionResult}) {
        EXPECT_EQ(view.GetText(result), kResultBlank) << result;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, PanelSourceChoice,
                         ::testing::ValuesIn(panel::testing::kModeCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PanelConnection, AnOpenLaysOutForPwmAndSwitchesThePanelOn) {
    PanelRig rig;
    rig.PortOpened();

    const FakeView& view = rig.view;
    EXPECT_EQ(rig.panel->m_portOpen, 1);
    EXPECT_EQ(view.GetText(id::kOpen), "Close");
    EXPECT_EQ(SelectedText(view, id::kIgnitionInput), "Enabled");
    EXPECT_EQ(SelectedText(view, id::kInputSelection), "PWM");
    EXPECT_EQ(SelectedText(view, id::kOverrideInput), "Ground");
    // Source 1 is the position of "PWM" in the input selection list, matching the selected text
    // checked above.
    EXPECT_EQ(rig.panel->InputSource(), 1);
    EXPECT_EQ(SelectedText(view, id::kStartRunTime), "1.0s");
    EXPECT_EQ(SelectedText(view, id::kPwmInputFrequency), "100Hz");
    EXPECT_EQ(SelectedText(view, id::kPwmOutputFrequency), "100Hz");
    // The analog list has nothing to offer while the source is PWM, so it is empty and not merely
    // disabled.
    EXPECT_EQ(view.ItemCount(id::kAnalogSelection), 0);
    EXPECT_EQ(view.GetText(id::kFirmwareVersion), kFirmwareBlank);
    EXPECT_EQ(rig.panel->m_sendOnSelect, 1);
    for (const int control : panel::testing::kEnabledOnOpen) {
        EXPECT_TRUE(view.IsControlEnabled(control)) << control;
    }
    EXPECT_FALSE(view.IsControlEnabled(id::kSetAll));
    EXPECT_FALSE(view.IsControlEnabled(id::kDesiredPressure));
    EXPECT_TRUE(rig.prompts.Messages().empty());
}

TEST(PanelConnection, ACloseSwitchesThePanelOffAndClearsIt) {
    PanelRig rig;
    rig.PortOpened();
    // Planted before the close so that the checks can tell a value that was kept from one that was
    // blanked.
    rig.view.SetText(id::kPwmInputInvertedResult, "Yes");
    rig.view.SetText(id::kIgnitionInputResult, "Enabled");
    rig.view.SetChecked(id::kPwmInputInverted, true);

    rig.panel->HandlePortClosed(1);

    const FakeView& view = rig.view;
    EXPECT_EQ(rig.panel->m_portOpen, 0);
    EXPECT_EQ(view.GetText(id::kOpen), "Open");
    EXPECT_TRUE(view.IsControlEnabled(id::kOpen));
    EXPECT_TRUE(view.IsControlEnabled(id::kPort));
    for (const int control : panel::testing::kDisabledWhileClosed) {
        EXPECT_FALSE(view.IsControlEnabled(control)) << control;
    }
    // An emptied list must also report no selection, -1, and not an index left over from its
    // former items.
    for (const int list : panel::testing::kEmptiedOnClose) {
        EXPECT_EQ(view.ItemCount(list), 0) << list;
        EXPECT_EQ(view.SelectedIndex(list), -1) << list;
    }
    // These three lists are not emptied like the ones above: they keep their items, and the first
    // two their selections too.
    EXPECT_EQ(view.At(id::kIgnitionInput).items, (std::vector<std::string>{"Disabled", "Enabled"}));
    EXPECT_EQ(SelectedText(view, id::kIgnitionInput), "Enabled");
    EXPECT_EQ(view.ItemCount(id::kInputSelection), 3);
    EXPECT_EQ(SelectedText(view, id::kInputSelection), "PWM");
    EXPECT_EQ(view.At(id::kOverrideInput).items, (std::vector<std::string>{"Ground", "+12v"}));
    for (const int result : panel::testing::kResultsBlankedOnClose) {
        EXPECT_EQ(view.GetText(result), kResultBlank) << result;
    }
    EXPECT_EQ(view.GetText(id::kFirmwareVersion), kFirmwareBlank);
    // The inversion's result and checkbox outlive the close, unlike the results blanked above;
    // blanking every result alike would break this.
    EXPECT_EQ(view.GetText(id::kPwmInputInvertedResult), "Yes");
    EXPECT_TRUE(view.IsChecked(id::kPwmInputInverted));
    EXPECT_TRUE(rig.prompts.Messages().empty());
}

TEST(PanelCompare, WithoutAPortSaysItNeedsOneAndAsksForNoFile) {
    PanelRig rig;

    rig.panel->OnCompareWithFile();

    EXPECT_EQ(rig.view.GetText(id::kStatus),
              "Compare with File needs the controller: open its port first.");
    // The port is checked before the chooser is shown, so the user is not asked for a file that
    // could not be compared.
    EXPECT_TRUE(rig.files.opened.empty());
}

TEST(PanelCompare, WithAPortAsksForTheFileToCompareWith) {
    PanelRig rig;
    rig.PortOpened();

    rig.panel->OnCompareWithFile();  // the chooser is cancelled: nothing is read or opened

    EXPECT_EQ(rig.files.opened, std::vector<std::string>{"CONFIG/QMT"});
}

TEST(PanelQuit, WithNothingDrivenClosesAtOnceAskingNothing) {
    PanelRig rig;
    rig.PortOpened();

    rig.panel->OnCancel();

    // A count and not a flag, so closing the window twice would fail as well.
    EXPECT_EQ(rig.window.closed, 1);
    EXPECT_TRUE(rig.prompts.Questions().empty());
    EXPECT_TRUE(rig.prompts.Messages().empty());
}

TEST(PanelQuit, WhileTheRelayIsOnAsksFirstAndCancelKeepsThePanel) {
    PanelRig rig;
    rig.PortOpened();
    // Set directly, without a click on the relay button, so the quit sees a relay that is on with
    // no frame having to be sent.
    rig.panel->m_auxRelayOnSent = 1;

    rig.panel->OnCancel();  // the prompts answer with the escape choice, "Cancel"

    // Comparing the whole list also proves that the question was asked just once.
    EXPECT_EQ(rig.prompts.Questions(),
              std::vector<std::string>{"The aux relay is on. Switch it off before quitting?"});
    EXPECT_EQ(rig.window.closed, 0);
    EXPECT_EQ(rig.panel->m_auxRelayOnSent, 1) << "nothing was switched off";
}

}  // namespace
}  // namespace fancfg::panel_core::testing
