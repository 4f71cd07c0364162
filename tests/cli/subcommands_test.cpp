// Each subcommand against the simulated controller over a pseudo-terminal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "cli_fixture.h"
#include "protocol/commands.h"
#include "protocol/config_record.h"
#include "sim/controller_state.h"
#include "tests/support/parameter_counts.h"

namespace fancfg::cli::test {
namespace {

using protocol::ConfigRecord;
using protocol::RecordByte;
using ::testing::HasSubstr;
using ::testing::Not;

// Analog Sensor mode; line 9 names "110 degrees", line 10 "150 degrees". Lines 4, 5 and 7 (PWM
// input frequency, CAN input, inverted) are not the Analog Sensor mode's, but a file is written
// whole: they go to the unit too.
constexpr const char* kAnalogFile = "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n";

// The record a unit should hold after kAnalogFile was written to it. The thresholds are given here
// as stored, not as the positions in the file: 7 is 110 (75 + 7 * 5) and 10 is 150 (100 + 10 * 5).
ConfigRecord AnalogFileRecord() {
    ConfigRecord r = sim::DefaultRecord();  // reserved bytes as the unit holds them
    r[RecordByte::StartThreshold] = 110;
    r[RecordByte::FullSpeedThreshold] = 150;
    r[RecordByte::OverrideInput] = 1;
    r[RecordByte::IgnitionInput] = 1;
    r[RecordByte::InputSelection] = 0;
    r[RecordByte::AnalogSelection] = 2;
    r[RecordByte::PwmOutputFrequency] = 4;
    r[RecordByte::StartRunTime] = 3;
    r[RecordByte::PwmInputFrequency] = 2;
    r[RecordByte::CanInput] = 1;
    r[RecordByte::PwmInputInverted] = 1;
    return r;
}

// GoogleTest makes a new fixture for each test, so each starts with its own controller in the
// default state and an empty folder.
class Subcommands : public ::testing::Test {
  protected:
    std::unique_ptr<sim::PtyController> unit_ = StartController();
    ScratchDir dir_;

    // Appends the port of the fixture's unit; the caller's arguments are copied and keep their
    // order in front of it.
    std::vector<std::string> On(std::vector<std::string> args) const {
        args.insert(args.end(), {"--port", unit_->DevicePath()});
        return args;
    }
};

TEST_F(Subcommands, WriteLeavesTheFilesConfigurationOnTheUnitAndKeepsTheReservedBytes) {
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    const CliRun run = RunTool(On({"write", file.string()}));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr(": ok (firmware FW1.3)"));
    EXPECT_THAT(run.out, HasSubstr("note: " + test_support::AllTakenSummary() + "\n"));
    // The file gives all eleven lines, so no parameter may be reported as kept for lack of a
    // value.
    EXPECT_THAT(run.out, Not(HasSubstr("not given")));
    EXPECT_EQ(unit_->Snapshot().record, AnalogFileRecord());
    // One Set All is enough here because the read-back matches at once; a mismatch would bring
    // another for each retry.
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_SET_ALL), 1u);
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_GET_ALL), 2u);  // before and as proof
}

// Runs verify on a unit with default values, where it must differ, and again after a write, where
// it must not.
TEST_F(Subcommands, VerifyComparesWithoutWritingAndNamesEachDifference) {
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    const CliRun before = RunTool(On({"verify", file.string()}));
    EXPECT_EQ(before.status, 1);
    EXPECT_THAT(before.out, HasSubstr("StartRunTime: expected 1.0s, found 0.5s"));
    // The two sides are worded by different modes: the file selects Analog Sensor, so its value is
    // in Degrees, while the unit is still in PWM and its value is in Percent.
    EXPECT_THAT(before.out, HasSubstr("StartThreshold: expected 110 Degrees, found 100 Percent"));
    EXPECT_THAT(before.out, HasSubstr("InputSelection: expected Analog Sensor, found PWM"));
    // The file has no line for the reserved bytes, so they can't count as differences.
    EXPECT_THAT(before.out, Not(HasSubstr("Reserved")));
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_SET_ALL), 0u);

    ASSERT_EQ(RunTool(On({"write", file.string()})).status, 0);
    const CliRun after = RunTool(On({"verify", file.string()}));
    EXPECT_EQ(after.status, 0) << after.out;
}

