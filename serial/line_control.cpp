/*
 * Switches RTS on an open terminal, either through the driver's RS-485 mode or by hand with SetRts
 * and Drain. TryEnableRs485 keeps the driver's earlier settings so that Restore can put them back.
 * The descriptor is borrowed and is not closed here.
 */
#include "serial/line_control.h"

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>

namespace fancfg::serial {

namespace {

class TtyLineControl final : public LineControl {
  public:
    explicit TtyLineControl(int fd) : fd_(fd) {}

    bool TryEnableRs485() override {
        serial_rs485 current{};
        if (::ioctl(fd_, TIOCGRS485, &current) != 0) {
            return false;
        }
        // Starting from the current settings keeps the driver's other fields, such as its RTS
        // delays.
        serial_rs485 wanted = current;
        wanted.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
        wanted.flags &= ~static_cast<decltype(wanted.flags)>(SER_RS485_RTS_AFTER_SEND);
        // The driver writes back what it accepted; one that cannot switch RTS by itself drops
        // the enable flag or refuses outright.
        if (::ioctl(fd_, TIOCSRS485, &wanted) != 0) {
            return false;
        }
        // Saved before the flags are checked, because the failure path below calls Restore, which
        // does nothing until changed_ is set.
        saved_ = current;
        changed_ = true;
        if ((wanted.flags & SER_RS485_ENABLED) == 0 ||
            (wanted.flags & SER_RS485_RTS_ON_SEND) == 0) {
            Restore();
            return false;
        }
        return true;
    }

    void SetRts(bool high) override {
        const int bits = TIOCM_RTS;
        ::ioctl(fd_, high ? TIOCMBIS : TIOCMBIC, &bits);
    }

    void Drain() override {
        // A signal can end tcdrain before the bytes are out, so it is called again; other errors
        // end the wait.
        while (::tcdrain(fd_) != 0 && errno == EINTR) {
        }
    }

    void Restore() override {
        if (changed_) {
            changed_ = false;
            ::ioctl(fd_, TIOCSRS485, &saved_);
        }
    }

  private:
    int fd_;
    serial_rs485 saved_{};
    bool changed_ = false;
};

}  // namespace

std::unique_ptr<LineControl> MakeTtyLineControl(int fd) {
    return std::make_unique<TtyLineControl>(fd);
}

}  // namespace fancfg::serial
