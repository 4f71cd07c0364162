#pragma once
// Waiting for a unit's port to appear: an adapter plugged in on a line, a controller that
// resets and comes back, a serial server that starts answering.

#include <chrono>
#include <optional>
#include <string>

#include "serial/port.h"

namespace fancfg::cli {

// Whether a failed open says the port is not there (yet): no such device, or nothing answers
// at the address. Anything else (in use, permission, refused settings) does not change by
// waiting.
bool PortAbsent(const serial::OpenError& failure);

struct WaitedOpen {
    // Nothing when the port opened; the last failure otherwise.
    std::optional<serial::OpenError> failure;
    // True when the port was absent at first (it opened after a wait, or never appeared).
    bool waited = false;
};

// Opens `device`, trying again while it is absent until `limit` has passed (0: one attempt).
// Retries come quickly at first and then less often, never more than a quarter of a second
// apart, so that a unit plugged in is found at once.
WaitedOpen OpenWhenPresent(serial::Port& port, const std::string& device,
                           std::chrono::milliseconds limit);

// The next wait before looking again for an absent port: twice the last, never above a quarter
// of a second. OpenWhenPresent keeps it; a station's fixtures too.
std::chrono::milliseconds NextPortLook(std::chrono::milliseconds previous);

// "30 s", "1.5 s": a wait as the results say it.
std::string SecondsText(std::chrono::milliseconds wait);

}  // namespace fancfg::cli
