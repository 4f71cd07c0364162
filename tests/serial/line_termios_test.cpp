/*
 * Checks how a terminal's current settings are turned into those of the controller line.
 * ControllerLineTermios starts from what the driver reports, sets the framing asked for and makes
 * the line raw, or returns nothing for framing it cannot provide. HasLineFraming then compares
 * settings with the wanted ones, to notice a driver that did not take them over. The tests start
 * from deliberately unsuitable settings.
 */
#include "serial/line_termios.h"

#include <gtest/gtest.h>

namespace fancfg::serial {
namespace {

// What a freshly opened terminal typically reports: a cooked line with echo, CR/LF translation
// and software flow control, at some other speed.
termios CookedDriverSettings() {
    termios t{};
    t.c_iflag = ICRNL | IXON | IXOFF | BRKINT | IMAXBEL;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    // Wrong on purpose for an 8N1 line: size, parity, stop bits and flow control must all be
    // replaced, and a bit left over makes a test fail. HUPCL is the one flag here that has to
    // survive.
    t.c_cflag = CS7 | PARENB | CSTOPB | CRTSCTS | HUPCL;
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    return t;
}

struct FramingCase {
    LineSettings settings;
    // Holds only the size, parity and stop bits of c_cflag; the other flags are checked on their
    // own.
    tcflag_t expectedFraming;
    friend void PrintTo(const FramingCase& c, std::ostream* os) {
        *os << c.settings.baudRate << " baud, " << int{c.settings.byteSize} << " bits, parity "
            << int(c.settings.parity) << ", stop " << int(c.settings.stopBits);
    }
};

class ControllerLineTermiosTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(ControllerLineTermiosTest, RunsAt9600WithTheRecordsFramingOnARawLine) {
    const auto t = ControllerLineTermios(CookedDriverSettings(), GetParam().settings);
    // The optional is dereferenced from here on, so the test must stop if it is empty.
    ASSERT_TRUE(t.has_value());
    // The rate in the record has no effect: the cases name 0, 300, 9600, 19200 and 115200, and
    // each must end up at 9600.
    EXPECT_EQ(cfgetispeed(&*t), B9600);
    EXPECT_EQ(cfgetospeed(&*t), B9600);
    // The whole field is compared, so a bit that should be gone counts as much as one that is
    // missing.
    EXPECT_EQ(t->c_cflag & (CSIZE | PARENB | PARODD | CSTOPB), GetParam().expectedFraming);
    EXPECT_EQ(t->c_cflag & (CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD});
    EXPECT_EQ(t->c_cflag & CRTSCTS, 0u) << "no hardware flow control";
    EXPECT_EQ(t->c_cflag & HUPCL, tcflag_t{HUPCL}) << "driver's choice is kept";
    EXPECT_EQ(t->c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | BRKINT), 0u);
    EXPECT_EQ(t->c_oflag & OPOST, 0u);
    EXPECT_EQ(t->c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
    // With VMIN 1 and VTIME 0 a blocking read returns as soon as one byte is there and has no time
    // limit of its own.
    EXPECT_EQ(t->c_cc[VMIN], 1);
    EXPECT_EQ(t->c_cc[VTIME], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ControllerLineTermiosTest,
    ::testing::Values(
        // The client's record: 8 data bits, no parity, one stop bit, whatever rate it names.
        FramingCase{{0, 8, Parity::None, StopBits::One}, CS8},
        FramingCase{{115200, 8, Parity::None, StopBits::One}, CS8},
        FramingCase{{300, 7, Parity::Even, StopBits::Two}, CS7 | PARENB | CSTOPB},
        FramingCase{{9600, 8, Parity::Odd, StopBits::One}, CS8 | PARENB | PARODD},
        FramingCase{{19200, 5, Parity::None, StopBits::Two}, CS5 | CSTOPB}));

TEST(ControllerLineTermiosTest, RefusesFramingTheLineCannotHave) {
    // termios has sizes for 5 to 8 data bits only, so 4 and 9 are the nearest values outside. The
    // casts produce parity and stop bit numbers that must be refused as well. Each entry has a
    // single bad field, so no other can be the reason for the refusal.
    for (const LineSettings bad : {LineSettings{9600, 4, Parity::None, StopBits::One},
                                   LineSettings{9600, 9, Parity::None, StopBits::One},
                                   LineSettings{9600, 8, static_cast<Parity>(3), StopBits::One},
                                   LineSettings{9600, 8, Parity::None, static_cast<StopBits>(1)}}) {
        EXPECT_FALSE(ControllerLineTermios(CookedDriverSettings(), bad).has_value());
    }
}

TEST(HasLineFramingTest, NoticesADriverThatChangedSpeedOrSize) {
    const termios wanted = *ControllerLineTermios(CookedDriverSettings(), LineSettings{});
    EXPECT_TRUE(HasLineFraming(wanted, wanted));
    termios slower = wanted;
    cfsetospeed(&slower, B4800);
    EXPECT_FALSE(HasLineFraming(slower, wanted));
    termios smaller = wanted;
    // The size is a field of several bits, so it has to be cleared first: on Linux, CS8 | CS7 is
    // still CS8 and nothing would have changed.
    smaller.c_cflag = (smaller.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7;
    EXPECT_FALSE(HasLineFraming(smaller, wanted));
}

}  // namespace
}  // namespace fancfg::serial
