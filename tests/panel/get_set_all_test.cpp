// "Get All" and "Set All" against the simulated controller: the whole record travels both ways,
// and what Set All sends is the record, not the lists.

#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "sim/controller_state.h"
#include "tests/panel/connected_panel.h"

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
    EXPECT_EQ(Dlg().m_startThreshold, stored[RecordByte::StartThreshold]);
    // The reply writes no status text.
    ExpectStatusColumnBlanked();
}

TEST_F(WholeRecord, SetAllRightAfterGetAllSendsTheRecordAsReceived) {
    GetAll();
    MarkStatusColumn();
    const auto before = Frames().size();

    Click(id::kSetAll);

    ExpectStatusColumnBlanked();
    ASSERT_TRUE(WaitForFrames(before + 1));
    const auto stored = sim::DefaultRecord();
    ASSERT_NE(stored.bytes[11], 0);  // reserved bytes that can be seen travelling
    EXPECT_THAT(FramesAfter(before), ::testing::ElementsAre(SetAllFrame(stored)));
    EXPECT_EQ(Sim().Snapshot().record, stored);

    // The controller answers with what it stored, shown in the status column.
    EXPECT_TRUE(PumpUntil([this] { return Text(id::kInputSelectionResult) == "PWM"; }));
    EXPECT_EQ(Text(id::kStartRunTimeResult), "0.5s");
    EXPECT_EQ(Text(id::kPwmOutputFrequencyResult), "1KHz");
    EXPECT_EQ(Text(id::kPwmInputInvertedResult), "No ");
}

TEST_F(WholeRecord, SetAllCarriesTheInvertedBoxButNotAListChange) {
    GetAll();
    const auto stored = sim::DefaultRecord();
    ASSERT_NE(stored[RecordByte::StartRunTime], 3);
    ASSERT_EQ(stored[RecordByte::PwmInputInverted], 0);
    auto before = Frames().size();
    Choose(id::kStartRunTime, 3);
    ASSERT_TRUE(WaitForFrames(before + 1));
    Click(id::kPwmInputInverted);
    ASSERT_TRUE(WaitForFrames(before + 2));
    ASSERT_EQ(Sim().Snapshot().record[RecordByte::StartRunTime], 3);
    before = Frames().size();

    Click(id::kSetAll);

    ASSERT_TRUE(WaitForFrames(before + 1));
    auto expected = stored;
    expected[RecordByte::PwmInputInverted] = 1;
    EXPECT_EQ(LastFrame(), SetAllFrame(expected));
    EXPECT_EQ(Sim().Snapshot().record, expected);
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

    Dlg().OnVerifyIgnitionInput();
    Dlg().OnSetAll();

    ASSERT_TRUE(WaitForFrames(before + 2));
    PumpFor(2 * panelOptions.serial.timing.readWindow);
    EXPECT_THAT(FramesAfter(before),
                ::testing::ElementsAre(ShortFrame(protocol::CMD_GET_IGNITION_INPUT, 0x00),
                                       SetAllFrame(Dlg().Record())));
}

}  // namespace
}  // namespace fancfg::panel::testing
