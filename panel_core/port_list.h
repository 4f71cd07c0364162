#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel_core/port_box.h"
#include "panel_core/ui_hand_off.h"
#include "port_discovery/port_discovery.h"
#include "serial/port_names.h"

namespace fancfg::panel {

class PortListReader;

// The port box's list beyond its COM names: the serial devices on the machine, kept current as
// they are plugged in and pulled out. The devices are read off the user-interface thread, so
// the window shows at once and the list follows when it is ready; the reading starts once the
// window has been painted. A change never touches the
// COM names, the text in the box (picked or typed) or a port in use. A device that a COM name
// already stands for is not listed twice; every item carries a tooltip saying what it is.
class PortList {
  public:
    // box already holds its fixed items (COM1..COM22); the devices go after them. portNames says
    // which device each COM name stands for; the readings reach the box through toUi.
    PortList(panel_core::PortBox& box,
             std::shared_ptr<const port_discovery::PortDiscovery> discovery,
             panel_core::UiHandOff& toUi, serial::PortNameMap portNames = {});
    ~PortList();
    PortList(const PortList&) = delete;
    PortList& operator=(const PortList&) = delete;

    // Reads the device list again; the box follows once it has been read. Before the window's
    // first paint the first reading is still to come, and this does nothing.
    void Refresh();
    // Told every reading as it reaches the user-interface thread, changed or not: each one
    // follows a hot-plug event (or a Refresh).
    using ReadingListener = std::function<void(const std::vector<port_discovery::SerialDevice>&)>;
    void OnReading(ReadingListener listener) { readingListener_ = std::move(listener); }
    // True once the devices have been read and shown (at once without a discovery).
    bool Ready() const { return ready_; }
    // The devices the box lists after the COM names.
    const std::vector<port_discovery::SerialDevice>& Devices() const { return listed_; }
    // The description of the device a port name (a COM name or a device's) stands for; empty
    // when it is none of them.
    std::string DescriptionOf(const std::string& name) const;
    // The device a port name stands for; null when it is none of those present.
    const port_discovery::SerialDevice* DeviceOf(const std::string& name) const;

  private:
    void StartReading(std::shared_ptr<const port_discovery::PortDiscovery> discovery);
    void Show(std::vector<port_discovery::SerialDevice> present);
    void ShowDevices(const std::vector<port_discovery::SerialDevice>& devices);
    void UpdateComToolTips();
    void UpdateToolTip();
    const port_discovery::SerialDevice* DeviceAt(const std::string& path) const;

    panel_core::PortBox& box_;
    panel_core::UiHandOff& toUi_;
    serial::PortNameMap portNames_;
    int fixedItems_;
    bool ready_ = false;
    // Every device present, and those of them listed after the COM names.
    std::vector<port_discovery::SerialDevice> present_;
    std::vector<port_discovery::SerialDevice> listed_;
    ReadingListener readingListener_;
    // Readings still on their way to the user-interface thread when the list goes find this
    // gone and are dropped (both live and die on that thread); so do the box's notices, which
    // may outlive the list.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    std::unique_ptr<PortListReader> reader_;
};

}  // namespace fancfg::panel