TEST(SubcommandsMismatch, ASettingThatDoesNotTakeIsRetriedThenReportedByNameWithStatus1) {
    sim::SimOptions options;
    // The simulated unit takes the record except for this byte, which stays at its default of
    // 0.5s.
    options.ignoredByte = RecordByte::StartRunTime;
    const auto unit = StartController(options);
    ScratchDir dir;
    const auto file = dir.Write("fan.QMT", kAnalogFile);
    const CliRun run =
        RunTool({"write", file.string(), "--port", unit->DevicePath(), "--retries", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("mismatch"));
    EXPECT_THAT(run.out, HasSubstr("StartRunTime: expected 1.0s, found 0.5s"));
    // One parameter was not taken, hence the count less one, and the summary names it with the
    // value the unit kept.
    EXPECT_THAT(run.out, HasSubstr("Set All: " +
                                   test_support::OfAllParameters(protocol::kParameterCount - 1) +
                                   " taken; Motor Start Run Time kept 0.5s"));
    // Set All again only after the read-back showed it did not take; once per retry.
    EXPECT_EQ(FramesWithCode(*unit, protocol::CMD_SET_ALL), 2u);

    // A single set is proved by reading back as well: the unit ignores this byte here too, so the
    // run ends with status 1 instead of ok.
    const CliRun set =
        RunTool({"set", "StartRunTime", "1.0s", "--port", unit->DevicePath(), "--retries", "0"});
    EXPECT_EQ(set.status, 1);
    EXPECT_THAT(set.out, HasSubstr("StartRunTime: expected 1.0s, found 0.5s"));
}

TEST(SubcommandsNoReply, AControllerThatNeverAnswersGivesStatus4AfterTheRetries) {
    sim::SimOptions options;
    // The unit still receives and records frames; it just doesn't answer, so the test can count
    // what was sent to it.
    options.dropReplies = true;
    const auto unit = StartController(options);
    ScratchDir dir;
    const auto file = dir.Write("fan.QMT", kAnalogFile);
    const CliRun run = RunTool({"write", file.string(), "--port", unit->DevicePath(), "--timeout",
                                "100", "--retries", "2"});
    EXPECT_EQ(run.status, 4);
    EXPECT_THAT(run.out, HasSubstr("no-reply"));
    // Waiting for the third query comes first, because the run may end before the simulator has
    // taken in the last frame. The exact count after it then shows there was no fourth: one first
    // try plus two retries.
    EXPECT_TRUE(WaitForFramesWithCode(*unit, protocol::CMD_GET_FIRMWARE_VERSION, 3));
    EXPECT_EQ(FramesWithCode(*unit, protocol::CMD_GET_FIRMWARE_VERSION), 3u);
    // The firmware query comes before the record is touched, so a unit that doesn't answer it gets
    // no Set All.
    EXPECT_EQ(FramesWithCode(*unit, protocol::CMD_SET_ALL), 0u);

    // The outputs have no read-back: without an answer to the firmware query nothing is sent.
    EXPECT_EQ(
        RunTool({"relay", "on", "--port", unit->DevicePath(), "--timeout", "50", "--retries", "0"})
            .status,
        4);
    EXPECT_EQ(FramesWithCode(*unit, protocol::CMD_SET_AUX_RELAY), 0u);
}

// One good port and one missing port in the same run: the good unit is still served, but the run's
// status is 3 for the one that failed.
TEST(SubcommandsRun, ARunEndsWithOneLineCountingTheOutcomesAndTheFailuresReasonInTheCsv) {
    const auto unit = StartController();
    ScratchDir dir;
    const std::string missing = (dir.Path() / "ttyNOTHERE").string();
    const auto results = dir.Path() / "results.csv";
    const CliRun run = RunTool({"firmware", "--port", unit->DevicePath(), "--port", missing,
                                "--results", results.string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.out, ::testing::EndsWith("2 units: 1 ok, 1 port-error\n"));
    std::ifstream csv(results);
    std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    // The empty field after the result is the differences column; the reason follows it.
    EXPECT_THAT(text, HasSubstr(",port-error,,"));
    EXPECT_THAT(text, HasSubstr(missing + " does not exist"));
}

TEST(SubcommandsPorts, AMissingPortGivesStatus3AndNamesTheDevice) {
    ScratchDir dir;
    const std::string missing = (dir.Path() / "ttyNOTHERE").string();
    const CliRun run = RunTool({"firmware", "--port", missing});
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.out, HasSubstr("port-error"));
    EXPECT_THAT(run.out, HasSubstr(missing + " does not exist"));

    // A file that is no terminal cannot be a controller's port either.
    const auto plain = dir.Write("not-a-tty", "");
    // The file exists, so this isn't the "does not exist" case, but it ends with the same status
    // 3.
    EXPECT_EQ(RunTool({"firmware", "--port", plain.string()}).status, 3);
}

struct BadFileCase {
    const char* name;
    // Null means the file is not created, which gives the case of a missing file; an empty text
    // creates a file with no lines.
    const char* text;
    const char* message;
};

class BadFiles : public Subcommands, public ::testing::WithParamInterface<BadFileCase> {};

// The same file must be refused by all three subcommands that take one, and before the port is
// used, so the unit is left as it was.
TEST_P(BadFiles, AreRefusedWithStatus2BeforeAnythingIsSent) {
    // Both branches give a path in the scratch folder; the second one leads to nothing on disk.
    const auto file = GetParam().text != nullptr ? dir_.Write(GetParam().name, GetParam().text)
                                                 : dir_.Path() / GetParam().name;
    for (const char* subcommand : {"write", "verify", "diff"}) {
        const CliRun run = RunTool(On({subcommand, file.string()}));
        EXPECT_EQ(run.status, 2) << subcommand;
        EXPECT_THAT(run.err, HasSubstr(GetParam().message)) << subcommand;
        EXPECT_TRUE(unit_->ReceivedFrames().empty()) << subcommand;
    }
}

// The cases cover lines that are no number, files that can't be opened, files that are too short
// and values outside their list. 300 must be refused as a whole number: cut to one byte it would
// be 44 (300 - 256). Threshold lines allow -1 for "no selection", while the other lists use 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFiles,
    ::testing::Values(BadFileCase{"letters.QMT", "1\n0\nabc\n", "line 3 is not a number"},
                      BadFileCase{"empty_line.QMT", "1\n\n0\n", "line 2 is not a number"},
                      BadFileCase{"trailing.QMT", "1\n0\n2\n2\n1\n1\n1\n3x\n", "line 8 is not"},
                      BadFileCase{"small.qmt", "1\n", "Error Opening File"},
                      BadFileCase{"missing.QMT", nullptr, "cause 2: The file does not exist."},
                      BadFileCase{"empty.QMT", "", "the file has 0 of 11 lines (--partial"},
                      BadFileCase{"five_lines.QMT", "1\n0\n2\n2\n1\n", "the file has 5 of 11"},
                      BadFileCase{"past_the_list.QMT", "1\n0\n2\n2\n1\n1\n1\n9\n7\n10\n4\n",
                                  "line 8 (StartRunTime) is 9, which names no item of its list; "
                                  "allowed: 255 (no selection: the unit's value is kept), 0 "
                                  "0.25s, 1 0.5s, 2 0.75s, 3 1.0s"},
                      BadFileCase{"low_byte_44.QMT", "1\n0\n2\n2\n1\n1\n1\n300\n7\n10\n4\n",
                                  "line 8 (StartRunTime) is 300"},
                      BadFileCase{"mode_129.QMT", "1\n129\n2\n2\n1\n1\n1\n3\n7\n10\n4\n",
                                  "line 2 (InputSelection) is 129"},
                      BadFileCase{"no_threshold.QMT", "1\n0\n2\n2\n1\n1\n1\n3\n16\n-1\n4\n",
                                  "line 9 (StartThreshold) is 16, which names no item of its list; "
                                  "allowed: -1 (no selection: the unit's value is kept), 0 75 "
                                  "degrees"},
                      BadFileCase{"pwm_mode_item.QMT", "1\n1\n3\n2\n1\n1\n1\n3\n-1\n-1\n4\n",
                                  "line 3 (AnalogSelection) is 3"}),
    [](const auto& c) {
        std::string name = c.param.name;
        // Test names may not hold a dot, so the extension is dropped: "letters.QMT" becomes
        // "letters".
        return name.substr(0, name.find('.'));
    });

