#include "journal/journal.h"

#include <sqlite3.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <array>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../config_file/temp_dir.h"
#include "journal/journal_location.h"
#include "journal/schema.h"
#include "journal/sqlite_store.h"

namespace fancfg::journal {
namespace {

using config_file::testing::TempDir;

Entry SampleEntry(EntryKind kind, std::string port, std::uint8_t first) {
    Entry e;
    e.kind = kind;
    e.station = "line-3";
    e.user = "tech";
    e.program = "fancfg-cli";
    e.version = "2.18";
    e.port = std::move(port);
    e.adapter = "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0";
    e.usbSerial = "A50285BI";
    e.firmware = "V2.18";
    protocol::ConfigRecord record;
    for (std::size_t i = 0; i < record.bytes.size(); ++i) {
        record.bytes[i] = static_cast<std::uint8_t>(first + i);
    }
    e.record = record;
    if (kind == EntryKind::Write) {
        e.sent = record;
        e.readBack = record;
        e.file = {"/srv/line 3/fan é.QMT",
                  "4efd83bf7dc682efefc690c46fb10e15daa4ed960cf6058f7367a8f34bf8449e"};
    }
    e.result = "ok";
    return e;
}

// A journal file as the first schema made it, holding one entry.
void MakeFirstSchemaJournal(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* const sql =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, "
        "at_utc TEXT NOT NULL, station TEXT, user_name TEXT, program TEXT, version TEXT, "
        "port TEXT, adapter TEXT, usb_serial TEXT, firmware TEXT, record TEXT, sent TEXT, "
        "read_back TEXT, result TEXT NOT NULL);"
        "CREATE INDEX entries_port_time ON entries (port, at_utc);"
        "INSERT INTO entries (kind, at_utc, station, user_name, program, version, port, adapter, "
        "usb_serial, firmware, record, sent, read_back, result) VALUES ('write', "
        "'2026-12-16T16:05:14.123Z', 'line-3', 'tech', 'fancfg', '2.18', '/dev/ttyUSB0', '', '', "
        "'V2.18', '0102030405060708090a0b0c0d0e0f', '0102030405060708090a0b0c0d0e0f', "
        "'0102030405060708090a0b0c0d0e0f', 'ok');"
        "PRAGMA user_version = 1";
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message != nullptr ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

std::string PragmaText(const std::string& path, const char* pragma) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    // The column text belongs to the statement, so it had to be copied into value before this call
    // frees it. sqlite3_close refuses a connection with an unfinalized statement, hence the order.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// A failed List fails the test here, so an empty result cannot pass for an empty journal.
std::vector<StoredEntry> ListAll(Journal& journal) {
    std::string error;
    auto entries = journal.List({}, error);
    EXPECT_EQ(error, "");
    return entries;
}

TEST(JournalEntry, RecordHexRoundTripsAndRejectsOtherText) {
    protocol::ConfigRecord record;
    record.bytes = {0x00, 0x0f, 0xa0, 0xff, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(RecordHex(record), "000fa0ff0102030405060708090a0b");
    EXPECT_EQ(ParseRecordHex(RecordHex(record)), record);
    // 15 bytes make 30 digits. This text has 29, and the next has 30 but ends in a letter that is
    // no hex digit.
    EXPECT_EQ(ParseRecordHex("000fa0ff0102030405060708090a0"), std::nullopt);
    EXPECT_EQ(ParseRecordHex("000fa0ff0102030405060708090a0g"), std::nullopt);
}

TEST(JournalEntry, TimeIsUtcWithMilliseconds) {
    const std::string now = UtcNow();
    ASSERT_EQ(now.size(), 24u) << now;
    EXPECT_EQ(now[10], 'T');
    EXPECT_EQ(now.back(), 'Z');
}

#ifdef _WIN32
// Where Windows keeps each user's own data that stays on the machine.
TEST(JournalLocation, OptionAndEnvironmentChooseTheStore) {
    const auto env = [](std::optional<std::string> local) -> EnvironmentReader {
        return [local](std::string_view name) -> std::optional<std::string> {
            if (name == "LOCALAPPDATA") {
                return local;
            }
            if (name == "XDG_DATA_HOME") {
                return "/data";  // Wine hands the Linux environment on: it is not Windows' rule
            }
            return std::nullopt;
        };
    };
    EXPECT_EQ(DefaultJournalPath(env("C:\\Users\\tech\\AppData\\Local")),
              "C:\\Users\\tech\\AppData\\Local\\fancfg\\journal.sqlite3");
    EXPECT_EQ(DefaultJournalPath(env(std::nullopt)), "");
    EXPECT_EQ(DefaultJournalPath(env("relative")), "");
    EXPECT_EQ(ParseJournalLocation("none", env("C:\\d")).kind, StoreKind::None);
    EXPECT_EQ(ParseJournalLocation("postgresql://db/line", env("C:\\d")).kind,
              StoreKind::Postgresql);
    const JournalLocation file = ParseJournalLocation("D:\\j.db", env("C:\\d"));
    EXPECT_EQ(file.kind, StoreKind::SqliteFile);
    EXPECT_EQ(file.target, "D:\\j.db");
    const JournalLocation byDefault = ParseJournalLocation("", env("C:\\d"));
    EXPECT_EQ(byDefault.target, "C:\\d\\fancfg\\journal.sqlite3");
    EXPECT_TRUE(byDefault.spool.starts_with("C:\\d\\fancfg\\spool-")) << byDefault.spool;
}
#else
TEST(JournalLocation, OptionAndEnvironmentChooseTheStore) {
    const auto env = [](std::optional<std::string> data) -> EnvironmentReader {
        return [data](std::string_view name) -> std::optional<std::string> {
            if (name == "XDG_DATA_HOME") {
                return data;
            }
            if (name == "HOME") {
                return "/home/tech";
            }
            return std::nullopt;
        };
    };
    EXPECT_EQ(DefaultJournalPath(env("/data")), "/data/fancfg/journal.sqlite3");
    EXPECT_EQ(DefaultJournalPath(env(std::nullopt)),
              "/home/tech/.local/share/fancfg/journal.sqlite3");
    EXPECT_EQ(DefaultJournalPath(env("relative")),
              "/home/tech/.local/share/fancfg/journal.sqlite3");
    EXPECT_EQ(ParseJournalLocation("none", env("/d")).kind, StoreKind::None);
    EXPECT_EQ(ParseJournalLocation("postgresql://db/line", env("/d")).kind, StoreKind::Postgresql);
    const JournalLocation file = ParseJournalLocation("/tmp/j.db", env("/d"));
    EXPECT_EQ(file.kind, StoreKind::SqliteFile);
    EXPECT_EQ(file.target, "/tmp/j.db");
    EXPECT_EQ(ParseJournalLocation("", env("/d")).target, "/d/fancfg/journal.sqlite3");
}
#endif

TEST(SqliteJournal, KeepsEveryFieldAndListsNewestFirstWithFilters) {
    TempDir dir;
    const std::string path = (dir / "sub" / "journal.sqlite3").string();
    Journal journal(std::make_unique<SqliteStore>(path), nullptr);
    Entry first = SampleEntry(EntryKind::BackupBeforeWrite, "/dev/ttyUSB0", 1);
    first.when = "2026-11-30T10:00:00.000Z";
    Entry second = SampleEntry(EntryKind::Write, "/dev/ttyUSB0", 2);
    second.when = "2026-12-02T10:00:00.000Z";
    Entry third = SampleEntry(EntryKind::Read, "/dev/ttyUSB1", 3);
    third.record.reset();
    third.result = "no-reply";
    ASSERT_TRUE(journal.Record(first));
    ASSERT_TRUE(journal.Record(second));
    ASSERT_TRUE(journal.Record(third));

    const auto all = ListAll(journal);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].entry, first);
    EXPECT_EQ(all[1].entry, second);
    EXPECT_FALSE(all[0].entry.when.empty());
    EXPECT_EQ(all[0].entry.record, std::nullopt);
    EXPECT_GT(all[0].id, all[1].id);

    std::string error;
    EXPECT_EQ(journal.List(Query{"/dev/ttyUSB0", "", std::nullopt, "", ""}, error).size(), 2u);
    EXPECT_EQ(journal.List(Query{"/dev/ttyUSB0", "2026-12-01", std::nullopt, "", ""}, error).size(),
              1u);
    const auto one = journal.List(Query{"", "", all[2].id, "", ""}, error);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].entry, first);
    EXPECT_EQ(error, "");
}

