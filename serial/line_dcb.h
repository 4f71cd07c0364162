#pragma once
// The controller's line as Windows describes a port's settings (DCB), as the termios settings
// are on Linux.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <optional>

#include "serial/line_settings.h"

namespace fancfg::serial {

// The driver's settings changed to 9600 baud, the caller's framing, raw bytes both ways and no
// flow control of any kind; RTS stays low while idle (rtsControl says who raises it to send).
// Nothing when the framing is none the line can carry.
std::optional<DCB> ControllerLineDcb(const DCB& driverSettings, const LineSettings& settings,
                                     DWORD rtsControl);

// Whether the port's settings as read back carry the speed and framing asked for.
bool HasLineFraming(const DCB& actual, const DCB& wanted);

}  // namespace fancfg::serial
