#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "port_discovery/device_database.h"

namespace fancfg::port_discovery::testing {

// A USB adapter as udev would describe it: node, by-id link and the adapter's strings.
TtyRecord UsbAdapter(std::string node, std::string byIdLink, std::string manufacturer,
                     std::string product, std::string serial, std::string driver = "ftdi_sio");
// An on-board or card UART (uartType 0 makes it an unused placeholder line).
TtyRecord Uart(std::string node, int uartType);
// A tty with no device behind it (a virtual terminal, the console).
TtyRecord VirtualTerminal(std::string node);

// Stands in for the system's device database: a fixture of ttys that tests plug in and pull
// out, with hot-plug news on a real descriptor (an eventfd; on Windows an event), as the udev
// monitor gives it.
class FakeDeviceDatabase final : public DeviceDatabase {
  public:
    struct State;

    explicit FakeDeviceDatabase(std::vector<TtyRecord> ttys = {});
    ~FakeDeviceDatabase() override;

    std::vector<TtyRecord> Ttys() const override;
    std::unique_ptr<DeviceChanges> WatchChanges() const override;

    // The handle stays usable after the database has been handed to a PortDiscovery.
    class Handle {
      public:
        explicit Handle(std::shared_ptr<State> state) : state_(std::move(state)) {}
        void Plug(TtyRecord record);
        void Pull(const std::string& devNode);
        // Counts how often the fixture was enumerated.
        int Enumerations() const;

      private:
        std::shared_ptr<State> state_;
    };
    Handle Control() const { return Handle(state_); }

  private:
    std::shared_ptr<State> state_;
};

}  // namespace fancfg::port_discovery::testing
