#pragma once
// The port list reader's one wait, on whatever the system waits with: poll on Linux
// (device_news_wait_posix.cpp), WaitForMultipleObjects on Windows (device_news_wait_win32.cpp).

#include "port_discovery/device_database.h"
#include "port_discovery/news_signal.h"
#include "serial/wake_up.h"

namespace fancfg::panel {

// Blocks until stop is signalled, again has news or changes (null: none) has news; takes none of
// it, so a wake with nothing to take is harmless. False when the system cannot wait at all.
bool AwaitDeviceNews(const serial::WakeUp& stop, const port_discovery::NewsSignal& again,
                     const port_discovery::DeviceChanges* changes);

}  // namespace fancfg::panel
