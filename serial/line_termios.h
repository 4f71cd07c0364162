#pragma once

#include <termios.h>

#include <optional>

#include "serial/line_settings.h"

namespace fancfg::serial {

// The controller link always runs at this rate, whatever the caller's record says.
inline constexpr speed_t kLineSpeed = B9600;

// The terminal settings for the controller link, starting from what the driver reported:
// 9600 baud, the caller's data bits, parity and stop bits, and a raw line that carries every byte
// unchanged both ways (no echo, no line editing, no translation, no flow control). A read returns
// as soon as one byte is there. Nothing when the record asks for a framing the line cannot have.
std::optional<termios> ControllerLineTermios(const termios& driverSettings,
                                             const LineSettings& settings);

// Whether the driver took the parts of wanted that the link depends on (a driver may quietly
// refuse a speed or a character size).
bool HasLineFraming(const termios& actual, const termios& wanted);

}  // namespace fancfg::serial
