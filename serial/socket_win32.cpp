// The socket calls of a port on another machine, on Winsock. Every socket records its network
// events on an event object of its own (WSAEventSelect, which also makes it non-blocking), so
// that a read waits on the socket and the worker's wake-up together.

#include <winsock2.h>
#include <ws2tcpip.h>
// After Winsock's own headers, whose types it uses.
#include <mstcpip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "serial/socket.h"
#include "serial/wake_up.h"

namespace fancfg::serial {
namespace {

using Clock = std::chrono::steady_clock;

// Winsock's errors in errno's words; others stay Winsock's numbers (all above 10000).
struct Translation {
    int winsock;
    int error;
};
constexpr std::array kTranslations{
    Translation{WSAECONNREFUSED, ECONNREFUSED},
    Translation{WSAETIMEDOUT, ETIMEDOUT},
    Translation{WSAENETUNREACH, ENETUNREACH},
    Translation{WSAEHOSTUNREACH, EHOSTUNREACH},
    Translation{WSAENETDOWN, ENETDOWN},
    Translation{WSAECONNRESET, ECONNRESET},
    Translation{WSAECONNABORTED, ECONNABORTED},
    Translation{WSAENETRESET, ECONNRESET},
    Translation{WSAESHUTDOWN, EPIPE},
    Translation{WSAENOTCONN, ENOTCONN},
    Translation{WSAEACCES, EACCES},
    Translation{WSAEADDRNOTAVAIL, EADDRNOTAVAIL},
    Translation{WSAEAFNOSUPPORT, EAFNOSUPPORT},
    Translation{WSAEMFILE, EMFILE},
    Translation{WSAENOBUFS, ENOBUFS},
    Translation{WSAEWOULDBLOCK, EAGAIN},
    Translation{WSAEINTR, EINTR},
    Translation{WSAEINVAL, EINVAL},
};

int InErrnoWords(int winsock) {
    for (const auto& translation : kTranslations) {
        if (translation.winsock == winsock) {
            return translation.error;
        }
    }
    return winsock;
}

// Every network event a port's loops wait for, recorded from the socket's start.
constexpr long kWatched = FD_READ | FD_WRITE | FD_CLOSE | FD_CONNECT;

// A far side that vanishes without closing (its cable pulled, its power cut) is noticed within
// about half a minute when the link is idle (Windows sends ten probes), and within 10 s of a
// frame that is never acknowledged.
constexpr ULONG kKeepAliveIdleMs = 5000;
constexpr ULONG kKeepAliveIntervalMs = 2000;
constexpr DWORD kUnacknowledgedLimitSeconds = 10;
// TCP_MAXRT of ws2ipdef.h, which MinGW's headers leave out.
constexpr int kTcpMaxRetransmitTime = 5;

void Tune(SOCKET socket) {
    const BOOL on = TRUE;
    // A frame is sent whole in one write; holding it back to gather more only delays the reply.
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    tcp_keepalive keepAlive{1, kKeepAliveIdleMs, kKeepAliveIntervalMs};
    DWORD returned = 0;
    ::WSAIoctl(socket, SIO_KEEPALIVE_VALS, &keepAlive, sizeof keepAlive, nullptr, 0, &returned,
               nullptr, nullptr);
    ::setsockopt(socket, IPPROTO_TCP, kTcpMaxRetransmitTime,
                 reinterpret_cast<const char*>(&kUnacknowledgedLimitSeconds),
                 sizeof kUnacknowledgedLimitSeconds);
    // A reply trickles out of the far side's line byte by byte; a server that holds small
    // segments back until the last one is acknowledged would wait for this side's delayed
    // acknowledgement at every turn. Windows keeps this once said (from Windows 8 on; older
    // systems refuse it and delay as before).
    DWORD everySegment = 1;
    ::WSAIoctl(socket, SIO_TCP_SET_ACK_FREQUENCY, &everySegment, sizeof everySegment, nullptr, 0,
               &returned, nullptr, nullptr);
}

// The milliseconds left before the deadline, rounded up, as a wait takes them.
DWORD MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() <= 0
               ? 0
               : static_cast<DWORD>(std::min<std::int64_t>(left.count(), INFINITE - 1));
}

// Winsock counts its users; one start serves the process to its end.
class WinsockUse {
  public:
    WinsockUse() {
        WSADATA data{};
        started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockUse() {
        if (started_) {
            ::WSACleanup();
        }
    }
    WinsockUse(const WinsockUse&) = delete;
    WinsockUse& operator=(const WinsockUse&) = delete;

  private:
    bool started_ = false;
};

}  // namespace

void WinsockHandle::Reset() {
    if (socket_ != kNone) {
        ::closesocket(static_cast<SOCKET>(socket_));
        socket_ = kNone;
    }
    events_.Reset();
}

void StartNetworking() {
    static const WinsockUse use;
}

int ResolverError(int lookup) {
    return lookup;  // getaddrinfo's EAI_ codes are Winsock's own numbers
}

int ConnectWithin(const addrinfo& address, Clock::time_point deadline, Socket& out) {
    StartNetworking();
    const SOCKET raw = ::WSASocketW(address.ai_family, address.ai_socktype, address.ai_protocol,
                                    nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (raw == INVALID_SOCKET) {
        return InErrnoWords(::WSAGetLastError());
    }
    const WSAEVENT event = ::WSACreateEvent();
    Socket socket(raw,
                  win32::UniqueHandle(event == WSA_INVALID_EVENT ? INVALID_HANDLE_VALUE : event));
    if (event == WSA_INVALID_EVENT || ::WSAEventSelect(raw, event, kWatched) != 0) {
        return InErrnoWords(::WSAGetLastError());
    }
    if (::connect(raw, address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0) {
        const int error = ::WSAGetLastError();
        if (error != WSAEWOULDBLOCK) {
            return InErrnoWords(error);
        }
        for (;;) {
            const DWORD waited = ::WaitForSingleObject(event, MillisecondsLeft(deadline));
            if (waited == WAIT_FAILED) {
                return InErrnoWords(static_cast<int>(::GetLastError()));
            }
            if (waited == WAIT_TIMEOUT) {
                if (Clock::now() >= deadline) {
                    return ETIMEDOUT;
                }
                continue;
            }
            WSANETWORKEVENTS happened{};
            if (::WSAEnumNetworkEvents(raw, event, &happened) != 0) {
                return InErrnoWords(::WSAGetLastError());
            }
            if ((happened.lNetworkEvents & FD_CONNECT) != 0) {
                const int connectError = happened.iErrorCode[FD_CONNECT_BIT];
                if (connectError != 0) {
                    return InErrnoWords(connectError);
                }
                break;
            }
        }
    }
    Tune(raw);
    out = std::move(socket);
    return 0;
}

SocketIo Receive(const Socket& socket, std::span<std::uint8_t> room) {
    for (;;) {
        const int n =
            ::recv(static_cast<SOCKET>(socket.Get()), reinterpret_cast<char*>(room.data()),
                   static_cast<int>(room.size()), 0);
        if (n > 0) {
            return {SocketIo::Outcome::Done, static_cast<std::size_t>(n)};
        }
        if (n == 0) {
            return {SocketIo::Outcome::Closed};
        }
        const int error = ::WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            return {SocketIo::Outcome::Again};
        }
        if (error != WSAEINTR) {
            return {SocketIo::Outcome::Failed, 0, InErrnoWords(error)};
        }
    }
}

SocketIo Send(const Socket& socket, std::span<const std::uint8_t> bytes) {
    for (;;) {
        const int n =
            ::send(static_cast<SOCKET>(socket.Get()), reinterpret_cast<const char*>(bytes.data()),
                   static_cast<int>(bytes.size()), 0);
        if (n > 0) {
            return {SocketIo::Outcome::Done, static_cast<std::size_t>(n)};
        }
        const int error = n == 0 ? WSAEWOULDBLOCK : ::WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            return {SocketIo::Outcome::Again};
        }
        if (error != WSAEINTR) {
            return {SocketIo::Outcome::Failed, 0, InErrnoWords(error)};
        }
    }
}

// The wake-up comes first among the handles: when both are signalled, the stop wins, as it does
// on Linux. The events a wait takes from the socket are gone from its record; that costs
// nothing, since every wait follows a receive or send that found nothing to move, and those
// calls record anew what they leave behind.
SocketWait AwaitSocket(const Socket& socket, SocketDirection direction, Clock::time_point deadline,
                       const WakeUp* wakeUp) {
    const long wanted = direction == SocketDirection::Readable ? FD_READ : FD_WRITE | FD_CONNECT;
    std::array<HANDLE, 2> handles{};
    DWORD count = 0;
    if (wakeUp != nullptr) {
        handles[count++] = wakeUp->NativeHandle();
    }
    const DWORD socketIndex = count;
    handles[count++] = socket.Events();
    for (;;) {
        const DWORD waited =
            ::WaitForMultipleObjects(count, handles.data(), FALSE, MillisecondsLeft(deadline));
        if (waited == WAIT_FAILED) {
            return {LineWait::Failed, static_cast<int>(::GetLastError())};
        }
        if (waited == WAIT_TIMEOUT) {
            if (Clock::now() >= deadline) {
                return {LineWait::Over};
            }
            continue;
        }
        if (waited != WAIT_OBJECT_0 + socketIndex) {
            return {LineWait::Interrupted};
        }
        WSANETWORKEVENTS happened{};
        if (::WSAEnumNetworkEvents(static_cast<SOCKET>(socket.Get()), socket.Events(), &happened) !=
            0) {
            return {LineWait::Failed, InErrnoWords(::WSAGetLastError())};
        }
        if ((happened.lNetworkEvents & FD_CLOSE) != 0) {
            return {LineWait::Trouble};
        }
        if ((happened.lNetworkEvents & wanted) != 0) {
            return {LineWait::Ready};
        }
    }
}

void AcknowledgeAtOnce(const Socket& /*socket*/) {
    // Said once for the connection when it was made (Tune); Windows keeps it.
}

int UnsentBytes(const Socket& /*socket*/) {
    // Windows tells no count of the bytes it holds unsent: a frame it has taken counts as gone.
    return 0;
}

}  // namespace fancfg::serial
