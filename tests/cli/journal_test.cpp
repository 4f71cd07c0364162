// fancfg-cli's journal: what each unit held before a write, the write with its read-back, and
// restore bringing the old configuration back through the same write path.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/since_time.h"
#include "cli_fixture.h"
#include "config_file/fingerprint.h"
#include "journal/entry.h"
#include "journal/entry_maker.h"
#include "journal/journal.h"
#include "journal/sqlite_store.h"
#include "protocol/commands.h"
#include "sim/controller_state.h"
#include "tests/support/data_home.h"

namespace fancfg::cli::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Drives the tool against a simulated controller with a journal in SQLite, then compares the
// history it prints with the record the unit holds and the frames it received. The tests follow an
// entry from the run that makes it, through the journal or the spool where it waits when the
// journal cannot be written, to history and restore. The fixture gives each test its own unit,
// journal path and data folder, so no entries carry over. Lists from history are newest first, so
// index 0 is the last thing done.
constexpr const char* kAnalogFile = "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n";

// The text's lines, without their ends.
std::vector<std::string> Lines(const std::string& text) {
    // Text after the last newline is not counted as a line: "a\nb\n" gives two lines, "a\nb" one,
    // and empty output none, which is how the tests count entries.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Cuts the id out as text, ready to be passed to restore: a line holding "id":7, gives 7. The key
// must be present and a comma must follow the number; the 5 is the length of the key with its
// quotes and colon.
std::string IdOf(const std::string& jsonLine) {
    const std::size_t at = jsonLine.find("\"id\":") + 5;
    return jsonLine.substr(at, jsonLine.find(',', at) - at);
}

class CliJournal : public ::testing::Test {
  protected:
    // Members are built in the order they are declared, and the later ones use the earlier: the
    // journal path and dataHome_ need dir_, and data_ needs dataHome_. Keep this order.
    std::unique_ptr<sim::PtyController> unit_ = StartController();
    ScratchDir dir_;
    std::string journal_ = (dir_.Path() / "journal.sqlite3").string();
    // Where the journal's spool goes: beside the default journal, here the test's own.
    std::filesystem::path dataHome_ = dir_.Path() / "data";
    test_support::DataHome data_{dataHome_};

    // The one spool file in the data home; empty when there is none.
    std::string SpoolFile() const {
        // With the error code a missing folder gives an empty loop instead of an exception, so a
        // run that spooled nothing yields an empty string.
        std::error_code none;
        for (const auto& file : std::filesystem::directory_iterator(dataHome_ / "fancfg", none)) {
            // SQLite can keep side files next to a database, such as one ending in .sqlite3-wal.
            // Their extension differs, so the exact comparison passes over them.
            if (file.path().filename().string().starts_with("spool-") &&
                file.path().extension() == ".sqlite3") {
                return file.path().string();
            }
        }
        return {};
    }

    // Adds the test's journal to the arguments and, unless onUnit is false, the unit's port. For
    // history a port is a filter and not a device to open, so most calls that list entries pass
    // false.
    CliRun Run(std::vector<std::string> args, bool onUnit = true) const {
        args.insert(args.end(), {"--journal", journal_});
        if (onUnit) {
            args.insert(args.end(), {"--port", unit_->DevicePath()});
        }
        return RunTool(args);
    }
};

TEST_F(CliJournal, WriteStoresTheOldRecordFirstAndRestoreBringsItBack) {
    // Taken before the write, as this is the record that the backup must hold and restore must
    // bring back.
    const protocol::ConfigRecord before = unit_->Snapshot().record;
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    ASSERT_EQ(Run({"write", file.string()}).status, 0);
    const protocol::ConfigRecord written = unit_->Snapshot().record;
    // If the file matched what the unit already held, the restore below would prove nothing.
    ASSERT_NE(written, before);

    const CliRun history = Run({"history", "--json"}, false);
    ASSERT_EQ(history.status, 0) << history.err;
    const auto lines = Lines(history.out);
    ASSERT_EQ(lines.size(), 2u) << history.out;
    EXPECT_THAT(lines[0], HasSubstr("\"kind\":\"write\""));
    // The read-back is compared with the unit's own state, so the entry has to show what the unit
    // really holds after the write.
    EXPECT_THAT(lines[0], HasSubstr("\"read_back\":\"" + journal::RecordHex(written) + "\""));
    EXPECT_THAT(lines[0], HasSubstr("\"result\":\"ok\""));
    EXPECT_THAT(lines[0], HasSubstr("\"firmware\":\"FW1.3\""));
    EXPECT_THAT(lines[1], HasSubstr("\"kind\":\"backup\""));
    EXPECT_THAT(lines[1], HasSubstr("\"record\":\"" + journal::RecordHex(before) + "\""));
    EXPECT_THAT(lines[1], HasSubstr("\"port\":\"" + unit_->DevicePath() + "\""));

    const CliRun restore = Run({"restore", IdOf(lines[1])});
    EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
    EXPECT_EQ(unit_->Snapshot().record, before);
    // Two set-all frames: one from the write and one from the restore.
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
    // Status 0 or 1 will do, since the test is about the entry that diff leaves and not about its
    // verdict.
    ASSERT_LE(Run({"diff", file.string()}).status, 1);
    ASSERT_EQ(Run({"read", "--save", (dir_.Path() / "saved.QMT").string()}).status, 0);

    const CliRun history = Run({"history", "--json"}, false);
    ASSERT_EQ(history.status, 0) << history.err;
    const auto json = Lines(history.out);
    // The write leaves two entries, its backup and itself; verify, diff and read leave one each,
    // which makes five.
    ASSERT_EQ(json.size(), 5u) << history.out;
    // The path is expected in its normalized form, without parts such as a dot or a doubled
    // separator.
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
    // The hex must be absent here, as the words replace it; the --raw check further down demands
    // the reverse.
    EXPECT_THAT(words[3], Not(HasSubstr(journal::RecordHex(written))));
    EXPECT_THAT(words[3],
                ::testing::EndsWith("\tok\t" + file.lexically_normal().string() + "\t" + sha256 +
                                    "\t" + config_file::Fingerprint(written)));
    // A backup is not made from a file, so both file fields are a dash, while the fingerprint of
    // 12 hex digits is still there.
    EXPECT_THAT(words[4], ::testing::MatchesRegex(".*\t-\t-\t[0-9a-f]{12}"));
    const auto raw = Lines(Run({"history", "--raw"}, false).out);
    ASSERT_EQ(raw.size(), 5u);
    EXPECT_THAT(raw[3], HasSubstr("\tFW1.3\t" + journal::RecordHex(written) + "\tok\t"));
    EXPECT_THAT(raw[3], Not(HasSubstr(" = ")));
}

TEST_F(CliJournal, ReadsAreRecordedAndHistoryFiltersByPortAndDate) {
    ASSERT_EQ(Run({"read"}).status, 0);
    // The unit still holds its starting record, which differs from the file, so verify ends with
    // status 1. The comparison is recorded all the same.
    ASSERT_EQ(Run({"verify", dir_.Write("fan.QMT", kAnalogFile).string()}).status, 1);
    // Here onUnit is true, so the unit's own path is the filter and both entries pass it; the next
    // line filters by another port and gets none.
    EXPECT_EQ(Lines(Run({"history"}, true).out).size(), 2u);
    EXPECT_EQ(Lines(Run({"history", "--port", "/dev/other"}, false).out).size(), 0u);
    EXPECT_EQ(Lines(Run({"history", "--since", "2999-01-01"}, false).out).size(), 0u);
    const auto text = Lines(Run({"history", "--since", "2000-01-01", "--raw"}, false).out);
    // Both entries are later than the year 2000. The read came first, so it is the second line.
    ASSERT_EQ(text.size(), 2u);
    EXPECT_THAT(text[1], HasSubstr("\tread\t"));
    EXPECT_THAT(text[1], HasSubstr(journal::RecordHex(unit_->Snapshot().record)));
}

// --since names a moment, whatever form it takes: an entry's own time with a space or a zone
// still finds it, one millisecond later does not.
TEST_F(CliJournal, HistorySinceComparesTimesAsTimes) {
    ASSERT_EQ(Run({"read"}).status, 0);
    const auto listed = Lines(Run({"history", "--json"}, false).out);
    ASSERT_EQ(listed.size(), 1u);
    // Skips the eight characters of the key, its colon and the opening quote; the value then runs
    // to the next quote.
    const std::size_t at = listed[0].find("\"time\":\"") + 8;
    const auto when = ParseSinceTime(listed[0].substr(at, listed[0].find('"', at) - at));
    ASSERT_TRUE(when) << listed[0];
    // The same moment as a technician may write it: a space for the T, or another zone.
    using Form = std::string (*)(SinceTime);
    // Lambdas without captures convert to plain function pointers, which lets both forms stand in
    // one list below.
    const Form spaced = [](SinceTime moment) {
        std::string text = journal::UtcText(moment);
        // The date fills positions 0 to 9, as in 2027-01-03, so position 10 is the T.
        text[10] = ' ';
        return text;
    };
    const Form inZonePlusOne = [](SinceTime moment) {
        // The clock is moved one hour on and the zone says +01:00, so the moment is the same:
        // 12:00 in UTC becomes 13:00+01:00. The mark at the end of the UTC text gives way to the
        // plus sign.
        std::string text = journal::UtcText(moment + std::chrono::hours(1));
        text.back() = '+';
        return text + "01:00";
    };
    constexpr std::chrono::milliseconds kLater{1};
    for (const Form form : {spaced, inZonePlusOne}) {
        // The limit is inclusive: an entry made at exactly the given moment is listed.
        const CliRun same = Run({"history", "--since", form(*when)}, false);
        EXPECT_EQ(same.status, 0) << same.err;
        EXPECT_EQ(Lines(same.out).size(), 1u) << form(*when);
        // One millisecond is the step that shows times are not rounded to whole seconds before
        // they are compared.
        const CliRun later = Run({"history", "--since", form(*when + kLater)}, false);
        EXPECT_EQ(later.status, 0) << later.err;
        EXPECT_EQ(Lines(later.out).size(), 0u) << form(*when + kLater) << "\n" << later.out;
    }
}

TEST_F(CliJournal, HistorySinceRefusesWhatIsNotADateOrTime) {
    // Puts an entry in the journal, so that the empty output expected below means the run was
    // refused and not that there was nothing to list.
    ASSERT_EQ(Run({"read"}).status, 0);
    // Besides plain words the list has dates of the right shape that do not exist, month 13, 30
    // February and hour 25, so checking the pattern alone is not enough.
    for (const char* text :
         {"yesterday", "2027-13-45", "2027-02-30", "2027-01-03T25:00", "3 Jan"}) {
        const CliRun run = Run({"history", "--since", text}, false);
        EXPECT_EQ(run.status, 2) << text;
        EXPECT_EQ(run.out, "") << text;
        EXPECT_THAT(run.err, HasSubstr("--since: '" + std::string(text) + "' is not a date"));
    }
}

TEST_F(CliJournal, AJournalThatCannotBeWrittenIsSaidOnceAndDoesNotStopTheWrite) {
    // SQLite cannot open a folder as a database, which makes the journal fail without depending on
    // file permissions.
    std::filesystem::create_directory(journal_);  // a folder where the file should be
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    const CliRun run = Run({"write", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_SET_ALL), 1u);
    const std::string notice = "cannot be written";
    const std::size_t first = run.err.find(notice);
    ASSERT_NE(first, std::string::npos) << run.err;
    // Searching on from just past the first hit finds a second notice if there is one. The write
    // makes two entries, yet the user is to be told once.
    EXPECT_EQ(run.err.find(notice, first + 1), std::string::npos) << run.err;
    const std::string spool = SpoolFile();
    ASSERT_NE(spool, "") << run.err;
    // The two entries are the backup and the write; both are kept in the spool, so nothing may be
    // called lost.
    EXPECT_THAT(run.err, HasSubstr("2 journal entries could not be written to " + journal_ +
                                   " yet; they wait in " + spool));
    EXPECT_THAT(run.err, Not(HasSubstr("lost")));
}

// The entries a run could not write are the next run's to deliver, before its own, and
// history says what still waits.
TEST_F(CliJournal, EntriesThatWaitedInTheSpoolGoInWithTheNextRunThatCanWriteTheJournal) {
    std::filesystem::create_directory(journal_);
    const protocol::ConfigRecord before = unit_->Snapshot().record;
    ASSERT_EQ(Run({"write", dir_.Write("fan.QMT", kAnalogFile).string()}).status, 0);
    const CliRun waiting = Run({"history"}, false);
    // Unlike a write, history has nothing to give without the journal, so it fails, but it still
    // says where the entries wait.
    EXPECT_NE(waiting.status, 0);
    EXPECT_THAT(waiting.err, HasSubstr("2 entries wait in " + SpoolFile()));
    // Adds a third entry to the two in the spool, so the delivery below covers the entries of more
    // than one run.
    ASSERT_EQ(Run({"read"}).status, 0);

    // The folder is empty, so remove can delete it, and the next run can create the journal file
    // at that path.
    std::filesystem::remove(journal_);
    const CliRun history = Run({"history", "--json"}, false);
    ASSERT_EQ(history.status, 0) << history.err;
    // SpoolFile looks on disk after the delivery, so this also expects the emptied spool file to
    // be still there.
    EXPECT_THAT(history.err, HasSubstr("the 3 entries that waited in " + SpoolFile() +
                                       " are recorded in journal " + journal_));
    const auto lines = Lines(history.out);
    ASSERT_EQ(lines.size(), 3u) << history.out;
    // The order in which things were done survives the wait: the read is newest, then the write,
    // then its backup.
    EXPECT_THAT(lines[0], HasSubstr("\"kind\":\"read\""));
    EXPECT_THAT(lines[1], HasSubstr("\"kind\":\"write\""));
    EXPECT_THAT(lines[2], HasSubstr("\"kind\":\"backup\""));
    EXPECT_THAT(lines[2], HasSubstr("\"record\":\"" + journal::RecordHex(before) + "\""));
    // Lists once more, since a spool that was not emptied would deliver the same entries a second
    // time.
    EXPECT_EQ(Lines(Run({"history"}, false).out).size(), 3u) << "each entry once";
}

// A journal another process holds the write lock of can still be read: history lists what it
// holds and says what waits in the spool for it.
TEST_F(CliJournal, HistorySaysWhatWaitsInTheSpool) {
    ASSERT_EQ(Run({"read"}).status, 0);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(journal_.c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once. Other connections can still read, but their
    // writes fail as long as this transaction is open.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const CliRun read = Run({"read"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_THAT(read.err, HasSubstr("database is locked"));
    const CliRun history = Run({"history"}, false);
    // The lock is released before the assertions, because a failing ASSERT leaves the test at once
    // and would skip the commit and the close.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_EQ(history.status, 0) << history.err;
    // The listed entry is the read made before the lock; the one made during it waits in the
    // spool.
    EXPECT_EQ(Lines(history.out).size(), 1u);
    EXPECT_THAT(history.err, HasSubstr("1 entry waits in " + SpoolFile() + ", not shown, until " +
                                       journal_ + " can be written"));
    // With the lock gone, history itself delivers the waiting entry and then lists both.
    const CliRun after = Run({"history"}, false);
    EXPECT_EQ(Lines(after.out).size(), 2u);
    EXPECT_THAT(after.err, Not(HasSubstr("waits in")));
}

TEST_F(CliJournal, EntriesNeitherTheJournalNorItsSpoolCanTakeAreSaidLostAndTheRunFails) {
    // Blocks both places: the journal path becomes a folder, and the data folder's path becomes a
    // plain file, under which no spool can be created.
    std::filesystem::create_directory(journal_);
    { std::ofstream(dataHome_) << "a file where the data folder should be\n"; }
    const CliRun run = Run({"read"});
    // The read itself works, but an entry that is lost makes the run fail with 5, whereas one kept
    // in the spool leaves the status at 0.
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_THAT(run.err, HasSubstr("nor its spool"));
    EXPECT_THAT(run.err, HasSubstr("1 journal entry could not be written to " + journal_ +
                                   " nor to its spool "));
    EXPECT_THAT(run.err, HasSubstr(" and is lost"));
}

TEST_F(CliJournal, RequireJournalRefusesToWriteAUnitItCannotRecord) {
    std::filesystem::create_directory(journal_);
    const auto file = dir_.Write("fan.QMT", kAnalogFile);
    const CliRun run = Run({"--require-journal", "write", file.string()});
    // The same blocked journal that a plain write gets past with status 0 stops this one with 3,
    // and the unit receives no write frame.
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("--require-journal"));
    EXPECT_THAT(run.out, HasSubstr("journal-error"));
    // The failure must be put down to the journal, so that nobody looks for a fault on the serial
    // line.
    EXPECT_THAT(run.out, Not(HasSubstr("port-error")));
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_SET_ALL), 0u);
}