// A full round trip: write a file, save the unit's configuration, compare the two files, and write
// the saved one to a second unit.
TEST_F(Subcommands, ReadSaveWritesTheFileThatBringsAnotherUnitToTheSameConfiguration) {
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    ASSERT_EQ(RunTool(On({"write", file.string()})).status, 0);
    const auto saved = dir_.Path() / "saved.QMT";
    const CliRun read = RunTool(On({"read", "--save", saved.string()}));
    ASSERT_EQ(read.status, 0) << read.out << read.err;
    EXPECT_THAT(read.out, HasSubstr("StartThreshold: 110 Degrees"));
    EXPECT_THAT(read.out, HasSubstr("AnalogSelection: GM 15326388"));
    // Reading shows the reserved bytes too, in hex, though a file has no line for them.
    EXPECT_THAT(read.out, HasSubstr("Reserved14: 0x44"));
    std::stringstream text;
    // Copies the file as it is, so the CRLF line ends are compared along with the numbers. The
    // thresholds have to be turned back from 110 and 150 into positions 7 and 10 for the texts to
    // match.
    text << std::ifstream(saved).rdbuf();
    EXPECT_EQ(text.str(), kAnalogFile);  // every line, as the file gave it

    // This unit starts with the defaults, so what it holds afterwards comes from the saved file
    // alone.
    const auto other = StartController();
    ASSERT_EQ(RunTool({"write", saved.string(), "--port", other->DevicePath()}).status, 0);
    EXPECT_EQ(other->Snapshot().record, AnalogFileRecord());
}

