// fancfg-cli's journal: what each unit held before a write, the write with its read-back, and
// restore bringing the old configuration back through the same write path.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_fixture.h"
#include "journal/entry.h"
#include "journal/entry_maker.h"
#include "journal/journal.h"
#include "journal/sqlite_store.h"
#include "protocol/commands.h"
#include "sim/controller_state.h"

namespace fancfg::cli::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kAnalogFile = "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n";

// The text's lines, without their ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

std::string IdOf(const std::string& jsonLine) {
    const std::size_t at = jsonLine.find("\"id\":") + 5;
    return jsonLine.substr(at, jsonLine.find(',', at) - at);
}

class CliJournal : public ::testing::Test {
  protected:
    std::unique_ptr<sim::PtyController> unit_ = StartController();
    ScratchDir dir_;
    std::string journal_ = (dir_.Path() / "journal.sqlite3").string();

    CliRun Run(std::vector<std::string> args, bool onUnit = true) const {
        args.insert(args.end(), {"--journal", journal_});
        if (onUnit) {
            args.insert(args.end(), {"--port", unit_->DevicePath()});
        }
        return RunTool(args);
    }
};

TEST_F(CliJournal, WriteStoresTheOldRecordFirstAndRestoreBringsItBack) {
    const protocol::ConfigRecord before = unit_->Snapshot().record;
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    ASSERT_EQ(Run({"write", file.string()}).status, 0);
    const protocol::ConfigRecord written = unit_->Snapshot().record;
    ASSERT_NE(written, before);

    const CliRun history = Run({"history", "--json"}, false);
    ASSERT_EQ(history.status, 0) << history.err;
    const auto lines = Lines(history.out);
    ASSERT_EQ(lines.size(), 2u) << history.out;
    EXPECT_THAT(lines[0], HasSubstr("\"kind\":\"write\""));
    EXPECT_THAT(lines[0], HasSubstr("\"read_back\":\"" + journal::RecordHex(written) + "\""));
    EXPECT_THAT(lines[0], HasSubstr("\"result\":\"ok\""));
    EXPECT_THAT(lines[0], HasSubstr("\"firmware\":\"FW1.3\""));
    EXPECT_THAT(lines[1], HasSubstr("\"kind\":\"backup\""));
    EXPECT_THAT(lines[1], HasSubstr("\"record\":\"" + journal::RecordHex(before) + "\""));
    EXPECT_THAT(lines[1], HasSubstr("\"port\":\"" + unit_->DevicePath() + "\""));

    const CliRun restore = Run({"restore", IdOf(lines[1])});
    EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
    EXPECT_EQ(unit_->Snapshot().record, before);
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_SET_ALL), 2u);
    // restore is a write like any other: its own backup and write entries.
    EXPECT_EQ(Lines(Run({"history"}, false).out).size(), 4u);
}

TEST_F(CliJournal, ReadsAreRecordedAndHistoryFiltersByPortAndDate) {
    ASSERT_EQ(Run({"read"}).status, 0);
    ASSERT_EQ(Run({"verify", dir_.Write("fan.QMT", kAnalogFile).string()}).status, 1);
    EXPECT_EQ(Lines(Run({"history"}, true).out).size(), 2u);
    EXPECT_EQ(Lines(Run({"history", "--port", "/dev/other"}, false).out).size(), 0u);
    EXPECT_EQ(Lines(Run({"history", "--since", "2999-01-01"}, false).out).size(), 0u);
    const auto text = Lines(Run({"history", "--since", "2000-01-01"}, false).out);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_THAT(text[1], HasSubstr("\tread\t"));
    EXPECT_THAT(text[1], HasSubstr(journal::RecordHex(unit_->Snapshot().record)));
}

TEST_F(CliJournal, AJournalThatCannotBeWrittenIsSaidOnceAndDoesNotStopTheWrite) {
    std::filesystem::create_directory(journal_);  // a folder where the file should be
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    const CliRun run = Run({"write", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_SET_ALL), 1u);
    const std::string notice = "cannot be written";
    const std::size_t first = run.err.find(notice);
    ASSERT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(notice, first + 1), std::string::npos) << run.err;
    EXPECT_THAT(run.err, HasSubstr("are lost"));
}

