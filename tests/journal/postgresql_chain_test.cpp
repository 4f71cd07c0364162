// The journal's hash chain on a real PostgreSQL server started by the test: stations writing at
// once chain their entries one after another, and a journal of the previous schema gains the
// fingerprint and the chain after its entries.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include "journal/entry_chain.h"
#include "journal/journal.h"
#include "journal/postgresql_store.h"
#include "journal/recipe_book.h"
#include "journal/schema.h"
#include "pg_server.h"

namespace fancfg::journal {
namespace {

// Each test works on a PostgreSQL server of its own, held by the fixture, and sees it in two ways:
// through Journal or PostgresqlStore, as the program does, and through Sql, which prepares or
// alters tables behind the store's back. ListAll then reads the entries newest first, and
// CheckChain goes over that list. The recipe test needs no journal and calls the recipe functions
// on a store directly.
Entry Numbered(int n) {
    Entry e;
    e.kind = EntryKind::Read;
    e.station = "station-" + std::to_string(n % 3);
    e.port = "/dev/ttyUSB0";
    e.firmware = "FW1.3";
    e.result = "ok";
    protocol::ConfigRecord record;
    record.bytes.fill(static_cast<std::uint8_t>(n));
    e.record = record;
    e.fingerprint = "0123456789ab";
    return e;
}

// GoogleTest builds a new fixture for each test, so server_ starts anew and no test sees another's
// entries.
class PostgresqlChain : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the bodies may take a running
        // server for granted.
        if (!server_.Problem().empty()) {
            GTEST_SKIP() << "no PostgreSQL server for the test: " << server_.Problem();
        }
    }
    std::vector<StoredEntry> ListAll() {
        // A fresh journal reads over a connection of its own, so what it lists is what the server
        // holds, not something a writer kept in memory.
        Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()), nullptr);
        std::string error;
        auto entries = journal.List({}, error);
        EXPECT_EQ(error, "");
        return entries;
    }
    // Runs statements on the server outside the store; empty on success, else why not.
    std::string Sql(const std::string& sql) {
        PGconn* connection = PQconnectdb(server_.Uri().c_str());
        std::string why = PQstatus(connection) == CONNECTION_OK ? "" : "(no connection)";
        if (why.empty()) {
            // PQexec runs several statements in one string as a single transaction and returns the
            // last one's result; an error in any of them stops the rest and undoes the ones
            // before.
            PGresult* result = PQexec(connection, sql.c_str());
            if (PQresultStatus(result) != PGRES_COMMAND_OK) {
                // The message belongs to the connection, so it is copied into why before PQfinish
                // frees it.
                why = PQerrorMessage(connection);
            }
            PQclear(result);
        }
        // libpq wants PQfinish even for a connection that failed, or its memory leaks.
        PQfinish(connection);
        return why;
    }

    testing::PgServer server_;
};

TEST_F(PostgresqlChain, StationsWritingAtOnceChainInTheOrderTheirEntriesLand) {
    constexpr int kStations = 4;
    constexpr int kEntriesEach = 25;
    std::vector<pid_t> children;
    for (int s = 0; s < kStations; ++s) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The store is made after the fork, so each station has its own connection; a libpq
            // connection shared by two processes would mix their traffic.
            Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()), nullptr);
            bool all = true;
            for (int i = 0; i < kEntriesEach; ++i) {
                // Record stands left of && so that it still runs after an earlier entry has
                // failed.
                all = journal.Record(Numbered(s * kEntriesEach + i)) && all;
            }
            // _exit leaves without running destructors, so the child's copy of server_ does not
            // act on the parent's server, and the child does not go on into the rest of the test.
            _exit(all ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        // All stations must have ended before the listing, or it could miss entries still being
        // written.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto all = ListAll();
    const ChainCheck check = CheckChain(all);
    EXPECT_TRUE(check.Intact()) << check.problem;
    EXPECT_EQ(check.checked, static_cast<std::size_t>(kStations * kEntriesEach));

    // One entry in the middle of the 100 is altered past the store. The check must name that very
    // entry, which shows that the station is covered by its hash.
    ASSERT_EQ(
        Sql("UPDATE entries SET station = 'elsewhere' WHERE id = " + std::to_string(all[10].id)),
        "");
    EXPECT_EQ(CheckChain(ListAll()).firstBad, all[10].id);
}

