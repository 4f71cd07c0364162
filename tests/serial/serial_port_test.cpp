/*
 * Runs a SerialPort on the slave end of a pseudo-terminal while the test plays the device on the
 * master end. The fixture holds the pair, a port that starts closed and one read buffer; most
 * tests open the port, feed or cut the master, then check the status, count and bytes that a read
 * leaves. Where something has to happen during a read, a second thread does it. Refused opens are
 * checked for the step and error they name and, in several tests, for leaving the number of open
 * descriptors as it was.
 */
#include "serial/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <numeric>
#include <thread>

#include "serial/wake_up.h"
#include "tests/serial/pty_pair.h"
#include "tests/serial/recording_client.h"

namespace fancfg::serial {
namespace {

using namespace std::chrono_literals;
using testing::OpenDescriptorCount;
using testing::PtyPair;
using Clock = std::chrono::steady_clock;

// A read window far longer than anything that ends a read early takes, loaded machine or not: a
// test of what ends a read at once gives it half of this.
constexpr std::chrono::milliseconds kLongWindow = 20s;

// The cast drops fractions, so 849.9 ms counts as 849 and rounding never helps a read meet a lower
// bound.
std::chrono::milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// The buffer holds char, which may be signed; the conversion to uint8_t makes '\xAA' compare as
// 0xAA. The count must not exceed the size of the buffer.
std::vector<std::uint8_t> Bytes(const SerialPort::ReadBuffer& buffer, std::size_t count) {
    return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count)};
}

class SerialPortTest : public ::testing::Test {
  protected:
    // A failed ASSERT returns from this helper only, so the test body goes on with a port that is
    // not open.
    void OpenPort() { ASSERT_EQ(port.Open(LineSettings{}, pty.SlavePath()), std::nullopt); }

    // Declared before the port, so the port is destroyed while its pseudo-terminal still exists.
    PtyPair pty;
    SerialPort port;
    SerialPort::ReadBuffer buffer{};
};

TEST_F(SerialPortTest, RunsAt9600WhateverRateTheRecordNames) {
    // Each round opens the same port again, which works only because the round before closed it.
    // In termios a speed of 0 means hang up, so passing the first rate through would drop the
    // line.
    for (const std::uint32_t rate : {0u, 300u, 115200u}) {
        ASSERT_EQ(port.Open(LineSettings{rate, 8, Parity::None, StopBits::One}, pty.SlavePath()),
                  std::nullopt);
        const auto active = port.ActiveSettings();
        ASSERT_TRUE(active.has_value());
        EXPECT_EQ(cfgetospeed(&*active), B9600) << rate;
        EXPECT_EQ(cfgetispeed(&*active), B9600) << rate;
        // The mask covers size, parity and stop bits together: CS8 alone means eight data bits, no
        // parity and one stop bit.
        EXPECT_EQ(active->c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t{CS8});
        // With ICANON the terminal would hold bytes back until a line end, and with ECHO it would
        // send the device's own bytes back to it.
        EXPECT_EQ(active->c_lflag & (ICANON | ECHO), 0u);
        EXPECT_TRUE(port.Close());
    }
}

TEST_F(SerialPortTest, CarriesEveryByteValueUnchangedBothWays) {
    OpenPort();
    // The 256 values include those that a terminal may treat as control characters, such as 0x03,
    // 0x0D, 0x11 and 0x13.
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), std::uint8_t{0});

    pty.Write(all);
    // 256 bytes stay below the 300 that end a read early, so this one lasts its full 300 ms.
    const ReadResult in = port.Read(buffer, 300ms);
    ASSERT_EQ(in.status, ReadStatus::Ok);
    EXPECT_EQ(Bytes(buffer, in.count), all);

    ASSERT_TRUE(port.Write(all));
    EXPECT_EQ(pty.Read(all.size(), 2s), all);
    EXPECT_EQ(pty.ReadFor(100ms), std::vector<std::uint8_t>{}) << "no echo, nothing added";
}

TEST_F(SerialPortTest, IdleReadLastsTheWholeWindow) {
    OpenPort();
    const auto start = Clock::now();
    const ReadResult result = port.Read(buffer);  // the real 902 ms
    const auto took = Since(start);
    EXPECT_EQ(result.status, ReadStatus::Ok);
    EXPECT_EQ(result.count, 0u);
    // Some 50 ms are allowed below the 902 ms window; the upper bound is 2 * 902 - 100 = 1704 ms.
    EXPECT_GE(took, 850ms);
    // Not a second window: what a loaded machine adds stays well below that.
    EXPECT_LT(took, 2 * SerialPort::kReadWindow - 100ms);
}

