/*
 * Presents log entries as a table backed by a bounded queue: Append adds at the back and drops
 * from the front, and data turns the shared entries into text only when a view asks. Each change
 * to rows_ sits between the matching begin and end calls that Qt requires, which keeps attached
 * views and proxies in step.
 */
#include "panel/comm_log_model.h"

#include <QString>
#include <algorithm>

namespace fancfg::panel {
namespace {

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// A capacity of 0 is raised to 1; otherwise Append would take no entries and announce a row range
// that ends before it starts.
CommLogModel::CommLogModel(std::size_t capacity, QObject* parent)
    : QAbstractTableModel(parent), capacity_(std::max<std::size_t>(capacity, 1)) {}

// A valid parent is a cell, and cells have no children, which keeps the list flat in a tree view.
int CommLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CommLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CommLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto& entry = EntryAt(index.row());
    if (role == Qt::ToolTipRole) {
        // For a column other than hex this picks the meaning text, and the test below discards it
        // unless the column is kMeaning.
        const std::string& text = index.column() == kHex ? entry.hex : entry.text;
        return (index.column() == kHex || index.column() == kMeaning) && !text.empty()
                   ? QVariant(ToQString(text))
                   : QVariant();
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
        case kTime:
            return ToQString(comm_log::TimeOfDayText(entry.time));
        case kPort:
            return ToQString(entry.port);
        case kDirection:
            return ToQString(std::string(comm_log::DirectionText(entry.kind)));
        case kHex:
            return ToQString(entry.hex);
        case kMeaning:
            return ToQString(entry.text);
        default:
            return {};
    }
}

QVariant CommLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case kTime:
            return QStringLiteral("Time");
        case kPort:
            return QStringLiteral("Port");
        case kDirection:
            return QStringLiteral("Direction");
        case kHex:
            return QStringLiteral("Hex");
        case kMeaning:
            return QStringLiteral("Meaning");
        default:
            return {};
    }
}

void CommLogModel::Append(const std::vector<comm_log::EntryPtr>& entries) {
    if (entries.empty()) {
        return;
    }
    // Only the newest `capacity_` of the new entries can stay.
    const std::size_t take = std::min(entries.size(), capacity_);
    const auto first = entries.end() - static_cast<std::ptrdiff_t>(take);
    // With a capacity of 5, 4 rows held and 3 entries taken, the excess is 4 + 3 - 5 = 2. As
    // `take` is at most capacity_, the excess never exceeds the rows held.
    const std::size_t excess =
        rows_.size() + take > capacity_ ? rows_.size() + take - capacity_ : 0;
    if (excess > 0) {
        // Qt counts the last row in the range, hence the - 1.
        beginRemoveRows({}, 0, static_cast<int>(excess) - 1);
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(excess));
        endRemoveRows();
    }
    // Read after the removal, since new rows are numbered from those that remain: in the example 2
    // are left, so rows 2 to 4 are inserted.
    const int start = static_cast<int>(rows_.size());
    beginInsertRows({}, start, start + static_cast<int>(take) - 1);
    rows_.insert(rows_.end(), first, entries.end());
    endInsertRows();
}

void CommLogModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

}  // namespace fancfg::panel