// The journal's paths are UTF-8 on every system, whatever Windows' code page: the file is made,
// written and found again under the name given, and a spool there is seen to wait.
TEST(SqliteJournal, AJournalInAFolderNamedBeyondAsciiIsMadeAndFoundThere) {
    TempDir dir;
    const std::u8string base = dir.Path().u8string();
    const std::u8string folder = base + u8"/Prüfstand é";
    const std::string path = std::string(folder.begin(), folder.end()) + "/journal.sqlite3";
    {
        Journal journal(std::make_unique<SqliteStore>(path), nullptr);
        ASSERT_TRUE(journal.Record(SampleEntry(EntryKind::Read, "p", 0)));
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "journal.sqlite3"));
    SqliteStore spool(path, std::chrono::seconds(5), SqliteStore::Creation::OnFirstWrite);
    std::string error;
    EXPECT_EQ(spool.Count(error), 1u);
    EXPECT_EQ(error, "");
}

TEST(SqliteJournal, KeepsAStationUnitAndFindsItByWorkOrderAndLabel) {
    TempDir dir;
    Journal journal(std::make_unique<SqliteStore>((dir / "journal.sqlite3").string()), nullptr);
    Entry unit = SampleEntry(EntryKind::Write, "/dev/ttyUSB0", 1);
    unit.unit = {"fan-a", "3", "SN-0001", "Ana", "WO-17", "fixture 2"};
    Entry sameOrder = SampleEntry(EntryKind::Write, "/dev/ttyUSB1", 2);
    sameOrder.unit = {"fan-a", "3", "SN-0002", "Ana", "WO-17", "fixture 1"};
    Entry otherOrder = SampleEntry(EntryKind::Write, "/dev/ttyUSB1", 3);
    otherOrder.unit = {"fan-a", "3", "SN-0001", "Ana", "WO-18", "fixture 1"};
    for (const Entry& entry : {unit, sameOrder, otherOrder, SampleEntry(EntryKind::Read, "x", 4)}) {
        ASSERT_TRUE(journal.Record(entry));
    }
    std::string error;
    Query byOrder;
    byOrder.workOrder = "WO-17";
    EXPECT_EQ(journal.List(byOrder, error).size(), 2u);
    Query byLabel = byOrder;
    byLabel.label = "SN-0001";
    const auto found = journal.List(byLabel, error);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].entry.unit, unit.unit);
    EXPECT_EQ(found[0].entry.port, unit.port);
    Query labelOnly;
    labelOnly.label = "SN-0001";
    EXPECT_EQ(journal.List(labelOnly, error).size(), 2u);
    EXPECT_EQ(error, "");
}

