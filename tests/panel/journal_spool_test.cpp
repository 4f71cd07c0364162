// The panel's journal when its store cannot take the entries: they wait in the spool, the quit
// says how many and where, and the next panel's journal delivers them, in order, when it can.
// And a store stalled behind another process's lock loses none of the entries piled up behind it.

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <QLabel>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "journal/journal_location.h"
#include "panel_core/panel_journal.h"
#include "platform/ui_invoker.h"
#include "tests/config_file/temp_dir.h"
#include "panel/control_ids.h"
#include "panel/dravix_dlg.h"
#include "panel/history_window.h"
#include "tests/panel/connected_panel.h"
#include "tests/panel/panel_fixture.h"

namespace fancfg::panel::testing {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

protocol::ConfigRecord Filled(int n) {
    protocol::ConfigRecord record;
    record.bytes.fill(static_cast<std::uint8_t>(n));
    return record;
}

class PanelJournalSpool : public ::testing::Test {
  protected:
    std::unique_ptr<PanelJournal> MakeJournal() {
        return std::make_unique<PanelJournal>(
            location_,
            [poster = ui_.MakePoster()](std::function<void()> work) {
                return poster.Post(std::move(work));
            },
            [] {
                return journal::UnitIdentity{"COM1", {}, {}, "FW1.3"};
            },
            [this](const std::string& notice, bool failing) {
                notices_.push_back({notice, failing});
            });
    }

    // The journal's entries as the History window gets them, newest first.
    std::vector<journal::StoredEntry> Listed(PanelJournal& journal) {
        bool done = false;
        std::vector<journal::StoredEntry> listed;
        journal.List([&](std::vector<journal::StoredEntry> entries, const std::string& error) {
            EXPECT_EQ(error, "");
            listed = std::move(entries);
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return listed;
    }

    QApplication& application_ = Application();  // before the invoker, which needs it
    config_file::testing::TempDir dir_;
    fs::path store_ = dir_ / "journal.sqlite3";
    fs::path spool_ = dir_ / "data" / "fancfg" / "spool.sqlite3";
    journal::JournalLocation location_{journal::StoreKind::SqliteFile, store_.string(),
                                       spool_.string()};
    platform::UiInvoker ui_;
    std::vector<std::pair<std::string, bool>> notices_;
};

TEST_F(PanelJournalSpool, EntriesWaitInTheSpoolAcrossAQuitAndReachTheJournalAfterARestart) {
    fs::create_directory(store_);  // a folder where the file should be
    {
        auto journal = MakeJournal();
        for (int n = 1; n <= 3; ++n) {
            journal->RecordRead(Filled(n));
        }
        ASSERT_TRUE(journal->WaitIdle(test_support::kWaitDeadline));
        ASSERT_TRUE(PumpUntil([&] { return !notices_.empty(); }));
        EXPECT_TRUE(notices_[0].second);
        EXPECT_THAT(notices_[0].first, HasSubstr("entries wait in " + spool_.string()));
        EXPECT_EQ(journal->WaitingNote(), "3 journal entries wait in " + spool_.string() +
                                              " until " + store_.string() + " can be written");
        ::testing::internal::CaptureStderr();
        journal.reset();  // the panel quits
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(said, HasSubstr("fancfg: 3 journal entries wait in " + spool_.string()));
        EXPECT_THAT(said, HasSubstr("the next run of fancfg or fancfg-cli that can write it"));
    }
    fs::remove(store_);
    auto next = MakeJournal();
    const auto entries = Listed(*next);
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].entry.record, Filled(static_cast<int>(3 - i)));
        EXPECT_EQ(entries[i].entry.program, "fancfg");
    }
    EXPECT_EQ(next->WaitingNote(), "");
}

// Once, 10,000 entries at most waited for the journal's thread: the rest were dropped silently.
TEST_F(PanelJournalSpool, EntriesPiledUpBehindAStalledStoreAreAllKept) {
    {
        auto opened = MakeJournal();
        opened->RecordRead(Filled(0));
        ASSERT_TRUE(opened->WaitIdle(test_support::kWaitDeadline));
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(store_.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto journal = MakeJournal();
    constexpr int kEntries = 10100;
    for (int n = 1; n <= kEntries; ++n) {
        journal->RecordRead(Filled(n));
    }
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    const auto entries = Listed(*journal);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kEntries + 1));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ASSERT_EQ(entries[i].entry.record, Filled(static_cast<int>(kEntries - i)))
            << "entry " << i << " from the newest";
    }
    EXPECT_EQ(journal->WaitingNote(), "");
}

// The whole panel: Get All's entry waits in the spool, and the History window says so.
class SpoolingPanel : public ConnectedPanel {
  protected:
    SpoolingPanel() {
        std::filesystem::create_directory(store_);  // a folder where the file should be
        panelOptions.journal = {journal::StoreKind::SqliteFile, store_.string(), spool_.string()};
    }
    config_file::testing::TempDir dir_;
    fs::path store_ = dir_ / "journal.sqlite3";
    fs::path spool_ = dir_ / "spool.sqlite3";
};

TEST_F(SpoolingPanel, HistorySaysWhatWaitsInTheSpool) {
    Connect();
    Click(id::kGetAll);
    ASSERT_TRUE(PumpUntil([this] { return Enabled(id::kSetAll); }));
    ASSERT_TRUE(Dlg().Journal().WaitIdle(test_support::kWaitDeadline));
    QTest::keyClick(&Dlg(), Qt::Key_H, Qt::ControlModifier);
    HistoryWindow* window = Dlg().HistoryWindowIfOpen();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([window] { return window->Listings() > 0; }));
    EXPECT_THAT(window->StatusLabel()->text().toStdString(),
                HasSubstr("1 journal entry waits in " + spool_.string() + " until " +
                          store_.string() + " can be written"));
}

}  // namespace
}  // namespace fancfg::panel::testing
