#include "serial/tcp_port.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <span>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "serial/descriptor_wait.h"
#include "serial/read_window.h"
#include "serial/rfc2217.h"
#include "serial/tcp_connect.h"

namespace fancfg::serial {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What a server that turns a connection away says before it closes it, and what that means.
struct Refusal {
    std::string_view words;
    int error;
};
constexpr std::array kRefusals{
    Refusal{"in use", EBUSY},         // another client has the line
    Refusal{"open failure", ENODEV},  // the server could not open its serial device
    Refusal{"not available", ENODEV},
};

// A refusal is a line of text; what a server says beyond this much is no refusal, and is not
// kept.
constexpr std::size_t kSaidKept = 512;

void KeepSaid(std::string& said, std::span<const std::uint8_t> bytes) {
    const std::size_t taken = std::min(kSaidKept - std::min(kSaidKept, said.size()), bytes.size());
    said.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
}

// What a write takes in while it looks for the server's commands, kept for the next read; a server
// that sends more than this meanwhile is read no further until then.
constexpr std::size_t kArrivedKept = 4096;

int RefusalError(std::string_view said) {
    std::string lower(said);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& refusal : kRefusals) {
        if (lower.find(refusal.words) != std::string::npos) {
            return refusal.error;
        }
    }
    return ECONNRESET;
}

enum class Wait { Ready, Interrupted, TimedOut, Failed };

// The shared wait, in the words this port's loops use.
Wait WaitFor(int fd, short events, Clock::time_point deadline, int interruptFd = -1) {
    const DescriptorWait outcome = WaitForDescriptor(fd, events, deadline, interruptFd);
    if (outcome.failed) {
        return Wait::Failed;
    }
    if (outcome.interrupted) {
        return Wait::Interrupted;
    }
    return outcome.events != 0 ? Wait::Ready : Wait::TimedOut;
}

// A reply trickles out of the far side's line byte by byte; a server that holds small segments
// back until the last one is acknowledged (Nagle's rule, the default) would wait for this side's
// delayed acknowledgement, some 40 ms, at every turn. Acknowledging at once keeps the bytes
// coming. The kernel drops back to delaying after a while, so this is said after every receive.
void QuickAcknowledge(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

// Bytes of ours the kernel holds that have not been sent yet.
int Unsent(int fd) {
    int unsent = 0;
    return ::ioctl(fd, SIOCOUTQNSD, &unsent) == 0 ? unsent : -1;
}

}  // namespace

TcpPort::TcpPort(NetworkTiming timing) : timing_(timing) {}

TcpPort::~TcpPort() = default;

std::optional<OpenError> TcpPort::Open(const LineSettings& settings, const std::string& path) {
    if (IsOpen()) {
        return OpenError{path, OpenStep::Open, EBUSY};
    }
    const auto address = ParseNetworkAddress(path);
    if (!address) {
        return OpenError{path, OpenStep::Open, EINVAL};
    }
    rfc2217::WireSettings wire;
    if (address->protocol == NetworkProtocol::Rfc2217 && !rfc2217::ToWireSettings(settings, wire)) {
        return OpenError{path, OpenStep::LineSettings, EINVAL};
    }
    auto connected = ConnectTcp(*address, path, timing_.connect);
    if (auto* error = std::get_if<OpenError>(&connected)) {
        return std::move(*error);
    }
    auto& connection = std::get<TcpConnection>(connected);
    socket_ = std::move(connection.socket);
    std::optional<OpenError> error;
    if (address->protocol == NetworkProtocol::Rfc2217) {
        session_ = std::make_unique<rfc2217::ComPortSession>(wire);
        error = Negotiate(path);
    } else {
        // A server answers within a round trip or two; beyond that it has taken the connection.
        const auto wait = std::min<Clock::duration>(
            2 * connection.roundTrip + timing_.refusalMargin, timing_.refusal);
        error = AwaitRefusal(path, Clock::now() + wait);
    }
    if (error) {
        session_.reset();
        socket_.Reset();
        return error;
    }
    remote_ = RemoteLink{address->HostAndPort(), connection.roundTrip};
    open_.store(true, std::memory_order_release);
    return std::nullopt;
}

