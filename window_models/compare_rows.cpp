/*
 * Keeps the state behind a comparison of a configuration file with the controller, one row per
 * line of the file's line table. A run starts with ShowReading, which blanks the rows and blocks
 * sending; ShowComparison then fills in values, ticks and marks, and MarkRow changes single marks
 * as a send proceeds. SendSelected only hands back the ticked parameters. Sending them, and
 * lifting the block with SetBusy, is left to the caller.
 */
#include "window_models/compare_rows.h"

#include <cassert>

#include "config_file/fingerprint.h"
#include "protocol/parameter_table.h"
#include "protocol/set_all_check.h"

namespace fancfg::window_models {
namespace {

using protocol::RecordByte;

constexpr std::string_view kNotInFile =
    "The file leaves this parameter to the controller: it lacks the line, or the line holds "
    "no selection (255, or -1 for a threshold).";
constexpr std::string_view kCanInputOnlyWhole =
    "The controller takes the CAN input only with the whole configuration (Set All).";

// Sending one parameter takes both a value from the file and a set code of its own in the
// parameter table.
bool Sendable(const config_file::ComparedParameter& p) {
    return p.fileValue && protocol::RowOf(p.byte).setCode.has_value();
}

}  // namespace

std::string_view MarkText(CompareMark mark) {
    switch (mark) {
        case CompareMark::Same:
            return "";
        case CompareMark::Differs:
            return "differs";
        case CompareMark::NotCompared:
            return "not compared";
        case CompareMark::Sending:
            return "sending";
        case CompareMark::Confirmed:
            return "confirmed";
        case CompareMark::NotTaken:
            return "not taken";
        case CompareMark::NotSent:
            return "not sent";
        case CompareMark::NoReply:
            return "no reply";
    }
    // Reached only by a value outside the enum; the switch names each mark and has no default.
    return "";
}

std::string_view CompareRow::Label() const {
    return protocol::RowLabel(byte);
}

CompareRows::CompareRows() {
    // Row i belongs to line i of the table. IndexOf searches that table and its result is used as
    // an index into the rows, so the two orders must stay the same.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].byte = config_file::kLineTable[i].recordByte;
    }
}

// A parameter without a line stops at the assert in debug builds; where asserts are compiled out,
// the first row's index is returned.
std::size_t CompareRows::IndexOf(RecordByte byte) {
    for (std::size_t i = 0; i < config_file::kLineCount; ++i) {
        if (config_file::kLineTable[i].recordByte == byte) {
            return i;
        }
    }
    assert(false && "every parameter has its line");
    return 0;
}

void CompareRows::ShowFingerprints(const protocol::ConfigRecord& held,
                                   const config_file::FileMeaning& meaning) {
    const auto file = config_file::FileFingerprint(meaning);
    const std::string unit = config_file::Fingerprint(held);
    fingerprints_ = "Fingerprint: controller " + unit + ", file " +
                    file.value_or("none (it leaves values to the controller)");
    // A file that leaves values to the controller has no fingerprint, and an empty optional never
    // equals a string, so such a file is not called the same.
    if (file == unit) {
        fingerprints_ += ": the same configuration";
    }
}

void CompareRows::ShowReading(const std::string& file) {
    file_ = file;
    for (CompareRow& row : rows_) {
        row.fileText.clear();
        row.unitText.clear();
        // The old mark stays stored, but Mark() returns an empty text until MarkRow sets this
        // again.
        row.marked = false;
        row.choosable = false;
        row.chosen = false;
    }
    summary_.clear();
    fingerprints_.clear();
    ShowStatus(kCompareReading);
    // ShowComparison does not lift this; CanSend stays false until the caller calls
    // SetBusy(false).
    SetBusy(true);
}

void CompareRows::ShowComparison(const config_file::FileComparison& comparison, bool keepChoices) {
    for (const auto& p : comparison.parameters) {
        CompareRow& row = RowFor(p.byte);
        // Must be read before the lines below overwrite both fields.
        const bool wasChosen = row.choosable && row.chosen;
        row.fileText = p.fileText;
        row.unitText = p.unitText;
        row.differs = p.differs;
        row.choosable = Sendable(p);
        // Without keepChoices a sendable row is ticked exactly when it differs. With it, a row
        // that was sent and now matches stays ticked, and a differing row the user had unticked
        // stays unticked.
        row.chosen = row.choosable && (keepChoices ? wasChosen : p.differs);
        if (!p.fileValue) {
            row.parameterTip = kNotInFile;
        } else if (!protocol::RowOf(p.byte).setCode) {
            row.parameterTip = kCanInputOnlyWhole;
        } else {
            row.parameterTip = {};
        }
        // The missing file value is tested first, so such a row reads as not compared whatever its
        // differs flag says. The call passes no note, which also clears one left from an earlier
        // send.
        MarkRow(p.byte, !p.fileValue ? CompareMark::NotCompared
                        : p.differs  ? CompareMark::Differs
                                     : CompareMark::Same);
    }
    summary_ = comparison.Summary();
}

void CompareRows::MarkRow(RecordByte byte, CompareMark mark, std::string_view note) {
    CompareRow& row = RowFor(byte);
    row.mark = mark;
    row.marked = true;
    row.markNote = note;
}

void CompareRows::Choose(RecordByte byte, bool chosen) {
    CompareRow& row = RowFor(byte);
    if (row.choosable) {
        row.chosen = chosen;
    }
}

std::vector<RecordByte> CompareRows::Chosen() const {
    std::vector<RecordByte> chosen;
    for (const CompareRow& row : rows_) {
        if (row.choosable && row.chosen) {
            chosen.push_back(row.byte);
        }
    }
    return chosen;
}

std::optional<std::vector<RecordByte>> CompareRows::SendSelected() {
    auto chosen = Chosen();
    // An empty choice comes back as nullopt and not as an empty list, so a caller that gets a list
    // has at least one row to send.
    if (chosen.empty()) {
        ShowStatus(kNothingTicked);
        return std::nullopt;
    }
    return chosen;
}

}  // namespace fancfg::window_models
