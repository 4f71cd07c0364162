#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "comm_log/comm_log.h"
#include "platform/file_dialogs.h"
#include "panel_core/prompts.h"
#include "platform/ui_invoker.h"
#include "window_models/log_rows.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QModelIndex;

namespace fancfg::panel {

class CommLogModel;

using window_models::kCommLogShortcut;
using window_models::kCommLogTitle;

// The communication log window: every entry of the record as a row (time, port, direction, hex,
// meaning), following new entries while the view is at the end, with a filter over every
// column, Clear, Copy of the selected rows shown and Save As in the log file's line format. The
// rows, the filter and every text are the log rows' (window_models/log_rows.h); the window
// draws them and passes the user's actions on. It waits for entries without a timer: the record
// tells it when there is something new, and the user-interface invoker brings that news to its
// thread.
class CommLogWindow final : public QWidget, private window_models::LogRowsObserver {
  public:
    CommLogWindow(comm_log::CommLog& log, platform::UiInvoker& ui,
                  platform::FileDialogs& fileDialogs, panel_core::Prompts& messages,
                  QWidget* parent = nullptr);
    ~CommLogWindow() override;

    // Takes in what the record holds beyond the rows shown. Runs by itself after new entries.
    void Refresh();
    // Forgets every entry of the record. With a filter hiding some of them, asks first.
    void ClearLog();
    // The selected rows that the filter shows (in view order) as lines of the log file, each
    // ended by '\n'.
    QString SelectedLines() const;
    void CopySelectedRows();
    void SaveAs();

    QTreeView* View() const { return view_; }
    QLineEdit* FilterBox() const { return filter_; }
    QLabel* DroppedLabel() const { return dropped_; }
    const CommLogModel& Model() const { return *model_; }
    // Whether the view is scrolled to its last row, where it follows new entries.
    bool AtEnd() const;

  private:
    void BeforeRemoveFirst(window_models::LogRowSet set, std::size_t count) override;
    void AfterRemove(window_models::LogRowSet set) override;
    void BeforeAppend(window_models::LogRowSet set, std::size_t first, std::size_t count) override;
    void AfterAppend(window_models::LogRowSet set) override;
    void BeforeReset(window_models::LogRowSet set) override;
    void AfterReset(window_models::LogRowSet set) override;
    CommLogModel& ModelOf(window_models::LogRowSet set) const;
    // The shown rows selected, as positions among them.
    std::vector<std::size_t> SelectedShown() const;
    void ScheduleRefresh();
    void ShowDroppedCount();
    void ApplyFilter(const QString& text);
    void SizeColumns();

    comm_log::CommLog& log_;
    // The file dialogs, owned by this window.
    platform::WindowFileChoosers files_;
    panel_core::Prompts& messages_;
    window_models::LogRows rows_;
    CommLogModel* model_;  // every row
    CommLogModel* shown_;  // the rows the filter shows, which the view draws
    QTreeView* view_;
    QLineEdit* filter_;
    QLabel* dropped_;
    // Posted refreshes find the window through this; it dies with the window, so a refresh
    // still queued then finds nothing.
    std::shared_ptr<CommLogWindow*> self_;
    std::atomic<bool> refreshPending_{false};
    // Last: released first, so that no entry reaches a window being taken apart. Copied into
    // the listener, which may run on any thread and may outlive the invoker.
    platform::UiInvoker::Poster poster_;
    comm_log::CommLog::Subscription subscription_;
};

}  // namespace fancfg::panel
