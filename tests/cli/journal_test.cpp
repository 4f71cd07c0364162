// fancfg-cli's journal: what each unit held before a write, the write with its read-back, and
// restore bringing the old configuration back through the same write path.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_fixture.h"
#include "config_file/fingerprint.h"
#include "journal/entry.h"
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

TEST_F(CliJournal, WriteVerifyAndDiffNameTheFileAndItsSha256) {
    // sha256sum's digest of kAnalogFile.
    const std::string sha256 = "c11958686f0e7b35c581fdda7371306e8cc921a8a870523ae7b9b0a8a704a243";
    const auto file = dir_.Write("golden fan.QMT", kAnalogFile);
    ASSERT_EQ(Run({"write", file.string()}).status, 0);
    const protocol::ConfigRecord written = unit_->Snapshot().record;
    ASSERT_EQ(Run({"verify", file.string()}).status, 0);
    ASSERT_LE(Run({"diff", file.string()}).status, 1);
    ASSERT_EQ(Run({"read", "--save", (dir_.Path() / "saved.QMT").string()}).status, 0);

    const CliRun history = Run({"history", "--json"}, false);
    ASSERT_EQ(history.status, 0) << history.err;
    const auto json = Lines(history.out);
    ASSERT_EQ(json.size(), 5u) << history.out;
    const std::string named =
        "\"file\":\"" + file.lexically_normal().string() + "\",\"file_sha256\":\"" + sha256 + "\"";
    const std::string none = "\"file\":null,\"file_sha256\":null";
    // Newest first: read --save (its file is written, not worked from), diff, verify, the
    // write, and the backup before it.
    EXPECT_THAT(json[0], HasSubstr(none));
    for (const std::size_t i : {1, 2, 3}) {
        EXPECT_THAT(json[i], HasSubstr(named)) << i;
    }
    EXPECT_THAT(json[3], HasSubstr("\"kind\":\"write\""));
    EXPECT_THAT(json[4], HasSubstr("\"kind\":\"backup\""));
    EXPECT_THAT(json[4], HasSubstr(none));
    for (const auto& line : json) {
        EXPECT_THAT(line, HasSubstr("\"firmware\":\"FW1.3\""));
    }
    EXPECT_THAT(json[3], HasSubstr("\"record_words\":\"Motor Start (50% Speed) = "));

    // In words by default, the hex with --raw; the file and its digest, then the fingerprint of
    // what the unit held, in the last three fields.
    const auto words = Lines(Run({"history"}, false).out);
    ASSERT_EQ(words.size(), 5u);
    EXPECT_THAT(words[3], HasSubstr("\tFW1.3\tMotor Start (50% Speed) = "));
    EXPECT_THAT(words[3], HasSubstr("; Input Selection = Analog Sensor; "));
    EXPECT_THAT(words[3], Not(HasSubstr(journal::RecordHex(written))));
    EXPECT_THAT(words[3],
                ::testing::EndsWith("\tok\t" + file.lexically_normal().string() + "\t" + sha256 +
                                    "\t" + config_file::Fingerprint(written)));
    EXPECT_THAT(words[4], ::testing::MatchesRegex(".*\t-\t-\t[0-9a-f]{12}"));
    const auto raw = Lines(Run({"history", "--raw"}, false).out);
    ASSERT_EQ(raw.size(), 5u);
    EXPECT_THAT(raw[3], HasSubstr("\tFW1.3\t" + journal::RecordHex(written) + "\tok\t"));
    EXPECT_THAT(raw[3], Not(HasSubstr(" = ")));
}

TEST_F(CliJournal, ReadsAreRecordedAndHistoryFiltersByPortAndDate) {
    ASSERT_EQ(Run({"read"}).status, 0);
    ASSERT_EQ(Run({"verify", dir_.Write("fan.QMT", kAnalogFile).string()}).status, 1);
    EXPECT_EQ(Lines(Run({"history"}, true).out).size(), 2u);
    EXPECT_EQ(Lines(Run({"history", "--port", "/dev/other"}, false).out).size(), 0u);
    EXPECT_EQ(Lines(Run({"history", "--since", "2999-01-01"}, false).out).size(), 0u);
    const auto text = Lines(Run({"history", "--since", "2000-01-01", "--raw"}, false).out);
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
