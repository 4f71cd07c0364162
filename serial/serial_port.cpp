#include "serial/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "serial/descriptor_wait.h"
#include "serial/line_termios.h"
#include "serial/read_window.h"

namespace fancfg::serial {

namespace {

using Clock = std::chrono::steady_clock;

// How long a write of count bytes may take.
std::chrono::milliseconds WriteAllowance(std::size_t count) {
    return std::chrono::milliseconds(3 * static_cast<std::int64_t>(count) + 2);
}

bool WriteAll(int fd, std::span<const std::uint8_t> data, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::write(fd, data.data() + sent, data.size() - sent);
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
        const DescriptorWait outcome = WaitForDescriptor(fd, POLLOUT, deadline);
        if (outcome.failed || outcome.events == 0 ||
            (outcome.events & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return false;
        }
    }
    return true;
}

// Gives up the descriptor of a device we set exclusive, so that the next opener is not refused.
int CloseDevice(UniqueFd& fd) {
    ::ioctl(fd.Get(), TIOCNXCL);
    return ::close(fd.Release());
}

}  // namespace

SerialPort::SerialPort() : SerialPort(MakeTtyLineControl) {}

SerialPort::SerialPort(LineControlFactory lineControl) : makeLineControl_(std::move(lineControl)) {}

SerialPort::~SerialPort() {
    if (IsOpen()) {
        open_.store(false, std::memory_order_release);
        lineControl_->Restore();
        lineControl_.reset();
        CloseDevice(fd_);
    }
}

std::optional<OpenError> SerialPort::Open(const LineSettings& settings, const std::string& path) {
    if (IsOpen()) {
        return OpenError{path, OpenStep::Open, EBUSY};
    }
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    termios driverSettings{};
    // A missing device, one we may not open, one that is no terminal, and one that another
    // opener holds (by flock, or by TIOCEXCL for a non-root caller) all end here. The device is
    // let go before the caller hears of it, so that whoever explains the failure does not find
    // this opener among the holders.
    const auto failedAt = [&](OpenStep step) {
        const int error = errno;
        fd.Reset();
        return OpenError{path, step, error};
    };
    if (!fd.Valid()) {
        return failedAt(OpenStep::Open);
    }
    if (::tcgetattr(fd.Get(), &driverSettings) != 0) {
        return failedAt(OpenStep::TerminalCheck);
    }
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        return failedAt(OpenStep::Lock);
    }
    if (::ioctl(fd.Get(), TIOCEXCL) != 0) {
        return failedAt(OpenStep::Exclusive);
    }

    // errno of the call that refused the settings; EINVAL when they cannot be expressed or the
    // driver took them without keeping them.
    const int lineError = [&] {
        const auto wanted = ControllerLineTermios(driverSettings, settings);
        termios actual{};
        if (!wanted) {
            return EINVAL;
        }
        if (::tcsetattr(fd.Get(), TCSANOW, &*wanted) != 0 || ::tcgetattr(fd.Get(), &actual) != 0) {
            return errno;
        }
        return HasLineFraming(actual, *wanted) ? 0 : EINVAL;
    }();
    if (lineError != 0) {
        CloseDevice(fd);
        return OpenError{path, OpenStep::LineSettings, lineError};
    }
    // Bytes that reached the device before this session are no reply to anything we send.
    ::tcflush(fd.Get(), TCIFLUSH);

    lineControl_ = makeLineControl_(fd.Get());
    driverSwitchesRts_ = lineControl_->TryEnableRs485();
    if (!driverSwitchesRts_) {
        lineControl_->SetRts(false);
    }
    fd_ = std::move(fd);
    open_.store(true, std::memory_order_release);
    return std::nullopt;
}

ReadResult SerialPort::Read(ReadBuffer& buffer, std::chrono::milliseconds window,
                            const WakeUp* wakeUp, ReadEnd end) {
    buffer.fill(0);
    if (!IsOpen()) {
        return {ReadStatus::Failed, 0};
    }
    const int fd = fd_.Get();
    const auto take = [fd](std::span<std::uint8_t> room) {
        for (;;) {
            const ssize_t n = ::read(fd, room.data(), room.size());
            if (n > 0) {
                return Take{Take::Outcome::Bytes, static_cast<std::size_t>(n)};
            }
            // With VMIN 1 on a non-blocking descriptor, 0 means a hung-up terminal, never "no
            // data".
            if (n == 0) {
                return Take{Take::Outcome::Closed};
            }
            if (errno != EINTR) {
                return Take{errno == EAGAIN ? Take::Outcome::Again : Take::Outcome::Failed};
            }
        }
    };
    return ReadWindow(
        buffer, 0, Clock::now() + window, end, take,
        [fd, wakeUp](Clock::time_point deadline) { return AwaitReadable(fd, deadline, wakeUp); });
}

bool SerialPort::Write(std::span<const std::uint8_t> data) {
    if (!IsOpen()) {
        return false;
    }
    if (!driverSwitchesRts_) {
        lineControl_->SetRts(true);
    }
    const bool sent = WriteAll(fd_.Get(), data, Clock::now() + WriteAllowance(data.size()));
    if (!driverSwitchesRts_) {
        // RTS must stay high until the last stop bit has left, not just until the kernel took it.
        lineControl_->Drain();
        lineControl_->SetRts(false);
    }
    return sent;
}

bool SerialPort::Close() {
    if (!IsOpen()) {
        return false;
    }
    open_.store(false, std::memory_order_release);
    lineControl_->Restore();
    lineControl_.reset();
    return CloseDevice(fd_) == 0;
}

std::optional<termios> SerialPort::ActiveSettings() const {
    termios t{};
    if (!IsOpen() || ::tcgetattr(fd_.Get(), &t) != 0) {
        return std::nullopt;
    }
    return t;
}

}  // namespace fancfg::serial