TEST_F(CliJournal, RequireJournalRefusesToWriteAUnitItCannotRecord) {
    std::filesystem::create_directory(journal_);
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    const CliRun run = Run({"--require-journal", "write", file.string()});
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("--require-journal"));
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_SET_ALL), 0u);
}

// A record taken from the journal is checked like a file before it is written: noise read as a
// record (an input selection of 129) is refused, naming the line and the allowed values.
TEST_F(CliJournal, RestoreRefusesARecordThatNamesNoItemOfItsLists) {
    protocol::ConfigRecord noise = sim::DefaultRecord();
    noise[protocol::RecordByte::InputSelection] = 129;
    {
        journal::Journal journal(std::make_unique<journal::SqliteStore>(journal_), nullptr);
        const journal::EntryMaker maker("fancfg-cli", journal::Station{"line-4", "tester"});
        ASSERT_TRUE(
            journal.Record(maker.Read({unit_->DevicePath(), {}, {}, "FW1.3"}, noise, "ok")));
        ASSERT_TRUE(journal.Flush());
    }
    const auto lines = Lines(Run({"history", "--json"}, false).out);
    ASSERT_EQ(lines.size(), 1u);

    const CliRun restore = Run({"restore", IdOf(lines[0])});
    EXPECT_EQ(restore.status, 2) << restore.out;
    EXPECT_THAT(restore.err, HasSubstr("line 2 (InputSelection) is 129, which names no item of "
                                       "its list; allowed: 255 (no selection: the unit's value "
                                       "is kept), 0 Analog Sensor, 1 PWM, 2 CAN"));
    EXPECT_THAT(restore.err, HasSubstr("nothing was sent to any unit"));
    EXPECT_TRUE(unit_->ReceivedFrames().empty());
    EXPECT_EQ(unit_->Snapshot().record, sim::DefaultRecord());
}

// A record read through one adapter goes onto another unit only with --to-other-unit.
TEST_F(CliJournal, RestoreOntoAnotherUnitNeedsToOtherUnit) {
    const protocol::ConfigRecord before = unit_->Snapshot().record;
    ASSERT_EQ(Run({"write", dir_.Write("fan.QMT", kAnalogFile).string()}).status, 0);
    const auto lines = Lines(Run({"history", "--json"}, false).out);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_THAT(lines[1], HasSubstr("\"kind\":\"backup\""));
    const std::string id = IdOf(lines[1]);

    const auto other = StartController();
    ASSERT_EQ(RunTool({"write", dir_.Write("other.QMT", kAnalogFile).string(), "--port",
                       other->DevicePath(), "--journal", "none"})
                  .status,
              0);
    const protocol::ConfigRecord otherHeld = other->Snapshot().record;
    const std::size_t framesBefore = other->ReceivedFrames().size();
    const CliRun refused =
        RunTool({"restore", id, "--journal", journal_, "--port", other->DevicePath()});
    EXPECT_EQ(refused.status, 2) << refused.out;
    EXPECT_THAT(refused.err, HasSubstr("read through port " + unit_->DevicePath() + ", not port " +
                                       other->DevicePath() + ": --to-other-unit"));
    EXPECT_EQ(other->ReceivedFrames().size(), framesBefore);
    EXPECT_EQ(other->Snapshot().record, otherHeld);

    const CliRun restored = RunTool(
        {"restore", id, "--to-other-unit", "--journal", journal_, "--port", other->DevicePath()});
    EXPECT_EQ(restored.status, 0) << restored.out << restored.err;
    EXPECT_EQ(other->Snapshot().record, before);  // reserved bytes: the other unit's, alike here
}

TEST_F(CliJournal, UsageErrorsSendNothing) {
    EXPECT_EQ(Run({"restore", "999"}).status, 2);
    EXPECT_EQ(RunTool({"history", "--journal", "none"}).status, 2);
    EXPECT_EQ(RunTool({"--journal", "none", "--require-journal", "read", "--port",
                       unit_->DevicePath()})
                  .status,
              2);
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_SET_ALL), 0u);
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_GET_ALL), 0u);
    const CliRun off = RunTool({"--journal", "none", "read", "--port", unit_->DevicePath()});
    EXPECT_EQ(off.status, 0);
    EXPECT_THAT(off.err, Not(HasSubstr("journal")));
}

}  // namespace
}  // namespace fancfg::cli::test
