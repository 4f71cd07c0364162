#include "serial/tcp_connect.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>

namespace fancfg::serial {
namespace {

using Clock = std::chrono::steady_clock;

// A far side that vanishes without closing (its cable pulled, its power cut) is noticed within
// about 11 s when the link is idle, and within 10 s of a frame that is never acknowledged.
constexpr int kKeepAliveIdleSeconds = 5;
constexpr int kKeepAliveIntervalSeconds = 2;
constexpr int kKeepAliveProbes = 3;
constexpr unsigned kUnacknowledgedLimitMs = 10000;

struct AddressListFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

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

// Connects to one address before the deadline; 0 or the errno.
int ConnectOne(const addrinfo& address, Clock::time_point deadline, posix::UniqueFd& out) {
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

}  // namespace

std::variant<TcpConnection, OpenError> ConnectTcp(const NetworkAddress& address,
                                                  const std::string& path,
                                                  std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(address.port);
    const int lookup = ::getaddrinfo(address.host.c_str(), service.c_str(), &hints, &found);
    if (lookup != 0) {
        return OpenError{path, OpenStep::Resolve, lookup == EAI_SYSTEM ? errno : lookup};
    }
    const std::unique_ptr<addrinfo, AddressListFree> list(found);
    int error = ETIMEDOUT;
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        TcpConnection connection;
        const auto started = Clock::now();
        error = ConnectOne(*entry, deadline, connection.socket);
        if (error == 0) {
            connection.roundTrip =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
            return connection;
        }
        if (error == ETIMEDOUT) {
            break;  // the time is spent; other addresses get none of it
        }
    }
    // Taken, then reset at once: the far side turned the connection away before it was ours.
    return OpenError{path, error == ECONNRESET ? OpenStep::Negotiate : OpenStep::Connect, error};
}

}  // namespace fancfg::serial