TEST(SqliteJournal, NewFileIsWalAtTheCurrentSchemaVersion) {
    TempDir dir;
    const std::string path = (dir / "journal.sqlite3").string();
    {
        Journal journal(std::make_unique<SqliteStore>(path), nullptr);
        ASSERT_TRUE(journal.Record(SampleEntry(EntryKind::Read, "p", 0)));
    }
    EXPECT_EQ(PragmaText(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(PragmaText(path, "PRAGMA user_version"), std::to_string(kSchemaVersion));
}

TEST(SqliteJournal, AJournalOfTheFirstSchemaKeepsItsEntriesAndGainsTheFileColumns) {
    TempDir dir;
    const std::string path = (dir / "journal.sqlite3").string();
    MakeFirstSchemaJournal(path);
    ASSERT_EQ(PragmaText(path, "PRAGMA user_version"), "1");

    Journal journal(std::make_unique<SqliteStore>(path), nullptr);
    const Entry written = SampleEntry(EntryKind::Write, "/dev/ttyUSB0", 7);
    ASSERT_TRUE(journal.Record(written));
    const auto all = ListAll(journal);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].entry.file, written.file);
    const Entry& old = all[1].entry;
    EXPECT_EQ(old.kind, EntryKind::Write);
    EXPECT_EQ(old.firmware, "V2.18");
    EXPECT_EQ(old.record->bytes[0], 1);
    EXPECT_TRUE(old.file.Empty());

    EXPECT_EQ(PragmaText(path, "PRAGMA user_version"), std::to_string(kSchemaVersion));
    EXPECT_EQ(PragmaText(path,
                         "SELECT group_concat(name, ',') FROM pragma_table_info('entries') "
                         "WHERE name LIKE 'file%'"),
              "file_name,file_sha256");
}

