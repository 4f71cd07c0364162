#include <poll.h>

#include <cerrno>

#include "panel_core/device_news_wait.h"

namespace fancfg::panel {

bool AwaitDeviceNews(const serial::WakeUp& stop, const port_discovery::NewsSignal& again,
                     const port_discovery::DeviceChanges* changes) {
    pollfd waits[3] = {{stop.NativeHandle(), POLLIN, 0},
                       {again.NativeHandle(), POLLIN, 0},
                       {changes != nullptr ? changes->Fd() : -1, POLLIN, 0}};
    // A signal ends the wait early: the caller looks and waits again.
    return ::poll(waits, changes != nullptr ? 3 : 2, -1) >= 0 || errno == EINTR;
}

}  // namespace fancfg::panel
