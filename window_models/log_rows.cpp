/*
 * Holds a bounded run of log entries and, while a filter is set, a second list of the rows that
 * pass it. A row is known by its index in rows_, by a lasting row number (firstRow_ plus that
 * index) and by its position among the shown rows; the filter list stores the lasting numbers.
 * TakeNew fetches entries from the record and passes them to Append, which trims the front before
 * it adds at the end. Changes to the rows go between Before and After calls on the observer, so
 * counts are worked out before anything moves.
 */
#include "window_models/log_rows.h"

#include <algorithm>
#include <cassert>

#include "comm_log/entry.h"
#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/reply_extent.h"

namespace fancfg::window_models {
namespace {

// Folds ASCII letters only, whatever the locale: 'Q' becomes 'q', while digits and the bytes of
// UTF-8 sequences stay as they are.
char Folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string FoldedText(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
    return folded;
}

// `folded` already folded.
bool Holds(std::string_view text, std::string_view folded) {
    // Only `text` is folded during the search, so a capital left in `folded` could never match.
    return std::search(text.begin(), text.end(), folded.begin(), folded.end(),
                       [](char a, char b) { return Folded(a) == b; }) != text.end();
}

// The filter searches just these columns. If the count grew without a new name here, the spare
// slot would be zero, which is Time again, and the new column would go unsearched.
constexpr std::array<LogColumn, kLogColumnCount> kColumns{
    LogColumn::Time, LogColumn::Port, LogColumn::Direction, LogColumn::Hex, LogColumn::Meaning};

bool PassesFolded(const comm_log::Entry& entry, std::string_view folded) {
    // Settled here because Holds says no to an empty pattern in an empty cell: the search returns
    // begin, which there equals end.
    if (folded.empty()) {
        return true;
    }
    return std::any_of(kColumns.begin(), kColumns.end(), [&](LogColumn column) {
        // Port, hex and meaning are searched in place; LogCellText would build a string for each.
        // Only time and direction have to be made into text first.
        switch (column) {
            case LogColumn::Port:
                return Holds(entry.port, folded);
            case LogColumn::Hex:
                return Holds(entry.hex, folded);
            case LogColumn::Meaning:
                return Holds(entry.text, folded);
            default:
                return Holds(LogCellText(entry, column), folded);
        }
    });
}

// The widest frame on the line: the reply to Get All, its record and a checksum after it.
constexpr std::size_t kWidestFrameBytes = std::max(
    protocol::CommandFrame::kSetAllSize, protocol::ReplyBytesUsed(protocol::CMD_GET_ALL) + 1);

// `bytes` bytes in hex, each written `digit` twice, as the Hex column shows them.
std::string HexOfDigit(std::size_t bytes, char digit) {
    std::string text;
    for (std::size_t i = 0; i < bytes; ++i) {
        // The space goes between bytes, not after the last: 3 bytes of 'A' give "AA AA AA", 8
        // characters.
        if (i > 0) {
            text += ' ';
        }
        text += {digit, digit};
    }
    return text;
}

}  // namespace

std::vector<std::string> LogColumnWidthSamples(LogColumn column) {
    switch (column) {
        case LogColumn::Time:
            return {"00:00:00.000"};
        case LogColumn::Port:
            return {"/dev/ttyUSB0"};
        case LogColumn::Direction:
            return {"Direction"};
        case LogColumn::Hex: {
            std::vector<std::string> samples;
            // Looping over a string_view leaves out the literal's terminating NUL, which would
            // otherwise become a seventeenth sample.
            for (const char digit : std::string_view("0123456789ABCDEF")) {
                samples.push_back(HexOfDigit(kWidestFrameBytes, digit));
            }
            return samples;
        }
        case LogColumn::Meaning:
            return {};
    }
    return {};
}

std::string LogCellText(const comm_log::Entry& entry, LogColumn column) {
    switch (column) {
        case LogColumn::Time:
            return comm_log::TimeOfDayText(entry.time);
        case LogColumn::Port:
            return entry.port;
        case LogColumn::Direction:
            return std::string(comm_log::DirectionText(entry.kind));
        case LogColumn::Hex:
            return entry.hex;
        case LogColumn::Meaning:
            return entry.text;
    }
    return {};
}

std::optional<std::string> LogCellTip(const comm_log::Entry& entry, LogColumn column) {
    // An empty cell falls through to no tip at all instead of an empty one.
    if (column == LogColumn::Hex && !entry.hex.empty()) {
        return entry.hex;
    }
    if (column == LogColumn::Meaning && !entry.text.empty()) {
        return entry.text;
    }
    return std::nullopt;
}

// Folds the filter on each call; LogRows keeps its filter folded already and calls PassesFolded
// directly.
bool LogFilterPasses(const comm_log::Entry& entry, std::string_view filter) {
    return PassesFolded(entry, FoldedText(filter));
}

std::optional<std::string> DroppedText(std::uint64_t dropped) {
    if (dropped == 0) {
        return std::nullopt;
    }
    return std::to_string(dropped) + " older entries dropped";
}

// A capacity of 0 becomes 1, so Append takes at least one entry from a batch that isn't empty and
// never announces an append of none.
LogRows::LogRows(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

void LogRows::Append(const std::vector<comm_log::EntryPtr>& entries, LogRowsObserver& observer) {
    if (entries.empty()) {
        return;
    }
    // Only the newest `capacity_` of the new entries can stay.
    const std::size_t take = std::min(entries.size(), capacity_);
    const auto first = entries.end() - static_cast<std::ptrdiff_t>(take);
    // With capacity 5, 4 rows held and 3 new entries, take is 3 and excess is 2. With 8 new
    // entries, take is 5 and excess is 4: all old rows go. Since take is at most the capacity,
    // excess never passes the number of rows held.
    const std::size_t excess =
        rows_.size() + take > capacity_ ? rows_.size() + take - capacity_ : 0;
    if (excess > 0) {
        const std::uint64_t keptFrom = firstRow_ + excess;
        // shown_ is ascending, so the numbers below keptFrom sit at its front. With firstRow_ 10,
        // excess 2 and shown_ {10, 13}, keptFrom is 12 and one shown row goes. Without a filter
        // shown_ is empty, so the count for the observer is excess itself.
        const auto shownGone = static_cast<std::size_t>(
            std::lower_bound(shown_.begin(), shown_.end(), keptFrom) - shown_.begin());
        const std::size_t shownDropped = Filtering() ? shownGone : excess;
        observer.BeforeRemoveFirst(LogRowSet::All, excess);
        if (shownDropped > 0) {
            observer.BeforeRemoveFirst(LogRowSet::Shown, shownDropped);
        }
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(excess));
        shown_.erase(shown_.begin(), shown_.begin() + static_cast<std::ptrdiff_t>(shownGone));
        // Moves together with the erase: number 13 was index 3 when firstRow_ was 10 and is index
        // 1 now that it is 12.
        firstRow_ = keptFrom;
        if (shownDropped > 0) {
            observer.AfterRemove(LogRowSet::Shown);
        }
        observer.AfterRemove(LogRowSet::All);
    }

    // Filtering comes before the insert because the observer must hear the number of added shown
    // rows in advance. The numbers count on from the last row held, as the entries will stand once
    // inserted.
    std::vector<std::uint64_t> passing;
    if (Filtering()) {
        const std::uint64_t end = firstRow_ + rows_.size();
        for (auto entry = first; entry != entries.end(); ++entry) {
            if (PassesFolded(**entry, filter_)) {
                passing.push_back(end + static_cast<std::uint64_t>(entry - first));
            }
        }
    }
    const std::size_t shownAdded = Filtering() ? passing.size() : take;
    const std::size_t shownStart = ShownCount();
    observer.BeforeAppend(LogRowSet::All, rows_.size(), take);
    if (shownAdded > 0) {
        observer.BeforeAppend(LogRowSet::Shown, shownStart, shownAdded);
    }
    rows_.insert(rows_.end(), first, entries.end());
    shown_.insert(shown_.end(), passing.begin(), passing.end());
    if (shownAdded > 0) {
        observer.AfterAppend(LogRowSet::Shown);
    }
    observer.AfterAppend(LogRowSet::All);
}

// Keeps the filter and leaves taken_ alone, so TakeNew won't bring the cleared entries back.
// firstRow_ moves past the cleared rows, so their numbers aren't used again.
void LogRows::Clear(LogRowsObserver& observer) {
    observer.BeforeReset(LogRowSet::Shown);
    observer.BeforeReset(LogRowSet::All);
    firstRow_ += rows_.size();
    rows_.clear();
    shown_.clear();
    observer.AfterReset(LogRowSet::All);
    observer.AfterReset(LogRowSet::Shown);
}

// Only the shown set is reset, since rows_ doesn't change.
void LogRows::SetFilter(std::string_view text, LogRowsObserver& observer) {
    observer.BeforeReset(LogRowSet::Shown);
    filter_ = FoldedText(text);
    Refilter();
    observer.AfterReset(LogRowSet::Shown);
}

std::vector<std::size_t> LogRows::SetFilter(std::string_view text,
                                            std::span<const std::size_t> selectedShown,
                                            LogRowsObserver& observer) {
    // Positions lose their meaning once the filter changes, so the selection is carried over as
    // entry numbers, read before the change. With entries 7, 8, 9 shown and positions 0 and 2
    // selected, a filter passing 8 and 9 returns {1}.
    std::vector<std::uint64_t> numbers;
    for (const std::size_t position : selectedShown) {
        if (position < ShownCount()) {
            numbers.push_back(AtIn(LogRowSet::Shown, position).number);
        }
    }
    SetFilter(text, observer);
    std::vector<std::size_t> kept;
    for (const std::uint64_t number : numbers) {
        if (const auto position = ShownPositionOf(number)) {
            kept.push_back(*position);
        }
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

bool LogRows::TakeNew(const comm_log::CommLog& log, LogRowsObserver& observer) {
    const auto entries = log.EntriesAfter(taken_);
    if (entries.empty()) {
        return false;
    }
    // Covers the whole batch, including entries Append skips for lack of capacity, so they aren't
    // fetched again.
    taken_ = entries.back()->number;
    Append(entries, observer);
    return true;
}

void LogRows::ClearRecord(comm_log::CommLog& log, LogRowsObserver& observer) {
    // Entries added from here on have higher numbers than the ones cleared.
    taken_ = log.Clear();
    Clear(observer);
}

// Without a filter shown_ stays empty and ShownCount reads rows_ instead. Walking the rows in
// order keeps shown_ ascending, which the binary searches in Append and ShownPositionOf need.
void LogRows::Refilter() {
    shown_.clear();
    if (!Filtering()) {
        return;
    }
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (PassesFolded(*rows_[row], filter_)) {
            shown_.push_back(firstRow_ + row);
        }
    }
}

// The assert is gone in builds with NDEBUG, so callers must check the position first, as CopyText
// does.
std::size_t LogRows::RowOfShown(std::size_t position) const {
    assert(position < ShownCount());
    return Filtering() ? static_cast<std::size_t>(shown_[position] - firstRow_) : position;
}

const comm_log::Entry& LogRows::AtIn(LogRowSet set, std::size_t position) const {
    return At(set == LogRowSet::All ? position : RowOfShown(position));
}

std::optional<std::size_t> LogRows::ShownPositionOf(std::uint64_t number) const {
    // Entries come in number order, so the rows are sorted by it.
    const auto row = std::lower_bound(
        rows_.begin(), rows_.end(), number,
        [](const comm_log::EntryPtr& entry, std::uint64_t n) { return entry->number < n; });
    if (row == rows_.end() || (*row)->number != number) {
        return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(row - rows_.begin());
    if (!Filtering()) {
        return index;
    }
    // An entry's number and its lasting row number are separate counts, so the index found above
    // is turned into the latter before shown_ is searched.
    const auto at = std::lower_bound(shown_.begin(), shown_.end(), firstRow_ + index);
    if (at == shown_.end() || *at != firstRow_ + index) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(at - shown_.begin());
}

std::optional<std::string> LogRows::ClearQuestion() const {
    const std::size_t all = Size();
    const std::size_t shown = ShownCount();
    // Also covers an empty log and a filter that passes every row: nothing is hidden, so there is
    // nothing to ask.
    if (shown >= all) {
        return std::nullopt;
    }
    return "The filter shows " + std::to_string(shown) + " of " + std::to_string(all) +
           " entries. Clear all " + std::to_string(all) + ", the hidden ones too?";
}

std::string LogRows::CopyText(std::span<const std::size_t> selectedShown) const {
    std::vector<std::size_t> rows;
    if (selectedShown.empty()) {
        rows.reserve(ShownCount());
        for (std::size_t position = 0; position < ShownCount(); ++position) {
            rows.push_back(RowOfShown(position));
        }
    }
    // Runs only for a selection that isn't empty. If all its positions are out of range the text
    // is empty, not every shown row.
    for (const std::size_t position : selectedShown) {
        if (position < ShownCount()) {
            rows.push_back(RowOfShown(position));
        }
    }
    // Sorting row indexes gives record order, and duplicates are then adjacent for unique:
    // selecting {2, 0, 2} copies two lines.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::string text;
    for (const std::size_t row : rows) {
        text += comm_log::FormatLine(At(row));
        text += '\n';
    }
    return text;
}

std::string LogRows::SaveText() const {
    std::string text;
    for (const auto& entry : rows_) {
        text += comm_log::FormatLine(*entry);
        text += '\n';
    }
    return text;
}

std::string SaveFailedText(std::string_view path, std::string_view cause) {
    return "Cannot save the communication log to '" + std::string(path) +
           "': " + std::string(cause);
}

}  // namespace fancfg::window_models