TEST_F(Subcommands, ReadSaveIntoAMissingFolderSaysTheCauseInWords) {
    const auto saved = dir_.Path() / "gone" / "saved.QMT";
    // The results file goes into a folder that exists, so the reason for the failed save can still
    // be recorded there.
    const CliRun read = RunTool(On(
        {"read", "--save", saved.string(), "--results", (dir_.Path() / "results.csv").string()}));
    // The read itself worked and the file could not be written, so this is status 5 and not the
    // usage error 2.
    EXPECT_EQ(read.status, 5) << read.out << read.err;
    const std::string words = "File could not be opened, cause 3: The folder \"" +
                              saved.parent_path().string() + "\" does not exist.";
    EXPECT_THAT(read.out, HasSubstr(saved.string() + ": " + words));
    std::stringstream results;
    results << std::ifstream(dir_.Path() / "results.csv").rdbuf();
    // The check stops before the folder's name because quotes inside a CSV field are doubled, so
    // the text from the terminal doesn't match further on.
    EXPECT_THAT(results.str(), HasSubstr("cause 3: The folder "));
}

TEST_F(Subcommands, AThresholdPositionWithoutAnItemKeepsTheUnitsThresholdAndSaysSo) {
    // Both threshold lines hold the "no selection" value.
    const auto file = dir_.Write("fan.QMT", "1\n0\n2\n2\n1\n1\n1\n3\n-1\n-1\n4\n");
    // -1 on a line counts as "not given", unlike 16, which names no item and is refused.
    const CliRun run = RunTool(On({"write", file.string()}));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("note: not given: StartThreshold (line 9), the controller's "
                                   "100 Percent kept; FullSpeedThreshold (line 10), the "
                                   "controller's 160 Percent kept\n"));
    // Eleven parameters less the two thresholds leave nine given, and the summary counts against
    // those nine.
    EXPECT_THAT(run.out, HasSubstr("note: Set All: 9 of 9 given parameters taken; Motor Start "
                                   "(50% Speed), Motor 100% Speed not in the file, the "
                                   "controller's kept\n"));
    EXPECT_EQ(unit_->Snapshot().record[RecordByte::StartThreshold], 100);
    EXPECT_EQ(unit_->Snapshot().record[RecordByte::FullSpeedThreshold], 160);
}

// The 255 Save As writes for a list without a selection gives no value: such a file changes
// nothing, and says so.
TEST_F(Subcommands, AFileOfNoSelectionsKeepsEveryValueOfTheUnit) {
    // The two threshold lines, 9 and 10, use -1 where the other nine use 255.
    const auto file =
        dir_.Write("fan.QMT", "255\n255\n255\n255\n255\n255\n255\n255\n-1\n-1\n255\n");
    const CliRun run = RunTool(On({"write", file.string()}));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // With no value given, the count is 0 of 0 and the run still succeeds, since nothing that was
    // asked for failed.
    EXPECT_THAT(run.out, HasSubstr("Set All: 0 of 0 given parameters taken; Ignition Input, "
                                   "Input Selection, Analog Selection"));
    EXPECT_EQ(unit_->Snapshot().record, sim::DefaultRecord());
    // Verify has no value to compare here, so it finds no difference and ends with status 0.
    EXPECT_EQ(RunTool(On({"verify", file.string()})).status, 0);
}

