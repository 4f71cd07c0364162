// "Get All" and "Set All" against the simulated controller: the whole record travels both ways.
// Set All reads the unit, sends its record with what the panel shows put in, and reads it back.

#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "platform/muted_look.h"
#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "sim/controller_state.h"
#include "tests/panel/connected_panel.h"
#include "tests/support/parameter_counts.h"

namespace fancfg::panel::testing {
namespace {

using protocol::RecordByte;

constexpr std::array kNineBlankTexts{
    id::kIgnitionInputResult,     id::kInputSelectionResult, id::kAnalogSelectionResult,
    id::kPwmInputFrequencyResult, id::kCanInputResult,       id::kOverrideInputResult,
    id::kStartRunTimeResult,      id::kStartThresholdResult, id::kFullSpeedThresholdResult};
constexpr std::array kTwelveBlankTexts{id::kPwmOutputFrequencyResult, id::kPwmInputInvertedResult};
constexpr std::array kEmptiedLists{
    id::kStartRunTime,      id::kStartThreshold,  id::kFullSpeedThreshold,
    id::kPwmInputFrequency, id::kAnalogSelection, id::kIgnitionInput,
    id::kInputSelection,    id::kOverrideInput,   id::kPwmOutputFrequency};

class WholeRecord : public ConnectedPanel {
  protected:
    void SetUp() override {
        ConnectedPanel::SetUp();
        Connect();
    }

    void MarkStatusColumn() {
        for (const int text : kNineBlankTexts) {
            Dlg().SetText(text, "marker");
        }
        for (const int text : kTwelveBlankTexts) {
            Dlg().SetText(text, "marker");
        }
    }

    void ExpectStatusColumnBlanked() {
        for (const int text : kNineBlankTexts) {
            EXPECT_EQ(Text(text), Blanks(9)) << text;
        }
        for (const int text : kTwelveBlankTexts) {
            EXPECT_EQ(Text(text), Blanks(12)) << text;
        }
    }

    // A user's change of a list, sent at once.
    void ChooseAndSend(int list, int index) {
        const auto before = Frames().size();
        Choose(list, index);
        ASSERT_TRUE(WaitForFrames(before + 1));
    }

    // Get All and its reply, as the user sees it: Set All becomes available.
    void GetAll() {
        Click(id::kGetAll);
        ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); }));
    }
};

TEST_F(WholeRecord, GetAllClearsThePanelThenTheReplyLaysItOutAgain) {
    MarkStatusColumn();
    const auto canItems = Items(id::kCanInput);
    const auto pressureItems = Items(id::kDesiredPressure);
    const auto before = Frames().size();

    Click(id::kGetAll);

    // The reply waits for the user-interface thread; what Get All itself did is visible now.
    ExpectStatusColumnBlanked();
    for (const int list : kEmptiedLists) {
        EXPECT_TRUE(Items(list).empty()) << list;
    }
    EXPECT_EQ(Items(id::kCanInput), canItems);
    EXPECT_EQ(Items(id::kDesiredPressure), pressureItems);

    ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); }));
    EXPECT_THAT(FramesAfter(before), ::testing::ElementsAre(ShortFrame(protocol::CMD_GET_ALL, 0)));
    const auto stored = sim::DefaultRecord();
    EXPECT_EQ(Dlg().Record(), stored);
    EXPECT_EQ(SelectedText(id::kIgnitionInput), "Enabled");
    EXPECT_EQ(SelectedText(id::kInputSelection), "PWM");
    EXPECT_EQ(SelectedText(id::kOverrideInput), "Ground");
    EXPECT_EQ(SelectedText(id::kPwmInputFrequency), "100Hz");
    EXPECT_EQ(SelectedText(id::kStartRunTime), "0.5s");
    EXPECT_EQ(SelectedText(id::kPwmOutputFrequency), "1KHz");
    EXPECT_EQ(SelectedText(id::kCanInput), "Coolant Temp");
    EXPECT_EQ(Dlg().Core().Shown(protocol::RecordByte::StartThreshold).value,
              stored[RecordByte::StartThreshold]);
    // The reply writes no status text.
    ExpectStatusColumnBlanked();
}

TEST_F(WholeRecord, SetAllRightAfterGetAllReadsWritesAndReadsBackTheRecord) {
    GetAll();
    MarkStatusColumn();
    const auto before = Frames().size();

    Click(id::kSetAll);

    ExpectStatusColumnBlanked();
    const auto stored = sim::DefaultRecord();
    ASSERT_NE(stored.bytes[11], 0);  // reserved bytes that can be seen travelling
    ASSERT_TRUE(PumpUntil([&] { return Frames().size() >= before + 3; }));
    EXPECT_THAT(FramesAfter(before),
                ::testing::ElementsAre(ShortFrame(protocol::CMD_GET_ALL, 0), SetAllFrame(stored),
                                       ShortFrame(protocol::CMD_GET_ALL, 0)));
    EXPECT_EQ(Sim().Snapshot().record, stored);

    // The read-back fills the "->" column.
    EXPECT_TRUE(PumpUntil([this] { return Text(id::kStatus) == test_support::AllTakenSummary(); }));
    EXPECT_EQ(Text(id::kInputSelectionResult), "PWM");
    EXPECT_EQ(Text(id::kStartRunTimeResult), "0.5s");
    EXPECT_EQ(Text(id::kPwmOutputFrequencyResult), "1KHz");
    EXPECT_EQ(Text(id::kPwmInputInvertedResult), "No ");
}

