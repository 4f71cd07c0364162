#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "port_discovery/port_discovery.h"

namespace fancfg::panel {

// Reads the machine's serial devices on a thread of its own, once at once and again whenever a
// tty comes or goes, so that the window never waits for the device database (tens of
// milliseconds on a busy machine). The discovery is used from this thread only, as libudev
// asks. Each reading goes to `deliver`, on the reading thread.
class PortListReader {
  public:
    using Deliver = std::function<void(std::vector<port_discovery::SerialDevice>)>;

    PortListReader(std::shared_ptr<const port_discovery::PortDiscovery> discovery, Deliver deliver);
    // Returns once the thread has ended; a reading under way is finished first.
    ~PortListReader();
    PortListReader(const PortListReader&) = delete;
    PortListReader& operator=(const PortListReader&) = delete;

    // Reads the list again soon, whether or not the database reported news.
    void ReadAgain();

  private:
    struct Signals;
    void Run();

    std::shared_ptr<const port_discovery::PortDiscovery> discovery_;
    Deliver deliver_;
    // The stop and the request to read again; null when the system gave none.
    std::unique_ptr<Signals> signals_;
    std::thread thread_;  // last: starts once everything it uses is in place
};

}  // namespace fancfg::panel
