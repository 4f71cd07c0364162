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
#include "serial/port.h"

namespace fancfg::serial {

using posix::UniqueFd;

// The local serial device (termios) that carries the controller link. Used by one thread at a
// time: the worker while it runs, then the client's destruction after the worker has stopped.
class SerialPort final : public Port {
  public:
    SerialPort();
    explicit SerialPort(LineControlFactory lineControl);
    // Lets go of a device still held.
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device at path exclusively (flock and TIOCEXCL) and sets it up for the link; a
    // refused or unconfirmed 9600 8N1 is OpenStep::LineSettings.
    std::optional<OpenError> Open(const LineSettings& settings, const std::string& path) override;

    ReadResult Read(ReadBuffer& buffer, std::chrono::milliseconds window = kReadWindow,
                    const WakeUp* wakeUp = nullptr, ReadEnd end = ReadEnd::Filled) override;

    // Sends all of data with RTS high, allowing 3 ms a byte plus 2 ms; false also when the time
    // ran out before every byte was taken.
    bool Write(std::span<const std::uint8_t> data) override;

    bool Close() override;

    bool IsOpen() const override { return open_.load(std::memory_order_acquire); }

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
