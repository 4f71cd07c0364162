// The one way entries are made, for the panel and fancfg-cli alike; and the journal's own thread,
// which keeps a stalled store away from the caller.

#include "journal/entry_maker.h"

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../config_file/temp_dir.h"
#include "journal/journal.h"
#include "journal/journal_thread.h"
#include "journal/sqlite_store.h"
#include "protocol/value_lists.h"
#include "tests/support/wait_until.h"

namespace fancfg::journal {
namespace {

using namespace std::chrono_literals;
using config_file::testing::TempDir;

// Every byte gets the same value, so a record that ends up in the wrong field is recognised by its
// number.
protocol::ConfigRecord Filled(std::uint8_t value) {
    protocol::ConfigRecord record;
    record.bytes.fill(value);
    return record;
}

// The four texts all differ, so an entry with two of them swapped fails the checks below.
const UnitIdentity kUnit{"COM3", "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0",
                         "A50285BI", "FW1.3"};

TEST(EntryMaker, EveryKindNamesTheStationProgramAndUnit) {
    const EntryMaker maker("fancfg", Station{"line-3", "tech"});
    // The write gets different sent and read-back records, 3 and 4, so the checks can tell which
    // one becomes the entry's record.
    const std::vector<Entry> entries{
        maker.Read(kUnit, Filled(1), "ok"),
        maker.Backup(kUnit, Filled(2), "ok"),
        maker.Write(kUnit, Filled(3), Filled(4), "mismatch"),
    };
    const std::vector<EntryKind> kinds{EntryKind::Read, EntryKind::BackupBeforeWrite,
                                       EntryKind::Write};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        EXPECT_EQ(e.kind, kinds[i]);
        EXPECT_EQ(e.station, "line-3");
        EXPECT_EQ(e.user, "tech");
        EXPECT_EQ(e.program, "fancfg");
        // No call here passes a version; the maker fills it in itself.
        EXPECT_EQ(e.version, protocol::VersionText());
        EXPECT_EQ(e.port, kUnit.port);
        EXPECT_EQ(e.adapter, kUnit.adapter);
        EXPECT_EQ(e.usbSerial, kUnit.usbSerial);
        EXPECT_EQ(e.firmware, kUnit.firmware);
        EXPECT_TRUE(e.when.empty()) << "the journal stamps the time";
    }
    EXPECT_EQ(entries[0].record, Filled(1));
    EXPECT_EQ(entries[1].record, Filled(2));
    // A write's record is what the unit holds afterwards: what a restore brings back.
    EXPECT_EQ(entries[2].sent, Filled(3));
    EXPECT_EQ(entries[2].readBack, Filled(4));
    EXPECT_EQ(entries[2].record, Filled(4));
    EXPECT_EQ(entries[2].result, "mismatch");
}

TEST(EntryMaker, AWriteOrComparisonNamesItsFileAndABackupNone) {
    const EntryMaker maker("fancfg-cli", Station{"line-3", "tech"});
    const SourceFile file{"fan.QMT",
                          "4efd83bf7dc682efefc690c46fb10e15daa4ed960cf6058f7367a8f34bf8449e"};
    EXPECT_EQ(maker.Read(kUnit, Filled(1), "mismatch", file).file, file);
    EXPECT_EQ(maker.Write(kUnit, Filled(3), Filled(3), "ok", file).file, file);
    EXPECT_TRUE(maker.Backup(kUnit, Filled(2), "ok").file.Empty());
    EXPECT_TRUE(maker.Read(kUnit, Filled(1), "ok").file.Empty());
}

TEST(EntryMaker, WriteResultByTheReadBack) {
    EXPECT_EQ(WriteResult(Filled(3), Filled(3)), "ok");
    EXPECT_EQ(WriteResult(Filled(3), Filled(4)), "mismatch");
    EXPECT_EQ(WriteResult(Filled(3), std::nullopt), "no-reply");
    // Without a read-back it is unknown what the unit holds, so the record stays empty rather than
    // taking over what was sent.
    const Entry unread = EntryMaker("fancfg", {}).Write(kUnit, Filled(3), std::nullopt, "no-reply");
    EXPECT_FALSE(unread.record.has_value());
    EXPECT_FALSE(unread.readBack.has_value());
}

TEST(JournalThread, OpensNothingUntilTheFirstTaskThenRunsTasksInOrder) {
    TempDir dir;
    const std::string path = (dir / "journal.sqlite3").string();
    {
        JournalThread thread([path] {
            return std::make_unique<Journal>(std::make_unique<SqliteStore>(path), nullptr);
        });
        EXPECT_FALSE(std::filesystem::exists(path));
        const EntryMaker maker("fancfg", {});
        for (std::uint8_t i = 1; i <= 3; ++i) {
            thread.Post([&maker, i](Journal* journal) {
                ASSERT_NE(journal, nullptr);
                journal->Record(maker.Read(kUnit, Filled(i), "ok"));
            });
        }
        ASSERT_TRUE(thread.WaitIdle(test_support::kWaitDeadline));
    }
    Journal reader(std::make_unique<SqliteStore>(path), nullptr);
    std::string error;
    const auto entries = reader.List({}, error);
    ASSERT_EQ(entries.size(), 3u) << error;
    EXPECT_EQ(entries[0].entry.record, Filled(3));
    EXPECT_EQ(entries[2].entry.record, Filled(1));
}

// A store that does not answer (a server gone quiet while connecting) holds up neither Post nor,
// past its wait, the owner's destruction; the thread finishes on its own once the store answers.
TEST(JournalThread, AStalledStoreHoldsUpNeitherThePosterNorTheOwner) {
    std::promise<void> answer;
    const std::shared_future<void> answered = answer.get_future().share();
    auto ran = std::make_shared<std::atomic<int>>(0);
    {
        JournalThread thread(
            [answered] {
                answered.wait();
                return std::unique_ptr<Journal>();
            },
            50ms);
        for (int i = 0; i < 3; ++i) {
            thread.Post([ran](Journal* journal) {
                EXPECT_EQ(journal, nullptr);
                ++*ran;
            });
        }
        EXPECT_EQ(thread.Queued(), 3u);
        EXPECT_FALSE(thread.WaitIdle(50ms)) << "nothing can run before the store answers";
    }
    EXPECT_EQ(ran->load(), 0);
    answer.set_value();
    EXPECT_TRUE(test_support::WaitUntil([&ran] { return ran->load() == 3; }));
}

}  // namespace
}  // namespace fancfg::journal