TEST_F(Subcommands, AShortFileWithPartialChangesOnlyTheParametersOfItsLines) {
    // Two lines give IgnitionInput and InputSelection; the other nine are missing.
    const auto file = dir_.Write("fan.QMT", "0\n1\n");
    // Without --partial a short file is refused before the unit receives a frame.
    ASSERT_EQ(RunTool(On({"write", file.string()})).status, 2);
    EXPECT_TRUE(unit_->ReceivedFrames().empty());
    ASSERT_EQ(RunTool(On({"write", file.string(), "--partial"})).status, 0);
    // InputSelection is 1 in the file and also by default, so IgnitionInput is the one byte
    // expected to change.
    ConfigRecord expected = sim::DefaultRecord();
    expected[RecordByte::IgnitionInput] = 0;
    EXPECT_EQ(unit_->Snapshot().record, expected);
}

struct SetCase {
    const char* parameter;
    // Either the text of an item or its position in the list, as typed on the command line.
    const char* value;
    RecordByte byte;
    // The byte in the unit's record afterwards; for thresholds it differs from the position.
    std::uint8_t stored;
    const char* shown;
};

class SetAndGet : public Subcommands, public ::testing::WithParamInterface<SetCase> {};

// Sets a value, checks the byte in the simulated unit itself, then asks for it again through get,
// so storing and wording are checked apart from each other.
TEST_P(SetAndGet, SetsByItemTextOrPositionAndReadsBackInThePanelsWords) {
    const SetCase& c = GetParam();
    const CliRun set = RunTool(On({"set", c.parameter, c.value}));
    EXPECT_EQ(set.status, 0) << set.out << set.err;
    EXPECT_EQ(unit_->Snapshot().record[c.byte], c.stored);
    const CliRun get = RunTool(On({"get", c.parameter}));
    EXPECT_EQ(get.status, 0);
    // The line end is part of the match, so a longer text that merely begins with the expected
    // words fails.
    EXPECT_THAT(get.out, HasSubstr(std::string(": ") + c.shown + "\n"));
}

// CanInput is not here because it has no codes of its own. Item texts match regardless of case
// ("disabled" for Disabled). The FullSpeedThreshold value "0" is a position and stores 100, not 0.
// "150 degrees" is accepted as an item's text but shown as "150 Percent", because the unit is in
// PWM mode.
INSTANTIATE_TEST_SUITE_P(
    EveryParameterWithCodes, SetAndGet,
    ::testing::Values(
        SetCase{"IgnitionInput", "disabled", RecordByte::IgnitionInput, 0, "Disabled"},
        SetCase{"InputSelection", "2", RecordByte::InputSelection, 2, "CAN"},
        SetCase{"AnalogSelection", "GM 12146312", RecordByte::AnalogSelection, 1, "GM 12146312"},
        SetCase{"PwmInputFrequency", "120Hz", RecordByte::PwmInputFrequency, 2, "120Hz"},
        SetCase{"PwmInputInverted", "Yes", RecordByte::PwmInputInverted, 1, "Yes"},
        SetCase{"OverrideInput", "+12v", RecordByte::OverrideInput, 1, "+12v"},
        SetCase{"StartRunTime", "3", RecordByte::StartRunTime, 3, "1.0s"},
        SetCase{"StartThreshold", "150 degrees", RecordByte::StartThreshold, 150, "150 Percent"},
        SetCase{"FullSpeedThreshold", "0", RecordByte::FullSpeedThreshold, 100, "100 Percent"},
        SetCase{"PwmOutputFrequency", "20KHz", RecordByte::PwmOutputFrequency, 5, "20KHz"}),
    [](const auto& c) { return std::string(c.param.parameter); });

