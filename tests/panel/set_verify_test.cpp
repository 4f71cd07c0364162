// Each parameter row against the simulated controller: the user's choice travels as the set
// command, "Verify" asks for it back, and the answer lands in the row.

#include <gmock/gmock.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "tests/panel/connected_panel.h"

namespace fancfg::panel::testing {
namespace {

using protocol::RecordByte;

// Test listings name each case of a table by its name rather than by its bytes.
template <typename Case>
requires requires(const Case& c) {
    // The constraint limits this to types whose name converts to a string_view, so every other
    // type keeps GoogleTest's own printing.
    std::string_view(c.name);
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case types it prints.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

template <protocol::RecordByte kByte>
int MirrorOf(const Panel& dlg) {
    return dlg.Shown(kByte).value;
}

// List items count from 0, so -1 can't be mistaken for one.
constexpr int kCheckBox = -1;

template <protocol::RecordByte kByte>
const std::string* ItemTextOf(const Panel& dlg) {
    return &dlg.Shown(kByte).itemText;
}

struct RowCase {
    const char* name;
    int source;
    int selector;
    int item;  // kCheckBox: the selector is a check box and is clicked
    std::uint8_t setCode;
    std::uint8_t setValue;
    RecordByte stored;
    int (*mirror)(const Panel&);
    const std::string* (*itemText)(const Panel&);
    const char* itemTextValue;
    std::vector<int> enabledBySet;
    int result;
    int setBlank;  // 0: the set leaves the result text alone
    int verify;
    std::uint8_t getCode;
    int verifyBlank;
    const char* shown;
};

// Connects before each row, so the test body starts with an open port.
class ParameterRow : public ConnectedPanel, public ::testing::WithParamInterface<RowCase> {
  protected:
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
    }
};

TEST_P(ParameterRow, SetTravelsAndVerifyShowsTheControllersValue) {
    const auto& row = GetParam();
    SwitchSource(row.source);
    for (const int control : row.enabledBySet) {
        Dlg().EnableControl(control, false);
    }
    Dlg().SetText(row.result, "marker");
    const auto before = Frames().size();

    if (row.item == kCheckBox) {
        Click(row.selector);
    } else {
        Choose(row.selector, row.item);
    }

    EXPECT_EQ(row.mirror(Dlg().Core()), row.setValue);
    if (row.itemText != nullptr) {
        EXPECT_EQ(*row.itemText(Dlg().Core()), row.itemTextValue);
    }
    for (const int control : row.enabledBySet) {
        EXPECT_TRUE(Enabled(control)) << control;
    }
    EXPECT_EQ(Text(row.result), row.setBlank > 0 ? Blanks(row.setBlank) : "marker");
    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_THAT(FramesAfter(before), ::testing::ElementsAre(ShortFrame(row.setCode, row.setValue)));
    EXPECT_EQ(Sim().Snapshot().record[row.stored], row.setValue);

    // Forget the selection, so that only the answer can bring it back.
    if (row.item == kCheckBox) {
        Dlg().Core().View().SetChecked(row.selector, false);
    } else {
        Dlg().Core().View().SelectIndex(row.selector, -1);
    }
    Dlg().SetText(row.result, "marker");
    Click(row.verify);
    EXPECT_EQ(Text(row.result), Blanks(row.verifyBlank));
    ASSERT_TRUE(WaitForFrames(before + 2));
    EXPECT_EQ(LastFrame(), ShortFrame(row.getCode, 0x00));

    EXPECT_TRUE(PumpUntil([&] { return Text(row.result) == row.shown; }))
        << "shown: '" << Text(row.result) << "'";
    if (row.item == kCheckBox) {
        EXPECT_TRUE(Dlg().IsChecked(row.selector));
    } else {
        EXPECT_EQ(Selected(row.selector), row.item);
    }
}

using D = Panel;
const RowCase kRows[] = {
    {"IgnitionInput",
     1,
     id::kIgnitionInput,
     0,
     0x34,
     0,
     RecordByte::IgnitionInput,
     &MirrorOf<protocol::RecordByte::IgnitionInput>,
     &ItemTextOf<protocol::RecordByte::IgnitionInput>,
     "Disabled",
     {id::kSetIgnitionInput, id::kVerifyIgnitionInput},
     id::kIgnitionInputResult,
     9,
     id::kVerifyIgnitionInput,
     0x35,
     9,
     "Disabled"},
    {"InputSelection",
     1,
     id::kInputSelection,
     0,
     0x31,
     0,
     RecordByte::InputSelection,
     &MirrorOf<protocol::RecordByte::InputSelection>,
     &ItemTextOf<protocol::RecordByte::InputSelection>,
     "Analog Sensor",
     {},
     id::kInputSelectionResult,
     7,
     id::kVerifyInputSelection,
     0x30,
     7,
     "Analog Sensor"},
    {"AnalogSelection",
     0,
     id::kAnalogSelection,
     2,
     0x42,
     2,
     RecordByte::AnalogSelection,
     &MirrorOf<protocol::RecordByte::AnalogSelection>,
     &ItemTextOf<protocol::RecordByte::AnalogSelection>,
     "GM 15326388",
     {},
     id::kAnalogSelectionResult,
     7,
     id::kVerifyAnalogSelection,
     0x41,
     5,
     "GM 15326388"},
    {"PwmInputFrequency",
     1,
     id::kPwmInputFrequency,
     2,
     0x38,
     2,
     RecordByte::PwmInputFrequency,
     &MirrorOf<protocol::RecordByte::PwmInputFrequency>,
     nullptr,
     "",
     {id::kSetPwmInputFrequency, id::kVerifyPwmInputFrequency},
     id::kPwmInputFrequencyResult,
     7,
     id::kVerifyPwmInputFrequency,
     0x37,
     7,
     "120Hz"},
    {"OverrideInput",
     1,
     id::kOverrideInput,
     1,
     0x25,
     1,
     RecordByte::OverrideInput,
     &MirrorOf<protocol::RecordByte::OverrideInput>,
     nullptr,
     "",
     {id::kVerifyOverrideInput},
     id::kOverrideInputResult,
     8,
     id::kVerifyOverrideInput,
     0x24,
     9,
     "+12vdc"},
    {"PwmInputInverted",
     1,
     id::kPwmInputInverted,
     kCheckBox,
     0x33,
     1,
     RecordByte::PwmInputInverted,
     &MirrorOf<protocol::RecordByte::PwmInputInverted>,
     nullptr,
     "",
     {},
     id::kPwmInputInvertedResult,
     4,
     id::kVerifyPwmInputInverted,
     0x32,
     4,
     "Yes"},
    {"StartRunTime",
     1,
     id::kStartRunTime,
     2,
     0x16,
     2,
     RecordByte::StartRunTime,
     &MirrorOf<protocol::RecordByte::StartRunTime>,
     &ItemTextOf<protocol::RecordByte::StartRunTime>,
     "0.75s",
     {},
     id::kStartRunTimeResult,
     4,
     id::kVerifyStartRunTime,
     0x17,
     5,
     "0.75s"},
    {"StartThreshold",
     0,
     id::kStartThreshold,
     7,
     0x21,
     110,
     RecordByte::StartThreshold,
     &MirrorOf<protocol::RecordByte::StartThreshold>,
     &ItemTextOf<protocol::RecordByte::StartThreshold>,
     "110 degrees",
     {},
     id::kStartThresholdResult,
     0,
     id::kVerifyStartThreshold,
     0x20,
     4,
     "110 Degrees"},
    {"FullSpeedThreshold",
     0,
     id::kFullSpeedThreshold,
     4,
     0x23,
     120,
     RecordByte::FullSpeedThreshold,
     &MirrorOf<protocol::RecordByte::FullSpeedThreshold>,
     &ItemTextOf<protocol::RecordByte::FullSpeedThreshold>,
     "120 degrees",
     {id::kSetFullSpeedThreshold, id::kVerifyFullSpeedThreshold},
     id::kFullSpeedThresholdResult,
     0,
     id::kVerifyFullSpeedThreshold,
     0x22,
     4,
     "120 Degrees"},
    {"PwmOutputFrequency",
     1,
     id::kPwmOutputFrequency,
     3,
     0x40,
     3,
     RecordByte::PwmOutputFrequency,
     &MirrorOf<protocol::RecordByte::PwmOutputFrequency>,
     &ItemTextOf<protocol::RecordByte::PwmOutputFrequency>,
     "5KHz",
     {id::kSetPwmOutputFrequency, id::kVerifyPwmOutputFrequency},
     id::kPwmOutputFrequencyResult,
     4,
     id::kVerifyPwmOutputFrequency,
     0x39,
     4,
     "5KHz"},
};

// GoogleTest needs the generated names to be unique, so no two rows may share one.
INSTANTIATE_TEST_SUITE_P(Panel, ParameterRow, ::testing::ValuesIn(kRows), CaseName{});

// The same connected start as ParameterRow, for behaviour that doesn't fit the table.
class SetVerify : public ConnectedPanel {
  protected:
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
    }
};

TEST_F(SetVerify, GetAsksForTheFirmwareVersion) {
    Dlg().SetText(id::kFirmwareVersion, "marker");
    const auto before = Frames().size();

    Click(id::kGetFirmwareVersion);

    // Five blanks, the length of "FW1.3", stand there until the reply comes.
    EXPECT_EQ(Text(id::kFirmwareVersion), Blanks(5));
    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_EQ(LastFrame(), ShortFrame(protocol::CMD_GET_FIRMWARE_VERSION, 0x00));
    EXPECT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));
}

