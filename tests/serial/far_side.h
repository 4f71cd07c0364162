#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "serial/socket.h"
#include "serial/tcp_port.h"

#ifdef _WIN32
// windef.h's `far`, a word of 16-bit Windows that stands for nothing, would swallow the tests'
// name for their far side.
#undef far
#endif

namespace fancfg::serial::testing {

// The far side of a network port, played by the test on 127.0.0.1: it listens on a free port,
// takes one connection and sends and receives bytes as the test tells it. On POSIX sockets
// (far_side.cpp) and on Winsock (far_side_win32.cpp), so that the same tests hold the network
// ports on both systems.
// Time limits long enough for a busy machine; the waits end as soon as what they wait for
// happens, so only a failing test waits them out.
inline NetworkTiming PatientTiming() {
    using namespace std::chrono_literals;
    NetworkTiming timing;
    timing.connect = 5s;
    timing.negotiation = 5s;
    timing.refusalMargin = 5s;
    timing.refusal = 5s;
    return timing;
}

class FarSide {
  public:
    // backlog 0 with the queue filled (QueueUnanswered) makes a server that never completes a
    // connection.
    explicit FarSide(int backlog = 4);
    std::uint16_t Port() const { return port_; }
    std::string Url(const std::string& scheme) const;

    // Takes the waiting connection; false when none came within the time.
    bool Accept(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void Send(std::span<const std::uint8_t> bytes);
    // Collects what arrives until count bytes are in or the time is up.
    std::vector<std::uint8_t> Receive(std::size_t count,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Sends what the connection takes of bytes within `wait`; false once the connection is gone.
    bool Offer(std::span<const std::uint8_t> bytes,
               std::chrono::milliseconds wait = std::chrono::milliseconds(100));
    // Waits until the client's side has taken every byte sent (acknowledged it); false at the
    // end of the time. Only where the system tells (CanTellTaken).
    bool AwaitTaken(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Whether the system says how much of what was sent the far side has not acknowledged yet
    // (Linux does; Windows does not).
    static bool CanTellTaken();
    // Plays a server that agrees to everything the client asks, as ser2net with rfc2217 does,
    // on the connection taken; false when the client's requests were not the expected ones.
    bool AgreeToComPortOption();
    // Closes the connection (a reset when `reset`); the listener stays.
    void CloseConnection(bool reset = false);
    // Stops listening: connections are refused from then on.
    void StopListening() { listener_.Reset(); }
    // Starts `count` connections to this far side that it never takes, filling its queue.
    void QueueUnanswered(int count);

  private:
    Socket listener_;
    Socket connection_;
    std::vector<Socket> unanswered_;
    std::uint16_t port_ = 0;
};

}  // namespace fancfg::serial::testing
