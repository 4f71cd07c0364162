// The client and its worker over a port on another machine, the far side played by the test on
// 127.0.0.1: the name given to RequestOpen chooses the network port (the client's own port, from
// MakePort), on Linux and under Windows alike.

#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <string>
#include <vector>

#include "protocol/command_codes.h"
#include "protocol/command_frame.h"
#include "serial/serial_client.h"
#include "tests/serial/far_side.h"
#include "tests/serial/recording_client.h"

namespace fancfg::serial {
namespace {

using namespace std::chrono_literals;
using namespace testing;  // NOLINT: the test helpers of this layer
using Bytes = std::vector<std::uint8_t>;
using Events = std::vector<Event>;

Bytes FrameBytes(const protocol::CommandFrame& frame) {
    return {frame.bytes().begin(), frame.bytes().end()};
}

const Bytes kFirmwareQuery =
    FrameBytes(protocol::CommandFrame::Short(5, protocol::CMD_GET_FIRMWARE_VERSION, 0));
const Bytes kFirmwareReply{0x3C, 0x05, 0x06, 0x00, 0x08, 'V', '2', '.', '1', '8'};

// The client's own port (MakePort chooses it by name), short read windows, failures to the sink.
TestOptions NetworkOptions(CapturingSink& sink) {
    TestOptions options;
    options.timing.readWindow = 100ms;
    options.failures = &sink;
    return options;
}

TEST(NetworkClient, OpensWritesAndReadsASocketPort) {
    FarSide far;
    CapturingSink sink;
    RecordingClient client(NetworkOptions(sink));
    client.RequestOpen(far.Url("socket"));
    ASSERT_TRUE(far.Accept());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    ASSERT_TRUE(client.Remote());
    EXPECT_EQ(client.Remote()->hostAndPort, "127.0.0.1:" + std::to_string(far.Port()));

    EXPECT_EQ(client.RequestWrite(kFirmwareQuery), WriteAccepted::Queued);
    EXPECT_EQ(far.Receive(kFirmwareQuery.size()), kFirmwareQuery);
    far.Send(kFirmwareReply);
    // The reply may come in more than one read; together they are the reply.
    Bytes received;
    for (std::size_t seen = 1; received.size() < kFirmwareReply.size(); ++seen) {
        const auto events = client.Log().WaitFor(seen + 1);
        ASSERT_GT(events.size(), seen) << "the reply never came whole";
        ASSERT_EQ(events[seen].kind, Event::Kind::Received);
        EXPECT_TRUE(events[seen].zeroAfterData);
        received.insert(received.end(), events[seen].data.begin(), events[seen].data.end());
    }
    EXPECT_EQ(received, kFirmwareReply);

    const std::size_t before = client.Log().Events().size();
    client.RequestClose();
    const auto events = client.Log().WaitFor(before + 1);
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back(), Closed(1));
    EXPECT_TRUE(sink.Failures().empty());
}

TEST(NetworkClient, ARfc2217PortIsSetUpBeforeItCountsAsOpen) {
    FarSide far;
    CapturingSink sink;
    RecordingClient client(NetworkOptions(sink));
    client.RequestOpen(far.Url("rfc2217"));
    ASSERT_TRUE(far.Accept());
    ASSERT_TRUE(far.AgreeToComPortOption());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    // A 0xFF of the frame travels doubled, as Telnet has it.
    EXPECT_EQ(client.RequestWrite(Bytes{0x3E, 0xFF, 0x01}), WriteAccepted::Queued);
    EXPECT_EQ(far.Receive(4), (Bytes{0x3E, 0xFF, 0xFF, 0x01}));
    EXPECT_TRUE(sink.Failures().empty());
}

TEST(NetworkClient, AFarSideThatHangsUpIsALostLinkReportedOnce) {
    FarSide far;
    CapturingSink sink;
    RecordingClient client(NetworkOptions(sink));
    client.RequestOpen(far.Url("socket"));
    ASSERT_TRUE(far.Accept());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    far.CloseConnection();
    EXPECT_EQ(client.Log().WaitFor(2), (Events{Opened(1), Closed(CSerialIO::kPortClosedLinkLost)}));
    const auto failures = sink.Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].kind, LinkFailureKind::LinkLost);
    EXPECT_EQ(failures[0].port, far.Url("socket"));
}

TEST(NetworkClient, NothingListeningIsAFailedOpenWithItsStepAndError) {
    FarSide far;
    far.StopListening();
    CapturingSink sink;
    RecordingClient client(NetworkOptions(sink));
    client.RequestOpen(far.Url("socket"));
    EXPECT_EQ(client.Log().WaitFor(1), Events{Opened(0)});
    const auto failures = sink.Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].kind, LinkFailureKind::OpenFailed);
    EXPECT_EQ(failures[0].open.step, OpenStep::Connect);
    EXPECT_EQ(failures[0].open.error, ECONNREFUSED);
    EXPECT_FALSE(client.Remote());
}

}  // namespace
}  // namespace fancfg::serial
