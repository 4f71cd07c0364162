#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config_file/file_comparison.h"
#include "config_file/file_meaning.h"
#include "protocol/config_record.h"
#include "window_models/compare_rows.h"

namespace fancfg::panel_core {

// The Compare with File window as the panel tells it what to show: the file and the controller's
// values side by side, a mark per row, and a status line. What each row says is the compare
// rows' (window_models/compare_rows.h); the window draws them and passes the user's ticks on.
class CompareDisplay {
  public:
    // What "Send Selected" hands over: the rows the user chose, in the file's line order.
    using SendRequest = std::function<void(const std::vector<protocol::RecordByte>& chosen)>;

    // The file named, its values, and the controller being read.
    virtual void ShowReading(const std::string& file) = 0;
    // Both values of every row and the summary; every row takes its comparison's mark. The
    // differing rows that can be sent are chosen, or with `keepChoices` (after a send) each row
    // keeps the tick the user left it with.
    virtual void ShowComparison(const config_file::FileComparison& comparison,
                                bool keepChoices) = 0;
    virtual void MarkRow(protocol::RecordByte byte, window_models::CompareMark mark,
                         std::string_view note) = 0;
    // The fingerprints of what the controller holds and of the file (config_file/fingerprint.h).
    virtual void ShowFingerprints(const protocol::ConfigRecord& held,
                                  const config_file::FileMeaning& meaning) = 0;
    // A line below the summary: where a run stands, or what did not go as asked.
    virtual void ShowStatus(std::string_view text) = 0;
    virtual std::string Status() const = 0;
    // While the controller is being talked to, nothing more can be sent.
    virtual void SetBusy(bool busy) = 0;

  protected:
    CompareDisplay() = default;
    CompareDisplay(const CompareDisplay&) = default;
    CompareDisplay& operator=(const CompareDisplay&) = default;
    ~CompareDisplay() = default;
};

}  // namespace fancfg::panel_core
