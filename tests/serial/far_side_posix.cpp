// The test's far side on POSIX sockets.

#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "tests/serial/far_side.h"

namespace fancfg::serial::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it must be called straight after the failing call, before anything else can
// overwrite it.
[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// True means that a read or accept will not wait, which includes a closed or failed connection;
// the caller's next call tells which it is.
bool WaitReadable(int fd, Clock::time_point deadline) {
    pollfd entry{fd, POLLIN, 0};
    for (;;) {
        // Rounding up keeps a remainder of 0.4 ms as a 1 ms wait; rounding down would give 0 and
        // end the wait before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        // An interrupted or timed-out poll goes round again with the time left worked out anew, so
        // signals do not lengthen the wait.
        if (ready < 0 && errno != EINTR) {
            Fail("poll");
        }
    }
}

}  // namespace

// The port is left at 0 for bind, so the system picks a free one, and getsockname must follow to
// learn which. The listener is non-blocking, so accept cannot hang if a waiting connection
// vanishes after the poll.
FarSide::FarSide(int backlog)
    : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!listener_.Valid() ||
        ::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_.Get(), backlog) != 0 ||
        ::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Fail("far side listener");
    }
    port_ = ntohs(address.sin_port);
}

bool FarSide::Accept(std::chrono::milliseconds timeout) {
    if (!WaitReadable(listener_.Get(), Clock::now() + timeout)) {
        return false;
    }
    // On Linux the accepted socket does not inherit the listener's non-blocking mode, so Send may
    // block on it and Offer has to ask for MSG_DONTWAIT.
    connection_.Reset(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    return connection_.Valid();
}

// Loops until everything is handed to the system, since one call may take only part. MSG_NOSIGNAL
// turns a lost peer into an error, thrown by Fail, instead of a SIGPIPE that would end the test
// program.
void FarSide::Send(std::span<const std::uint8_t> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(connection_.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR) {
            Fail("far side send");
        }
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

// Makes a single attempt and does not say how much was taken: true means only that the connection
// is not known to be gone, even if the wait ran out with no room.
bool FarSide::Offer(std::span<const std::uint8_t> bytes, std::chrono::milliseconds wait) {
    pollfd entry{connection_.Get(), POLLOUT, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(wait.count()));
    if (ready < 0) {
        return errno == EINTR;
    }
    if ((entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return false;
    }
    if (ready == 0) {
        return true;
    }
    const ssize_t n =
        ::send(connection_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return n >= 0 || errno == EAGAIN || errno == EINTR;
}

bool FarSide::CanTellTaken() {
    return true;
}

bool FarSide::AwaitTaken(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // SIOCOUTQ counts bytes not yet acknowledged, so 0 means the client's system has them, not
        // that its program has read them.
        int queued = 0;
        if (::ioctl(connection_.Get(), SIOCOUTQ, &queued) != 0) {
            Fail("far side SIOCOUTQ");
        }
        if (queued == 0) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::yield();
    }
}

// Returns fewer than count bytes when the time runs out, the peer closes or recv fails, so callers
// compare the size or content.
std::vector<std::uint8_t> FarSide::Receive(std::size_t count, std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> out;
    const auto deadline = Clock::now() + timeout;
    while (out.size() < count && WaitReadable(connection_.Get(), deadline)) {
        std::uint8_t chunk[512];
        // Never asks for more than is still missing, so later bytes stay queued for the next call:
        // AgreeToComPortOption takes 9 bytes first, then 66.
        const ssize_t n =
            ::recv(connection_.Get(), chunk, std::min(sizeof chunk, count - out.size()), 0);
        if (n <= 0) {
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}

void FarSide::QueueUnanswered(int count) {
    for (int i = 0; i < count; ++i) {
        // Non-blocking, so connect returns at once and its result is not needed; keeping the
        // sockets in unanswered_ leaves the attempts open.
        unanswered_.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port_);
        ::connect(unanswered_.back().Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
}

void FarSide::CloseConnection(bool reset) {
    if (reset && connection_.Valid()) {
        // Lingering switched on with a time of 0 makes the close send a reset, so it has to be set
        // before the socket is closed.
        const linger abort{1, 0};
        ::setsockopt(connection_.Get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    connection_.Reset();
}

}  // namespace fancfg::serial::testing