TEST_F(PostgresqlChain, AJournalOfTheSecondSchemaGainsFingerprintsAndTheChainAfterItsEntries) {
    std::string sql =
        "CREATE TABLE journal_schema (version INTEGER NOT NULL);"
        "INSERT INTO journal_schema VALUES (2);";
    // The old tables come from the program's own migrations 1 and 2, matching the version written
    // above; the store has the later ones still to apply.
    for (const Migration& migration : kMigrations) {
        if (migration.version <= 2) {
            sql += std::string(migration.postgresql) + ";";
        }
    }
    sql +=
        "INSERT INTO entries (kind, at_utc, port, firmware, record, result) VALUES "
        "('read', '2026-12-16T16:05:14.123Z', '/dev/ttyUSB0', 'FW1.3', "
        "'050505050505050505050505050505', 'ok')";
    ASSERT_EQ(Sql(sql), "");
    {
        Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()), nullptr);
        ASSERT_TRUE(journal.Record(Numbered(1)));
        ASSERT_TRUE(journal.Record(Numbered(2)));
    }
    const auto all = ListAll();
    ASSERT_EQ(all.size(), 3u);
    // The newest entry comes first, so index 2 is the row inserted by hand, and it has no
    // fingerprint.
    EXPECT_EQ(all[2].entry.fingerprint, "");
    EXPECT_EQ(all[0].entry.fingerprint, "0123456789ab");
    const ChainCheck check = CheckChain(all);
    EXPECT_TRUE(check.Intact()) << check.problem;
    // The old row is counted apart and does not break the chain: 1 before it and 2 checked make
    // the 3 listed.
    EXPECT_EQ(check.beforeChain, 1u);
    EXPECT_EQ(check.checked, 2u);
}

TEST_F(PostgresqlChain, RecipesAreReleasedOnceAndApprovedByASecondPersonOnTheServerToo) {
    PostgresqlStore store(server_.Uri());
    Recipe recipe;
    recipe.id = {"fan-a", "3"};
    recipe.record.bytes.fill(7);
    recipe.fingerprint = "0123456789ab";
    recipe.file = {"/srv/fan a.QMT", std::string(64, 'c')};
    recipe.releasedBy = "Anna";
    recipe.releasedAt = "2027-01-03T06:00:00.000Z";
    ASSERT_TRUE(ReleaseRecipe(store, recipe).Done());
    EXPECT_NE(ReleaseRecipe(store, recipe).refused.find("is released already"), std::string::npos);
    // The releaser is recognised whatever the case of the letters: "ANNA" is "Anna". This is tried
    // before any approval exists, so the refusal can only be about the person.
    EXPECT_NE(ApproveRecipe(store, recipe.id, "ANNA", "t").refused.find("cannot also approve"),
              std::string::npos);
    ASSERT_TRUE(ApproveRecipe(store, recipe.id, "Ben", "2027-01-03T06:01:00.000Z").Done());
    // Carl did not release it either, but a recipe takes one approval, and Ben's stands.
    EXPECT_NE(ApproveRecipe(store, recipe.id, "Carl", "t").refused.find("approved already"),
              std::string::npos);

    std::string error;
    const auto found = ListRecipes(store, recipe.id, error);
    ASSERT_EQ(found.size(), 1u) << error;
    EXPECT_EQ(found[0].record, recipe.record);
    EXPECT_EQ(found[0].file, recipe.file);
    EXPECT_EQ(found[0].approvedBy, "Ben");
    // An empty list with an empty error means that no such recipe exists, not that the server
    // failed.
    EXPECT_TRUE(ListRecipes(store, RecipeId{"fan-a", "4"}, error).empty());
    EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace fancfg::journal
