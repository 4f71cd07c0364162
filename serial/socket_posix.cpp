/*
 * Makes TCP connections on Linux and moves bytes over them without blocking, handing errors back
 * as errno values. ConnectWithin bounds the connection attempt by a deadline and tunes the socket
 * before giving it to the caller. Receive and Send then move what they can at once; when they
 * report Again, AwaitSocket sleeps until the socket is ready, the wake-up is signalled or time
 * runs out. No state is kept here between calls: everything lives in the socket passed in.
 */
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>

#include "serial/descriptor_wait.h"
#include "serial/socket.h"
#include "serial/wake_up.h"

namespace fancfg::serial {
namespace {

using Clock = std::chrono::steady_clock;

// A far side that vanishes without closing (its cable pulled, its power cut) is noticed within
// about 11 s when the link is idle, and within 10 s of a frame that is never acknowledged.
constexpr int kKeepAliveIdleSeconds = 5;
// The first probe goes out after 5 s of silence and three unanswered ones, 2 s apart, end the
// connection: 5 + 3 * 2 = 11 s.
constexpr int kKeepAliveIntervalSeconds = 2;
constexpr int kKeepAliveProbes = 3;
constexpr unsigned kUnacknowledgedLimitMs = 10000;

// Results are ignored, so a refused option leaves the system's default in force and the connection
// still succeeds.
void Tune(int fd) {
    const int on = 1;
    // A frame is sent whole in one write; holding it back to gather more only delays the reply.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleSeconds,
                 sizeof kKeepAliveIdleSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalSeconds,
                 sizeof kKeepAliveIntervalSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof kKeepAliveProbes);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUnacknowledgedLimitMs,
                 sizeof kUnacknowledgedLimitMs);
}

}  // namespace

void StartNetworking() {}

// For EAI_SYSTEM the cause is in errno, so call this before anything else can overwrite it.
int ResolverError(int lookup) {
    return lookup == EAI_SYSTEM ? errno : lookup;
}

int ConnectWithin(const addrinfo& address, Clock::time_point deadline, Socket& out) {
    // Non-blocking, so that connect returns at once and the poll below keeps the deadline. Every
    // early return closes the socket through fd.
    posix::UniqueFd fd(::socket(address.ai_family,
                                address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                address.ai_protocol));
    if (!fd.Valid()) {
        return errno;
    }
    if (::connect(fd.Get(), address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            return errno;
        }
        pollfd entry{fd.Get(), POLLOUT, 0};
        for (;;) {
            // Rounded up, so 0.4 ms left waits 1 ms instead of counting as expired. Recomputed
            // each turn, so signals cannot stretch the deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return ETIMEDOUT;
            }
            const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
            if (ready > 0) {
                break;
            }
            if (ready < 0 && errno != EINTR) {
                return errno;
            }
        }
        // Writable only means the attempt has ended; SO_ERROR tells whether it succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            return errno;
        }
        if (error != 0) {
            return error;
        }
    }
    Tune(fd.Get());
    out = std::move(fd);
    return 0;
}

// The room must not be empty: a zero-length recv returns 0, which would read as Closed.
SocketIo Receive(const Socket& socket, std::span<std::uint8_t> room) {
    for (;;) {
        const ssize_t n = ::recv(socket.Get(), room.data(), room.size(), MSG_DONTWAIT);
        if (n > 0) {
            return {SocketIo::Outcome::Done, static_cast<std::size_t>(n)};
        }
        if (n == 0) {
            return {SocketIo::Outcome::Closed};
        }
        if (errno != EINTR) {
            return errno == EAGAIN ? SocketIo{SocketIo::Outcome::Again}
                                   : SocketIo{SocketIo::Outcome::Failed, 0, errno};
        }
    }
}

SocketIo Send(const Socket& socket, std::span<const std::uint8_t> bytes) {
    for (;;) {
        // MSG_NOSIGNAL turns a closed connection into EPIPE instead of a SIGPIPE. Fewer bytes than
        // offered may be taken; count says how many.
        const ssize_t n =
            ::send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            return {SocketIo::Outcome::Done, static_cast<std::size_t>(n)};
        }
        if (n == 0 || errno == EAGAIN) {
            return {SocketIo::Outcome::Again};
        }
        if (errno != EINTR) {
            return {SocketIo::Outcome::Failed, 0, errno};
        }
    }
}

SocketWait AwaitSocket(const Socket& socket, SocketDirection direction, Clock::time_point deadline,
                       const WakeUp* wakeUp) {
    const short events = direction == SocketDirection::Readable ? POLLIN : POLLOUT;
    const DescriptorWait outcome = WaitForDescriptor(
        socket.Get(), events, deadline, wakeUp != nullptr ? wakeUp->NativeHandle() : -1);
    if (outcome.failed) {
        return {LineWait::Failed, errno};
    }
    if (outcome.interrupted) {
        return {LineWait::Interrupted};
    }
    if (outcome.events == 0) {
        return {LineWait::Over};
    }
    // Trouble outranks readiness: POLLIN together with POLLHUP gives Trouble, though bytes may
    // still be waiting to be received.
    return {(outcome.events & (POLLHUP | POLLERR | POLLNVAL)) != 0 ? LineWait::Trouble
                                                                   : LineWait::Ready};
}

// The kernel drops back to delaying acknowledgements after a while, so this is said after every
// receive.
void AcknowledgeAtOnce(const Socket& socket) {
    const int on = 1;
    ::setsockopt(socket.Get(), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

int UnsentBytes(const Socket& socket) {
    int unsent = 0;
    // Bytes sent but not yet acknowledged are left out: with 10 written and 6 sent, this gives 4.
    return ::ioctl(socket.Get(), SIOCOUTQNSD, &unsent) == 0 ? unsent : -1;
}

}  // namespace fancfg::serial
