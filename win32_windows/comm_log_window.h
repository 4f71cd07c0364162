#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "comm_log/comm_log.h"
#include "panel_core/file_choosers.h"
#include "panel_core/prompts.h"
#include "panel_core/ui_hand_off.h"
#include "win32_windows/cell_tips.h"
#include "win32_windows/window_host.h"
#include "window_models/log_rows.h"

namespace fancfg::win32_windows {

// The controls of the Communication Log window, by the ids GetDlgItem finds them by.
enum class CommLogControl : int { Rows = 100, Filter, Clear, Copy, SaveAs, Dropped };

// The Communication Log window on Win32: every entry of the record as a row (time, port,
// direction, hex, meaning) in a list that asks for the rows it draws, following new entries
// while its last row is in sight, with a filter over every column, Clear, Copy of the selected
// rows shown (Ctrl+C in the list too) and Save As in the log file's line format. The rows, the
// filter and every text are the log rows' (window_models/log_rows.h); the window draws them and
// passes the user's actions on. It waits for entries without a timer: the record tells it when
// there is something new, on whichever thread adds it, and the hand-off brings that news to the
// window's thread.
//
// Made, used and destroyed on the user-interface thread. Keyboard moves between its controls
// need the thread's message loop to give the window its dialog keys (IsDialogMessageW).
class CommLogWindow final : private MessageHandler, private window_models::LogRowsObserver {
  public:
    CommLogWindow(comm_log::CommLog& log, panel_core::UiHandOff& ui,
                  panel_core::FileChoosers& files, panel_core::Prompts& prompts);
    ~CommLogWindow();
    CommLogWindow(const CommLogWindow&) = delete;
    CommLogWindow& operator=(const CommLogWindow&) = delete;

    HWND Handle() const { return host_.Handle(); }
    void Show() const { host_.Show(); }
    void Hide() const { host_.Hide(); }
    bool Visible() const { return host_.Visible(); }

    // Takes in what the record holds beyond the rows shown. Runs by itself after new entries.
    void Refresh();
    // Forgets every entry of the record. With a filter hiding some of them, asks first.
    void ClearLog();
    // The selected rows the filter shows, every row shown when none is selected.
    void CopySelectedRows();
    void SaveAs();

    const window_models::LogRows& Rows() const { return rows_; }
    HWND TipWindow() const { return tips_.TipWindow(); }

  private:
    void Layout() override;
    HWND FirstFocus() const override;
    void OnHidden() override;
    bool OnClicked(int id) override;
    bool OnEdited(int id) override;
    std::optional<LRESULT> OnNotify(const NMHDR& header, LPARAM lParam) override;
    void BeforeRemoveFirst(window_models::LogRowSet set, std::size_t count) override;
    void AfterRemove(window_models::LogRowSet set) override;
    void BeforeAppend(window_models::LogRowSet, std::size_t, std::size_t) override {}
    void AfterAppend(window_models::LogRowSet set) override;
    void BeforeReset(window_models::LogRowSet) override {}
    void AfterReset(window_models::LogRowSet set) override;

    void ScheduleRefresh(const std::weak_ptr<CommLogWindow*>& window);
    void ApplyFilter();
    void ShowDroppedCount();
    void SizeColumns();

    comm_log::CommLog& log_;
    panel_core::UiHandOff& ui_;
    panel_core::FileChoosers& files_;
    panel_core::Prompts& prompts_;
    window_models::LogRows rows_;
    // The selected shown rows that stay while the oldest rows go.
    std::vector<std::size_t> keptSelection_;
    // The oldest rows went: every row in sight shows another entry now.
    bool rowsMoved_ = false;
    // Posted refreshes find the window through this; it dies with the window, so a refresh
    // still on its way then finds nothing.
    std::shared_ptr<CommLogWindow*> self_;
    std::atomic<bool> refreshPending_{false};
    WindowHost host_;
    HWND list_;
    HWND filter_;
    HWND clear_;
    HWND copy_;
    HWND save_;
    HWND dropped_;
    CellTips tips_;
    comm_log::CommLog::Subscription subscription_;
};

}  // namespace fancfg::win32_windows
