#include "panel/comm_log_model.h"

#include <QString>

namespace fancfg::panel {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CommLogModel::CommLogModel(const window_models::LogRows& rows, window_models::LogRowSet set,
                           QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), set_(set) {}

int CommLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.Count(set_));
}

int CommLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CommLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount) {
        return {};
    }
    const auto& entry = EntryAt(index.row());
    const auto column = static_cast<window_models::LogColumn>(index.column());
    if (role == Qt::ToolTipRole) {
        const auto tip = window_models::LogCellTip(entry, column);
        return tip ? QVariant(ToQString(*tip)) : QVariant();
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    return ToQString(window_models::LogCellText(entry, column));
}

QVariant CommLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section < 0 || section >= kColumnCount) {
        return {};
    }
    return ToQString(window_models::kLogHeaders[static_cast<std::size_t>(section)]);
}

void CommLogModel::BeforeRemoveFirst(std::size_t count) {
    beginRemoveRows({}, 0, static_cast<int>(count) - 1);
}

void CommLogModel::BeforeAppend(std::size_t first, std::size_t count) {
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count) - 1);
}

}  // namespace fancfg::panel