// Each list change goes out at once; Set All then writes the same choices with the rest of the
// record, instead of the record of the last Get All.
TEST_F(WholeRecord, SetAllWritesWhatTheListsShow) {
    GetAll();
    const auto stored = sim::DefaultRecord();
    ASSERT_EQ(stored[RecordByte::InputSelection], 1);
    ASSERT_NE(stored[RecordByte::StartRunTime], 2);
    ChooseAndSend(id::kInputSelection, 0);  // Analog Sensor
    ChooseAndSend(id::kStartRunTime, 2);    // 0.75s
    const auto before = Frames().size();

    Click(id::kSetAll);

    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus).starts_with("Set All:"); }));
    auto expected = stored;
    expected[RecordByte::InputSelection] = 0;
    expected[RecordByte::StartRunTime] = 2;
    EXPECT_EQ(FramesAfter(before).at(1), SetAllFrame(expected));
    EXPECT_EQ(Sim().Snapshot().record, expected);
    // The rows the new layout filled with its defaults were not chosen: the unit kept its own,
    // and they are not counted as taken.
    EXPECT_EQ(Text(id::kStatus),
              "Set All: 6 of 6 given parameters taken; Analog Selection, PWM Input Frequency, PWM "
              "Input Inverted, Motor Start (50% Speed), Motor 100% Speed not chosen, the "
              "controller's kept");
    EXPECT_EQ(SelectedText(id::kInputSelection), "Analog Sensor");
    EXPECT_EQ(SelectedText(id::kStartRunTime), "0.75s");
    EXPECT_EQ(Text(id::kStartRunTimeResult), "0.75s");
}

// Reading one unit and writing the next: what Get All read from unit A is shown again after the
// port changed to unit B, as not confirmed by B, and Set All writes it to B.
TEST_F(WholeRecord, ValuesReadFromOneUnitAreWrittenToTheNext) {
    ChooseAndSend(id::kInputSelection, 0);  // Analog Sensor
    ChooseAndSend(id::kStartRunTime, 2);    // 0.75s
    GetAll();
    const auto unitA = Sim().Snapshot().record;
    ASSERT_NE(unitA, sim::DefaultRecord());

    const auto unitB = StartSimulator();
    ASSERT_TRUE(ClosePort());
    TypePortName(unitB->DevicePath());
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(PumpUntil([this] { return Text(id::kFirmwareVersion) == "FW1.3"; }));

    EXPECT_EQ(SelectedText(id::kInputSelection), "Analog Sensor");
    EXPECT_EQ(SelectedText(id::kStartRunTime), "0.75s");
    EXPECT_EQ(SelectedText(id::kStartThreshold), "100 degrees");
    for (const int shown : {id::kInputSelection, id::kStartRunTime, id::kStartThreshold}) {
        EXPECT_FALSE(Dlg().Core().m_valueMarks.IsConfirmed(shown)) << shown;
        EXPECT_TRUE(platform::IsMuted(*Dlg().Control(shown))) << shown;
    }
    ASSERT_TRUE(Enabled(id::kSetAll));
    // Showing them sends nothing: B has heard only the firmware request of the open.
    const Bytes firmwareQuery = ShortFrame(protocol::CMD_GET_FIRMWARE_VERSION, 0);
    EXPECT_EQ(unitB->ReceivedFrames(), std::vector<Bytes>{firmwareQuery});

    Click(id::kSetAll);

    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus).starts_with("Set All:"); }));
    EXPECT_EQ(unitB->ReceivedFrames().size(), 4U);
    EXPECT_EQ(unitB->Snapshot().record, unitA);  // the reserved bytes are B's, alike here
    EXPECT_EQ(Text(id::kStatus), test_support::AllTakenSummary());
    // The read-back confirms what B now holds.
    EXPECT_TRUE(Dlg().Core().m_valueMarks.IsConfirmed(id::kStartRunTime));
}

// A controller that does not take the start run time.
class StubbornController : public WholeRecord {
  protected:
    StubbornController() { simOptions.ignoredByte = RecordByte::StartRunTime; }

    bool Marked(int result) { return platform::IsMuted(*Dlg().Control(result)); }
};

