#pragma once

#include <QAbstractTableModel>

#include "window_models/log_rows.h"

namespace fancfg::panel {

// One set of the communication log's rows (all of them, or those the filter shows) as Qt's
// views read them. The rows and their texts are the log rows' own; this only hands them to Qt
// and tells its views of each change the rows report.
class CommLogModel final : public QAbstractTableModel {
  public:
    enum Column { kTime, kPort, kDirection, kHex, kMeaning, kColumnCount };
    static_assert(kColumnCount == window_models::kLogColumnCount);

    CommLogModel(const window_models::LogRows& rows, window_models::LogRowSet set,
                 QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const comm_log::Entry& EntryAt(int row) const {
        return rows_.AtIn(set_, static_cast<std::size_t>(row));
    }

    // The rows' news, passed on to the views.
    void BeforeRemoveFirst(std::size_t count);
    void AfterRemove() { endRemoveRows(); }
    void BeforeAppend(std::size_t first, std::size_t count);
    void AfterAppend() { endInsertRows(); }
    void BeforeReset() { beginResetModel(); }
    void AfterReset() { endResetModel(); }

  private:
    const window_models::LogRows& rows_;
    const window_models::LogRowSet set_;
};

}  // namespace fancfg::panel
