/*
 * Resolves a host to a list of addresses and tries them in the order given until one connects. One
 * deadline, fixed on entry, is shared by all the attempts. Success hands over the socket with its
 * measured connect time; otherwise the last attempt's error decides which step is reported.
 */
#include "serial/tcp_connect.h"

#include <cerrno>
#include <memory>

#include "serial/socket_system.h"

namespace fancfg::serial {
namespace {

using Clock = std::chrono::steady_clock;

struct AddressListFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

}  // namespace

std::variant<TcpConnection, OpenError> ConnectTcp(const NetworkAddress& address,
                                                  const std::string& path,
                                                  std::chrono::milliseconds timeout) {
    // Taken before the lookup, whose time therefore counts: with 3000 ms allowed, an 800 ms lookup
    // leaves 2200 ms for all the addresses together.
    const auto deadline = Clock::now() + timeout;
    StartNetworking();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(address.port);
    const int lookup = ::getaddrinfo(address.host.c_str(), service.c_str(), &hints, &found);
    // The lookup's code is its return value, and a failed one leaves no list to free.
    if (lookup != 0) {
        return OpenError{path, OpenStep::Resolve, ResolverError(lookup)};
    }
    const std::unique_ptr<addrinfo, AddressListFree> list(found);
    int error = ETIMEDOUT;
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        // Made anew for each address, so nothing of a failed attempt reaches the next.
        TcpConnection connection;
        const auto started = Clock::now();
        error = ConnectWithin(*entry, deadline, connection.socket);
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