TEST(SqliteJournal, JournalFromANewerProgramIsLeftAlone) {
    TempDir dir;
    const std::string path = (dir / "journal.sqlite3").string();
    {
        Journal journal(std::make_unique<SqliteStore>(path), nullptr);
        ASSERT_TRUE(journal.Record(SampleEntry(EntryKind::Read, "p", 0)));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    std::vector<std::string> notices;
    {
        Journal journal(std::make_unique<SqliteStore>(path),
                        [&](std::string_view n, bool) { notices.emplace_back(n); });
        EXPECT_FALSE(journal.Record(SampleEntry(EntryKind::Read, "p", 1)));
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("newer version"), std::string::npos) << notices[0];
    EXPECT_EQ(PragmaText(path, "PRAGMA user_version"), "99");
    EXPECT_EQ(PragmaText(path, "SELECT count(*) FROM entries"), "1");
}

#ifndef _WIN32  // processes started by fork
TEST(SqliteJournal, SeveralProcessesWritingAtOnceLoseNothing) {
    TempDir dir;
    const std::string path = (dir / "journal.sqlite3").string();
    constexpr int kProcesses = 8;
    constexpr int kEntriesEach = 40;
    // The children wait for one start, so that they make the new file together.
    std::array<int, 2> start{};
    ASSERT_EQ(pipe(start.data()), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(start[1]);
            char go = 0;
            if (read(start[0], &go, 1) != 0) {
                _exit(2);
            }
            bool all = true;
            {
                // All start together on a file none of them has made yet.
                Journal journal(std::make_unique<SqliteStore>(path), nullptr);
                for (int i = 0; i < kEntriesEach; ++i) {
                    all = journal.Record(SampleEntry(EntryKind::Write, "unit" + std::to_string(p),
                                                     static_cast<std::uint8_t>(i))) &&
                          all;
                }
                all = journal.Flush() && all;
            }  // the journal's last flush, before the child ends
            _exit(all ? 0 : 1);
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);  // every child's read ends at once
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Journal journal(std::make_unique<SqliteStore>(path), nullptr);
    const auto all = ListAll(journal);
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kProcesses * kEntriesEach));
    std::set<std::int64_t> ids;
    for (const auto& stored : all) {
        ids.insert(stored.id);
    }
    EXPECT_EQ(ids.size(), all.size());
}
#endif

TEST(SqliteJournal, SeveralThreadsShareOneJournal) {
    TempDir dir;
    Journal journal(std::make_unique<SqliteStore>((dir / "journal.sqlite3").string()), nullptr);
    // Declared after the journal, so the threads are joined before the journal they refer to is
    // destroyed.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&journal, t] {
            for (int i = 0; i < 10; ++i) {
                journal.Record(SampleEntry(EntryKind::Read, "t" + std::to_string(t), 0));
            }
        });
    }
    // Destroying a jthread joins it, so all 4 times 10 entries have been recorded before the
    // count.
    threads.clear();
    EXPECT_EQ(ListAll(journal).size(), 40u);
}

}  // namespace
}  // namespace fancfg::journal
