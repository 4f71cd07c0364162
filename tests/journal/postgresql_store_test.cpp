// The journal on a real PostgreSQL server started by the test, reached over a Unix socket.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <libpq-fe.h>

#include "journal/connection_url.h"
#include "journal/journal.h"
#include "journal/postgresql_store.h"
#include "journal/schema.h"
#include "pg_server.h"

namespace fancfg::journal {
namespace {

// These tests drive PostgresqlStore against a live server, mostly through Journal, which passes
// entries to the store and keeps those it refuses until a later Record. Each test has its own
// server_, which it may stop, freeze or fill with an older schema. ListAll reads through the
// test's own journal, newest entry first, while Sql looks at the tables past the store. Numbered
// fills the record with one byte value, so a listed entry can be told by its first byte.
Entry Numbered(int n, std::string port = "/dev/ttyUSB0") {
    Entry e;
    e.kind = EntryKind::BackupBeforeWrite;
    e.port = std::move(port);
    e.station = "line-3";
    e.firmware = "FW1.3";
    e.result = "ok";
    protocol::ConfigRecord record;
    record.bytes.fill(static_cast<std::uint8_t>(n));
    e.record = record;
    return e;
}

class PostgresqlJournal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!server_.Problem().empty()) {
            GTEST_SKIP() << "no PostgreSQL server for the test: " << server_.Problem();
        }
    }
    // The listing goes through the journal under test on purpose: after a freeze it is this call
    // that makes the store try the server again.
    std::vector<StoredEntry> ListAll(Journal& journal, Query query = {}) {
        std::string error;
        auto entries = journal.List(query, error);
        EXPECT_EQ(error, "");
        return entries;
    }

    // Runs statements on the server outside the store; the first row's first value, if any.
    std::string Sql(const std::string& sql) {
        PGconn* connection = PQconnectdb(server_.Uri().c_str());
        // This value stays when the connection fails, so a comparison with the expected value
        // fails and shows why.
        std::string value = "(no connection)";
        if (PQstatus(connection) == CONNECTION_OK) {
            PGresult* result = PQexec(connection, sql.c_str());
            const auto status = PQresultStatus(result);
            if (status == PGRES_TUPLES_OK && PQntuples(result) > 0) {
                // PQgetvalue points into the result, so the value is copied before PQclear frees
                // it.
                value = PQgetvalue(result, 0, 0);
            } else if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                // Success without a row gives an empty string, which is what a caller running only
                // CREATE and INSERT compares with.
                value.clear();
            } else {
                value = PQerrorMessage(connection);
            }
            PQclear(result);
        }
        PQfinish(connection);
        return value;
    }
    // A frozen server must go on again before the next test, or its folder could not be
    // removed: the server would never stop.
    void TearDown() override { server_.Freeze(false); }

    // The server's URI with a short bound, so that a test of a server that does not answer is
    // over in a second.
    std::string QuickUri() const { return server_.Uri() + "&connect_timeout=1"; }

    testing::PgServer server_;
};

TEST_F(PostgresqlJournal, KeepsEveryFieldAndFiltersAsTheFileDoes) {
    Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()), nullptr);
    Entry first = Numbered(1);
    first.kind = EntryKind::Write;
    first.when = "2026-11-30T10:00:00.000Z";
    first.sent = first.record;
    // With sent filled and readBack left out, the comparison below covers an optional record that
    // is there and one that is not.
    first.readBack.reset();
    // Backslashes and a space in the name must come back unchanged.
    first.file = {"C:\\fans\\unit 7.QMT",
                  "e4132f935615df3f246b59af36180872d4cb041129d93f0e5345e5a6cb006f4b"};
    ASSERT_TRUE(journal.Record(first));
    ASSERT_TRUE(journal.Record(Numbered(2, "/dev/ttyUSB1")));
    const auto all = ListAll(journal);
    ASSERT_EQ(all.size(), 2u);
    // The whole entry is compared, so the time set above must be kept too and not replaced by the
    // time of recording.
    EXPECT_EQ(all[1].entry, first);
    // The port, the date and the id are each tried alone, and each must leave just one of the two
    // entries.
    EXPECT_EQ(ListAll(journal, Query{"/dev/ttyUSB1", "", std::nullopt, "", ""}).size(), 1u);
    EXPECT_EQ(ListAll(journal, Query{"", "2026-12-01", std::nullopt, "", ""}).size(), 1u);
    const auto one = ListAll(journal, Query{"", "", all[1].id, "", ""});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].entry, first);
}

