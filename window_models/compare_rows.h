#pragma once
// The rows of the Compare with File window, whoever draws them: the controller beside a
// configuration file, one row per parameter in the file's line order, with the file's value, the
// controller's, the mark and the tick that chooses the row for Send Selected; the file named,
// the summary, the status line and whether Send Selected can be pressed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config_file/config_lines.h"
#include "config_file/file_comparison.h"
#include "protocol/config_record.h"

namespace fancfg::window_models {

inline constexpr std::string_view kCompareTitle = "Compare with File...";
inline constexpr std::string_view kCompareShortcut = "Ctrl+D";
// Said on the status line when Compare with File is asked for without an open port.
inline constexpr std::string_view kCompareNeedsPort =
    "Compare with File needs the controller: open its port first.";
// Said below the summary when Send Selected finds no row ticked.
inline constexpr std::string_view kNothingTicked =
    "Nothing is ticked: tick the rows to put on the controller, then Send Selected.";
inline constexpr std::string_view kCompareReading = "Reading the controller...";
inline constexpr std::string_view kCompareSendSelected = "Send Selected";
inline constexpr std::string_view kCompareClose = "Close";

enum class CompareColumn : std::uint8_t { Parameter, File, Controller, Mark };
inline constexpr std::size_t kCompareColumnCount = 4;
inline constexpr std::array<std::string_view, kCompareColumnCount> kCompareHeaders{
    "Parameter", "File", "Controller", ""};
// The window's title: the menu entry's words without its dots.
inline constexpr std::string_view kCompareWindowTitle =
    kCompareTitle.substr(0, kCompareTitle.find("..."));

// What a row says beside its two values.
enum class CompareMark : std::uint8_t {
    Same,
    Differs,
    NotCompared,  // the file leaves the parameter to the controller
    Sending,      // sent; its read-back is awaited
    Confirmed,    // the read-back holds what was sent
    NotTaken,     // the read-back holds something else
    NotSent,      // the request could not be queued
    NoReply,      // the read-back never came
};

std::string_view MarkText(CompareMark mark);

struct CompareRow {
    protocol::RecordByte byte = protocol::RecordByte::StartThreshold;
    std::string fileText;
    std::string unitText;
    bool differs = false;  // drawn in bold
    // Only a row that can be sent has a box to choose it by.
    bool choosable = false;
    bool chosen = false;
    // Why the row cannot be sent, on the parameter's cell.
    std::string_view parameterTip;
    CompareMark mark = CompareMark::Same;
    bool marked = false;  // false until the first comparison: the mark cell is empty
    std::string markNote;

    std::string_view Label() const;
    std::string_view Mark() const { return marked ? MarkText(mark) : std::string_view(); }
};

class CompareRows {
  public:
    CompareRows();

    // The file named, and the controller being read: the rows lose their values and ticks.
    void ShowReading(const std::string& file);
    // Both values of every row and the summary; every row takes its comparison's mark. The
    // differing rows that can be sent are chosen, or with `keepChoices` (after a send) each row
    // keeps the tick the user left it with.
    void ShowComparison(const config_file::FileComparison& comparison, bool keepChoices);
    void MarkRow(protocol::RecordByte byte, CompareMark mark, std::string_view note = {});
    // The fingerprints (config_file/fingerprint.h) of what the controller holds and of the
    // file, and whether they are the same configuration.
    void ShowFingerprints(const protocol::ConfigRecord& held,
                          const config_file::FileMeaning& meaning);
    // A line below the summary: where a run stands, or what did not go as asked.
    void ShowStatus(std::string_view text) { status_ = text; }
    // While the controller is being talked to, nothing more can be sent.
    void SetBusy(bool busy) { busy_ = busy; }
    bool CanSend() const { return !busy_; }

    // The user's tick; a row without a box keeps none.
    void Choose(protocol::RecordByte byte, bool chosen);
    bool CanChoose(protocol::RecordByte byte) const { return Row(byte).choosable; }
    // The chosen rows, in the file's line order.
    std::vector<protocol::RecordByte> Chosen() const;
    // Send Selected pressed: the rows to send, or nothing when none is ticked (and the status
    // line says so).
    std::optional<std::vector<protocol::RecordByte>> SendSelected();

    std::size_t Size() const { return rows_.size(); }
    const CompareRow& At(std::size_t row) const { return rows_[row]; }
    const CompareRow& Row(protocol::RecordByte byte) const { return rows_[IndexOf(byte)]; }
    static std::size_t IndexOf(protocol::RecordByte byte);
    const std::string& File() const { return file_; }
    const std::string& Summary() const { return summary_; }
    const std::string& Fingerprints() const { return fingerprints_; }
    const std::string& Status() const { return status_; }

  private:
    CompareRow& RowFor(protocol::RecordByte byte) { return rows_[IndexOf(byte)]; }

    std::array<CompareRow, config_file::kLineCount> rows_;
    std::string file_;
    std::string summary_;
    std::string fingerprints_;
    std::string status_;
    // Send Selected waits for the first comparison.
    bool busy_ = true;
};

}  // namespace fancfg::window_models
