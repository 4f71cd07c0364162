// The History window on Win32: a real window under Wine, its listing read on a thread of the
// test's own as the journal's thread would, read back through the ListView's and the controls'
// own messages.

#include "win32_windows/history_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "journal/entry.h"
#include "protocol/record_words.h"
#include "tests/win32_windows/gui_test_support.h"
#include "win32/wide_text.h"

namespace fancfg::win32_windows::testing {
namespace {

using window_models::HistoryColumn;

int IdOf(HistoryControl control) {
    return static_cast<int>(control);
}

journal::StoredEntry Stored(std::int64_t id, std::string port, std::string adapter,
                            bool withRecord = true) {
    journal::StoredEntry stored;
    stored.id = id;
    stored.entry.kind = journal::EntryKind::Read;
    stored.entry.when = "2027-01-03T06:00:0" + std::to_string(id) + ".000Z";
    stored.entry.station = "bench-1";
    stored.entry.port = std::move(port);
    stored.entry.adapter = std::move(adapter);
    stored.entry.firmware = "V2.1";
    stored.entry.result = "ok";
    if (withRecord) {
        protocol::ConfigRecord record;
        record.bytes[0] = static_cast<std::uint8_t>(id);
        stored.entry.record = record;
    }
    return stored;
}

// The journal as the panel would give it: its listing read on a thread of its own.
class JournalActions final : public HistoryActions {
  public:
    ~JournalActions() {
        if (reader_.joinable()) {
            reader_.join();
        }
    }

    journal::UnitIdentity UnitInUse() override { return unit; }
    void ListJournal(Listing done) override {
        if (reader_.joinable()) {
            reader_.join();
        }
        ++listed;
        reader_ = std::thread([this, done = std::move(done)] { done(entries, error); });
    }
    window_models::JournalPlace JournalPlace() override { return place; }
    void LoadIntoPanel(const journal::Entry& entry) override { loaded.push_back(entry); }
    void SaveAsFile(const protocol::ConfigRecord& record) override { saved.push_back(record); }

    journal::UnitIdentity unit;
    std::vector<journal::StoredEntry> entries;
    std::string error;
    window_models::JournalPlace place{"C:\\fancfg\\journal.sqlite", ""};
    int listed = 0;
    std::vector<journal::Entry> loaded;
    std::vector<protocol::ConfigRecord> saved;

  private:
    std::thread reader_;
};

class HistoryWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        actions.unit.port = "COM3";
        actions.unit.adapter = "usb-A";
        // Newest first, as the journal lists them.
        actions.entries = {Stored(3, "COM3", "usb-A"), Stored(2, "COM4", "usb-B"),
                           Stored(1, "COM3", "usb-A", false)};
        handOff.emplace();
        window.emplace(actions, *handOff);
        window->Show();
        Pump();
    }
    void TearDown() override {
        window.reset();
        handOff.reset();
    }

    HWND Get(HistoryControl control) const { return Control(window->Handle(), IdOf(control)); }
    HWND List() const { return Get(HistoryControl::Rows); }
    bool Listed(int listings) {
        return PumpUntil([&] { return window->Listings() == listings; });
    }

    JournalActions actions;
    std::optional<WindowHandOff> handOff;
    std::optional<HistoryWindow> window;
};

