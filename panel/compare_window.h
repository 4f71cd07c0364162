#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config_file/file_comparison.h"
#include "panel_core/compare_display.h"
#include "protocol/config_record.h"
#include "window_models/compare_rows.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace fancfg::panel {

using window_models::CompareMark;
using window_models::kCompareNeedsPort;
using window_models::kCompareShortcut;
using window_models::kCompareTitle;
using window_models::kNothingTicked;

// The controller beside a configuration file, one row per parameter in the file's line order:
// the file's value, the controller's, and the mark. The rows that differ are marked and chosen
// to begin with; "Send Selected" hands the chosen ones to whoever talks to the controller. What
// each row holds and says, and what is chosen, are the compare rows'
// (window_models/compare_rows.h); the window draws them and passes the user's ticks on.
class CompareWindow final : public QWidget, public panel_core::CompareDisplay {
  public:
    using SendRequest = panel_core::CompareDisplay::SendRequest;

    explicit CompareWindow(SendRequest send, QWidget* parent = nullptr);

    // The file named, its values, and the controller being read.
    void ShowReading(const std::string& file) override;
    // Both values of every row and the summary; every row takes its comparison's mark. The
    // differing rows that can be sent are chosen, or with `keepChoices` (after a send) each row
    // keeps the tick the user left it with.
    void ShowComparison(const config_file::FileComparison& comparison,
                        bool keepChoices = false) override;
    void MarkRow(protocol::RecordByte byte, CompareMark mark, std::string_view note = {}) override;
    // The fingerprints of what the controller holds and of the file (config_file/fingerprint.h);
    // a file that leaves values to the controller has none.
    void ShowFingerprints(const protocol::ConfigRecord& held,
                          const config_file::FileMeaning& meaning) override;
    // A line below the summary: where a run stands, or what did not go as asked.
    void ShowStatus(std::string_view text) override;
    // While the controller is being talked to, nothing more can be sent.
    void SetBusy(bool busy) override;

    // The chosen rows, in the file's line order.
    std::vector<protocol::RecordByte> Chosen() const;
    void Choose(protocol::RecordByte byte, bool chosen);
    bool CanChoose(protocol::RecordByte byte) const;
    std::string FileText(protocol::RecordByte byte) const;
    std::string UnitText(protocol::RecordByte byte) const;
    std::string MarkText(protocol::RecordByte byte) const;
    std::string Summary() const;
    std::string Fingerprints() const;
    std::string Status() const override;
    QPushButton* SendButton() const { return send_; }
    QTreeWidget* Rows() const { return rows_; }

    const window_models::CompareRows& Model() const { return model_; }

  private:
    void Draw();
    void DrawRow(std::size_t row);
    void OnItemChanged(QTreeWidgetItem* item);

    window_models::CompareRows model_;
    SendRequest sendRequest_;
    // While the window draws the rows, the items' changes are its own, not the user's.
    bool drawing_ = false;
    QLabel* file_;
    QTreeWidget* rows_;
    QLabel* summary_;
    QLabel* fingerprints_;
    QLabel* status_;
    QPushButton* send_;
};

}  // namespace fancfg::panel
