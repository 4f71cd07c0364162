/*
 * Checks the record of link traffic, which numbers entries from 1 and keeps only the newest up to
 * its capacity, and the text line made from an entry. Add gives an entry its number, stores it and
 * passes it to the listeners. A reader instead polls with EntriesAfter, handing in the last number
 * it saw. The numbers tie these together: they go on rising when old entries are dropped or the
 * log is cleared, so a reader's position stays meaningful.
 */
#include "comm_log/comm_log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace fancfg::comm_log {
namespace {

// Reduces entries to their numbers, so that one comparison covers which entries came back and in
// what order.
std::vector<std::uint64_t> Numbers(const std::vector<EntryPtr>& entries) {
    std::vector<std::uint64_t> numbers;
    for (const auto& e : entries) {
        numbers.push_back(e->number);
    }
    return numbers;
}

// With room for 3, adding 5 pushes out entries 1 and 2. Size and Dropped then add up to
// LastNumber: 3 + 2 = 5.
TEST(CommLog, KeepsTheLatestEntriesAndCountsTheDropped) {
    CommLog log(3);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(log.Add(EntryKind::Written, "COM1", "3E", "frame " + std::to_string(i)),
                  static_cast<std::uint64_t>(i));
    }
    EXPECT_EQ(log.Size(), 3u);
    EXPECT_EQ(log.Dropped(), 2u);
    EXPECT_EQ(log.LastNumber(), 5u);
    EXPECT_EQ(Numbers(log.Entries()), (std::vector<std::uint64_t>{3, 4, 5}));
    EXPECT_EQ(log.Entries().front()->text, "frame 3");

    // A reader that fell behind the dropped entries gets what is kept.
    EXPECT_EQ(Numbers(log.EntriesAfter(1)), (std::vector<std::uint64_t>{3, 4, 5}));
    EXPECT_EQ(Numbers(log.EntriesAfter(3)), (std::vector<std::uint64_t>{4, 5}));
    // The second argument caps how many are returned, counted from the oldest, so a reader can go
    // on from 4 without a gap.
    EXPECT_EQ(Numbers(log.EntriesAfter(3, 1)), (std::vector<std::uint64_t>{4}));
    EXPECT_TRUE(log.EntriesAfter(5).empty());
    // A number not given out yet is no error; there is just nothing after it.
    EXPECT_TRUE(log.EntriesAfter(99).empty());

    // Clearing tells up to which number it forgot: what comes after is kept.
    EXPECT_EQ(log.Clear(), 5u);
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_EQ(log.Dropped(), 0u);
    EXPECT_TRUE(log.EntriesAfter(0).empty());
    // Clear sets the dropped count back to 0 but not the numbering, so the next entry is 6 rather
    // than 1.
    EXPECT_EQ(log.Add(EntryKind::Message, "", "", "after clear"), 6u);
    EXPECT_EQ(Numbers(log.EntriesAfter(2)), (std::vector<std::uint64_t>{6}));
}

TEST(CommLog, ListenersSeeEveryEntryInOrderUntilTheirSubscriptionEnds) {
    CommLog log;
    std::vector<std::string> seen;
    {
        auto subscription = log.Listen([&](const EntryPtr& e) { seen.push_back(e->text); });
        log.Add(EntryKind::Opened, "COM1", "", "one");
        // Moving the subscription must keep the listener attached, which "two" proves. It ends at
        // the closing brace, before "three" is added.
        auto moved = std::move(subscription);
        log.Add(EntryKind::Closed, "COM1", "", "two");
    }
    log.Add(EntryKind::Closed, "COM1", "", "three");
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
}

TEST(CommLog, ManyThreadsAddWithoutLossAndListenersSeeNumberOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    CommLog log(1000);
    std::vector<std::uint64_t> order;
    // The listener appends without a lock of its own, so this relies on the log calling listeners
    // one at a time, even when several threads add.
    auto subscription = log.Listen([&](const EntryPtr& e) { order.push_back(e->number); });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kPerThread; ++i) {
                log.Add(EntryKind::Read, "COM" + std::to_string(t), "00", "x");
            }
        });
    }
    // A reader going on meanwhile, as the window does.
    std::uint64_t last = 0;
    // Ends because the newest entry, number 20000, is never pushed out. With only 1000 kept the
    // reader may miss some, so the numbers are checked to rise, not to be consecutive.
    while (last < kThreads * kPerThread) {
        for (const auto& e : log.EntriesAfter(last)) {
            ASSERT_GT(e->number, last);
            last = e->number;
        }
    }
    for (auto& t : threads) {
        t.join();
    }
    // Read only after the joins, when nothing appends any more. The size and order[i] == i + 1
    // together rule out loss, duplicates and swapped entries.
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kThreads * kPerThread));
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_EQ(order[i], i + 1);
    }
    EXPECT_EQ(log.Size(), 1000u);
    // 4 x 5000 = 20000 entries less the 1000 kept makes 19000 dropped.
    EXPECT_EQ(log.Dropped(), static_cast<std::uint64_t>(kThreads * kPerThread - 1000));
}

TEST(EntryLine, OneLineOfTabSeparatedFields) {
    Entry entry;
    entry.number = 7;
    entry.time = Clock::now();
    entry.kind = EntryKind::Written;
    entry.port = "COM1";
    entry.hex = "3E 05 01 0F 01 34 01 77";
    entry.text = "CMD_SET_IGNITION_INPUT IgnitionInput = 1 (Enabled)";
    const std::string line = FormatLine(entry);
    // The expected stamp is made from the same time value, so the test does not depend on when or
    // in which time zone it runs.
    const std::string stamp = TimestampText(entry.time);
    EXPECT_EQ(line, stamp +
                        "\tCOM1\tout\t3E 05 01 0F 01 34 01 77\t"
                        "CMD_SET_IGNITION_INPUT IgnitionInput = 1 (Enabled)");
    // "YYYY-MM-DD HH:MM:SS.mmm +hhmm", and the window's column is the time of day within it.
    ASSERT_EQ(stamp.size(), 29u) << stamp;
    // The date and a space take 11 characters, and "HH:MM:SS.mmm" the next 12.
    EXPECT_EQ(stamp.substr(11, 12), TimeOfDayText(entry.time));

    entry.kind = EntryKind::Message;
    entry.port.clear();
    entry.hex.clear();
    entry.text = "Error opening file.\nline two\tand a tab\r";
    // Empty port and hex fields keep their tabs, so the columns do not shift. Each newline, tab or
    // carriage return in the text becomes one space, hence the space at the end, and an entry
    // stays one line.
    EXPECT_EQ(FormatLine(entry), stamp + "\t\tmessage\t\tError opening file. line two and a tab ");
}

// A failed action has the direction of the one attempted, and a missing reply counts as "in".
// Opening, closing and losing the link share "port".
TEST(EntryLine, DirectionOfEachKind) {
    const std::pair<EntryKind, std::string_view> cases[] = {
        {EntryKind::Written, "out"},   {EntryKind::WriteFailed, "out"},
        {EntryKind::Read, "in"},       {EntryKind::ReadFailed, "in"},
        {EntryKind::NoReply, "in"},
        {EntryKind::Opened, "port"},   {EntryKind::OpenFailed, "port"},
        {EntryKind::Closed, "port"},   {EntryKind::CloseFailed, "port"},
        {EntryKind::LinkLost, "port"}, {EntryKind::Message, "message"},
    };
    for (const auto& [kind, text] : cases) {
        EXPECT_EQ(DirectionText(kind), text);
    }
}

}  // namespace
}  // namespace fancfg::comm_log
