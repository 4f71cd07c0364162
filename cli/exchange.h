#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/command_frame.h"
#include "serial/port.h"

namespace fancfg::cli {

// What a unit's exchanges saw on the line, for the communication log and the progress display.
class LineObserver {
  public:
    virtual ~LineObserver() = default;
    // A frame the port took whole.
    virtual void Sent(std::span<const std::uint8_t> frame) = 0;
    // A frame the port did not take (or not whole), and why. Only a record of the line needs it.
    virtual void NotSent(std::span<const std::uint8_t> /*frame*/, std::string_view /*why*/) {}
    virtual void Received(std::span<const std::uint8_t> reply) = 0;
    // Bytes that arrived outside an exchange, or that answer nothing asked: dropped. The first
    // kStrayBytesKept of them are kept for the record; `notKept` counts the rest.
    virtual void Dropped(std::span<const std::uint8_t> kept, std::size_t notKept) = 0;
    // A request that expects a reply heard nothing back within `within`.
    virtual void Unanswered(std::chrono::milliseconds within) { static_cast<void>(within); }
};

// How many bytes that answer nothing asked are kept for the record at one time; a peer that
// sends without end costs no more memory than this.
inline constexpr std::size_t kStrayBytesKept = 4096;

// Why a request got no answer on a line that kept delivering bytes that are no reply.
inline constexpr std::string_view kLineNeverQuiet =
    "the line never went quiet: the device on this port is not a controller, or the line is noisy";

struct ExchangeSettings {
    // How long a reply may take from the end of the request.
    std::chrono::milliseconds replyTimeout{1000};
    // How often an unanswered request is sent again.
    int retries = 2;
    // A reply is over once the line stays quiet this long after the bytes the utility reads:
    // the 3.5 character times that end a frame on a 9600-baud line, rounded up, so that a
    // reply's own trailing bytes are not taken for the start of the next one.
    std::chrono::milliseconds quietGap{4};
    // How long Set All waits for the controller's optional acknowledgement to begin, after the
    // frame's own time on the line.
    std::chrono::milliseconds acknowledgementWait{100};
};

enum class ExchangeStatus {
    Answered,
    NoReply,     // nothing, or not all of the reply, arrived in time on every attempt
    LinkFailed,  // the port failed (unplugged, I/O error)
};

struct ExchangeResult {
    ExchangeStatus status = ExchangeStatus::NoReply;
    std::vector<std::uint8_t> reply;  // Answered: the whole reply, byte 0 first
    int attempts = 0;
    std::string problem;  // why it failed, in words
    bool sent = false;    // the request went out whole (on the last attempt)
};

// Request and reply over an open port, one at a time. A reply starts with the first byte
// that arrives after the request; its code in byte 4 tells how many bytes carry what is read
// (protocol::ReplyBytesUsed). It ends at once when it is a well-formed reply (its length byte
// says it is whole and its checksum holds); a reply without that framing ends when the bytes
// read are in and the line has gone quiet. What follows a whole reply is dropped before the next
// request, as any stray bytes are.
class Exchange {
  public:
    Exchange(serial::Port& port, ExchangeSettings settings, LineObserver* observer);

    // Sends a request and waits for its reply (the code `replyCode` in byte 4). A request that
    // gets no complete reply is sent again, up to settings.retries times: it only asks.
    ExchangeResult Request(const protocol::CommandFrame& frame, std::uint8_t replyCode);

    // Sends a command that has no reply. Never repeated here: whether it took is for a
    // read-back to tell. False when the port failed.
    bool Send(const protocol::CommandFrame& frame, std::string& problem);

    // Sends a command whose reply, if any comes, carries `replyCode` (Set All's 0x68): waits
    // briefly for it without requiring it. Returns LinkFailed, Answered (acknowledged) or
    // NoReply (no acknowledgement, which is no failure).
    ExchangeResult SendAcknowledged(const protocol::CommandFrame& frame, std::uint8_t replyCode);

    const ExchangeSettings& Settings() const { return settings_; }

  private:
    using Clock = std::chrono::steady_clock;
    // TimeUp: the deadline had passed before the read began.
    enum class Chunk { Data, Quiet, TimeUp, Failed };
    enum class Ending { Whole, Quiet, NeverQuiet, Failed };

    ExchangeResult Attempt(const protocol::CommandFrame& frame, std::uint8_t replyCode);
    bool Write(const protocol::CommandFrame& frame, std::string& problem);
    // Appends what arrives before `deadline`, returning as soon as some bytes are in.
    Chunk ReadChunk(std::vector<std::uint8_t>& into, Clock::time_point deadline);
    // Appends the rest of a reply that carries `replyCode` in byte 4: until it is well-formed and
    // whole (what came after it is kept for the next drop), or the line is quiet for
    // settings_.quietGap, or more came than any reply holds.
    Ending ReadRestOfReply(std::vector<std::uint8_t>& reply, std::uint8_t replyCode);
    // Drops what waits on the line before a request, for at most one reply timeout; false when
    // the bytes kept coming all that time.
    bool DropWaitingBytes();

    serial::Port& port_;
    ExchangeSettings settings_;
    LineObserver* observer_;
    serial::Port::ReadBuffer buffer_{};
    // What arrived after a whole reply in the same read.
    std::vector<std::uint8_t> afterReply_;
};

// The time bytes take on a 9600-baud line with one start and one stop bit.
std::chrono::microseconds WireTime(std::size_t bytes);

}  // namespace fancfg::cli