TEST_F(HistoryWindowTest, TheEntriesOfTheAdapterInUseOrAllOfThem) {
    EXPECT_EQ(TextOf(window->Handle()), "History");
    EXPECT_EQ(Headers(List()), (std::vector<std::string>{"Time", "Kind", "Station", "Port",
                                                         "Firmware", "Fingerprint", "Result",
                                                         "File", "Record (hex)", "Record"}));
    const HWND adapterOnly = Get(HistoryControl::AdapterOnly);
    EXPECT_EQ(TextOf(adapterOnly), "Only the adapter in use");
    EXPECT_EQ(::SendMessageW(adapterOnly, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(TextOf(Get(HistoryControl::Refresh)), "Refresh");
    EXPECT_EQ(RowCount(List()), 0);

    window->Reload();
    EXPECT_EQ(TextOf(Get(HistoryControl::Status)), "Reading the journal...");
    ASSERT_TRUE(Listed(1));
    ASSERT_EQ(RowCount(List()), 2);
    EXPECT_EQ(TextOf(Get(HistoryControl::Status)),
              "2 entries (3 in all) in C:\\fancfg\\journal.sqlite");
    const std::vector<journal::StoredEntry> adapterA{actions.entries[0], actions.entries[2]};
    for (int row = 0; row < 2; ++row) {
        const journal::Entry& entry = adapterA[static_cast<std::size_t>(row)].entry;
        for (std::size_t column = 0; column < window_models::kHistoryColumnCount; ++column) {
            EXPECT_EQ(CellText(List(), row, static_cast<int>(column)),
                      window_models::HistoryCellText(entry, static_cast<HistoryColumn>(column)))
                << window_models::kHistoryHeaders[column];
        }
    }
    EXPECT_EQ(CellText(List(), 1, static_cast<int>(HistoryColumn::Record)), "-");
    // Every column is wide enough for its header and its cells, but the record in words,
    // which takes what is left.
    const auto widthOf = [&](const std::string& text) {
        const std::wstring wide = win32::Widen(text);
        return ::SendMessageW(List(), LVM_GETSTRINGWIDTHW, 0,
                              reinterpret_cast<LPARAM>(wide.c_str()));
    };
    for (std::size_t column = 0; column + 1 < window_models::kHistoryColumnCount; ++column) {
        const auto width = ::SendMessageW(List(), LVM_GETCOLUMNWIDTH, column, 0);
        // A header leaves three edges' width of room on either side of its text.
        EXPECT_GE(width, widthOf(std::string(window_models::kHistoryHeaders[column])) +
                             6 * ::GetSystemMetrics(SM_CXEDGE))
            << window_models::kHistoryHeaders[column];
        for (int row = 0; row < 2; ++row) {
            EXPECT_GT(width, widthOf(CellText(List(), row, static_cast<int>(column))))
                << window_models::kHistoryHeaders[column] << " row " << row;
        }
    }

    Press(adapterOnly);
    EXPECT_EQ(::SendMessageW(adapterOnly, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ASSERT_EQ(RowCount(List()), 3);
    EXPECT_EQ(CellText(List(), 1, static_cast<int>(HistoryColumn::Port)), "COM4");
    EXPECT_EQ(TextOf(Get(HistoryControl::Status)), "3 entries in C:\\fancfg\\journal.sqlite");

    // Refresh reads the journal again, with what it holds now.
    actions.entries.insert(actions.entries.begin(), Stored(4, "COM4", "usb-B"));
    actions.place.waitingNote = "1 entry waits in the spool";
    Press(Get(HistoryControl::Refresh));
    ASSERT_TRUE(Listed(2));
    EXPECT_EQ(actions.listed, 2);
    EXPECT_EQ(RowCount(List()), 4);
    EXPECT_EQ(TextOf(Get(HistoryControl::Status)),
              "4 entries in C:\\fancfg\\journal.sqlite; 1 entry waits in the spool");
}

TEST_F(HistoryWindowTest, OnlyASelectedEntryWithARecordIsLoadedOrSaved) {
    window->Reload();
    ASSERT_TRUE(Listed(1));
    const HWND load = Get(HistoryControl::Load);
    const HWND save = Get(HistoryControl::Save);
    EXPECT_EQ(TextOf(load), "Load into Panel");
    EXPECT_EQ(TextOf(save), "Save As File");
    EXPECT_FALSE(::IsWindowEnabled(load)) << "nothing selected";
    EXPECT_FALSE(::IsWindowEnabled(save));

    Select(List(), {1});  // the entry without a record
    EXPECT_FALSE(::IsWindowEnabled(load));
    EXPECT_FALSE(::IsWindowEnabled(save));
    window->LoadSelected();
    EXPECT_TRUE(actions.loaded.empty());

    Select(List(), {0});
    EXPECT_TRUE(::IsWindowEnabled(load));
    EXPECT_TRUE(::IsWindowEnabled(save));
    Press(load);
    ASSERT_EQ(actions.loaded.size(), 1u);
    EXPECT_EQ(actions.loaded[0].when, actions.entries[0].entry.when);
    Press(save);
    ASSERT_EQ(actions.saved.size(), 1u);
    EXPECT_EQ(actions.saved[0].bytes, actions.entries[0].entry.record->bytes);

    // A new listing forgets the selection.
    window->Reload();
    ASSERT_TRUE(Listed(2));
    EXPECT_TRUE(Selected(List()).empty());
    EXPECT_FALSE(::IsWindowEnabled(load));
}

TEST_F(HistoryWindowTest, AJournalThatCannotBeReadSaysWhy) {
    actions.entries.clear();
    actions.error = "unable to open database file";
    window->Reload();
    ASSERT_TRUE(Listed(1));
    EXPECT_EQ(RowCount(List()), 0);
    EXPECT_EQ(TextOf(Get(HistoryControl::Status)),
              "The journal cannot be read: unable to open database file");
}

TEST_F(HistoryWindowTest, TheFileAndRecordCellsCarryTheirTips) {
    actions.entries[0].entry.file = {"C:\\units\\unit 7.QMT", "ab12"};
    window->Reload();
    ASSERT_TRUE(Listed(1));
    const HWND tip = window->TipWindow();
    ASSERT_NE(tip, nullptr);
    RestOn(List(), 0, static_cast<int>(HistoryColumn::File));
    EXPECT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(TextOf(tip), "SHA-256 ab12");
    RestOn(List(), 0, static_cast<int>(HistoryColumn::Record));
    EXPECT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(TextOf(tip),
              window_models::HistoryCellTip(actions.entries[0].entry, HistoryColumn::Record));
    EXPECT_NE(TextOf(tip).find('\n'), std::string::npos) << "one parameter a line";
    RestOn(List(), 0, static_cast<int>(HistoryColumn::Port));
    EXPECT_FALSE(::IsWindowVisible(tip));
}

}  // namespace
}  // namespace fancfg::win32_windows::testing
