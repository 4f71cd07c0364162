#include "panel_core/port_list_reader.h"

#include <system_error>
#include <utility>

#include "panel_core/device_news_wait.h"
#include "port_discovery/news_signal.h"
#include "serial/wake_up.h"

namespace fancfg::panel {

struct PortListReader::Signals {
    serial::WakeUp stop;
    port_discovery::NewsSignal again;
};

PortListReader::PortListReader(std::shared_ptr<const port_discovery::PortDiscovery> discovery,
                               Deliver deliver)
    : discovery_(std::move(discovery)),
      deliver_(std::move(deliver)),
      signals_([]() -> std::unique_ptr<Signals> {
          try {
              return std::make_unique<Signals>();
          } catch (const std::system_error&) {
              return nullptr;
          }
      }()),
      thread_([this] { Run(); }) {}

PortListReader::~PortListReader() {
    if (signals_) {
        signals_->stop.Signal();
    }
    thread_.join();
}

void PortListReader::ReadAgain() {
    if (signals_) {
        signals_->again.Raise();
    }
}

void PortListReader::Run() {
    if (!signals_) {
        // Nothing could end a wait: one reading, and no following of hot-plug.
        deliver_(discovery_->List());
        return;
    }
    // Watching starts before the first reading, so a device plugged in meanwhile is not missed.
    const std::unique_ptr<port_discovery::DeviceChanges> changes = discovery_->WatchChanges();
    bool read = true;
    while (!signals_->stop.IsSignalled()) {
        if (read) {
            // A request made while the list is read is news for the next round.
            signals_->again.Take();
            deliver_(discovery_->List());
        }
        if (!AwaitDeviceNews(signals_->stop, signals_->again, changes.get())) {
            return;  // cannot wait: the list stays as last read
        }
        // Both are taken, whichever woke the wait.
        const bool asked = signals_->again.Take();
        const bool changed = changes && changes->Take();
        read = asked || changed;
    }
}

}  // namespace fancfg::panel
