/*
 * Adapts a combo box to the core's port list, converting between UTF-8 strings and Qt's. A refill
 * keeps the leading rows, the typed text and the cursor, and the box signals nothing meanwhile, so
 * the callback given to WatchText does not run for it. A new callback replaces the earlier one.
 */
#include "platform/qt_port_box.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QString>
#include <QStyle>
#include <algorithm>
#include <utility>

namespace fancfg::platform {
namespace {

// Rows the dropped-down list shows before it scrolls: the COM names and a few devices.
constexpr int kDroppedRows = 16;

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QtPortBox::QtPortBox(QComboBox& box) : box_(box) {
    box_.setMaxVisibleItems(kDroppedRows);
}

QtPortBox::~QtPortBox() {
    // The connection is tied to the box, which outlives this object; left in place, it would still
    // run the callback.
    QObject::disconnect(textWatch_);
}

int QtPortBox::ItemCount() const {
    return box_.count();
}

std::string QtPortBox::ItemText(int index) const {
    return box_.itemText(index).toStdString();
}

std::string QtPortBox::Text() const {
    return box_.currentText().trimmed().toStdString();
}

void QtPortBox::SetItemTip(int index, std::string_view tip) {
    box_.setItemData(index, ToQString(tip), Qt::ToolTipRole);
}

void QtPortBox::SetTip(std::string_view tip) {
    box_.setToolTip(ToQString(tip));
}

void QtPortBox::ReplaceItemsFrom(int first, std::span<const panel_core::PortBoxItem> items) {
    const int index = box_.currentIndex();
    const QString picked = index >= 0 ? box_.itemText(index) : QString();
    QLineEdit* edit = box_.lineEdit();
    const QString text = edit != nullptr ? edit->text() : box_.currentText();
    const int cursor = edit != nullptr ? edit->cursorPosition() : 0;

    const QSignalBlocker quiet(&box_);
    // Removing from the end leaves the rows before first in place: with five rows and first 2,
    // rows 4, 3 and 2 go.
    while (box_.count() > first) {
        box_.removeItem(box_.count() - 1);
    }
    for (const auto& item : items) {
        box_.addItem(ToQString(item.name));
        box_.setItemData(box_.count() - 1, ToQString(item.tip), Qt::ToolTipRole);
    }
    // A pick before first is untouched. A removed one is looked up by name; if it is gone,
    // findText gives -1 and nothing is selected.
    if (index >= first) {
        box_.setCurrentIndex(box_.findText(picked, Qt::MatchExactly));
    }
    // Removing or selecting rows can overwrite typed text. setText moves the cursor to the end, so
    // the cursor is restored after it.
    if (edit != nullptr && edit->text() != text) {
        edit->setText(text);
        edit->setCursorPosition(cursor);
    }
    // The dropped-down list shows every name whole, however long.
    const int widest = box_.view()->sizeHintForColumn(0) +
                       box_.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    box_.view()->setMinimumWidth(std::max(widest, box_.width()));
}

void QtPortBox::WatchText(std::function<void()> changed) {
    QObject::disconnect(textWatch_);
    textWatch_ = QObject::connect(&box_, &QComboBox::currentTextChanged, &box_,
                                  [changed = std::move(changed)] { changed(); });
}

void QtPortBox::AfterFirstPaint(std::function<void()> work) {
    afterFirstPaint_ = std::make_unique<platform::AfterFirstPaint>(*box_.window(), std::move(work));
}

}  // namespace fancfg::platform
