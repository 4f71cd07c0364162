/*
 * Checks the rows a log view draws from a communication record: the newest entries up to a fixed
 * number, the filtered part of them, and the notices around each change. The fixture adds entries
 * to the record, and Take hands those newer than the last one taken to LogRows, which reports to
 * an observer that writes each notice down as text. Comparing that list makes the order and
 * nesting of notices part of what is checked. Entries are told apart by record number, since a
 * row's position shifts when older rows drop.
 */
#include "window_models/log_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm_log/entry.h"
#include "comm_log/log_file.h"
#include "protocol/command_frame.h"
#include "protocol/frame_formatter.h"
#include "protocol/reply_extent.h"

namespace fancfg::window_models {
namespace {

using comm_log::EntryKind;

// Writes down what a view would be told, in order.
class Recorder final : public LogRowsObserver {
  public:
    std::vector<std::string> told;

    void BeforeRemoveFirst(LogRowSet set, std::size_t count) override {
        told.push_back(Name(set) + " remove " + std::to_string(count));
    }
    void AfterRemove(LogRowSet set) override { told.push_back(Name(set) + " removed"); }
    // Written as first position plus count, so "all add 1+4" announces four rows that will take
    // positions 1 to 4.
    void BeforeAppend(LogRowSet set, std::size_t first, std::size_t count) override {
        told.push_back(Name(set) + " add " + std::to_string(first) + "+" + std::to_string(count));
    }
    void AfterAppend(LogRowSet set) override { told.push_back(Name(set) + " added"); }
    void BeforeReset(LogRowSet set) override { told.push_back(Name(set) + " reset"); }
    void AfterReset(LogRowSet set) override { told.push_back(Name(set) + " was reset"); }

  private:
    static std::string Name(LogRowSet set) { return set == LogRowSet::All ? "all" : "shown"; }
};

class LogRowsTest : public ::testing::Test {
  protected:
    // Adds to the record and hands what is new to the rows, as the window does.
    void Add(EntryKind kind, std::string port, std::string hex, std::string text) {
        log.Add(kind, std::move(port), std::move(hex), std::move(text));
        Take();
    }
    // Everything numbered above taken goes over in one Append, and the last number is kept so the
    // next call starts after it. With nothing new, back() would have no element to read.
    void Take() {
        const auto entries = log.EntriesAfter(taken);
        if (!entries.empty()) {
            taken = entries.back()->number;
            rows.Append(entries, recorder);
        }
    }
    // Even entries Get All on COM1, odd ones the firmware query on COM2.
    void AddFrames(int count) {
        for (int i = 0; i < count; ++i) {
            // LastNumber is the number before the entry being added, and is read again on each
            // turn because Add raises it. From an empty record it is 0, so entry 1 is a Get All
            // and entry 2 a firmware query: by their own numbers, odd entries are Get All.
            const bool even = log.LastNumber() % 2 == 0;
            log.Add(even ? EntryKind::Written : EntryKind::Read, even ? "COM1" : "COM2",
                    even ? "3E 05 01 0F 01 2A" : "3E 05 01 0F 01 33",
                    even ? "GET_ALL" : "Firmware Version");
        }
        // Taken once after the loop, so the whole batch reaches the rows as one append with one
        // set of notices.
        Take();
    }
    std::vector<std::uint64_t> ShownNumbers() const {
        std::vector<std::uint64_t> numbers;
        for (std::size_t i = 0; i < rows.ShownCount(); ++i) {
            numbers.push_back(rows.AtIn(LogRowSet::Shown, i).number);
        }
        return numbers;
    }
    // Builds the expected copy text from the record, not from the rows under test. The outer loop
    // runs over the record, so lines come in record order whatever the order of the numbers given.
    std::string LinesOf(std::initializer_list<std::uint64_t> numbers) const {
        std::string text;
        for (const auto& entry : log.Entries()) {
            for (const std::uint64_t n : numbers) {
                if (entry->number == n) {
                    text += comm_log::FormatLine(*entry) + "\n";
                }
            }
        }
        return text;
    }

