#pragma once
// The few socket calls a port on another machine makes, one set for each system (POSIX sockets
// in socket_posix.cpp, Winsock in socket_win32.cpp), so that connecting, the Telnet and RFC 2217
// session and the read window stay one copy above them. Sockets are non-blocking and owned by an
// RAII handle; every error is given in errno's words (ECONNREFUSED, ETIMEDOUT, ECONNRESET...),
// Winsock's own numbers translated, so that the words of a failure are chosen by one rule.
// Private to the serial layer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "serial/line_wait.h"

#ifdef _WIN32
#include "serial/winsock_handle.h"
#else
#include "posix/unique_fd.h"
#endif

struct addrinfo;

namespace fancfg::serial {

class WakeUp;

#ifdef _WIN32
using Socket = WinsockHandle;
#else
using Socket = posix::UniqueFd;
#endif

// Makes the system's sockets usable by this process; every later call may rely on it. Called
// before a name is looked up or a socket made; more calls do nothing.
void StartNetworking();

// The error of a failed look-up (getaddrinfo's result) as OpenError carries it for
// OpenStep::Resolve: the resolver's code, or the system's error behind it.
int ResolverError(int lookup);

// Connects a new socket to `address` before the deadline and sets it up for short frames and a
// far side that may vanish without a word. 0 and the socket in `out`, or the error (ETIMEDOUT
// when the deadline passed).
int ConnectWithin(const addrinfo& address, std::chrono::steady_clock::time_point deadline,
                  Socket& out);

// What one receive or send did, without waiting.
struct SocketIo {
    enum class Outcome {
        Done,    // `count` bytes (never 0)
        Closed,  // receive only: the far side closed the connection
        Again,   // nothing could be moved now
        Failed,  // `error` says why
    };
    Outcome outcome = Outcome::Failed;
    std::size_t count = 0;
    int error = 0;
};

SocketIo Receive(const Socket& socket, std::span<std::uint8_t> room);
SocketIo Send(const Socket& socket, std::span<const std::uint8_t> bytes);

enum class SocketDirection { Readable, Writable };

struct SocketWait {
    LineWait outcome = LineWait::Failed;
    int error = 0;  // when Failed
};

// Waits until the socket is ready in `direction` (or has trouble: hung up, reset), the wake-up
// (null: none) is signalled, or the deadline passes. Call it only after a receive or send found
// nothing to move, so that what it waits for is news.
SocketWait AwaitSocket(const Socket& socket, SocketDirection direction,
                       std::chrono::steady_clock::time_point deadline,
                       const WakeUp* wakeUp = nullptr);

// Said after every receive: the far side's small segments acknowledged at once, so that a server
// that holds them back (Nagle's rule) does not wait for a delayed acknowledgement at every turn.
void AcknowledgeAtOnce(const Socket& socket);

// Bytes of ours the system holds that have not been sent yet; -1 when it cannot tell.
int UnsentBytes(const Socket& socket);

}  // namespace fancfg::serial
