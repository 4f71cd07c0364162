#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>

#include "comm_log/comm_log.h"
#include "platform/file_dialogs.h"
#include "serial/message_sink.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;
class QModelIndex;

namespace fancfg::panel {

class CommLogModel;

inline constexpr std::string_view kCommLogTitle = "Communication Log";
inline constexpr std::string_view kCommLogShortcut = "Ctrl+L";

// The communication log window: every entry of the record as a row (time, direction, hex,
// meaning), following new entries while the view is at the end, with a filter, Clear, Copy of
// the selected rows and Save As in the log file's line format. It waits for entries without a
// timer: the record tells it when there is something new.
class CommLogWindow final : public QWidget {
  public:
    CommLogWindow(comm_log::CommLog& log, platform::FileDialogs& fileDialogs,
                  serial::MessageSink& messages, QWidget* parent = nullptr);
    ~CommLogWindow() override;

    // Takes in what the record holds beyond the rows shown. Runs by itself after new entries.
    void Refresh();
    void ClearLog();
    // The selected rows (in view order) as lines of the log file, each ended by '\n'.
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
    void ScheduleRefresh();
    void ShowDroppedCount();
    void ApplyFilter(const QString& text);
    void SizeColumns();
    // The row of the record's rows that a row of the view shows.
    int SourceRow(const QModelIndex& index) const;

    comm_log::CommLog& log_;
    platform::FileDialogs& fileDialogs_;
    serial::MessageSink& messages_;
    CommLogModel* model_;
    QSortFilterProxyModel* proxy_;
    QTreeView* view_;
    QLineEdit* filter_;
    QLabel* dropped_;
    std::uint64_t lastShown_ = 0;
    std::atomic<bool> refreshPending_{false};
    // Last: released first, so that no entry reaches a window being taken apart.
    comm_log::CommLog::Subscription subscription_;
};

}  // namespace fancfg::panel
