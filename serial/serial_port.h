#pragma once

#include <termios.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "posix/unique_fd.h"
#include "serial/line_control.h"
#include "serial/line_settings.h"
#include "serial/message_sink.h"

namespace fancfg::serial {

using posix::UniqueFd;

enum class ReadStatus {
    Ok,           // the window ended or the buffer filled; count may be 0
    Failed,       // the link is gone (hang-up, I/O error)
    Interrupted,  // the interrupt descriptor became readable; the worker is being stopped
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

// The device that carries the controller link. Used by one thread at a time: the worker while it
// runs, then the client's destruction after the worker has stopped.
class SerialPort {
  public:
    static constexpr std::size_t kReadCapacity = 300;
    // The data of one read followed by room for a terminating zero.
    using ReadBuffer = std::array<char, kReadCapacity + 1>;
    static constexpr std::chrono::milliseconds kReadWindow{902};

    // The process-wide port, created on first use (safely from any thread).
    static SerialPort& Instance();

    SerialPort();
    explicit SerialPort(LineControlFactory lineControl);
    // Lets go of a device still held, without a message.
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device at path exclusively and sets it up for the link (Get/Set configuration
    // messages on failure). False without a message when the port is open already.
    bool Open(const LineSettings& settings, const std::string& path, MessageSink& messages);

    // Reads up to 300 bytes into buffer (zero-filled first, a zero after the data). Ends when 300
    // bytes are in or window after it began, whichever is first, or at once when interruptFd
    // (-1: none) becomes readable. With ReadEnd::FirstData it also ends once some bytes are in
    // and no more are waiting.
    ReadResult Read(ReadBuffer& buffer, std::chrono::milliseconds window = kReadWindow,
                    int interruptFd = -1, ReadEnd end = ReadEnd::Filled);

    // Sends all of data with RTS high, allowing 3 ms a byte plus 2 ms. Shows the write message
    // on failure, including when the time ran out before every byte was taken.
    bool Write(std::span<const std::uint8_t> data, MessageSink& messages);

    // True when the port was open and is now closed. The port counts as closed afterwards in any
    // case; a failing close shows "Port Closing Failed.".
    bool Close(MessageSink& messages);

    bool IsOpen() const { return open_.load(std::memory_order_acquire); }

    // The terminal settings now in force on the open device.
    std::optional<termios> ActiveSettings() const;

  private:
    LineControlFactory makeLineControl_;
    UniqueFd fd_;
    std::unique_ptr<LineControl> lineControl_;
    bool driverSwitchesRts_ = false;
    std::atomic<bool> open_{false};
};

}  // namespace fancfg::serial