// A record taken from the journal is checked like a file before it is written: noise read as a
// record (an input selection of 129) is refused, naming the line and the allowed values.
TEST_F(CliJournal, RestoreRefusesARecordThatNamesNoItemOfItsLists) {
    protocol::ConfigRecord noise = sim::DefaultRecord();
    // 129 fits in the byte but names no item of the list, so a check of the size alone would let
    // it through.
    noise[protocol::RecordByte::InputSelection] = 129;
    {
        // The inner block closes this journal before the tool opens the same file.
        journal::Journal journal(std::make_unique<journal::SqliteStore>(journal_), nullptr);
        const journal::EntryMaker maker("fancfg-cli", journal::Station{"line-4", "tester"});
        ASSERT_TRUE(
            journal.Record(maker.Read({unit_->DevicePath(), {}, {}, "FW1.3"}, noise, "ok")));
        // Flush has to succeed before the block ends, since the tool reads the entry from the file
        // in the next step.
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
    // The record is checked before the port is used: no frame of any kind has arrived, not even a
    // request to read.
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
    // Gives the second unit a record unlike the backup, so that the restore at the end has
    // something to change. With the journal set to none this write adds no entry to the one under
    // test.
    ASSERT_EQ(RunTool({"write", dir_.Write("other.QMT", kAnalogFile).string(), "--port",
                       other->DevicePath(), "--journal", "none"})
                  .status,
              0);
    const protocol::ConfigRecord otherHeld = other->Snapshot().record;
    // The write above already sent frames, so the refusal is judged by the count staying the same
    // and not by it being zero.
    const std::size_t framesBefore = other->ReceivedFrames().size();
    const CliRun refused =
        RunTool({"restore", id, "--journal", journal_, "--port", other->DevicePath()});
    EXPECT_EQ(refused.status, 2) << refused.out;
    EXPECT_THAT(refused.err, HasSubstr("read through port " + unit_->DevicePath() + ", not port " +
                                       other->DevicePath() + ": --to-other-unit"));
    EXPECT_EQ(other->ReceivedFrames().size(), framesBefore);
    EXPECT_EQ(other->Snapshot().record, otherHeld);

    // The command differs from the refused one by --to-other-unit alone, which shows that the
    // option is what lets it through.
    const CliRun restored = RunTool(
        {"restore", id, "--to-other-unit", "--journal", journal_, "--port", other->DevicePath()});
    EXPECT_EQ(restored.status, 0) << restored.out << restored.err;
    EXPECT_EQ(other->Snapshot().record, before);  // reserved bytes: the other unit's, alike here
}

TEST_F(CliJournal, UsageErrorsSendNothing) {
    // Nothing has been recorded in this test, so there is no entry 999 to restore.
    EXPECT_EQ(Run({"restore", "999"}).status, 2);
    EXPECT_EQ(RunTool({"history", "--journal", "none"}).status, 2);
    // The two options contradict each other: one turns the journal off and the other demands it.
    EXPECT_EQ(RunTool({"--journal", "none", "--require-journal", "read", "--port",
                       unit_->DevicePath()})
                  .status,
              2);
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_SET_ALL), 0u);
    // The unit is not even read, so the arguments are refused before any exchange with it.
    EXPECT_EQ(FramesWithCode(*unit_, protocol::CMD_GET_ALL), 0u);
    const CliRun off = RunTool({"--journal", "none", "read", "--port", unit_->DevicePath()});
    EXPECT_EQ(off.status, 0);
    // Turning the journal off is the user's choice, so the run succeeds and says nothing about it.
    EXPECT_THAT(off.err, Not(HasSubstr("journal")));
}

}  // namespace
}  // namespace fancfg::cli::test
