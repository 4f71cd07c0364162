/*
 * Opens the device without blocking, pushes whole frames into it and gathers replies against a
 * deadline, so that a silent controller yields a short result and not a hanging test.
 */
#include "tests/sim/raw_client.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "protocol/value_lists.h"

namespace fancfg::sim::testing {

// A failed open does not throw, so tests can expect a refusal and ask IsOpen.
RawClient::RawClient(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}

void RawClient::Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_.Get(), bytes.data(), bytes.size());
        if (n < 0 && errno != EINTR && errno != EAGAIN) {
            throw std::system_error(errno, std::generic_category(), "write to the device");
        }
        // After EINTR or EAGAIN n is -1, the span stays as it is and the same bytes are tried
        // again, without a time limit.
        bytes = bytes.subspan(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
}

std::vector<std::uint8_t> RawClient::ReadUntil(std::size_t count,
                                               std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    std::vector<std::uint8_t> received;
    while (received.size() < count) {
        // Rounded up, so that a remaining 0.4 ms waits 1 ms and does not end the loop early.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            break;
        }
        pollfd p{fd_.Get(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0 || (p.revents & POLLIN) == 0) {
            break;
        }
        std::uint8_t buffer[256];
        const ssize_t n = ::read(fd_.Get(), buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        // The whole chunk is kept, so the result can be longer than count.
        received.insert(received.end(), buffer, buffer + n);
    }
    return received;
}

std::vector<std::uint8_t> RawClient::ReadFor(std::chrono::milliseconds window) {
    return ReadUntil(SIZE_MAX, window);
}

std::vector<std::uint8_t> ShortFrame(std::uint8_t code, std::uint8_t value) {
    const auto frame = protocol::CommandFrame::Short(protocol::kNodeAddress, code, value);
    return {frame.bytes().begin(), frame.bytes().end()};
}

}  // namespace fancfg::sim::testing