// The unit starts in PWM mode, where the panel and the log show thresholds in Percent.
TEST_F(Subcommands, ThresholdsFollowTheUnitsInputModeLikeThePanel) {
    // The stored thresholds stay at 100 and 160 throughout this test; changing the input mode
    // changes just the word shown after them.
    const CliRun pwm = RunTool(On({"get", "StartThreshold"}));
    EXPECT_EQ(pwm.status, 0) << pwm.out << pwm.err;
    EXPECT_THAT(pwm.out, HasSubstr(": 100 Percent\n"));
    EXPECT_THAT(pwm.out, Not(HasSubstr("degrees")));

    ASSERT_EQ(RunTool(On({"set", "InputSelection", "Analog Sensor"})).status, 0);
    EXPECT_THAT(RunTool(On({"get", "FullSpeedThreshold"})).out, HasSubstr(": 160 Degrees\n"));
    EXPECT_THAT(RunTool(On({"read"})).out, HasSubstr("StartThreshold: 100 Degrees"));

    ASSERT_EQ(RunTool(On({"set", "InputSelection", "CAN"})).status, 0);
    // In CAN mode the number stands alone; the line end right after it rules out a unit.
    EXPECT_THAT(RunTool(On({"get", "StartThreshold"})).out, HasSubstr(": 100\n"));
}

// All of these are refused from the arguments alone, so the single check for received frames at
// the end covers the whole list.
TEST_F(Subcommands, BadParametersAndValuesAreUsageErrorsThatSendNothing) {
    const CliRun unknown = RunTool(On({"get", "Speed"}));
    EXPECT_EQ(unknown.status, 2);
    EXPECT_THAT(unknown.err, HasSubstr("parameters with codes: "));
    // "Speed" names no parameter, so the note about CanInput would be out of place here.
    EXPECT_THAT(unknown.err, ::testing::Not(HasSubstr("travels only in the whole record")));
    // The name is found regardless of case and reported in its usual spelling, with the reason it
    // can't be used with get.
    const CliRun recordOnly = RunTool(On({"get", "caninput"}));
    EXPECT_EQ(recordOnly.status, 2);
    EXPECT_THAT(recordOnly.err, HasSubstr("(CanInput travels only in the whole record)"));
    const CliRun value = RunTool(On({"set", "StartRunTime", "2s"}));
    EXPECT_EQ(value.status, 2);
    // The error lists the allowed items with their positions, so the user can choose either form.
    EXPECT_THAT(value.err, HasSubstr("3 \"1.0s\""));
    // 77 lies between two items of the list, 75 and 80. Position and item text are the two
    // accepted forms, and this is neither.
    EXPECT_EQ(RunTool(On({"set", "StartThreshold", "77 degrees"})).status, 2);
    EXPECT_EQ(RunTool(On({"relay", "maybe"})).status, 2);
    // 256 doesn't fit in one byte. 250 does, but is above the highest speed of any mode, so it is
    // refused without asking the unit.
    EXPECT_EQ(RunTool(On({"motor", "256"})).status, 2);
    EXPECT_EQ(RunTool(On({"motor", "250"})).status, 2);  // past the 220 --help states
    // No port is given at all, which is a usage error and not a port error.
    EXPECT_EQ(RunTool({"firmware"}).status, 2);
    EXPECT_TRUE(unit_->ReceivedFrames().empty());
}

TEST_F(Subcommands, OutputTestsDriveTheUnitsOutputs) {
    // Needed before the motor test: 150 is within the Analog Sensor range of 70 to 220, but beyond
    // the 100 that PWM, the unit's starting mode, allows.
    ASSERT_EQ(RunTool(On({"set", "InputSelection", "Analog Sensor"})).status, 0);
    EXPECT_EQ(RunTool(On({"relay", "on"})).status, 0);
    EXPECT_EQ(RunTool(On({"motor", "150"})).status, 0);
    EXPECT_EQ(RunTool(On({"use-sensor", "off"})).status, 0);
    // No reply comes to these: the runs return once the frames are written.
    ASSERT_TRUE(WaitForFramesWithCode(*unit_, protocol::CMD_SET_AUX_RELAY));
    ASSERT_TRUE(WaitForFramesWithCode(*unit_, protocol::CMD_SET_MOTOR_SPEED));
    ASSERT_TRUE(WaitForFramesWithCode(*unit_, protocol::CMD_SET_USE_SENSOR));
    // Taken after the three waits; an earlier snapshot could miss an output whose frame had not
    // arrived yet.
    const sim::Outputs outputs = unit_->Snapshot().outputs;
    EXPECT_EQ(outputs.auxRelay, 1);
    EXPECT_EQ(outputs.motorSpeed, 150);
    EXPECT_EQ(outputs.useSensor, 0);
}