    comm_log::CommLog log{100};
    // Five rows, so that a few added entries are enough to make the oldest drop.
    LogRows rows{5};
    Recorder recorder;
    std::uint64_t taken = 0;
};

TEST_F(LogRowsTest, EveryColumnHasItsHeaderTextAndTip) {
    EXPECT_EQ(kLogHeaders, (std::array<std::string_view, kLogColumnCount>{
                               "Time", "Port", "Direction", "Hex", "Meaning"}));
    Add(EntryKind::Written, "/dev/ttyUSB0", "3E 05", "SET_START_RUN_TIME 0.75s");
    Add(EntryKind::Message, "", "", "Port Closing Failed.");
    const comm_log::Entry& frame = rows.At(0);
    EXPECT_EQ(LogCellText(frame, LogColumn::Time), comm_log::TimeOfDayText(frame.time));
    EXPECT_EQ(LogCellText(frame, LogColumn::Port), "/dev/ttyUSB0");
    EXPECT_EQ(LogCellText(frame, LogColumn::Direction), "out");
    EXPECT_EQ(LogCellText(frame, LogColumn::Hex), "3E 05");
    EXPECT_EQ(LogCellText(frame, LogColumn::Meaning), "SET_START_RUN_TIME 0.75s");
    EXPECT_EQ(LogCellTip(frame, LogColumn::Hex), "3E 05");
    EXPECT_EQ(LogCellTip(frame, LogColumn::Meaning), "SET_START_RUN_TIME 0.75s");
    EXPECT_EQ(LogCellTip(frame, LogColumn::Port), std::nullopt);
    // An empty cell has no tip.
    EXPECT_EQ(LogCellTip(rows.At(1), LogColumn::Hex), std::nullopt);
    EXPECT_EQ(LogCellText(rows.At(1), LogColumn::Direction), "message");
}

TEST_F(LogRowsTest, KeepsTheNewestRowsWithinItsCapacityAndTellsEachChange) {
    AddFrames(3);
    // The notices nest: the set of all rows opens first and closes last, with the shown rows'
    // notices inside. Without a filter both sets report the same positions.
    EXPECT_EQ(recorder.told, (std::vector<std::string>{"all add 0+3", "shown add 0+3",
                                                       "shown added", "all added"}));
    recorder.told.clear();
    AddFrames(4);
    // Three held and four new make seven, two over the five allowed. The two oldest go first,
    // which leaves one row, so the new ones start at position 1.
    EXPECT_EQ(recorder.told, (std::vector<std::string>{
                                 "all remove 2", "shown remove 2", "shown removed", "all removed",
                                 "all add 1+4", "shown add 1+4", "shown added", "all added"}));
    ASSERT_EQ(rows.Size(), 5u);
    EXPECT_EQ(rows.At(0).number, 3u);
    EXPECT_EQ(ShownNumbers(), (std::vector<std::uint64_t>{3, 4, 5, 6, 7}));

    // More new entries at once than it can hold: only the newest of them stay.
    recorder.told.clear();
    // Entries 8 to 19 arrive, of which only 15 to 19 fit. A removal takes four notices, so the
    // append is at index 4; it announces five rows, not twelve.
    AddFrames(12);
    EXPECT_EQ(rows.Size(), 5u);
    EXPECT_EQ(rows.At(0).number, 15u);
    EXPECT_EQ(recorder.told.front(), "all remove 5");
    EXPECT_EQ(recorder.told[4], "all add 0+5");
}

TEST_F(LogRowsTest, TheFilterShowsRowsWithACellHoldingItWhateverTheCase) {
    AddFrames(4);
    Add(EntryKind::Message, "", "", "Port Closing Failed.");
    recorder.told.clear();
    rows.SetFilter("FIRMWARE", recorder);
    EXPECT_EQ(recorder.told, (std::vector<std::string>{"shown reset", "shown was reset"}));
    EXPECT_EQ(ShownNumbers(), (std::vector<std::uint64_t>{2, 4}));
    EXPECT_EQ(rows.Size(), 5u);

    struct Case {
        std::string_view filter;
        std::vector<std::uint64_t> shown;
    };
    for (const Case& c : std::vector<Case>{
             {"message", {5}},       // the direction column counts
             {"com1", {1, 3}},       // the port
             {"01 33", {2, 4}},      // the hex
             {"closing f", {5}},     // the meaning
             {"nothing such", {}},   //
             {"", {1, 2, 3, 4, 5}},  // no filter
         }) {
        // Each filter works on all the rows held, not on what the previous one left: "com1" finds
        // 1 and 3 right after "message" showed only 5.
        rows.SetFilter(c.filter, recorder);
        EXPECT_EQ(ShownNumbers(), c.shown) << c.filter;
    }
    // The time is read from a row because it differs from run to run. Other entries may carry the
    // same text, so only a non-empty result can be expected.
    const std::string time = LogCellText(rows.At(0), LogColumn::Time);
    rows.SetFilter(time, recorder);
    EXPECT_FALSE(ShownNumbers().empty()) << "the time column counts too: " << time;
}

TEST_F(LogRowsTest, NewAndDroppedRowsKeepTheFilteredRowsInStep) {
    AddFrames(4);  // 1..4
    rows.SetFilter("firmware", recorder);
    recorder.told.clear();
    AddFrames(2);  // 5, 6: drops 1, keeps 2..6, shows 2, 4, 6
    // Entry 1 is a Get All that the filter hides, so its removal is told for all rows only. That
    // leaves 2, 3 and 4 held, so 5 and 6 go to positions 3 and 4; of them only 6 is shown, at
    // position 2 behind 2 and 4.
    EXPECT_EQ(recorder.told,
              (std::vector<std::string>{"all remove 1", "all removed", "all add 3+2",
                                        "shown add 2+1", "shown added", "all added"}));
    EXPECT_EQ(ShownNumbers(), (std::vector<std::uint64_t>{2, 4, 6}));
    recorder.told.clear();
    AddFrames(1);  // 7 (Get All): drops 2, a shown row
    // The reverse case: entry 2 leaves both sets, while the new entry 7 does not match and so
    // brings no append notice for the shown rows.
    EXPECT_EQ(recorder.told,
              (std::vector<std::string>{"all remove 1", "shown remove 1", "shown removed",
                                        "all removed", "all add 4+1", "all added"}));
    EXPECT_EQ(ShownNumbers(), (std::vector<std::uint64_t>{4, 6}));
    EXPECT_EQ(rows.ShownPositionOf(6), 1u);
    EXPECT_EQ(rows.ShownPositionOf(5), std::nullopt);  // held, not shown
    EXPECT_EQ(rows.ShownPositionOf(2), std::nullopt);  // dropped
    EXPECT_EQ(rows.RowOfShown(1), 3u);
}

TEST_F(LogRowsTest, ClearAsksOnlyWhenTheFilterHidesRows) {
    AddFrames(4);
    EXPECT_EQ(rows.ClearQuestion(), std::nullopt);
    rows.SetFilter("firmware", recorder);
    EXPECT_EQ(rows.ClearQuestion(),
              "The filter shows 2 of 4 entries. Clear all 4, the hidden ones too?");
    // Every frame's hex holds 3E, so a filter is set yet hides nothing, and there is nothing to
    // ask about.
    rows.SetFilter("3E", recorder);
    EXPECT_EQ(rows.ClearQuestion(), std::nullopt);

    recorder.told.clear();
    rows.Clear(recorder);
    // Here the nesting is the other way round than for appends and removals: the shown rows' reset
    // encloses that of all rows.
    EXPECT_EQ(recorder.told, (std::vector<std::string>{"shown reset", "all reset", "all was reset",
                                                       "shown was reset"}));
    EXPECT_EQ(rows.Size(), 0u);
    EXPECT_EQ(rows.ShownCount(), 0u);
    // The filter stays, and applies to what comes after.
    AddFrames(1);
    AddFrames(1);
    // Clear empties the rows but not the record, so numbering goes on at 5. The filter in force is
    // still "3E", which lets both through.
    EXPECT_EQ(ShownNumbers(), (std::vector<std::uint64_t>{5, 6}));
    rows.SetFilter("firmware", recorder);
    EXPECT_EQ(ShownNumbers(), (std::vector<std::uint64_t>{6}));
}

TEST_F(LogRowsTest, CopyTakesTheSelectedShownRowsInRecordOrderOrEveryShownRow) {
    AddFrames(4);
    Add(EntryKind::Message, "", "", "Port Closing Failed.");
    // Positions out of order and with a repeat: 2, 0, 2 are entries 3, 1, 3, and the copy holds 1
    // and 3 once each.
    const std::size_t selected[] = {2, 0, 2};
    EXPECT_EQ(rows.CopyText(selected), LinesOf({1, 3}));
    EXPECT_EQ(rows.CopyText({}), LinesOf({1, 2, 3, 4, 5}));

    rows.SetFilter("firmware", recorder);
    const std::size_t second[] = {1};
    EXPECT_EQ(rows.CopyText(second), LinesOf({4}));
    EXPECT_EQ(rows.CopyText({}), LinesOf({2, 4}));
    // Save As writes every row held, whatever the filter shows.
    EXPECT_EQ(rows.SaveText(), comm_log::FormatLines(log));

    rows.Clear(recorder);
    EXPECT_EQ(rows.CopyText({}), "");
    EXPECT_EQ(rows.SaveText(), "");
}

TEST_F(LogRowsTest, TheSelectionStaysOnTheRowsTheNewFilterStillShows) {
    AddFrames(6);  // odd numbers Get All, even ones the firmware query; 2..6 held
    // Shown positions 4, 1 and 2 are entries 6, 3 and 4; 9 is none.
    const std::size_t selected[] = {4, 1, 2, 9};
    // The returned positions are those in the newly filtered rows, ascending though the selection
    // began with the last row. Position 9 is past the end and is left out.
    EXPECT_EQ(rows.SetFilter("firmware", selected, recorder), (std::vector<std::size_t>{1, 2}))
        << "entries 4 and 6 show at 1 and 2, entry 3 not at all";
    EXPECT_EQ(ShownNumbers(), (std::vector<std::uint64_t>{2, 4, 6}));
}

TEST_F(LogRowsTest, FollowsTheRecordAndClearsItWithTheRows) {
    LogRows follower{5};
    EXPECT_FALSE(follower.TakeNew(log, recorder)) << "an empty record";
    AddFrames(3);
    EXPECT_TRUE(follower.TakeNew(log, recorder));
    EXPECT_EQ(follower.Size(), 3u);
    EXPECT_FALSE(follower.TakeNew(log, recorder)) << "nothing new";

    // An entry the record gets while the view is told of Clear is taken in afterwards.
    class AddingWhileReset final : public LogRowsObserver {
      public:
        explicit AddingWhileReset(comm_log::CommLog& log) : log_(log) {}
        void BeforeRemoveFirst(LogRowSet, std::size_t) override {}
        void AfterRemove(LogRowSet) override {}
        void BeforeAppend(LogRowSet, std::size_t, std::size_t) override {}
        void AfterAppend(LogRowSet) override {}
        void BeforeReset(LogRowSet) override {}
        void AfterReset(LogRowSet) override {
            // A clear reports the end of two resets, one per row set; the flag limits this to one
            // entry, which the record size of 1 checked below relies on.
            if (!added_) {
                added_ = true;
                log_.Add(EntryKind::Message, "", "", "recorded while clearing");
            }
        }

      private:
        comm_log::CommLog& log_;
        bool added_ = false;
    } adding(log);
    // The new entry survives only if the old ones are gone from the record before the observer is
    // told; a record emptied afterwards would lose it. The rows stay empty until the next TakeNew.
    follower.ClearRecord(log, adding);
    EXPECT_EQ(follower.Size(), 0u);
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_TRUE(follower.TakeNew(log, recorder));
    ASSERT_EQ(follower.Size(), 1u);
    EXPECT_EQ(follower.At(0).text, "recorded while clearing");
}

TEST(LogRowsTexts, TheHexColumnIsMadeWideEnoughForTheWidestFrameInEveryDigit) {
    const auto samples = LogColumnWidthSamples(LogColumn::Hex);
    ASSERT_EQ(samples.size(), 16u);
    // The widest frames the record holds: Set All, and the reply to Get All with a byte after
    // it.
    const protocol::CommandFrame setAll = protocol::CommandFrame::SetAll(1, {});
    const std::string setAllHex = protocol::HexBytes(setAll.bytes());
    const std::vector<std::uint8_t> reply(protocol::ReplyBytesUsed(protocol::CMD_GET_ALL) + 1,
                                          0xFF);
    const std::string replyHex = protocol::HexBytes(reply);
    std::string digits;
    for (const std::string& sample : samples) {
        EXPECT_EQ(sample.size(), std::max(setAllHex.size(), replyHex.size())) << sample;
        // The braces make a string of two characters, the sample's first one and a space. Finding
        // nothing outside that set means one digit fills the sample.
        EXPECT_EQ(sample.find_first_not_of(std::string{sample[0], ' '}), std::string::npos)
            << "one digit throughout: " << sample;
        digits += sample[0];
    }
    EXPECT_EQ(digits, "0123456789ABCDEF");
    const auto times = LogColumnWidthSamples(LogColumn::Time);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times[0].size(), comm_log::TimeOfDayText(comm_log::Clock::now()).size());
    EXPECT_EQ(LogColumnWidthSamples(LogColumn::Meaning), std::vector<std::string>{})
        << "the last column takes what is left";
}

TEST(LogRowsTexts, TheDroppedCountIsSaidOnlyOnceEntriesWereDropped) {
    EXPECT_EQ(DroppedText(0), std::nullopt);
    EXPECT_EQ(DroppedText(150), "150 older entries dropped");
    EXPECT_EQ(SaveFailedText("/nowhere/x.log", "No such file or directory"),
              "Cannot save the communication log to '/nowhere/x.log': No such file or directory");
}

}  // namespace
}  // namespace fancfg::window_models
