#pragma once
// The rows of the Communication Log window, whoever draws them: the record's entries, oldest
// first and at most a capacity of them, the columns and their texts, the filter and the rows it
// shows, the counts and the texts said about them, and what Copy and Save As produce.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comm_log/comm_log.h"

namespace fancfg::window_models {

inline constexpr std::string_view kCommLogTitle = "Communication Log";
inline constexpr std::string_view kCommLogShortcut = "Ctrl+L";
inline constexpr std::string_view kCommLogFilterHint = "Filter";
inline constexpr std::string_view kCommLogClear = "Clear";
inline constexpr std::string_view kCommLogCopy = "Copy";
inline constexpr std::string_view kCommLogSaveAs = "Save As...";
inline constexpr std::string_view kCommLogSaveKind = "Log files";
inline constexpr std::string_view kCommLogSaveExtension = "log";
inline constexpr std::string_view kCommLogSaveName = "communication.log";

enum class LogColumn : std::uint8_t { Time, Port, Direction, Hex, Meaning };
inline constexpr std::size_t kLogColumnCount = 5;
inline constexpr std::array<std::string_view, kLogColumnCount> kLogHeaders{
    "Time", "Port", "Direction", "Hex", "Meaning"};

// The two sets of rows a view may draw: every row held, and the ones the filter lets through
// (the same when there is no filter).
enum class LogRowSet : std::uint8_t { All, Shown };

// Told of each change around it, so that a view can keep its drawing in step; a set whose rows
// do not change is not told. Rows leave only from the front and come only at the end.
class LogRowsObserver {
  public:
    virtual void BeforeRemoveFirst(LogRowSet set, std::size_t count) = 0;
    virtual void AfterRemove(LogRowSet set) = 0;
    virtual void BeforeAppend(LogRowSet set, std::size_t first, std::size_t count) = 0;
    virtual void AfterAppend(LogRowSet set) = 0;
    virtual void BeforeReset(LogRowSet set) = 0;
    virtual void AfterReset(LogRowSet set) = 0;

  protected:
    ~LogRowsObserver() = default;
};

// The text of one cell, and its tip: the hex and meaning cells carry their whole text as a tip
// too, for a column too narrow for it.
std::string LogCellText(const comm_log::Entry& entry, LogColumn column);
std::optional<std::string> LogCellTip(const comm_log::Entry& entry, LogColumn column);

// What a view makes `column` wide enough for, whatever its font: the widest texts of the Time,
// Port and Direction columns, and for the Hex column the widest frame on the line once in each
// hex digit (a font may draw one digit wider than another). The Meaning column takes what width
// is left: nothing.
std::vector<std::string> LogColumnWidthSamples(LogColumn column);

// Whether `entry` has a cell holding `filter`, letters matched whatever their case; an empty
// filter passes every entry.
bool LogFilterPasses(const comm_log::Entry& entry, std::string_view filter);

// Below the rows: how many entries the record let go of, or nothing while it has kept them all.
std::optional<std::string> DroppedText(std::uint64_t dropped);
// Said when Save As could not write its file.
std::string SaveFailedText(std::string_view path, std::string_view cause);

// The rows keep the entries shared with the record instead of copying them.
class LogRows {
  public:
    explicit LogRows(std::size_t capacity);

    // Adds entries at the end, letting go of the oldest rows beyond the capacity.
    void Append(const std::vector<comm_log::EntryPtr>& entries, LogRowsObserver& observer);
    void Clear(LogRowsObserver& observer);
    // Shows only the rows with a cell holding `text` (whatever the letters' case).
    void SetFilter(std::string_view text, LogRowsObserver& observer);
    // The same, for a view whose user had rows selected (positions among the shown rows): the
    // positions among the newly shown rows of those the new filter still shows, in order.
    std::vector<std::size_t> SetFilter(std::string_view text,
                                       std::span<const std::size_t> selectedShown,
                                       LogRowsObserver& observer);

    // Appends what `log` holds beyond the entries taken in before (the record's own rows, as
    // the window follows it). True when there were such entries.
    bool TakeNew(const comm_log::CommLog& log, LogRowsObserver& observer);
    // Clear: empties the record and the rows. An entry the record gets from the moment it is
    // emptied on, even one added while the view is told, is taken in by the next TakeNew.
    void ClearRecord(comm_log::CommLog& log, LogRowsObserver& observer);

    std::size_t Size() const { return rows_.size(); }
    std::size_t ShownCount() const { return Filtering() ? shown_.size() : rows_.size(); }
    std::size_t Count(LogRowSet set) const { return set == LogRowSet::All ? Size() : ShownCount(); }
    const comm_log::Entry& At(std::size_t row) const { return *rows_[row]; }
    // The row (of all rows) that shown row `position` is.
    std::size_t RowOfShown(std::size_t position) const;
    const comm_log::Entry& AtIn(LogRowSet set, std::size_t position) const;
    // Where the row holding entry `number` is among the shown rows, if it is shown.
    std::optional<std::size_t> ShownPositionOf(std::uint64_t number) const;

    // Asked before Clear when the filter hides some rows, for Clear forgets them too.
    std::optional<std::string> ClearQuestion() const;

    // What Copy puts on the clipboard: the selected shown rows (positions among the shown
    // rows, in any order) in record order, every row shown when none is selected; one line of
    // the log file each, each ended by '\n'.
    std::string CopyText(std::span<const std::size_t> selectedShown) const;
    // What Save As writes: every row held, in the log file's lines.
    std::string SaveText() const;

  private:
    bool Filtering() const { return !filter_.empty(); }
    void Refilter();

    const std::size_t capacity_;
    std::deque<comm_log::EntryPtr> rows_;
    // Counted from the first row ever held, so that dropping rows leaves these as they are.
    std::uint64_t firstRow_ = 0;
    std::string filter_;
    // The number of the last entry of the record taken in or cleared.
    std::uint64_t taken_ = 0;
    std::deque<std::uint64_t> shown_;  // rows passing the filter, while there is one
};

}  // namespace fancfg::window_models
