#pragma once
// The rows of the History window, whoever draws them: the journal's entries newest first, by
// default only those read through the adapter in use, each as its cells and tips; the status
// line below them; which entry is selected and whether it can be loaded into the panel or saved
// as a file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/entry_maker.h"
#include "journal/store.h"

namespace fancfg::window_models {

inline constexpr std::string_view kHistoryTitle = "History";
inline constexpr std::string_view kHistoryShortcut = "Ctrl+H";
inline constexpr std::string_view kHistoryAdapterOnly = "Only the adapter in use";
inline constexpr std::string_view kHistoryReading = "Reading the journal...";
inline constexpr std::string_view kHistoryRefresh = "Refresh";
inline constexpr std::string_view kHistoryLoad = "Load into Panel";
inline constexpr std::string_view kHistorySave = "Save As File";

enum class HistoryColumn : std::uint8_t {
    Time,
    Kind,
    Station,
    Port,
    Firmware,
    Fingerprint,
    Result,
    File,
    RecordHex,
    Record
};
inline constexpr std::size_t kHistoryColumnCount = 10;
inline constexpr std::array<std::string_view, kHistoryColumnCount> kHistoryHeaders{
    "Time",   "Kind", "Station",      "Port",  "Firmware",
    "Fingerprint", "Result", "File", "Record (hex)", "Record"};

std::string HistoryCellText(const journal::Entry& entry, HistoryColumn column);
// The file's SHA-256 on the file cell, and the whole record one parameter a line on the record
// cell, where the column is too narrow for it.
std::optional<std::string> HistoryCellTip(const journal::Entry& entry, HistoryColumn column);

// Where the journal is and what it holds that is not written yet, as the status line needs
// them.
struct JournalPlace {
    std::string where;        // its file or server URL (with any password)
    std::string waitingNote;  // what waits in the spool, or empty
};

class HistoryRows {
  public:
    // A listing has come from the journal: every entry, or the error that kept it.
    void Show(std::vector<journal::StoredEntry> entries, std::string error);
    // Picks the rows to show: every entry, or with `adapterOnly` those of `unit`'s adapter.
    // Forgets the selection.
    void Fill(const journal::UnitIdentity& unit, bool adapterOnly);

    std::size_t Size() const { return shown_.size(); }
    const journal::StoredEntry& At(std::size_t row) const { return shown_[row]; }
    const std::vector<journal::StoredEntry>& Shown() const { return shown_; }
    // How many listings have come.
    int Listings() const { return listings_; }

    // The status line for the journal at `place`.
    std::string StatusText(const JournalPlace& place) const;

    // The row the user selected, or none.
    void Select(std::optional<std::size_t> row);
    const journal::StoredEntry* Selected() const;
    // Load into Panel and Save As File need a selected entry with a record.
    bool CanUseSelected() const;

  private:
    std::vector<journal::StoredEntry> all_;
    std::vector<journal::StoredEntry> shown_;
    std::string error_;
    bool adapterOnly_ = true;
    int listings_ = 0;
    std::optional<std::size_t> selected_;
};

}  // namespace fancfg::window_models