// The click blanks texts of other rows too, each to the same 7 blanks whatever its own width: the
// firmware version gets 7 here but 5 from its own Get button.
TEST_F(SetVerify, VerifyInputSelectionClearsTheColumnButTheInvertedResult) {
    const std::vector<int> cleared{
        id::kStartRunTimeResult,      id::kStartThresholdResult,     id::kFullSpeedThresholdResult,
        id::kPwmInputFrequencyResult, id::kPwmOutputFrequencyResult, id::kAnalogSelectionResult,
        id::kCanInputResult,          id::kFirmwareVersion,          id::kIgnitionInputResult,
        id::kInputSelectionResult,    id::kOverrideInputResult};
    for (const int text : cleared) {
        Dlg().SetText(text, "marker");
    }
    Dlg().SetText(id::kPwmInputInvertedResult, "marker");

    Click(id::kVerifyInputSelection);

    for (const int text : cleared) {
        EXPECT_EQ(Text(text), Blanks(7)) << text;
    }
    EXPECT_EQ(Text(id::kPwmInputInvertedResult), "marker");
}

TEST_F(SetVerify, CanInputRowSendsNothingButHoldsThePanel) {
    SwitchSource(2);
    ASSERT_EQ(Items(id::kCanInput).size(), 2u);
    Dlg().SetText(id::kCanInputResult, "marker");
    const auto before = Frames().size();

    const auto start = std::chrono::steady_clock::now();
    Choose(id::kCanInput, 1);
    const auto held = std::chrono::steady_clock::now() - start;
    Click(id::kVerifyCanInput);

    EXPECT_GE(held, panelOptions.busyPause);
    EXPECT_TRUE(NothingSentSince(before));
    EXPECT_EQ(Text(id::kCanInputResult), "marker");
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::CanInput).value, 0);
}

