/*
 * Waits without a time limit on two handles, or on three when there are device changes to watch.
 */
#include <array>

#include "panel_core/device_news_wait.h"

namespace fancfg::panel {

bool AwaitDeviceNews(const serial::WakeUp& stop, const port_discovery::NewsSignal& again,
                     const port_discovery::DeviceChanges* changes) {
    const std::array<HANDLE, 3> waits{stop.NativeHandle(), again.NativeHandle(),
                                      changes != nullptr ? changes->Event() : nullptr};
    const DWORD count = changes != nullptr ? 3 : 2;
    const DWORD woken = ::WaitForMultipleObjects(count, waits.data(), FALSE, INFINITE);
    // WAIT_FAILED is the largest DWORD, so it fails this test and gives false.
    return woken < WAIT_OBJECT_0 + count;
}

}  // namespace fancfg::panel