TEST_F(PostgresqlJournal, KeepsAStationUnitAndFindsItByWorkOrderAndLabel) {
    Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()), nullptr);
    Entry unit = Numbered(1);
    unit.kind = EntryKind::Write;
    // The quotes in the label must pass through the insert and the filter as plain text.
    unit.unit = {"fan-a", "3", "SN-0001 \"x\"", "Ana", "WO-17", "fixture 2"};
    ASSERT_TRUE(journal.Record(unit));
    Entry other = Numbered(2);
    other.unit = {"fan-a", "3", "SN-0002", "Ana", "WO-17", "fixture 1"};
    ASSERT_TRUE(journal.Record(other));
    // This entry has no unit, so the work order filter must leave it out: 2 of the 3 entries are
    // found.
    ASSERT_TRUE(journal.Record(Numbered(3)));
    Query byOrder;
    byOrder.workOrder = "WO-17";
    EXPECT_EQ(ListAll(journal, byOrder).size(), 2u);
    // Both filters must hold together. The two units share the work order, so only the label tells
    // them apart.
    Query byLabel = byOrder;
    byLabel.label = unit.unit.label;
    const auto found = ListAll(journal, byLabel);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].entry.unit, unit.unit);
}

TEST_F(PostgresqlJournal, AJournalOfTheFirstSchemaKeepsItsEntriesAndGainsTheFileColumns) {
    // The first schema is written out here in full, with one row in it, so the store meets tables
    // it did not make itself.
    ASSERT_EQ(Sql("CREATE TABLE journal_schema (version INTEGER NOT NULL);"
                  "INSERT INTO journal_schema VALUES (1);"
                  "CREATE TABLE entries (id BIGSERIAL PRIMARY KEY, kind TEXT NOT NULL, "
                  "at_utc TEXT NOT NULL, station TEXT, user_name TEXT, program TEXT, version TEXT, "
                  "port TEXT, adapter TEXT, usb_serial TEXT, firmware TEXT, record TEXT, "
                  "sent TEXT, read_back TEXT, result TEXT NOT NULL);"
                  "CREATE INDEX entries_port_time ON entries (port, at_utc);"
                  "INSERT INTO entries (kind, at_utc, port, firmware, record, result) VALUES "
                  "('read', '2026-12-16T16:05:14.123Z', '/dev/ttyUSB0', 'FW1.3', "
                  "'050505050505050505050505050505', 'ok')"),
              "");

    Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()), nullptr);
    Entry compared = Numbered(2);
    compared.kind = EntryKind::Read;
    compared.file = {"/srv/fans/unit.QMT",
                     "4efd83bf7dc682efefc690c46fb10e15daa4ed960cf6058f7367a8f34bf8449e"};
    // By the end of this Record the schema must have been brought up to date, since the entry
    // carries a file and the old table has no columns for one.
    ASSERT_TRUE(journal.Record(compared));
    const auto all = ListAll(journal);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].entry.file, compared.file);
    EXPECT_EQ(all[1].entry.firmware, "FW1.3");
    EXPECT_EQ(all[1].entry.result, "ok");
    EXPECT_TRUE(all[1].entry.file.Empty());

    // The stored version must have moved from 1 to the current one, or the next start would
    // migrate again.
    EXPECT_EQ(Sql("SELECT version FROM journal_schema"), std::to_string(kSchemaVersion));
    // string_agg joins the names in sorted order, so the result is one fixed string. The pattern
    // takes only names starting with "file", so other columns added since, such as a fingerprint,
    // do not disturb it.
    EXPECT_EQ(Sql("SELECT string_agg(column_name, ',' ORDER BY column_name) FROM "
                  "information_schema.columns WHERE table_name = 'entries' AND "
                  "column_name LIKE 'file%'"),
              "file_name,file_sha256");
}

TEST_F(PostgresqlJournal, StationsStartingTogetherMigrateOnceAndLoseNothing) {
    constexpr int kStations = 4;
    constexpr int kEach = 20;
    std::vector<std::jthread> stations;
    for (int s = 0; s < kStations; ++s) {
        // s is captured by value because the loop goes on changing it while the threads run.
        stations.emplace_back([this, s] {
            // Each thread opens its own journal on an empty database, so all four may find the
            // schema missing at the same moment.
            Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()), nullptr);
            for (int n = 0; n < kEach; ++n) {
                journal.Record(Numbered(n, "station" + std::to_string(s)));
            }
        });
    }
    // Destroying a jthread joins it, so every station has finished before the entries are counted:
    // 4 times 20 make 80.
    stations.clear();
    Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()), nullptr);
    EXPECT_EQ(ListAll(journal).size(), static_cast<std::size_t>(kStations * kEach));
}

