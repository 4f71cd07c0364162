#pragma once

#include "port_diagnosis/open_failure.h"
#include "serial/port.h"

namespace fancfg::port_diagnosis {

// True when the port that failed to open is one on another machine (socket://, rfc2217://, or
// a name written like one).
bool IsNetworkFailure(const serial::OpenError& failure);

// Explains why a port on another machine could not be opened: the name, the lookup, the
// connection or the serial server's answer, and what to change (on this machine, the network or
// the server's configuration).
Explanation ExplainNetworkFailure(const serial::OpenError& failure);

}  // namespace fancfg::port_diagnosis