// motor SPEED takes the range the panel's slider has in the unit's input mode; a speed outside
// it is refused before the motor hears of it.
struct MotorCase {
    const char* name;
    const char* mode;  // the unit's input mode, as set takes it
    const char* speed;
    // Whether the speed is within the mode's range, so that its frame goes out; otherwise the run
    // must be refused.
    bool sent;
};

class MotorSpeeds : public Subcommands, public ::testing::WithParamInterface<MotorCase> {};

// Puts the unit into the mode of the case first, since the allowed range follows from what the
// unit holds and not from an argument.
TEST_P(MotorSpeeds, FollowTheRangeOfTheUnitsInputMode) {
    const auto& c = GetParam();
    ASSERT_EQ(RunTool(On({"set", "InputSelection", c.mode})).status, 0);
    const CliRun run = RunTool(On({"motor", c.speed}));
    if (c.sent) {
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        // The motor command has no reply, so the frame is awaited before the output is looked at.
        ASSERT_TRUE(WaitForFramesWithCode(*unit_, protocol::CMD_SET_MOTOR_SPEED));
        EXPECT_EQ(unit_->Snapshot().outputs.motorSpeed, std::stoi(c.speed));
        return;
    }
    // Status 1 and not 2: the speed is a valid argument, and it takes the unit's mode to tell that
    // it is out of range. That is also why the firmware version is already in the message.
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr(": mismatch (firmware FW1.3): motor " + std::string(c.speed) +
                                   " is outside the "));
    EXPECT_THAT(run.out, HasSubstr("; nothing was sent"));
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_SET_MOTOR_SPEED), 0u);
}

