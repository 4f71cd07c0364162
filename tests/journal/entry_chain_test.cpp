// The journal's hash chain on a real SQLite file: entries of several processes or stores chain
// in the order they land, an old journal gains the chain after its entries, and an entry changed
// or removed behind the program's back is found and named.
#include "journal/entry_chain.h"

#include <sqlite3.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../config_file/temp_dir.h"
#include "journal/journal.h"
#include "journal/schema.h"
#include "journal/sqlite_store.h"

namespace fancfg::journal {
namespace {

using config_file::testing::TempDir;

Entry Numbered(int n) {
    Entry e;
    e.kind = EntryKind::Read;
    e.station = "line-3";
    e.port = "unit" + std::to_string(n % 4);
    e.firmware = "FW1.3";
    e.result = "ok";
    protocol::ConfigRecord record;
    record.bytes.fill(static_cast<std::uint8_t>(n));
    e.record = record;
    e.fingerprint = "0123456789ab";
    return e;
}

void Execute(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message != nullptr ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

ChainCheck Check(const std::string& path) {
    Journal journal(std::make_unique<SqliteStore>(path), nullptr);
    std::string error;
    const auto entries = journal.List({}, error);
    EXPECT_EQ(error, "");
    return CheckChain(entries);
}

void RecordNumbered(const std::string& path, int count) {
    Journal journal(std::make_unique<SqliteStore>(path), nullptr);
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE(journal.Record(Numbered(i)));
    }
}

TEST(EntryChain, TheHashCoversEveryColumnAndTheEntryBefore) {
    const std::vector<Field> columns = EntryFields(Numbered(1));
    const std::string hash = ChainHash("", columns);
    EXPECT_EQ(hash.size(), 64u);
    EXPECT_NE(ChainHash(std::string(64, 'a'), columns), hash);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::vector<Field> changed = columns;
        changed[i] = changed[i] ? Field(*changed[i] + "x") : Field("x");
        EXPECT_NE(ChainHash("", changed), hash) << kEntryColumns[i];
    }
    // An empty text is not a NULL, and a value moved to the next column is not the same entry.
    std::vector<Field> emptied = columns;
    emptied[14] = "";
    EXPECT_NE(ChainHash("", emptied), hash);
    std::vector<Field> shifted = columns;
    shifted[2] = "line-";
    shifted[3] = "3" + shifted[3].value_or("");
    EXPECT_NE(ChainHash("", shifted), hash);
}

#ifndef _WIN32  // processes started by fork
TEST(EntryChain, SeveralProcessesWritingAtOnceChainInTheOrderTheirEntriesLand) {
    TempDir dir;
    const std::string path = (dir / "journal.sqlite3").string();
    constexpr int kProcesses = 4;
    constexpr int kEntriesEach = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Journal journal(std::make_unique<SqliteStore>(path), nullptr);
            bool all = true;
            for (int i = 0; i < kEntriesEach; ++i) {
                all = journal.Record(Numbered(p * kEntriesEach + i)) && all;
            }
            _exit(all ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const ChainCheck check = Check(path);
    EXPECT_TRUE(check.Intact()) << check.problem;
    EXPECT_EQ(check.checked, static_cast<std::size_t>(kProcesses * kEntriesEach));
}
#endif

TEST(EntryChain, AJournalOfTheSecondSchemaGainsFingerprintsAndTheChainAfterItsEntries) {
    TempDir dir;
    const std::string path = (dir / "journal.sqlite3").string();
    std::string sql = "PRAGMA journal_mode=WAL;";
    for (const Migration& migration : kMigrations) {
        if (migration.version <= 2) {
            sql += std::string(migration.sqlite) + ";";
        }
    }
    sql +=
        "INSERT INTO entries (kind, at_utc, port, firmware, record, result, file_name, "
        "file_sha256) VALUES ('read', '2026-12-16T16:05:14.123Z', '/dev/ttyUSB0', 'FW1.3', "
        "'050505050505050505050505050505', 'ok', NULL, NULL);"
        "PRAGMA user_version = 2";
    Execute(path, sql);

    RecordNumbered(path, 2);
    Journal journal(std::make_unique<SqliteStore>(path), nullptr);
    std::string error;
    const auto all = journal.List({}, error);
    ASSERT_EQ(all.size(), 3u) << error;
    EXPECT_EQ(all[2].entry.fingerprint, "");
    EXPECT_EQ(all[2].entry.record->bytes[0], 5);
    EXPECT_EQ(all[0].entry.fingerprint, "0123456789ab");
    const ChainCheck check = CheckChain(all);
    EXPECT_TRUE(check.Intact()) << check.problem;
    EXPECT_EQ(check.beforeChain, 1u);
    EXPECT_EQ(check.checked, 2u);
}

// A store keeps its statements from one Append to the next: each Append still chains onto the
// journal's newest entry as it is then, whoever wrote it.
TEST(EntryChain, StoresTakingTurnsOnOneFileChainOntoEachOthersEntries) {
    TempDir dir;
    const std::string path = (dir / "journal.sqlite3").string();
    SqliteStore first(path);
    SqliteStore second(path);
    for (int n = 1; n <= 6; ++n) {
        const std::vector<Entry> entries{Numbered(n)};
        ASSERT_EQ((n % 2 == 1 ? first : second).Append(entries), "");
    }
    const ChainCheck check = Check(path);
    EXPECT_TRUE(check.Intact()) << check.problem;
    EXPECT_EQ(check.checked, 6u);
}

// An insert refused, and the table changed behind the store's back, leave its kept statements
// usable: the next Append chains onto the last entry stored.
TEST(EntryChain, AStoreChainsOnAfterAnInsertRefusedAndTheSchemaChanged) {
    TempDir dir;
    const std::string path = (dir / "journal.sqlite3").string();
    SqliteStore store(path);
    ASSERT_EQ(store.Append(std::vector<Entry>{Numbered(1)}), "");
    Execute(path,
            "CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN NEW.port = 'refused' "
            "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");

    Entry refused = Numbered(2);
    refused.port = "refused";
    const std::string why = store.Append(std::vector<Entry>{Numbered(3), refused});
    EXPECT_NE(why.find("refused by the test"), std::string::npos) << why;
    ASSERT_EQ(store.Append(std::vector<Entry>{Numbered(4), Numbered(5)}), "");

    std::string error;
    const std::vector<StoredEntry> stored = store.List({}, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(stored.size(), 3u);  // the refused Append stored neither of its entries
    EXPECT_EQ(stored[0].entry.port, Numbered(5).port);
    EXPECT_EQ(stored[1].entry.port, Numbered(4).port);
    const ChainCheck check = CheckChain(stored);
    EXPECT_TRUE(check.Intact()) << check.problem;
    EXPECT_EQ(check.checked, 3u);
}

struct Tampering {
    const char* name;
    const char* sql;
    std::int64_t firstBad;
    const char* says;
};

class ChainTampering : public ::testing::TestWithParam<Tampering> {};

INSTANTIATE_TEST_SUITE_P(
    BehindTheProgramsBack, ChainTampering,
    ::testing::Values(
        Tampering{"result_changed", "UPDATE entries SET result = 'mismatch' WHERE id = 3", 3,
                  "entry 3 was changed"},
        Tampering{"record_changed",
                  "UPDATE entries SET record = '030303030303030303030303030304' WHERE id = 2", 2,
                  "entry 2 was changed"},
        Tampering{"null_made_empty", "UPDATE entries SET file_name = '' WHERE id = 4", 4,
                  "entry 4 was changed"},
        Tampering{"hash_removed", "UPDATE entries SET entry_hash = NULL WHERE id = 3", 3,
                  "entry 3 has lost its hash"},
        Tampering{"middle_removed", "DELETE FROM entries WHERE id = 3", 4,
                  "entry 4 does not follow the entry before it: an entry after entry 2 was "
                  "removed"},
        Tampering{"first_removed", "DELETE FROM entries WHERE id = 1", 2,
                  "entry 2 does not follow the entry before it: an entry before it was "
                  "removed"}),
    [](const ::testing::TestParamInfo<Tampering>& tampering) {
        return std::string(tampering.param.name);
    });

TEST_P(ChainTampering, IsFoundAndTheFirstEntryConcernedNamed) {
    TempDir dir;
    const std::string path = (dir / "journal.sqlite3").string();
    RecordNumbered(path, 5);
    ASSERT_TRUE(Check(path).Intact());

    Execute(path, GetParam().sql);
    const ChainCheck check = Check(path);
    EXPECT_FALSE(check.Intact());
    EXPECT_EQ(check.firstBad, GetParam().firstBad);
    EXPECT_NE(check.problem.find(GetParam().says), std::string::npos) << check.problem;
}

}  // namespace
}  // namespace fancfg::journal
