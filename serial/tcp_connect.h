#pragma once
// Reaching a port on another machine: the host looked up, a TCP connection made within a time
// limit, and the socket set up for short frames that must not wait and a far side that may
// vanish without a word.

#include <chrono>
#include <string>
#include <variant>

#include "serial/network_address.h"
#include "serial/port.h"
#include "serial/socket.h"

namespace fancfg::serial {

struct TcpConnection {
    Socket socket;  // non-blocking
    // How long the TCP handshake took: one round trip to the far side.
    std::chrono::microseconds roundTrip{};
};

// Connects to the first of the host's addresses that takes the connection, all within
// `timeout`. What failed is reported for `path`, as the port was named: Resolve with the
// resolver's code, Connect with the errno of the last address tried (ETIMEDOUT when the time
// ran out), or Negotiate with ECONNRESET when the far side took the connection and reset it.
std::variant<TcpConnection, OpenError> ConnectTcp(const NetworkAddress& address,
                                                  const std::string& path,
                                                  std::chrono::milliseconds timeout);

}  // namespace fancfg::serial
