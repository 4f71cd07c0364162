#include "panel_core/port_list.h"

#include <algorithm>
#include <utility>

#include "panel_core/port_list_reader.h"

namespace fancfg::panel {
namespace {

bool StandsFor(const port_discovery::SerialDevice& device, const std::string& path) {
    return !path.empty() &&
           (device.name == path || device.devNode == path || device.byIdName == path);
}

}  // namespace

PortList::PortList(panel_core::PortBox& box,
                   std::shared_ptr<const port_discovery::PortDiscovery> discovery,
                   panel_core::UiHandOff& toUi, serial::PortNameMap portNames)
    : box_(box), toUi_(toUi), portNames_(std::move(portNames)), fixedItems_(box.ItemCount()) {
    box_.WatchText([this, alive = std::weak_ptr<const bool>(alive_)] {
        if (alive.lock()) {
            UpdateToolTip();
        }
    });
    UpdateComToolTips();
    UpdateToolTip();
    if (!discovery) {
        ready_ = true;
        return;
    }
    // The devices are first read once the window has been painted: on a machine with few cores
    // the reading (thousands of system calls) would otherwise hold back the window itself.
    box_.AfterFirstPaint([this, alive = std::weak_ptr<const bool>(alive_),
                          discovery = std::move(discovery)]() mutable {
        if (alive.lock()) {
            StartReading(std::move(discovery));
        }
    });
}

void PortList::StartReading(std::shared_ptr<const port_discovery::PortDiscovery> discovery) {
    reader_ = std::make_unique<PortListReader>(
        std::move(discovery), [this, alive = std::weak_ptr<const bool>(alive_)](
                                  std::vector<port_discovery::SerialDevice> devices) {
            toUi_.Post([this, alive, devices = std::move(devices)]() mutable {
                if (alive.lock()) {
                    Show(std::move(devices));
                }
            });
        });
}

PortList::~PortList() {
    // A reader under way ends first; readings still on their way, a reading not started yet and
    // the box's notices then find alive_ gone.
    reader_.reset();
    alive_.reset();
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
                if (StandsFor(device, portNames_.Resolve(box_.ItemText(i)))) {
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
    std::vector<panel_core::PortBoxItem> items;
    items.reserve(devices.size());
    for (const auto& device : devices) {
        items.push_back({device.name, device.description});
    }
    box_.ReplaceItemsFrom(fixedItems_, items);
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
        const std::string path = portNames_.Resolve(box_.ItemText(i));
        const auto* device = DeviceAt(path);
        const std::string tip = device != nullptr ? path + "\n" + device->description : path;
        box_.SetItemTip(i, tip);
    }
}

void PortList::UpdateToolTip() {
    const std::string name = box_.Text();
    const std::string path = portNames_.Resolve(name);
    std::string tip = name;
    if (path != name) {
        tip += "\n" + path;
    }
    if (const std::string description = DescriptionOf(name); !description.empty()) {
        tip += "\n" + description;
    }
    box_.SetTip(tip);
}

}  // namespace fancfg::panel
