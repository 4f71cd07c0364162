#pragma once
// A controller on another machine, behind a serial server: socket://HOST:PORT (the bytes as
// they are, the server's line set up on the server) or rfc2217://HOST:PORT (Telnet with the
// COM-PORT-OPTION: this side sets the far line to 9600 baud 8N1 and drops what it held).

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "serial/network_address.h"
#include "serial/port.h"
#include "serial/socket.h"

namespace fancfg::serial {

namespace rfc2217 {
class ComPortSession;
}
struct Take;

// Time limits that suit a network rather than a cable.
struct NetworkTiming {
    // Looking the host up and making the connection.
    std::chrono::milliseconds connect{3000};
    // The COM-PORT-OPTION answers, after the connection is made.
    std::chrono::milliseconds negotiation{3000};
    // A server that turns a connection away says so at once (a line of text, then it closes).
    // A raw port waits for that after connecting, two round trips and this margin, so that a
    // refusal is an open failure and not a lost link...
    std::chrono::milliseconds refusalMargin{20};
    // ...but never longer than this.
    std::chrono::milliseconds refusal{250};
    // A frame handed to a connection that takes nothing for this long has failed; so has one
    // held this long by a server that suspended what this side sends (RFC 2217 flow control).
    std::chrono::milliseconds write{2000};
};

class TcpPort final : public Port {
  public:
    explicit TcpPort(NetworkTiming timing = {});
    ~TcpPort() override;
    TcpPort(const TcpPort&) = delete;
    TcpPort& operator=(const TcpPort&) = delete;

    // `path` is socket://HOST:PORT or rfc2217://HOST:PORT; anything else fails at
    // OpenStep::Open with EINVAL.
    std::optional<OpenError> Open(const LineSettings& settings, const std::string& path) override;
    // The link is gone when the far side closed the connection or it broke; Telnet commands and
    // answers between the data are taken out and answered here.
    ReadResult Read(ReadBuffer& buffer, std::chrono::milliseconds window = kReadWindow,
                    const WakeUp* wakeUp = nullptr, ReadEnd end = ReadEnd::Filled) override;
    // Returns once the frame has left this machine, so that a read window that follows counts
    // from there (on Windows, which tells no count of bytes not yet sent, once the system has
    // taken it). While an RFC 2217 server has suspended sending, the frame waits for it to
    // resume (at most the write time limit).
    bool Write(std::span<const std::uint8_t> data) override;
    bool Close() override;
    bool IsOpen() const override { return open_.load(std::memory_order_acquire); }

    // While open: where it leads and how far away that is.
    std::optional<RemoteLink> Remote() const override;

  private:
    std::optional<OpenError> Negotiate(const std::string& path);
    std::optional<OpenError> AwaitRefusal(const std::string& path,
                                          std::chrono::steady_clock::time_point until);
    bool SendAll(std::span<const std::uint8_t> bytes,
                 std::chrono::steady_clock::time_point deadline);
    bool SendPending();
    // One receive into `room` for a read window, the server's commands taken out.
    Take TakeData(std::span<std::uint8_t> room);
    // Takes what has arrived without waiting: the server's commands are handled (a suspend or
    // resume among them) and its data kept for the next read. False when the link is gone.
    bool TakeArrived();
    // Waits until the server lets this side send again; false at the deadline or a lost link.
    bool AwaitResume(std::chrono::steady_clock::time_point deadline);

    NetworkTiming timing_;
    Socket socket_;
    std::unique_ptr<rfc2217::ComPortSession> session_;  // rfc2217:// only
    RemoteLink remote_;
    // Data that arrived while a write looked for the server's commands, oldest first.
    std::vector<std::uint8_t> arrived_;
    std::atomic<bool> open_{false};
};

}  // namespace fancfg::serial
