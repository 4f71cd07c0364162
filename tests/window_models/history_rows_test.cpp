#include "window_models/history_rows.h"

#include <gtest/gtest.h>

#include "journal/connection_url.h"
#include "journal/entry.h"
#include "protocol/record_words.h"

namespace fancfg::window_models {
namespace {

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

std::vector<journal::StoredEntry> ThreeEntries() {
    return {Stored(3, "/dev/ttyUSB0", "usb-A"), Stored(2, "/dev/ttyUSB1", "usb-B"),
            Stored(1, "/dev/ttyUSB0", "usb-A", false)};
}

journal::UnitIdentity AdapterA() {
    journal::UnitIdentity unit;
    unit.port = "/dev/ttyUSB0";
    unit.adapter = "usb-A";
    return unit;
}

TEST(HistoryRows, EachEntryAsItsCellsAndTips) {
    journal::StoredEntry stored = Stored(3, "/dev/ttyUSB0", "usb-A");
    stored.entry.file = {"/home/t/unit.QMT", "ab12"};
    stored.entry.fingerprint = "0123456789ab";
    const journal::Entry& entry = stored.entry;
    struct Case {
        HistoryColumn column;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{
             {HistoryColumn::Time, "2027-01-03T06:00:03.000Z"},
             {HistoryColumn::Kind, "read"},
             {HistoryColumn::Station, "bench-1"},
             {HistoryColumn::Port, "/dev/ttyUSB0"},
             {HistoryColumn::Firmware, "V2.1"},
             {HistoryColumn::Fingerprint, "0123456789ab"},
             {HistoryColumn::Result, "ok"},
             {HistoryColumn::File, "/home/t/unit.QMT"},
             {HistoryColumn::RecordHex, journal::RecordHex(*entry.record)},
             {HistoryColumn::Record, protocol::RecordWords(*entry.record)},
         }) {
        EXPECT_EQ(HistoryCellText(entry, c.column), c.text)
            << kHistoryHeaders[static_cast<std::size_t>(c.column)];
    }
    EXPECT_EQ(HistoryCellTip(entry, HistoryColumn::File), "SHA-256 ab12");
    const auto recordTip = HistoryCellTip(entry, HistoryColumn::Record);
    ASSERT_TRUE(recordTip);
    EXPECT_EQ(recordTip->find("; "), std::string::npos);
    EXPECT_NE(recordTip->find('\n'), std::string::npos) << "one parameter a line";
    EXPECT_EQ(HistoryCellTip(entry, HistoryColumn::Port), std::nullopt);

    const journal::Entry bare = Stored(1, "/dev/ttyUSB0", "usb-A", false).entry;
    EXPECT_EQ(HistoryCellText(bare, HistoryColumn::RecordHex), "-");
    EXPECT_EQ(HistoryCellText(bare, HistoryColumn::Record), "-");
    EXPECT_EQ(HistoryCellTip(bare, HistoryColumn::Record), std::nullopt);
    EXPECT_EQ(HistoryCellTip(bare, HistoryColumn::File), std::nullopt);
}

TEST(HistoryRows, ShowsTheAdapterInUseOrEveryEntryAndSaysHowMany) {
    HistoryRows rows;
    rows.Show(ThreeEntries(), "");
    EXPECT_EQ(rows.Listings(), 1);
    rows.Fill(AdapterA(), true);
    ASSERT_EQ(rows.Size(), 2u);
    EXPECT_EQ(rows.At(0).id, 3);
    EXPECT_EQ(rows.At(1).id, 1);
    EXPECT_EQ(rows.StatusText({"/var/j.sqlite3", ""}), "2 entries (3 in all) in /var/j.sqlite3");
    EXPECT_EQ(rows.StatusText({"/var/j.sqlite3", "1 entry waits in the spool"}),
              "2 entries (3 in all) in /var/j.sqlite3; 1 entry waits in the spool");

    rows.Fill(AdapterA(), false);
    EXPECT_EQ(rows.Size(), 3u);
    EXPECT_EQ(rows.StatusText({"/var/j.sqlite3", ""}), "3 entries in /var/j.sqlite3");

    // Without a by-id name the port stands for the adapter.
    journal::UnitIdentity portOnly;
    portOnly.port = "/dev/ttyUSB1";
    rows.Fill(portOnly, true);
    ASSERT_EQ(rows.Size(), 1u);
    EXPECT_EQ(rows.At(0).id, 2);
}

TEST(HistoryRows, SaysWhyTheJournalCannotBeReadWithoutItsPassword) {
    const std::string url = "postgresql://fan:secret@db.example:5432/journal";
    HistoryRows rows;
    rows.Show({}, "no such table");
    rows.Fill(AdapterA(), true);
    EXPECT_EQ(rows.StatusText({url, ""}), "The journal cannot be read: no such table");

    rows.Show({}, journal::NoAnswerText(journal::AnswerBound(url)));
    rows.Fill(AdapterA(), true);
    const std::string said = rows.StatusText({url, ""});
    EXPECT_EQ(said, "The journal server does not answer: nothing came from " +
                        journal::MaskedUrl(url) + " within " +
                        std::to_string(journal::AnswerBound(url).count()) +
                        " s. Check that it runs and can be reached from here, then Refresh.");
    EXPECT_EQ(said.find("secret"), std::string::npos);
    EXPECT_EQ(rows.Listings(), 2);
}

TEST(HistoryRows, OnlyASelectedEntryWithARecordCanBeLoadedOrSaved) {
    HistoryRows rows;
    rows.Show(ThreeEntries(), "");
    rows.Fill(AdapterA(), false);
    EXPECT_FALSE(rows.CanUseSelected());
    rows.Select(0);
    ASSERT_TRUE(rows.CanUseSelected());
    EXPECT_EQ(rows.Selected()->id, 3);
    rows.Select(2);  // no record
    EXPECT_FALSE(rows.CanUseSelected());
    rows.Select(7);  // no such row
    EXPECT_EQ(rows.Selected(), nullptr);
    rows.Select(1);
    rows.Fill(AdapterA(), true);  // the rows change: the selection goes
    EXPECT_EQ(rows.Selected(), nullptr);
}

}  // namespace
}  // namespace fancfg::window_models