TEST_F(SerialPortTest, ThreeHundredBytesEndTheReadAtOnce) {
    OpenPort();
    std::vector<std::uint8_t> burst(350);
    // The values wrap from 255 to 0, so byte i is (i + 1) mod 256. Byte 300, the first one left
    // for the second read, is 301 - 256 = 45, which shows a lost or repeated byte at the seam.
    std::iota(burst.begin(), burst.end(), std::uint8_t{1});
    pty.Write(burst);

    const auto start = Clock::now();
    const ReadResult first = port.Read(buffer, kLongWindow);
    EXPECT_LT(Since(start), kLongWindow / 2) << "ended by the full buffer, not the window";
    ASSERT_EQ(first.status, ReadStatus::Ok);
    ASSERT_EQ(first.count, 300u);
    // Even a full read leaves a zero behind its data, so the buffer has to be longer than 300.
    EXPECT_EQ(buffer[300], 0);
    EXPECT_EQ(Bytes(buffer, 300), std::vector<std::uint8_t>(burst.begin(), burst.begin() + 300));

    // The other 50 bytes waited in the terminal's queue. They cannot fill the buffer, so the
    // window ends this read.
    const ReadResult rest = port.Read(buffer, 200ms);
    ASSERT_EQ(rest.status, ReadStatus::Ok);
    EXPECT_EQ(Bytes(buffer, rest.count),
              std::vector<std::uint8_t>(burst.begin() + 300, burst.end()));
}

TEST_F(SerialPortTest, TwoRepliesInOneWindowComeBackTogether) {
    OpenPort();
    const std::vector<std::uint8_t> first{0x3C, 0x05, 0x02, 0x0F, 0x35, 0x01};
    const std::vector<std::uint8_t> second{0x3C, 0x05, 0x02, 0x0F, 0x20, 0x64};
    // The thread uses the vectors by reference. It is declared after them and joins when
    // destroyed, so they outlive it even if an ASSERT leaves the test early.
    std::jthread peer([&] {
        pty.Write(first);
        std::this_thread::sleep_for(150ms);
        pty.Write(second);
    });
    const ReadResult result = port.Read(buffer, 1500ms);  // room for a peer held up by the load
    peer.join();
    ASSERT_EQ(result.status, ReadStatus::Ok);
    std::vector<std::uint8_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(Bytes(buffer, result.count), both);
}

TEST_F(SerialPortTest, ReadClearsTheBufferAndEndsTheDataWithZero) {
    OpenPort();
    // Filled with a non-zero value first, so the zeros found below can only come from the read.
    buffer.fill('\xAA');
    pty.Write(std::vector<std::uint8_t>{'a', 'b', 'c'});
    const ReadResult result = port.Read(buffer, 200ms);
    ASSERT_EQ(result.count, 3u);
    EXPECT_EQ(std::string(buffer.data()), "abc");
    EXPECT_TRUE(std::all_of(buffer.begin() + 3, buffer.end(), [](char c) { return c == 0; }));
}

TEST_F(SerialPortTest, BytesWaitingBeforeTheOpenAreDiscarded) {
    // Nobody reads the slave yet, so this sits in its input queue.
    pty.Write(std::vector<std::uint8_t>{'o', 'l', 'd'});
    // Gives the bytes time to reach the slave's queue; if they arrived after the open, nothing
    // could discard them.
    std::this_thread::sleep_for(20ms);
    OpenPort();
    pty.Write(std::vector<std::uint8_t>{'n', 'e', 'w'});
    const ReadResult result = port.Read(buffer, 200ms);
    EXPECT_EQ(std::string(buffer.data(), result.count), "new");
}

TEST_F(SerialPortTest, HangUpFailsTheReadAtOnce) {
    OpenPort();
    std::jthread unplug([&] {
        // Lets the main thread get into its read, so that the hang-up meets one that is already
        // waiting.
        std::this_thread::sleep_for(100ms);
        pty.CloseMaster();
    });
    const auto start = Clock::now();
    const ReadResult result = port.Read(buffer, kLongWindow);
    EXPECT_EQ(result.status, ReadStatus::Failed);
    EXPECT_LT(Since(start), kLongWindow / 2) << "ended by the hang-up, not the window";
}

TEST_F(SerialPortTest, WriteToAHungUpLineFails) {
    OpenPort();
    pty.CloseMaster();
    EXPECT_FALSE(port.Write(std::vector<std::uint8_t>{1, 2, 3}));
    // The failed write did not close the port; that is left to the caller.
    EXPECT_TRUE(port.Close());
}

TEST_F(SerialPortTest, InterruptEndsAReadInProgressAtOnce) {
    OpenPort();
    // Declared before the thread that signals it, so it is still there when that thread is joined.
    WakeUp stop;
    std::jthread stopper([&] {
        std::this_thread::sleep_for(50ms);
        stop.Signal();
    });
    const auto start = Clock::now();
    const ReadResult result = port.Read(buffer, kLongWindow, &stop);
    EXPECT_EQ(result.status, ReadStatus::Interrupted);
    EXPECT_LT(Since(start), kLongWindow / 2) << "ended by the interrupt, not the window";
}

