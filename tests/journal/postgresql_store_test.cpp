// The journal on a real PostgreSQL server started by the test, reached over a Unix socket.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "journal/journal.h"
#include "journal/postgresql_store.h"
#include "pg_server.h"

namespace fancfg::journal {
namespace {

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
    std::vector<StoredEntry> ListAll(Journal& journal, Query query = {}) {
        std::string error;
        auto entries = journal.List(query, error);
        EXPECT_EQ(error, "");
        return entries;
    }

    testing::PgServer server_;
};

TEST_F(PostgresqlJournal, KeepsEveryFieldAndFiltersAsTheFileDoes) {
    Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()), nullptr);
    Entry first = Numbered(1);
    first.when = "2026-11-30T10:00:00.000Z";
    first.sent = first.record;
    first.readBack.reset();
    ASSERT_TRUE(journal.Record(first));
    ASSERT_TRUE(journal.Record(Numbered(2, "/dev/ttyUSB1")));
    const auto all = ListAll(journal);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].entry, first);
    EXPECT_EQ(ListAll(journal, Query{"/dev/ttyUSB1", "", std::nullopt}).size(), 1u);
    EXPECT_EQ(ListAll(journal, Query{"", "2026-12-01", std::nullopt}).size(), 1u);
    const auto one = ListAll(journal, Query{"", "", all[1].id});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].entry, first);
}

TEST_F(PostgresqlJournal, StationsStartingTogetherMigrateOnceAndLoseNothing) {
    constexpr int kStations = 4;
    constexpr int kEach = 20;
    std::vector<std::jthread> stations;
    for (int s = 0; s < kStations; ++s) {
        stations.emplace_back([this, s] {
            Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()), nullptr);
            for (int n = 0; n < kEach; ++n) {
                journal.Record(Numbered(n, "station" + std::to_string(s)));
            }
        });
    }
    stations.clear();
    Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()), nullptr);
    EXPECT_EQ(ListAll(journal).size(), static_cast<std::size_t>(kStations * kEach));
}

TEST_F(PostgresqlJournal, ServerStoppedMidRunAndStartedAgainGetsTheEntriesThatWaited) {
    std::vector<std::string> notices;
    Journal journal(std::make_unique<PostgresqlStore>(server_.Uri()),
                    [&](std::string_view n, bool) { notices.emplace_back(n); });
    ASSERT_TRUE(journal.Record(Numbered(1)));
    ASSERT_TRUE(server_.Stop());
    EXPECT_FALSE(journal.Record(Numbered(2)));
    EXPECT_FALSE(journal.Record(Numbered(3)));
    EXPECT_EQ(journal.Waiting(), 2u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("cannot be written"), std::string::npos) << notices[0];

    ASSERT_TRUE(server_.Start());
    EXPECT_TRUE(journal.Record(Numbered(4)));
    EXPECT_EQ(journal.Waiting(), 0u);
    const auto all = ListAll(journal);
    ASSERT_EQ(all.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all[static_cast<std::size_t>(3 - i)].entry.record->bytes[0], i + 1);
    }
    EXPECT_EQ(notices.size(), 2u);
}

}  // namespace
}  // namespace fancfg::journal
