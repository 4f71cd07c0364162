#pragma once
// The byte link to one controller, whatever carries it: a local serial device (termios) today,
// a port on another machine or another system's serial API next. The worker, fancfg-cli's
// exchange and the tests talk to this and nothing below it. A port says what failed as data;
// words for the user (the message, its cause and fix) are chosen a layer up.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "serial/line_settings.h"

namespace fancfg::serial {

class WakeUp;

enum class ReadStatus {
    Ok,           // the window ended or the buffer filled; count may be 0
    Failed,       // the link is gone (hang-up, I/O error, the far side closed)
    Interrupted,  // the wake-up was signalled; the worker is being stopped
};

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::size_t count = 0;
};

// When a read ends before its window is over.
enum class ReadEnd {
    Filled,     // only when the buffer is full
    FirstData,  // as soon as the bytes that have arrived are taken, so a caller can look at them
};

// Where an attempt to open a port stopped.
enum class OpenStep {
    Open,           // the device (or connection) could not be opened at all
    TerminalCheck,  // the device took no terminal request: it is no serial line
    Lock,           // another opener holds the device's lock
    Exclusive,      // the device could not be claimed for this opener alone
    LineSettings,   // the device refused 9600 baud 8N1
    // A port on another machine (socket://, rfc2217://); its far side refusing 9600 baud 8N1 is
    // LineSettings with EINVAL.
    Resolve,    // its host name was not found; error is the resolver's EAI_ code
    Connect,    // no connection: ECONNREFUSED, ENETUNREACH, EHOSTUNREACH, ETIMEDOUT...
    Negotiate,  // connected, then the far side would not serve: EBUSY another client has its
                // line, ENODEV it could not open its line, ECONNRESET it closed the connection,
                // EPROTONOSUPPORT it refused the Telnet COM-PORT-OPTION, ETIMEDOUT no answer
};

// Why Open failed, as data: the path asked for, the step and the system's error number of that
// step (errno on POSIX systems; for Resolve the resolver's code).
struct OpenError {
    std::string path;
    OpenStep step = OpenStep::Open;
    int error = 0;
};

// Where an open port on another machine leads.
struct RemoteLink {
    std::string hostAndPort;                // as named: "bench-pi:3001", "[fe80::1]:2217"
    std::chrono::microseconds roundTrip{};  // the connection's handshake: one round trip
};

class Port {
  public:
    static constexpr std::size_t kReadCapacity = 300;
    // The data of one read followed by room for a terminating zero.
    using ReadBuffer = std::array<char, kReadCapacity + 1>;
    static constexpr std::chrono::milliseconds kReadWindow{902};

    virtual ~Port() = default;

    // Opens `path` for this opener alone and sets the line up for the controller. Nothing on
    // success; what failed otherwise, with nothing left held. An open port is not opened again
    // (OpenStep::Open with EBUSY; ERROR_BUSY on Windows).
    virtual std::optional<OpenError> Open(const LineSettings& settings,
                                          const std::string& path) = 0;

    // Reads up to 300 bytes into buffer (zero-filled first, a zero after the data). Ends when 300
    // bytes are in or `window` after it began, whichever is first, or soon after wakeUp (null:
    // none) is signalled, with ReadStatus::Interrupted. With ReadEnd::FirstData it also ends once
    // some bytes are in and no more are waiting.
    virtual ReadResult Read(ReadBuffer& buffer, std::chrono::milliseconds window = kReadWindow,
                            const WakeUp* wakeUp = nullptr, ReadEnd end = ReadEnd::Filled) = 0;

    // Sends all of data; false when the port is not open, failed, or did not take every byte
    // in the time the line needs for them.
    virtual bool Write(std::span<const std::uint8_t> data) = 0;

    // True when the port was open and is now closed. The port counts as closed afterwards in any
    // case.
    virtual bool Close() = 0;

    virtual bool IsOpen() const = 0;

    // While open on another machine: where it leads. Nothing for a local device.
    virtual std::optional<RemoteLink> Remote() const { return std::nullopt; }
};

}  // namespace fancfg::serial
