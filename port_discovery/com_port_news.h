#pragma once
// Windows' news that COM ports came or went (the Windows build only): a message-only window of
// its own thread, registered for the COM-port device interface class, raises the news its
// WM_DEVICECHANGE brings. Message-only, so that it needs no desktop (Wine without a display,
// a service's session) and stays out of every window list; RegisterDeviceNotificationW, as
// Windows 7 has it (CM_Register_Notification came with Windows 8, and Wine 8 does not carry it).

#include <memory>

#include "port_discovery/device_database.h"

namespace fancfg::port_discovery {

// The window's class, by which the tests find the window to hand it the system's messages.
inline constexpr const wchar_t* kComPortNewsWindowClass = L"fancfg.ComPortNews";

// Null when the window or its registration cannot be had: then there is no news to follow.
std::unique_ptr<DeviceChanges> WatchComPortNews();

}  // namespace fancfg::port_discovery
