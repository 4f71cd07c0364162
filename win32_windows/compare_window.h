#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config_file/file_comparison.h"
#include "protocol/config_record.h"
#include "win32_windows/cell_tips.h"
#include "win32_windows/window_host.h"
#include "window_models/compare_rows.h"

namespace fancfg::win32_windows {

// The controls of the Compare with File window, by the ids GetDlgItem finds them by.
enum class CompareControl : int {
    File = 200,
    Rows,
    Summary,
    Fingerprints,
    Status,
    SendSelected,
    Close
};

// What the Compare with File window asks of the panel.
class CompareActions {
  public:
    // Send Selected pressed with rows ticked: the rows to put on the controller, in the file's
    // line order.
    virtual void SendSelected(const std::vector<protocol::RecordByte>& chosen) = 0;

  protected:
    ~CompareActions() = default;
};

// The Compare with File window on Win32: the controller beside a configuration file, one row per
// parameter in the file's line order, with the file's value, the controller's and the mark; the
// rows that differ in bold. A row that can be sent has a box to tick; the differing ones are
// ticked to begin with, and "Send Selected" hands the ticked ones to the panel. What each row
// holds and says, and what is ticked, are the compare rows' (window_models/compare_rows.h); the
// window draws them and passes the user's ticks on.
//
// Made, used and destroyed on the user-interface thread.
class CompareWindow final : private MessageHandler {
  public:
    explicit CompareWindow(CompareActions& actions);
    CompareWindow(const CompareWindow&) = delete;
    CompareWindow& operator=(const CompareWindow&) = delete;

    HWND Handle() const { return host_.Handle(); }
    void Show() const { host_.Show(); }
    void Hide() const { host_.Hide(); }
    bool Visible() const { return host_.Visible(); }

    // The file named, and the controller being read.
    void ShowReading(const std::string& file);
    // Both values of every row and the summary; every row takes its comparison's mark. The
    // differing rows that can be sent are ticked, or with `keepChoices` (after a send) each row
    // keeps the tick the user left it with.
    void ShowComparison(const config_file::FileComparison& comparison, bool keepChoices = false);
    void MarkRow(protocol::RecordByte byte, window_models::CompareMark mark,
                 std::string_view note = {});
    // The fingerprints of what the controller holds and of the file.
    void ShowFingerprints(const protocol::ConfigRecord& held,
                          const config_file::FileMeaning& meaning);
    // A line below the summary: where a run stands, or what did not go as asked.
    void ShowStatus(std::string_view text);
    // While the controller is being talked to, nothing more can be sent.
    void SetBusy(bool busy);

    // The ticked rows, in the file's line order.
    std::vector<protocol::RecordByte> Chosen() const { return model_.Chosen(); }
    void Choose(protocol::RecordByte byte, bool chosen);
    bool CanChoose(protocol::RecordByte byte) const { return model_.CanChoose(byte); }
    const std::string& Status() const { return model_.Status(); }

    const window_models::CompareRows& Model() const { return model_; }
    HWND TipWindow() const { return tips_.TipWindow(); }

  private:
    void Layout() override;
    HWND FirstFocus() const override;
    void OnHidden() override;
    bool OnClicked(int id) override;
    std::optional<LRESULT> OnNotify(const NMHDR& header, LPARAM lParam) override;
    std::string CellText(std::size_t row, int column) const;
    std::optional<std::string> CellTip(Cell cell) const;
    void Draw();
    void DrawRow(std::size_t row);
    void DrawTexts();
    void FitColumns();
    void OnSendSelected();

    CompareActions& actions_;
    window_models::CompareRows model_;
    // While the window sets the boxes itself, their changes are not the user's.
    bool drawing_ = false;
    WindowHost host_;
    HWND file_;
    HWND list_;
    HWND summary_;
    HWND fingerprints_;
    HWND status_;
    HWND send_;
    HWND close_;
    CellTips tips_;
};

}  // namespace fancfg::win32_windows
