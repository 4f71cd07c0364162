// Network ports against a real ser2net on loopback, relaying to the simulated controller's
// pseudo-terminal.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <termios.h>

#include <cerrno>
#include <future>
#include <optional>
#include <thread>

#include "posix/unique_fd.h"
#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/response_frame.h"
#include "serial/tcp_port.h"
#include "sim/pty_controller.h"
#include "tests/serial/far_side.h"
#include "tests/serial/ser2net_server.h"

namespace fancfg::serial {
namespace {

using namespace std::chrono_literals;
using testing::Ser2netMode;
using testing::Ser2netServer;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kNode = 5;
// Five bytes ahead of the text and five characters of text, such as "FW1.3".
constexpr std::size_t kFirmwareReplySize = 10;

sim::SimOptions QuietSim() {
    sim::SimOptions options;
    options.log = {};
    return options;
}

// A failed ASSERT_TRUE leaves this helper and not the calling test, which goes on to its read and
// fails there as well.
void SendFirmwareQuery(Port& port) {
    const auto frame = protocol::CommandFrame::Short(kNode, protocol::CMD_GET_FIRMWARE_VERSION, 0);
    ASSERT_TRUE(port.Write(frame.bytes()));
}

// Reads until `count` bytes are in, the link fails, or the deadline passes.
std::pair<ReadStatus, Bytes> ReadAtLeast(Port& port, std::size_t count,
                                         std::chrono::milliseconds timeout = 5s) {
    Bytes got;
    const auto deadline = Clock::now() + timeout;
    Port::ReadBuffer buffer{};
    while (got.size() < count && Clock::now() < deadline) {
        const auto read = port.Read(buffer, 100ms, nullptr, ReadEnd::FirstData);
        got.insert(got.end(), buffer.begin(),
                   buffer.begin() + static_cast<std::ptrdiff_t>(read.count));
        if (read.status != ReadStatus::Ok) {
            return {read.status, got};
        }
    }
    return {ReadStatus::Ok, got};
}

// Terminal settings belong to the device and not to a descriptor, so a second descriptor sees what
// ser2net has set. O_NONBLOCK keeps open from waiting for a carrier, and O_NOCTTY keeps the device
// from becoming the test's controlling terminal. Empty when the device cannot be opened or
// queried.
std::optional<termios> FarLine(const std::string& device) {
    posix::UniqueFd fd(::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    termios t{};
    if (!fd.Valid() || ::tcgetattr(fd.Get(), &t) != 0) {
        return std::nullopt;
    }
    return t;
}

class Ser2netModes : public ::testing::TestWithParam<Ser2netMode> {};

TEST_P(Ser2netModes, AsksTheControllerForItsFirmwareVersion) {
    sim::PtyController controller(QuietSim());
    Ser2netServer server(controller.DevicePath(), GetParam());
    TcpPort port;
    ASSERT_EQ(port.Open(LineSettings{}, server.Url()), std::nullopt) << server.Log();
    SendFirmwareQuery(port);
    const auto [status, reply] = ReadAtLeast(port, kFirmwareReplySize);
    ASSERT_EQ(status, ReadStatus::Ok);
    // Needed besides the status, since ReadAtLeast reports Ok on a timeout too.
    ASSERT_GE(reply.size(), kFirmwareReplySize);
    const protocol::ResponseFrame frame(reply);
    EXPECT_EQ(frame.Code(), protocol::CMD_GET_FIRMWARE_VERSION);
    EXPECT_EQ(frame.FirmwareText(), "FW1.3");
    EXPECT_TRUE(controller.WaitForFrames(1, 5s));
    EXPECT_TRUE(port.Close());
}

TEST_P(Ser2netModes, AnotherClientOnTheSameLineIsTurnedAway) {
    sim::PtyController controller(QuietSim());
    Ser2netServer server(controller.DevicePath(), GetParam());
    TcpPort first;
    ASSERT_EQ(first.Open(LineSettings{}, server.Url()), std::nullopt) << server.Log();
    TcpPort second(testing::PatientTiming());
    const auto error = second.Open(LineSettings{}, server.Url());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->step, OpenStep::Negotiate);
    if (GetParam() == Ser2netMode::Rfc2217) {
        // The server says the line is in use and closes at once, before it reads the RFC 2217
        // offers already sent to it: its system then resets the connection, and a reset that
        // comes first takes the words with it (seen under a sanitizer's slower start).
        EXPECT_THAT(error->error, ::testing::AnyOf(EBUSY, ECONNRESET));
    } else {
        EXPECT_EQ(error->error, EBUSY);
    }
}

TEST_P(Ser2netModes, AServerThatCannotOpenItsDeviceSaysSo) {
    // Starting succeeds even though the device does not exist, because ser2net opens it when a
    // client connects; the error therefore reaches the client and not the constructor.
    Ser2netServer server("/dev/fancfg-no-such-device", GetParam());
    TcpPort port(testing::PatientTiming());
    const auto error = port.Open(LineSettings{}, server.Url());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->step, OpenStep::Negotiate);
    EXPECT_EQ(error->error, ENODEV);
}

TEST_P(Ser2netModes, ServerStoppedMidExchangeIsALostLink) {
    sim::SimOptions options = QuietSim();
    options.replyDelay = 3s;  // the reply is still to come when the server goes
    sim::PtyController controller(options);
    Ser2netServer server(controller.DevicePath(), GetParam());
    TcpPort port;
    ASSERT_EQ(port.Open(LineSettings{}, server.Url()), std::nullopt) << server.Log();
    SendFirmwareQuery(port);
    // Shows that the query has passed through the server before the server is stopped; the reply
    // is then still held back by the delay.
    ASSERT_TRUE(controller.WaitForFrames(1, 5s));
    server.Stop();
    const auto [status, reply] = ReadAtLeast(port, kFirmwareReplySize, 10s);
    // Failed tells a lost link from mere silence, for which ReadAtLeast would return Ok at its
    // deadline.
    EXPECT_EQ(status, ReadStatus::Failed);
    EXPECT_TRUE(reply.empty());
}

// Telnet is left out because Url() gives such a server an rfc2217 address, which it refuses; a
// test of its own below covers that.
INSTANTIATE_TEST_SUITE_P(Ser2net, Ser2netModes,
                         ::testing::Values(Ser2netMode::Raw, Ser2netMode::Rfc2217),
                         [](const auto& instance) {
                             return serial::testing::ModeName(instance.param);
                         });

TEST(Ser2net, TheLineSettingsSetThroughRfc2217ArriveOnTheFarLine) {
    sim::PtyController controller(QuietSim());
    // The server opens its line at 19200 baud, 7 data bits, even parity, two stop bits.
    Ser2netServer server(controller.DevicePath(), Ser2netMode::Rfc2217, "19200e72");
    TcpPort raw;
    // Through the same server without RFC 2217, the line stays as the server set it...
    ASSERT_EQ(raw.Open(LineSettings{}, server.UrlAs("socket")), std::nullopt) << server.Log();
    // (the server sets its line up once it has taken the connection, a moment after)
    auto line = FarLine(controller.DevicePath());
    // Polls until the far line shows 19200 baud or five seconds are over; a line that cannot be
    // read yet counts as not ready.
    for (const auto deadline = Clock::now() + 5s;
         (!line || cfgetospeed(&*line) != B19200) && Clock::now() < deadline;
         line = FarLine(controller.DevicePath())) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(line);
    EXPECT_EQ(cfgetospeed(&*line), B19200);
    // Needed before the next open, since the server turns away a second client while the first one
    // holds the line.
    raw.Close();

    // ...with it, the controller's 9600 baud 8N1 is set on the far side.
    TcpPort port;
    std::optional<OpenError> error;
    const auto deadline = Clock::now() + 5s;
    do {  // the server may still be letting go of the line after the first client
        // Only EBUSY is worth another try; success or a different error ends the loop at once and
        // is judged below.
        error = port.Open(LineSettings{}, server.Url());
    } while (error && error->error == EBUSY && Clock::now() < deadline);
    ASSERT_EQ(error, std::nullopt) << server.Log();
    line = FarLine(controller.DevicePath());
    ASSERT_TRUE(line);
    EXPECT_EQ(cfgetispeed(&*line), B9600);
    EXPECT_EQ(cfgetospeed(&*line), B9600);
    EXPECT_EQ(line->c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // Neither flag set means no parity and one stop bit, so together with CS8 the line has gone
    // from 7E2 to 8N1.
    EXPECT_EQ(line->c_cflag & (PARENB | CSTOPB), 0u);
}

// This server speaks Telnet and can answer the offer with a refusal, so the client learns at once
// that the option is unsupported. The raw server in the next test gives no answer, and there the
// client has to time out.
TEST(Ser2net, TelnetWithoutRfc2217RefusesTheComPortOption) {
    sim::PtyController controller(QuietSim());
    Ser2netServer server(controller.DevicePath(), Ser2netMode::Telnet);
    TcpPort port(testing::PatientTiming());
    const auto error = port.Open(LineSettings{}, server.UrlAs("rfc2217"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->step, OpenStep::Negotiate);
    EXPECT_EQ(error->error, EPROTONOSUPPORT);
}

TEST(Ser2net, ARawServerDoesNotAnswerTheNegotiation) {
    sim::PtyController controller(QuietSim());
    Ser2netServer server(controller.DevicePath(), Ser2netMode::Raw);
    NetworkTiming timing;
    // The whole wait is spent in this test, so it is kept short.
    timing.negotiation = 500ms;
    TcpPort port(timing);
    const auto error = port.Open(LineSettings{}, server.UrlAs("rfc2217"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->step, OpenStep::Negotiate);
    EXPECT_EQ(error->error, ETIMEDOUT);
}

}  // namespace
}  // namespace fancfg::serial
