#pragma once

#include <QMetaObject>
#include <memory>
#include <string>
#include <vector>

#include "port_discovery/port_discovery.h"

class QComboBox;
class QSocketNotifier;

namespace fancfg::panel {

// The port box's list beyond its COM names: the serial devices on the machine, kept current as
// they are plugged in and pulled out. A change never touches the COM names, the text in the box
// (picked or typed) or a port in use; each device item carries its description as a tooltip.
class PortList {
  public:
    // box already holds its fixed items (COM1..COM22); the devices go after them.
    PortList(QComboBox& box, std::shared_ptr<const port_discovery::PortDiscovery> discovery);
    ~PortList();
    PortList(const PortList&) = delete;
    PortList& operator=(const PortList&) = delete;

    // Reads the device list again and brings the box up to date; hot-plug news call it.
    void Refresh();
    const std::vector<port_discovery::SerialDevice>& Devices() const { return listed_; }
    // The description of the device a port name stands for; empty when it is none of them.
    std::string DescriptionOf(const std::string& name) const;

  private:
    void OnNews();
    void ShowDevices(const std::vector<port_discovery::SerialDevice>& devices);
    void UpdateToolTip();

    QComboBox& box_;
    std::shared_ptr<const port_discovery::PortDiscovery> discovery_;
    int fixedItems_;
    std::vector<port_discovery::SerialDevice> listed_;
    std::unique_ptr<port_discovery::DeviceChanges> changes_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QMetaObject::Connection textWatch_;
};

}  // namespace fancfg::panel
