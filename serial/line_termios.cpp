/*
 * Turns a port's current termios settings into a raw line at the fixed speed with the caller's
 * framing, and compares the framing of two settings. The framing is translated first, and one
 * value without a termios form makes the whole result empty. No descriptor is touched here;
 * applying the settings is left to the caller.
 */
#include "serial/line_termios.h"

namespace fancfg::serial {

namespace {

std::optional<tcflag_t> CharacterSize(std::uint8_t byteSize) {
    switch (byteSize) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        case 8:
            return CS8;
        default:
            return std::nullopt;
    }
}

std::optional<tcflag_t> ParityFlags(Parity parity) {
    switch (parity) {
        case Parity::None:
            // Zero is a valid answer, no bits to set, and differs from the empty result for an
            // unknown value.
            return tcflag_t{0};
        case Parity::Odd:
            return tcflag_t{PARENB | PARODD};
        case Parity::Even:
            return tcflag_t{PARENB};
    }
    return std::nullopt;
}

std::optional<tcflag_t> StopBitFlags(StopBits stopBits) {
    switch (stopBits) {
        case StopBits::One:
            return tcflag_t{0};
        case StopBits::Two:
            return tcflag_t{CSTOPB};
    }
    return std::nullopt;
}

// One mask serves both to clear the old framing and to compare it later, so the two cannot drift
// apart.
constexpr tcflag_t kFramingFlags = CSIZE | PARENB | PARODD | CSTOPB;

}  // namespace

std::optional<termios> ControllerLineTermios(const termios& driverSettings,
                                             const LineSettings& settings) {
    const auto size = CharacterSize(settings.byteSize);
    const auto parity = ParityFlags(settings.parity);
    const auto stop = StopBitFlags(settings.stopBits);
    if (!size || !parity || !stop) {
        return std::nullopt;
    }

    termios t = driverSettings;
    // Left on, these would change or swallow data bytes: ICRNL turns 0x0D into 0x0A, and IXON
    // takes 0x11 and 0x13 as flow control.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY | IUCLC | IMAXBEL | INPCK | IGNPAR);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOKE | ICANON |
                                        ISIG | IEXTEN | XCASE);
    // The old framing must go before the new is added: CS7 set over a leftover CS8 would still be
    // CS8.
    t.c_cflag &= ~static_cast<tcflag_t>(kFramingFlags | CRTSCTS | CMSPAR);
    t.c_cflag |= CLOCAL | CREAD | *size | *parity | *stop;
    if (*parity != 0) {
        // A byte that arrives with a parity error is read as a zero rather than passed on as data.
        t.c_iflag |= INPCK;
    }
    // A blocking read waits for one byte, then returns what has arrived, with no timer.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, kLineSpeed);
    cfsetospeed(&t, kLineSpeed);
    return t;
}

bool HasLineFraming(const termios& actual, const termios& wanted) {
    // tcsetattr may report success when only some changes were made, so speed and framing are
    // compared separately.
    return cfgetispeed(&actual) == cfgetispeed(&wanted) &&
           cfgetospeed(&actual) == cfgetospeed(&wanted) &&
           (actual.c_cflag & kFramingFlags) == (wanted.c_cflag & kFramingFlags);
}

}  // namespace fancfg::serial
