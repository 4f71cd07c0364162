#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <deque>
#include <vector>

#include "comm_log/comm_log.h"

namespace fancfg::panel {

// The rows of the communication log window: entries of the record, oldest first, at most
// `capacity` of them. Shares the entries with the record instead of copying them. The hex and
// meaning cells carry their whole text as a tooltip too, for a column too narrow for it.
class CommLogModel final : public QAbstractTableModel {
  public:
    enum Column { kTime, kPort, kDirection, kHex, kMeaning, kColumnCount };

    explicit CommLogModel(std::size_t capacity, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Adds entries at the end, letting go of the oldest rows beyond the capacity.
    void Append(const std::vector<comm_log::EntryPtr>& entries);
    void Clear();
    const comm_log::Entry& EntryAt(int row) const { return *rows_[static_cast<std::size_t>(row)]; }

  private:
    const std::size_t capacity_;
    std::deque<comm_log::EntryPtr> rows_;
};

}  // namespace fancfg::panel
