#include "serial/tcp_port.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <span>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "serial/read_window.h"
#include "serial/rfc2217.h"
#include "serial/socket.h"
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

// The shared wait, in the words this port's loops use; a hang-up counts as ready, for the call
// that follows to find out.
Wait WaitFor(const Socket& socket, SocketDirection direction, Clock::time_point deadline) {
    switch (AwaitSocket(socket, direction, deadline).outcome) {
        case LineWait::Ready:
        case LineWait::Trouble:
            return Wait::Ready;
        case LineWait::Over:
            return Wait::TimedOut;
        case LineWait::Interrupted:
            return Wait::Interrupted;
        case LineWait::Failed:
            break;
    }
    return Wait::Failed;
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
        const SocketIo got = Receive(socket_, chunk);
        if (got.outcome == SocketIo::Outcome::Done) {
            const std::size_t data = session_->Receive(std::span(chunk).first(got.count));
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
        if (got.outcome == SocketIo::Outcome::Closed) {
            return OpenError{path, OpenStep::Negotiate, RefusalError(said)};
        }
        if (got.outcome == SocketIo::Outcome::Failed) {
            return OpenError{path, OpenStep::Negotiate,
                             got.error == ECONNRESET ? RefusalError(said) : got.error};
        }
        const SocketWait wait = AwaitSocket(socket_, SocketDirection::Readable, deadline);
        if (wait.outcome == LineWait::Over) {
            return OpenError{path, OpenStep::Negotiate, ETIMEDOUT};
        }
        if (wait.outcome == LineWait::Failed) {
            return OpenError{path, OpenStep::Negotiate, wait.error};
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
        const SocketIo got = Receive(socket_, chunk);
        if (got.outcome == SocketIo::Outcome::Done) {
            // Nothing was sent yet: this is the server's greeting or old line noise, or the
            // reason it is about to close. A server still talking at the end has taken the
            // connection.
            KeepSaid(said, std::span(chunk).first(got.count));
            if (Clock::now() >= until) {
                return std::nullopt;
            }
            continue;
        }
        if (got.outcome != SocketIo::Outcome::Again) {
            const bool closed = got.outcome == SocketIo::Outcome::Closed || got.error == ECONNRESET;
            return OpenError{path, OpenStep::Negotiate, closed ? RefusalError(said) : got.error};
        }
        if (WaitFor(socket_, SocketDirection::Readable, until) != Wait::Ready) {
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
    return ReadWindow(
        buffer, count, deadline, end,
        [this](std::span<std::uint8_t> room) { return TakeData(room); },
        [this, wakeUp](Clock::time_point until) {
            return AwaitSocket(socket_, SocketDirection::Readable, until, wakeUp).outcome;
        });
}

Take TcpPort::TakeData(std::span<std::uint8_t> room) {
    // Telnet never makes data longer than it travels, so what fits in the room as received fits
    // as data.
    const SocketIo got = Receive(socket_, room);
    switch (got.outcome) {
        case SocketIo::Outcome::Done:
            break;
        case SocketIo::Outcome::Closed:
            return {Take::Outcome::Closed};  // the far side closed the connection
        case SocketIo::Outcome::Again:
            return {Take::Outcome::Again};
        case SocketIo::Outcome::Failed:
            return {Take::Outcome::Failed};
    }
    AcknowledgeAtOnce(socket_);
    std::size_t data = got.count;
    if (session_) {
        data = session_->Receive(room.first(data));
        std::fill(room.begin() + static_cast<std::ptrdiff_t>(data),
                  room.begin() + static_cast<std::ptrdiff_t>(got.count), std::uint8_t{0});
        SendPending();  // a failed answer shows as a failed read soon enough
    }
    return {Take::Outcome::Bytes, data};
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
        const int unsent = UnsentBytes(socket_);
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
        const SocketIo put = Send(socket_, bytes.subspan(sent));
        if (put.outcome == SocketIo::Outcome::Done) {
            sent += put.count;
            continue;
        }
        if (put.outcome != SocketIo::Outcome::Again) {
            return false;
        }
        if (WaitFor(socket_, SocketDirection::Writable, deadline) != Wait::Ready) {
            return false;
        }
    }
    return true;
}

bool TcpPort::TakeArrived() {
    std::array<std::uint8_t, 512> chunk{};
    while (arrived_.size() + chunk.size() <= kArrivedKept) {
        const SocketIo got = Receive(socket_, chunk);
        if (got.outcome == SocketIo::Outcome::Done) {
            const std::size_t data = session_->Receive(std::span(chunk).first(got.count));
            arrived_.insert(arrived_.end(), chunk.begin(),
                            chunk.begin() + static_cast<std::ptrdiff_t>(data));
            if (!SendPending()) {
                return false;
            }
            continue;
        }
        // The far side closing shows again in the next read, which reports the lost link.
        return got.outcome == SocketIo::Outcome::Again;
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
        if (Clock::now() >= deadline ||
            WaitFor(socket_, SocketDirection::Readable, deadline) != Wait::Ready) {
            return false;
        }
    }
}

bool TcpPort::SendPending() {
    const auto pending = session_->TakeOutgoing();
    return pending.empty() || SendAll(pending, Clock::now() + timing_.write);
}

}  // namespace fancfg::serial