TEST_F(SetVerify, ThresholdItemWithoutDigitsSendsZero) {
    SwitchSource(0);
    const auto items = Items(id::kStartThreshold);
    ASSERT_FALSE(items.empty());
    ASSERT_EQ(items.back(), Blanks(11));
    const auto before = Frames().size();

    Choose(id::kStartThreshold, static_cast<int>(items.size()) - 1);

    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_EQ(LastFrame(), ShortFrame(protocol::CMD_SET_START_THRESHOLD, 0));
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::StartThreshold).value, 0);
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::StartThreshold).itemText, Blanks(11));
}

// Two clicks take the mirror from 0 to 1 and back. Waiting for a frame after each one keeps the
// checks in step with the click they belong to.
TEST_F(SetVerify, InvertedBoxTogglesFromItsMirrorAndWritesTheRecord) {
    const auto before = Frames().size();

    Click(id::kPwmInputInverted);
    ASSERT_TRUE(WaitForFrames(before + 1));
    // This is the dialog's own record; the table test looks at the simulator's.
    EXPECT_EQ(Dlg().Record()[RecordByte::PwmInputInverted], 1);
    EXPECT_TRUE(Dlg().IsChecked(id::kPwmInputInverted));

    Click(id::kPwmInputInverted);
    ASSERT_TRUE(WaitForFrames(before + 2));
    EXPECT_EQ(Dlg().Record()[RecordByte::PwmInputInverted], 0);
    EXPECT_FALSE(Dlg().IsChecked(id::kPwmInputInverted));

    EXPECT_THAT(FramesAfter(before),
                ::testing::ElementsAre(ShortFrame(protocol::CMD_SET_PWM_INVERTED, 1),
                                       ShortFrame(protocol::CMD_SET_PWM_INVERTED, 0)));
}

TEST_F(SetVerify, BoxOutOfStepWithTheMirrorFollowsTheMirror) {
    // The mirror says inverted while the box shows otherwise: the click means "not inverted".
    Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value = 1;
    const auto before = Frames().size();

    Click(id::kPwmInputInverted);  // the box toggles itself to checked

    ASSERT_TRUE(WaitForFrames(before + 1));
    EXPECT_EQ(LastFrame(), ShortFrame(protocol::CMD_SET_PWM_INVERTED, 0));
    EXPECT_FALSE(Dlg().IsChecked(id::kPwmInputInverted));
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::PwmInputInverted).value, 0);
}

// Verify buttons ask and return; only setting commands hold the panel.
class VerifyWithoutPause : public SetVerify {
  protected:
    // Three seconds make a single pause longer than nine quick clicks should take together. The
    // constructor runs before SetUp, so the value is in place when the fixture sets up.
    VerifyWithoutPause() { panelOptions.busyPause = 3s; }
};

TEST_F(VerifyWithoutPause, NoVerifyButtonHoldsThePanel) {
    SwitchSource(0);  // held once, for the source change
    // Started after the source switch, whose own pause would otherwise use up the whole limit.
    const auto start = std::chrono::steady_clock::now();
    for (const int button :
         {id::kVerifyIgnitionInput, id::kVerifyInputSelection, id::kVerifyAnalogSelection,
          id::kVerifyOverrideInput, id::kVerifyStartRunTime, id::kVerifyStartThreshold,
          id::kVerifyFullSpeedThreshold, id::kVerifyPwmOutputFrequency, id::kGetFirmwareVersion}) {
        Click(button);
    }
    // The limit covers all nine clicks together, so one button that pauses is enough to fail.
    EXPECT_LT(std::chrono::steady_clock::now() - start, panelOptions.busyPause);
}

}  // namespace
}  // namespace fancfg::panel::testing