TEST_F(StubbornController, SetAllShowsTheReadBackAndSaysWhatWasNotTaken) {
    GetAll();
    auto before = Frames().size();
    Choose(id::kStartRunTime, 3);  // 1.0s
    // The change's own frame first, so that it is not taken for one of Set All's.
    ASSERT_TRUE(WaitForFrames(before + 1));
    before = Frames().size();

    Click(id::kSetAll);

    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStatus).starts_with("Set All:"); }));
    auto sent = sim::DefaultRecord();
    sent[RecordByte::StartRunTime] = 3;
    EXPECT_EQ(FramesAfter(before).at(1), SetAllFrame(sent));
    EXPECT_EQ(Text(id::kStatus),
              "Set All: " + test_support::OfAllParameters(protocol::kParameterCount - 1) +
                  " taken; Motor Start Run Time kept 0.5s");
    EXPECT_EQ(Text(id::kStartRunTimeResult), "0.5s");
    EXPECT_TRUE(Marked(id::kStartRunTimeResult));
    EXPECT_FALSE(Marked(id::kPwmOutputFrequencyResult));
    EXPECT_EQ(SelectedText(id::kStartRunTime), "0.5s");  // what the controller holds
}

TEST_F(StubbornController, AVerifyOfAChangeNotTakenSaysSo) {
    GetAll();
    Choose(id::kStartRunTime, 3);  // 1.0s, which the controller drops
    Click(id::kVerifyStartRunTime);

    ASSERT_TRUE(PumpUntil([this] { return Text(id::kStartRunTimeResult) == "0.5s"; }));
    EXPECT_EQ(Text(id::kStatus), "Motor Start Run Time: the controller kept 0.5s");
    EXPECT_TRUE(Marked(id::kStartRunTimeResult));

    // A change it takes clears the mark.
    Choose(id::kStartRunTime, 1);
    Click(id::kVerifyStartRunTime);
    ASSERT_TRUE(PumpUntil([this] { return !Marked(id::kStartRunTimeResult); }));
}

// A controller that never answers.
class SilentController : public WholeRecord {
  protected:
    SilentController() { simOptions.dropReplies = true; }
    void SetUp() override {
        ConnectedPanel::SetUp();
        ASSERT_TRUE(OpenPort());
        ASSERT_TRUE(WaitForFrames(1));
    }
};

TEST_F(SilentController, GetAllWithoutAnswerLeavesTheListsEmpty) {
    const auto canItems = Items(id::kCanInput);
    const auto pressureItems = Items(id::kDesiredPressure);
    ASSERT_FALSE(canItems.empty());
    MarkStatusColumn();

    Click(id::kGetAll);
    ASSERT_TRUE(WaitForFrames(2));
    PumpFor(10 * panelOptions.serial.timing.readWindow);

    for (const int list : kEmptiedLists) {
        EXPECT_TRUE(Items(list).empty()) << list;
    }
    EXPECT_EQ(Items(id::kCanInput), canItems);
    EXPECT_EQ(Items(id::kDesiredPressure), pressureItems);
    ExpectStatusColumnBlanked();
    EXPECT_FALSE(Enabled(id::kSetAll));
}

// The controller's answers are handed to the panel here, as a slow line delivers them: Set All's
// acknowledgement comes late and shares one read with the answer to the read-back.
TEST_F(SilentController, SetAllFinishesWhenItsReadBackSharesAReadWithTheAcknowledgement) {
    const auto record = sim::DefaultRecord();
    Click(id::kGetAll);
    ASSERT_TRUE(WaitForFrames(2));
    Decode(RecordReply(protocol::CMD_GET_ALL, record));
    Dlg().Core().m_valueMarks.ConfirmAll();  // as a well-formed Get All reply does
    ASSERT_TRUE(Enabled(id::kSetAll));

    Click(id::kSetAll);
    ASSERT_TRUE(WaitForFrames(3));  // Set All's reading of the unit
    Decode(RecordReply(protocol::CMD_GET_ALL, record));
    ASSERT_TRUE(WaitForFrames(5));  // the record and the read-back request
    std::vector<std::uint8_t> read = RecordReply(protocol::RSP_SHOW_CONFIG, record);
    const auto readBack = RecordReply(protocol::CMD_GET_ALL, record);
    read.insert(read.end(), readBack.begin(), readBack.end());
    Decode(read);

    EXPECT_EQ(Text(id::kStatus), test_support::AllTakenSummary());
    EXPECT_EQ(Text(id::kStartRunTimeResult), "0.5s");
}

// With the real read window the worker spends nearly all its time in a read, so two requests made
// one right after the other both wait for the same read to end, and then go out one per pass.
class RealReadWindow : public WholeRecord {
  protected:
    RealReadWindow() { panelOptions.serial.timing.readWindow = 902ms; }
};

TEST_F(RealReadWindow, SetAllWaitsBehindARequestNotYetWritten) {
    GetAll();
    PumpFor(100ms);
    const auto before = Frames().size();

    Dlg().Core().OnVerifyIgnitionInput();
    Dlg().Core().OnSetAll();

    ASSERT_TRUE(PumpUntil([&] { return Frames().size() >= before + 4; }, 10s));
    EXPECT_THAT(FramesAfter(before),
                ::testing::ElementsAre(ShortFrame(protocol::CMD_GET_IGNITION_INPUT, 0x00),
                                       ShortFrame(protocol::CMD_GET_ALL, 0x00),
                                       SetAllFrame(sim::DefaultRecord()),
                                       ShortFrame(protocol::CMD_GET_ALL, 0x00)));
}

}  // namespace
}  // namespace fancfg::panel::testing
