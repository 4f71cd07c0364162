#include "panel/port_list.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QString>
#include <QStyle>
#include <algorithm>

namespace fancfg::panel {
namespace {

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

PortList::PortList(QComboBox& box, std::shared_ptr<const port_discovery::PortDiscovery> discovery)
    : box_(box), discovery_(std::move(discovery)), fixedItems_(box.count()) {
    if (discovery_) {
        changes_ = discovery_->WatchChanges();
    }
    if (changes_) {
        // The descriptor stays quiet until a tty comes or goes, so following hot-plug costs
        // nothing while the machine is idle.
        notifier_ = std::make_unique<QSocketNotifier>(changes_->Fd(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, &box_, [this] { OnNews(); });
    }
    textWatch_ =
        QObject::connect(&box_, &QComboBox::currentTextChanged, &box_, [this] { UpdateToolTip(); });
    Refresh();
}

PortList::~PortList() {
    // The box outlives this list (the dialog destroys its widgets last).
    QObject::disconnect(textWatch_);
}

void PortList::OnNews() {
    if (changes_->Take()) {
        Refresh();
    }
}

void PortList::Refresh() {
    if (!discovery_) {
        UpdateToolTip();
        return;
    }
    auto devices = discovery_->List();
    if (devices != listed_) {
        ShowDevices(devices);
        listed_ = std::move(devices);
    }
    UpdateToolTip();
}

void PortList::ShowDevices(const std::vector<port_discovery::SerialDevice>& devices) {
    // What the technician sees and may be typing stays as it is: the picked item by its name,
    // typed text as typed, the cursor where it was.
    const int index = box_.currentIndex();
    const QString picked = index >= 0 ? box_.itemText(index) : QString();
    QLineEdit* edit = box_.lineEdit();
    const QString text = edit != nullptr ? edit->text() : box_.currentText();
    const int cursor = edit != nullptr ? edit->cursorPosition() : 0;

    const QSignalBlocker quiet(&box_);
    while (box_.count() > fixedItems_) {
        box_.removeItem(box_.count() - 1);
    }
    for (const auto& device : devices) {
        box_.addItem(ToQString(device.name));
        box_.setItemData(box_.count() - 1, ToQString(device.description), Qt::ToolTipRole);
    }
    if (index >= fixedItems_) {
        box_.setCurrentIndex(box_.findText(picked, Qt::MatchExactly));
    }
    if (edit != nullptr && edit->text() != text) {
        edit->setText(text);
        edit->setCursorPosition(cursor);
    }
    // The dropped-down list shows every name whole, however long.
    const int widest = box_.view()->sizeHintForColumn(0) +
                       box_.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    box_.view()->setMinimumWidth(std::max(widest, box_.width()));
}

std::string PortList::DescriptionOf(const std::string& name) const {
    const auto found = std::find_if(listed_.begin(), listed_.end(), [&](const auto& device) {
        return device.name == name || device.devNode == name || device.byIdName == name;
    });
    return found != listed_.end() ? found->description : std::string();
}

void PortList::UpdateToolTip() {
    const std::string name = box_.currentText().trimmed().toStdString();
    const std::string description = DescriptionOf(name);
    box_.setToolTip(ToQString(description.empty() ? name : name + "\n" + description));
}

}  // namespace fancfg::panel