TEST_F(PostgresqlJournal, ServerStoppedMidRunAndStartedAgainGetsTheEntriesThatWaited) {
    std::vector<std::string> notices;
    // The sink holds a reference to notices, which is declared first and so outlives the journal.
    Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()),
                    [&](std::string_view n, bool) { notices.emplace_back(n); });
    ASSERT_TRUE(journal.Record(Numbered(1)));
    ASSERT_TRUE(server_.Stop());
    EXPECT_FALSE(journal.Record(Numbered(2)));
    EXPECT_FALSE(journal.Record(Numbered(3)));
    EXPECT_EQ(journal.Waiting(), 2u);
    // Two entries were refused but only one notice came: an outage is told once, not per entry.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("cannot be written"), std::string::npos) << notices[0];

    ASSERT_TRUE(server_.Start());
    // This one call delivers the two waiting entries as well as its own, the waiting ones first.
    EXPECT_TRUE(journal.Record(Numbered(4)));
    EXPECT_EQ(journal.Waiting(), 0u);
    const auto all = ListAll(journal);
    ASSERT_EQ(all.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The list is newest first, so index 3 - i walks it from the oldest: i = 0 reads all[3]
        // with byte 1, and i = 3 reads all[0] with byte 4.
        EXPECT_EQ(all[static_cast<std::size_t>(3 - i)].entry.record->bytes[0], i + 1);
    }
    // The second notice tells that the journal is being written again.
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(PostgresqlJournal, AServerFrozenBeforeTheFirstEntryIsGivenUpAfterTheBound) {
    PostgresqlStore store(QuickUri());  // connects nothing yet, so it cannot hang here
    // A stopped process keeps its listening socket, so connecting is not refused; only the time
    // bound ends the wait.
    ASSERT_TRUE(server_.Freeze(true));
    const Entry entries[] = {Numbered(1)};
    // The 1 s in the message is the connect_timeout that QuickUri adds.
    EXPECT_EQ(store.Append(entries), "the journal server did not answer within 1 s");
    std::string error;
    EXPECT_TRUE(store.List({}, error).empty());
    EXPECT_EQ(error, "the journal server did not answer within 1 s");

    // Once it answers again, the entries go on waiting for a while (a run recording many of them
    // pays the bound once), but a listing asked for tries at once and finds it.
    ASSERT_TRUE(server_.Freeze(false));
    EXPECT_EQ(store.Append(entries), "the journal server did not answer within 1 s");
    EXPECT_TRUE(store.List({}, error).empty());
    EXPECT_EQ(error, "");
    // The listing that succeeded ended the wait, so the same entry is now taken at once.
    EXPECT_EQ(store.Append(entries), "");
    // Append was called three times, yet one entry is there: the store does not keep what it
    // refused, and keeping it is left to the caller.
    EXPECT_EQ(store.List({}, error).size(), 1u);
}

TEST_F(PostgresqlJournal, AServerFrozenInTheMiddleOfARunCostsAnInsertTheBound) {
    std::vector<std::string> notices;
    Journal journal(std::make_unique<PostgresqlStore>(QuickUri()),
                    [&](std::string_view n, bool) { notices.emplace_back(n); });
    // This entry opens the connection, so the freeze hits one already in use and the bound must
    // cover a statement too, not just connecting.
    ASSERT_TRUE(journal.Record(Numbered(1)));
    ASSERT_TRUE(server_.Freeze(true));
    EXPECT_FALSE(journal.Record(Numbered(2)));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("(the journal server did not answer within 1 s)"), std::string::npos)
        << notices[0];

    ASSERT_TRUE(server_.Freeze(false));
    // The insert given up on was rolled back: only the first entry is there.
    EXPECT_EQ(ListAll(journal).size(), 1u);
    // The listing found the server again; the entry that waited goes in with the next one.
    EXPECT_TRUE(journal.Record(Numbered(3)));
    const auto all = ListAll(journal);
    ASSERT_EQ(all.size(), 3u);
    // The order of recording is kept: entry 2, which waited, lies before entry 3.
    EXPECT_EQ(all[0].entry.record->bytes[0], 3);
    EXPECT_EQ(all[1].entry.record->bytes[0], 2);
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(PostgresqlJournal, ThePasswordIsInNoNameAndNoMessage) {
    // The server trusts every local user: a password is taken and ignored.
    const std::string uri = "postgresql://fancfg:se:c%72et@/postgres?host=" +
                            server_.Uri().substr(server_.Uri().find("host=") + 5);
    PostgresqlStore store(uri);
    // The password has a colon in it, so a mask that took only what follows the last colon would
    // leave its beginning readable.
    EXPECT_EQ(store.Name().find("se:c"), std::string::npos) << store.Name();
    EXPECT_NE(store.Name().find("fancfg:***@"), std::string::npos) << store.Name();
    std::string error;
    // Only the error matters here: the masking is for display, and the store still connects with
    // the full URI.
    store.List({}, error);
    EXPECT_EQ(error, "");

    // libpq quotes a password it cannot decode in its own message.
    PostgresqlStore badlyEncoded("postgresql://fancfg:pw%zz7@/postgres?password=two%zz");
    const Entry entries[] = {Numbered(1)};
    const std::string why = badlyEncoded.Append(entries);
    // The cause must survive the masking, so that the user still learns what is wrong with the
    // URI.
    EXPECT_NE(why.find("percent-encoded"), std::string::npos) << why;
    EXPECT_NE(why.find(kPasswordMask), std::string::npos) << why;
    EXPECT_EQ(why.find("pw%zz7"), std::string::npos) << why;
    // Both passwords contain "zz", so this covers the one before the @ and the one in the password
    // parameter.
    EXPECT_EQ(why.find("zz"), std::string::npos) << why;
    EXPECT_EQ(badlyEncoded.Name(), "postgresql://fancfg:***@/postgres?password=***");
}

}  // namespace
}  // namespace fancfg::journal