std::optional<OpenError> TcpPort::Negotiate(const std::string& path) {
    const auto deadline = Clock::now() + timing_.negotiation;
    const auto start = session_->Start();
    if (!SendAll(start, deadline)) {
        return OpenError{path, OpenStep::Negotiate, ECONNRESET};
    }
    std::string said;
    std::array<std::uint8_t, 512> chunk{};
    while (session_->State() == rfc2217::SessionState::Negotiating) {
        const ssize_t n = ::recv(socket_.Get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (n > 0) {
            const std::size_t data =
                session_->Receive(std::span(chunk).first(static_cast<std::size_t>(n)));
            KeepSaid(said, std::span(chunk).first(data));
            if (!SendPending()) {
                return OpenError{path, OpenStep::Negotiate, RefusalError(said)};
            }
            // A server that never stops sending has not answered either.
            if (Clock::now() >= deadline) {
                return OpenError{path, OpenStep::Negotiate, ETIMEDOUT};
            }
            continue;
        }
        if (n == 0) {
            return OpenError{path, OpenStep::Negotiate, RefusalError(said)};
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            return OpenError{path, OpenStep::Negotiate,
                             errno == ECONNRESET ? RefusalError(said) : errno};
        }
        const Wait wait = WaitFor(socket_.Get(), POLLIN, deadline);
        if (wait == Wait::TimedOut) {
            return OpenError{path, OpenStep::Negotiate, ETIMEDOUT};
        }
        if (wait == Wait::Failed) {
            return OpenError{path, OpenStep::Negotiate, errno};
        }
    }
    switch (session_->State()) {
        case rfc2217::SessionState::OptionRefused:
            return OpenError{path, OpenStep::Negotiate, EPROTONOSUPPORT};
        case rfc2217::SessionState::SettingsRefused:
            return OpenError{path, OpenStep::LineSettings, EINVAL};
        case rfc2217::SessionState::Negotiating:
        case rfc2217::SessionState::Ready:
            break;
    }
    return std::nullopt;
}

std::optional<OpenError> TcpPort::AwaitRefusal(const std::string& path, Clock::time_point until) {
    std::string said;
    std::array<std::uint8_t, 512> chunk{};
    for (;;) {
        const ssize_t n = ::recv(socket_.Get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (n > 0) {
            // Nothing was sent yet: this is the server's greeting or old line noise, or the
            // reason it is about to close. A server still talking at the end has taken the
            // connection.
            KeepSaid(said, std::span(chunk).first(static_cast<std::size_t>(n)));
            if (Clock::now() >= until) {
                return std::nullopt;
            }
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return OpenError{path, OpenStep::Negotiate,
                             n == 0 || errno == ECONNRESET ? RefusalError(said) : errno};
        }
        if (errno == EINTR) {
            continue;
        }
        if (WaitFor(socket_.Get(), POLLIN, until) != Wait::Ready) {
            return std::nullopt;
        }
    }
}

ReadResult TcpPort::Read(ReadBuffer& buffer, std::chrono::milliseconds window, const WakeUp* wakeUp,
                         ReadEnd end) {
    buffer.fill(0);
    if (!IsOpen()) {
        return {ReadStatus::Failed, 0};
    }
    const auto deadline = Clock::now() + window;
    // What a write took in while it looked for the server's commands comes first.
    std::size_t count = std::min(arrived_.size(), kReadCapacity);
    std::copy_n(arrived_.begin(), count, buffer.begin());
    arrived_.erase(arrived_.begin(), arrived_.begin() + static_cast<std::ptrdiff_t>(count));
    return ReadWindow(socket_.Get(), buffer, count, deadline, wakeUp, end,
                      [this](std::span<std::uint8_t> room) { return TakeData(room); });
}

Take TcpPort::TakeData(std::span<std::uint8_t> room) {
    for (;;) {
        // Telnet never makes data longer than it travels, so what fits in the room as received
        // fits as data.
        const ssize_t n = ::recv(socket_.Get(), room.data(), room.size(), MSG_DONTWAIT);
        if (n > 0) {
            QuickAcknowledge(socket_.Get());
            std::size_t data = static_cast<std::size_t>(n);
            if (session_) {
                data = session_->Receive(room.first(data));
                std::fill(room.begin() + static_cast<std::ptrdiff_t>(data), room.begin() + n,
                          std::uint8_t{0});
                SendPending();  // a failed answer shows as a failed read soon enough
            }
            return {Take::Outcome::Bytes, data};
        }
        if (n == 0) {
            return {Take::Outcome::Closed};  // the far side closed the connection
        }
        if (errno != EINTR) {
            return {errno == EAGAIN ? Take::Outcome::Again : Take::Outcome::Failed};
        }
    }
}

bool TcpPort::Write(std::span<const std::uint8_t> data) {
    if (!IsOpen()) {
        return false;
    }
    const auto deadline = Clock::now() + timing_.write;
    bool sent = false;
    if (session_) {
        if (!AwaitResume(deadline)) {
            return false;
        }
        std::vector<std::uint8_t> escaped;
        session_->AppendData(escaped, data);
        sent = SendAll(escaped, deadline);
    } else {
        sent = SendAll(data, deadline);
    }
    if (!sent) {
        return false;
    }
    // With TCP_NODELAY the frame normally leaves in the send call itself; a congested link or a
    // far side that takes nothing keeps it here a while.
    for (;;) {
        const int unsent = Unsent(socket_.Get());
        if (unsent <= 0) {
            return unsent == 0;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(200us);
    }
}

bool TcpPort::Close() {
    if (!IsOpen()) {
        return false;
    }
    open_.store(false, std::memory_order_release);
    session_.reset();
    socket_.Reset();
    arrived_.clear();
    return true;
}

std::optional<RemoteLink> TcpPort::Remote() const {
    if (!IsOpen()) {
        return std::nullopt;
    }
    return remote_;
}

bool TcpPort::SendAll(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket_.Get(), bytes.data() + sent, bytes.size() - sent,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            return false;
        }
        if (WaitFor(socket_.Get(), POLLOUT, deadline) != Wait::Ready) {
            return false;
        }
    }
    return true;
}

bool TcpPort::TakeArrived() {
    std::array<std::uint8_t, 512> chunk{};
    while (arrived_.size() + chunk.size() <= kArrivedKept) {
        const ssize_t n = ::recv(socket_.Get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (n > 0) {
            const std::size_t data =
                session_->Receive(std::span(chunk).first(static_cast<std::size_t>(n)));
            arrived_.insert(arrived_.end(), chunk.begin(),
                            chunk.begin() + static_cast<std::ptrdiff_t>(data));
            if (!SendPending()) {
                return false;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The far side closing shows again in the next read, which reports the lost link.
        return n < 0 && errno == EAGAIN;
    }
    return true;
}

bool TcpPort::AwaitResume(Clock::time_point deadline) {
    for (;;) {
        if (!TakeArrived()) {
            return false;
        }
        if (!session_->Suspended()) {
            return true;
        }
        if (Clock::now() >= deadline || WaitFor(socket_.Get(), POLLIN, deadline) != Wait::Ready) {
            return false;
        }
    }
}

bool TcpPort::SendPending() {
    const auto pending = session_->TakeOutgoing();
    return pending.empty() || SendAll(pending, Clock::now() + timing_.write);
}

}  // namespace fancfg::serial
