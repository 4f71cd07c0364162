#include "panel/port_list.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QString>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "panel/port_list_reader.h"

namespace fancfg::panel {
namespace {

// Rows the dropped-down list shows before it scrolls: the COM names and a few devices.
constexpr int kDroppedRows = 16;

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

bool StandsFor(const port_discovery::SerialDevice& device, const std::string& path) {
    return !path.empty() &&
           (device.name == path || device.devNode == path || device.byIdName == path);
}

}  // namespace

PortList::PortList(QComboBox& box, std::shared_ptr<const port_discovery::PortDiscovery> discovery,
                   platform::UiInvoker::Poster toUi, serial::PortNameMap portNames)
    : box_(box), portNames_(std::move(portNames)), fixedItems_(box.count()) {
    box_.setMaxVisibleItems(kDroppedRows);
    textWatch_ =
        QObject::connect(&box_, &QComboBox::currentTextChanged, &box_, [this] { UpdateToolTip(); });
    UpdateComToolTips();
    UpdateToolTip();
    if (!discovery) {
        ready_ = true;
        return;
    }
    // The devices are first read once the window has been painted: on a machine with few cores
    // the reading (thousands of system calls) would otherwise hold back the window itself.
    startReading_ = std::make_unique<platform::AfterFirstPaint>(
        *box_.window(), [this, discovery = std::move(discovery), toUi = std::move(toUi)]() mutable {
            StartReading(std::move(discovery), std::move(toUi));
        });
}

void PortList::StartReading(std::shared_ptr<const port_discovery::PortDiscovery> discovery,
                            platform::UiInvoker::Poster toUi) {
    reader_ = std::make_unique<PortListReader>(
        std::move(discovery),
        [this, toUi = std::move(toUi), alive = std::weak_ptr<const bool>(alive_)](
            std::vector<port_discovery::SerialDevice> devices) {
            toUi.Post([this, alive, devices = std::move(devices)]() mutable {
                if (alive.lock()) {
                    Show(std::move(devices));
                }
            });
        });
}

PortList::~PortList() {
    // A reading not started yet never starts; a reader under way ends first, and readings still
    // on their way then find alive_ gone.
    startReading_.reset();
    reader_.reset();
    alive_.reset();
    // The box outlives this list (the dialog destroys its widgets last).
    QObject::disconnect(textWatch_);
}

void PortList::Refresh() {
    if (reader_) {
        reader_->ReadAgain();
    }
}

void PortList::Show(std::vector<port_discovery::SerialDevice> present) {
    ready_ = true;
    if (readingListener_) {
        readingListener_(present);
    }
    if (present == present_) {
        return;
    }
    present_ = std::move(present);
    // A device that a COM name already stands for is reached by that name.
    std::vector<port_discovery::SerialDevice> devices;
    for (const auto& device : present_) {
        const bool named = [&] {
            for (int i = 0; i < fixedItems_; ++i) {
                if (StandsFor(device, portNames_.Resolve(box_.itemText(i).toStdString()))) {
                    return true;
                }
            }
            return false;
        }();
        if (!named) {
            devices.push_back(device);
        }
    }
    if (devices != listed_) {
        ShowDevices(devices);
        listed_ = std::move(devices);
    }
    UpdateComToolTips();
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

const port_discovery::SerialDevice* PortList::DeviceAt(const std::string& path) const {
    const auto found = std::find_if(present_.begin(), present_.end(),
                                    [&](const auto& device) { return StandsFor(device, path); });
    return found != present_.end() ? &*found : nullptr;
}

const port_discovery::SerialDevice* PortList::DeviceOf(const std::string& name) const {
    return DeviceAt(portNames_.Resolve(name));
}

std::string PortList::DescriptionOf(const std::string& name) const {
    const auto* device = DeviceOf(name);
    return device != nullptr ? device->description : std::string();
}

void PortList::UpdateComToolTips() {
    // A COM name stands for a device path; the tooltip says which, and what is there.
    for (int i = 0; i < fixedItems_; ++i) {
        const std::string path = portNames_.Resolve(box_.itemText(i).toStdString());
        const auto* device = DeviceAt(path);
        const std::string tip = device != nullptr ? path + "\n" + device->description : path;
        box_.setItemData(i, ToQString(tip), Qt::ToolTipRole);
    }
}

void PortList::UpdateToolTip() {
    const std::string name = box_.currentText().trimmed().toStdString();
    const std::string path = portNames_.Resolve(name);
    std::string tip = name;
    if (path != name) {
        tip += "\n" + path;
    }
    if (const std::string description = DescriptionOf(name); !description.empty()) {
        tip += "\n" + description;
    }
    box_.setToolTip(ToQString(tip));
}

}  // namespace fancfg::panel
