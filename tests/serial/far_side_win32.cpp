// The test's far side on Winsock: the same listener, connection and calls as on POSIX sockets,
// in Windows' spelling.

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <system_error>

#include "tests/serial/far_side.h"

namespace fancfg::serial::testing {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* what) {
    throw std::system_error(::WSAGetLastError(), std::system_category(), what);
}

SOCKET Raw(const Socket& socket) {
    return static_cast<SOCKET>(socket.Get());
}

Socket Own(SOCKET socket) {
    return Socket(socket, win32::UniqueHandle());
}

bool WaitFor(const Socket& socket, short events, Clock::time_point deadline) {
    WSAPOLLFD entry{Raw(socket), events, 0};
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        const int ready = ::WSAPoll(&entry, 1, static_cast<INT>(left.count()));
        if (ready > 0) {
            return true;
        }
        if (ready < 0) {
            Fail("WSAPoll");
        }
    }
}

void SetNonBlocking(const Socket& socket, bool on) {
    u_long mode = on ? 1 : 0;
    ::ioctlsocket(Raw(socket), FIONBIO, &mode);
}

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

}  // namespace

FarSide::FarSide(int backlog) {
    StartNetworking();
    listener_ = Own(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address = Loopback(0);
    int length = sizeof address;
    if (!listener_.Valid() ||
        ::bind(Raw(listener_), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(Raw(listener_), backlog) != 0 ||
        ::getsockname(Raw(listener_), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Fail("far side listener");
    }
    port_ = ntohs(address.sin_port);
}

bool FarSide::Accept(std::chrono::milliseconds timeout) {
    if (!WaitFor(listener_, POLLRDNORM, Clock::now() + timeout)) {
        return false;
    }
    connection_ = Own(::accept(Raw(listener_), nullptr, nullptr));
    return connection_.Valid();
}

void FarSide::Send(std::span<const std::uint8_t> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = ::send(Raw(connection_), reinterpret_cast<const char*>(bytes.data() + sent),
                             static_cast<int>(bytes.size() - sent), 0);
        if (n < 0) {
            Fail("far side send");
        }
        sent += static_cast<std::size_t>(n);
    }
}

bool FarSide::Offer(std::span<const std::uint8_t> bytes, std::chrono::milliseconds wait) {
    WSAPOLLFD entry{Raw(connection_), POLLWRNORM, 0};
    const int ready = ::WSAPoll(&entry, 1, static_cast<INT>(wait.count()));
    if (ready < 0) {
        return false;
    }
    if ((entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return false;
    }
    if (ready == 0) {
        return true;
    }
    // What the connection takes now, without waiting for room for the rest.
    SetNonBlocking(connection_, true);
    const int n = ::send(Raw(connection_), reinterpret_cast<const char*>(bytes.data()),
                         static_cast<int>(bytes.size()), 0);
    const int error = n < 0 ? ::WSAGetLastError() : 0;
    SetNonBlocking(connection_, false);
    return n >= 0 || error == WSAEWOULDBLOCK || error == WSAEINTR;
}

bool FarSide::CanTellTaken() {
    return false;
}

bool FarSide::AwaitTaken(std::chrono::milliseconds /*timeout*/) {
    return false;
}

std::vector<std::uint8_t> FarSide::Receive(std::size_t count, std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> out;
    const auto deadline = Clock::now() + timeout;
    while (out.size() < count && WaitFor(connection_, POLLRDNORM, deadline)) {
        char chunk[512];
        const int n = ::recv(Raw(connection_), chunk,
                             static_cast<int>(std::min(sizeof chunk, count - out.size())), 0);
        if (n <= 0) {
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}

void FarSide::QueueUnanswered(int count) {
    for (int i = 0; i < count; ++i) {
        unanswered_.push_back(Own(::socket(AF_INET, SOCK_STREAM, 0)));
        SetNonBlocking(unanswered_.back(), true);
        const sockaddr_in address = Loopback(port_);
        ::connect(Raw(unanswered_.back()), reinterpret_cast<const sockaddr*>(&address),
                  sizeof address);
    }
}

void FarSide::CloseConnection(bool reset) {
    if (reset && connection_.Valid()) {
        const linger abort{1, 0};
        ::setsockopt(Raw(connection_), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
                     sizeof abort);
    }
    connection_.Reset();
}

}  // namespace fancfg::serial::testing