// Values at both ends of the ranges and just outside them: 70 and 220 pass for Analog Sensor while
// 69 is refused, and 100 passes for CAN while 101 is refused. 150 is refused for PWM although the
// same number is fine for Analog Sensor.
INSTANTIATE_TEST_SUITE_P(Cases, MotorSpeeds,
                         ::testing::Values(MotorCase{"PwmLowest", "PWM", "0", true},
                                           MotorCase{"PwmHighest", "PWM", "100", true},
                                           MotorCase{"PwmPastItsRange", "PWM", "150", false},
                                           MotorCase{"AnalogLowest", "Analog Sensor", "70", true},
                                           MotorCase{"AnalogHighest", "Analog Sensor", "220", true},
                                           MotorCase{"AnalogBelowItsRange", "Analog Sensor", "69",
                                                     false},
                                           MotorCase{"CanLikePwm", "CAN", "100", true},
                                           MotorCase{"CanPastPwmsRange", "CAN", "101", false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Subcommands, MotorHelpStatesTheRangeOfEachInputMode) {
    // Help needs no port, so the ranges can be read without a unit connected.
    const CliRun help = RunTool({"motor", "--help"});
    EXPECT_THAT(help.out, HasSubstr("70 to 220 (degrees F) for the Analog Sensor input, 0 to 100 "
                                    "(percent) for PWM and CAN"));
}

TEST_F(Subcommands, APwmUnitIsToldItsRangeWhenRefused) {
    // The unit is left in its starting mode, PWM, so the message must give that mode's range of 0
    // to 100.
    const CliRun run = RunTool(On({"motor", "150"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("motor 150 is outside the PWM input's motor speed range, 0 to "
                                   "100 (percent); nothing was sent"));
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_SET_MOTOR_SPEED), 0u);
}

TEST_F(Subcommands, JsonAndResultsFileCarryOneRecordPerUnit) {
    // The comma in the name makes the path a CSV field that has to be quoted, which the second row
    // is checked for.
    const auto file = dir_.Write("fan,1.QMT", kAnalogFile);
    const auto results = dir_.Path() / "results.csv";
    const CliRun run =
        RunTool(On({"verify", file.string(), "--json", "--results", results.string()}));
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, HasSubstr("\"result\":\"mismatch\""));
    EXPECT_THAT(run.out, HasSubstr("{\"parameter\":\"StartRunTime\",\"expected\":\"1.0s\","
                                   "\"actual\":\"0.5s\"}"));
    // A second run on the same results file appends its row and doesn't repeat the header, so the
    // file ends up with three lines: the header and two rows.
    ASSERT_EQ(RunTool(On({"firmware", "--results", results.string()})).status, 0);

    std::ifstream csv(results);
    std::vector<std::string> rows;
    for (std::string row; std::getline(csv, row);) {
        rows.push_back(row);
    }
    // Fatal, because the checks below index the rows directly.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              "time,port,by_id,adapter_serial,firmware,subcommand,file,result,differences,reason,"
              "fingerprint");
    // The two empty fields after the port are by_id and adapter_serial, for which this unit's
    // pseudo-terminal has no value.
    EXPECT_THAT(rows[1], HasSubstr("," + unit_->DevicePath() + ",,,FW1.3,verify,\"" +
                                   file.string() + "\",mismatch,"));
    EXPECT_THAT(rows[1], HasSubstr("StartRunTime: expected 1.0s, found 0.5s"));
    // The last two columns: the reason in words, then a fingerprint of twelve hex digits.
    EXPECT_THAT(rows[1],
                ::testing::MatchesRegex(".*,the controller does not hold what the file asks for,"
                                        "[0-9a-f]{12}"));
    // The firmware subcommand takes no file, so that column is empty.
    EXPECT_THAT(rows[2], HasSubstr(",FW1.3,firmware,,ok,"));
    // Reason and fingerprint are empty too: the run succeeded and had no file to take a
    // fingerprint of.
    EXPECT_THAT(rows[2], ::testing::EndsWith(",,"));
    // Each row starts with its UTC time; each JSON object carries it too.
    EXPECT_THAT(rows[1], ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z,.*"));
    EXPECT_THAT(run.out, ::testing::MatchesRegex("\\{\"time\":\"[0-9-]+T[0-9:]+Z\",\"port\":.*"));
    // The run ends with its summary, apart from the JSON lines.
    EXPECT_THAT(run.err, ::testing::EndsWith("1 unit: 1 mismatch\n"));

    // A results file that cannot take its first line stops the run before anything is sent.
    const std::size_t framesBefore = unit_->ReceivedFrames().size();
    // On Linux, /dev/full can be opened but fails each write with "No space left on device", which
    // brings out the failure without filling a disk.
    const CliRun full = RunTool(On({"firmware", "--results", "/dev/full"}));
    EXPECT_EQ(full.status, 2);
    EXPECT_THAT(full.err, HasSubstr("/dev/full: No space left on device"));
    EXPECT_EQ(unit_->ReceivedFrames().size(), framesBefore);
}

}  // namespace
}  // namespace fancfg::cli::test

namespace fancfg::cli::test {
namespace {

// One write is run with --log, and the file's lines are checked by position, so a frame added to
// the exchange or moved in it shows up here.
TEST(SubcommandsLog, EveryFrameAndReplyGoesToTheLogFileInHexAndWords) {
    const auto unit = StartController();
    ScratchDir dir;
    const auto file = dir.Write("fan.QMT", kAnalogFile);
    const auto log = dir.Path() / "link.log";
    ASSERT_EQ(RunTool({"write", file.string(), "--port", unit->DevicePath(), "--log", log.string()})
                  .status,
              0);
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // Firmware, Get All, Set All with its acknowledgement, Get All: each out and in.
    ASSERT_EQ(lines.size(), 8u);
    // Index 4 is the outgoing half of the third exchange and index 5 its reply, as the lines
    // alternate between out and in.
    EXPECT_THAT(lines[4], HasSubstr("\tout\t3E 05 0F 0F 01 67 "));
    EXPECT_THAT(lines[4], HasSubstr("CMD_SET_ALL"));
    EXPECT_THAT(lines[5], HasSubstr("\tin\t3C 05 12 0F 68 "));
    // The folder "no" doesn't exist, so the log can't be opened, and the run ends with status 2.
    EXPECT_EQ(RunTool({"firmware", "--port", unit->DevicePath(), "--log",
                       (dir.Path() / "no" / "such.log").string()})
                  .status,
              2);
}

}  // namespace
}  // namespace fancfg::cli::test