TEST_F(SerialPortTest, OpenWhileOpenChangesNothing) {
    OpenPort();
    PtyPair other;
    const auto refused = port.Open(LineSettings{}, other.SlavePath());
    ASSERT_TRUE(refused.has_value());
    // Step Open with EBUSY means that this object already has a device. A device held by another
    // port fails at step Lock instead.
    EXPECT_EQ(refused->step, OpenStep::Open);
    EXPECT_EQ(refused->error, EBUSY);
    EXPECT_TRUE(port.IsOpen());
    pty.Write(std::vector<std::uint8_t>{'x'});
    EXPECT_EQ(port.Read(buffer, 200ms).count, 1u) << "still reading the first device";
}

TEST_F(SerialPortTest, CloseReportsWhetherThePortWasOpen) {
    EXPECT_FALSE(port.Close());
    OpenPort();
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Close());
    EXPECT_EQ(port.Read(buffer, 10ms).status, ReadStatus::Failed);
}

struct UnopenableCase {
    const char* what;
    std::string path;
    OpenStep step;
    int error;
    // GoogleTest finds this by the type of its argument and prints the label instead of the raw
    // bytes of the struct.
    friend void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.what; }
};

class UnopenableDeviceTest : public ::testing::TestWithParam<UnopenableCase> {};

TEST_P(UnopenableDeviceTest, SaysWhichStepFailedAndHoldsNothing) {
    SerialPort port;
    // Counted after the port is constructed, so a descriptor that the object itself might hold is
    // in both counts.
    const std::size_t before = testing::OpenDescriptorCount();
    const auto failure = port.Open(LineSettings{}, GetParam().path);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->path, GetParam().path);
    EXPECT_EQ(failure->step, GetParam().step);
    EXPECT_EQ(failure->error, GetParam().error);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(testing::OpenDescriptorCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, UnopenableDeviceTest,
    ::testing::Values(
        UnopenableCase{"missing", "/dev/fancfg-no-such-device", OpenStep::Open, ENOENT},
        UnopenableCase{"not a terminal", "/dev/null", OpenStep::TerminalCheck, ENOTTY},
        UnopenableCase{"directory", "/dev", OpenStep::Open, EISDIR},
        UnopenableCase{"empty name", "", OpenStep::Open, ENOENT}),
    [](const auto& instance) {
        // Test names may hold only letters, digits and underscores, so "not a terminal" becomes
        // "not_a_terminal".
        std::string name = instance.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Termios has character sizes from five to eight bits, so nine cannot be set. The device itself
// opens, and the failure comes only after that, when there is already a descriptor to give back.
TEST_F(SerialPortTest, SettingsTheLineCannotTakeFailAtTheLineSettingsStep) {
    const std::size_t before = OpenDescriptorCount();
    const auto failure =
        port.Open(LineSettings{9600, 9, Parity::None, StopBits::One}, pty.SlavePath());
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->step, OpenStep::LineSettings);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(OpenDescriptorCount(), before);
    // The device is not left claimed.
    OpenPort();
}

TEST_F(SerialPortTest, BusyDeviceIsRefusedUntilItsHolderLetsGo) {
    OpenPort();
    // The second port is in the same process, so the lock must tell ports apart and not just
    // processes, as a POSIX fcntl record lock would.
    SerialPort second;
    const std::size_t before = OpenDescriptorCount();
    const auto busy = second.Open(LineSettings{}, pty.SlavePath());
    ASSERT_TRUE(busy.has_value());
    EXPECT_EQ(busy->step, OpenStep::Lock);
    EXPECT_EQ(OpenDescriptorCount(), before);

    ASSERT_TRUE(port.Close());
    EXPECT_EQ(second.Open(LineSettings{}, pty.SlavePath()), std::nullopt);
}

TEST_F(SerialPortTest, DeviceHeldByAnotherProcessIsRefusedUntilItExits) {
    // The child reports its result through ready and then waits on release. That wait ends with
    // end of file once no write end is left, which is why the child closes its own copy of
    // release[1].
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        SerialPort held;
        // Open returns an error or nothing, so the sense is turned round: 1 stands for success.
        const char opened = held.Open(LineSettings{}, pty.SlavePath()) ? 0 : 1;
        [[maybe_unused]] auto w = ::write(ready[1], &opened, 1);
        char ignored;
        // After this the child leaves by _exit, which runs no destructors: the device is freed by
        // the end of the process, not by the port's own clean-up.
        [[maybe_unused]] auto r = ::read(release[0], &ignored, 1);  // until the parent says
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char childOpened = 0;
    // The parent has closed its own write end, so a child that dies before reporting gives a read
    // of 0 and a failed test, not a hang.
    ASSERT_EQ(::read(ready[0], &childOpened, 1), 1);
    ASSERT_EQ(childOpened, 1);

    const auto held = port.Open(LineSettings{}, pty.SlavePath());
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->step, OpenStep::Lock);

    ::close(release[1]);
    int status = 0;
    // Once the child has been waited for, its descriptors are closed, so the open below cannot
    // race with its exit.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    EXPECT_EQ(port.Open(LineSettings{}, pty.SlavePath()), std::nullopt);
}

}  // namespace
}  // namespace fancfg::serial
