// The transport against the project's simulated controller on a pseudo-terminal.

#include <gtest/gtest.h>

#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/response_frame.h"
#include "serial/serial_client.h"
#include "serial/serial_port.h"
#include "sim/pty_controller.h"
#include "tests/serial/recording_client.h"

namespace fancfg::serial {
namespace {

using namespace std::chrono_literals;
using namespace testing;  // NOLINT: the test helpers of this layer
using Events = std::vector<Event>;
using Strings = std::vector<std::string>;

// Requests go to this node, so the simulator's default node, which no test changes, has to be the
// same.
constexpr std::uint8_t kNode = 5;

// The frame is a local, so its bytes are copied into a vector that the caller can keep.
std::vector<std::uint8_t> Query(std::uint8_t code, std::uint8_t value = 0) {
    const auto frame = protocol::CommandFrame::Short(kNode, code, value);
    return {frame.bytes().begin(), frame.bytes().end()};
}

// Default options apart from an empty log. Each caller gets its own copy and may change it
// further.
sim::SimOptions QuietSim() {
    sim::SimOptions options;
    options.log = {};
    return options;
}

class SerialSimTest : public ::testing::Test {
  protected:
    // Passes on the fixture's port and sink. The clients are locals of the test bodies, so they
    // are gone before either of the two is destroyed.
    TestOptions Options(std::chrono::milliseconds readWindow) {
        return TestClientOptions(port, sink, readWindow);
    }

    SerialPort port;
    CapturingSink sink;
};

TEST_F(SerialSimTest, ConfiguresAndQueriesTheSimulatedController) {
    sim::PtyController controller(QuietSim());
    // Each reply must come inside the read that follows its request, however slow the machine.
    RecordingClient client(Options(500ms));
    client.RequestOpen(controller.DevicePath());
    // WaitFor counts from the start of the log and returns the events so far: here 1 is the open,
    // 2 the firmware reply, 3 the full record and 4 the close.
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});

    client.RequestWrite(Query(protocol::CMD_GET_FIRMWARE_VERSION));
    Events events = client.Log().WaitFor(2);
    ASSERT_EQ(events.size(), 2u);
    const protocol::ResponseFrame firmware(events[1].data);
    EXPECT_EQ(firmware.Code(), protocol::CMD_GET_FIRMWARE_VERSION);
    EXPECT_EQ(firmware.FirmwareText(), "FW1.3");

    // This step adds no event to the log, so the test watches the controller instead. The firmware
    // query was frame 1, which makes this frame 2.
    client.RequestWrite(Query(protocol::CMD_SET_AUX_RELAY, 1));
    ASSERT_TRUE(controller.WaitForFrames(2, 2s));
    EXPECT_EQ(controller.Snapshot().outputs.auxRelay, 1);

    client.RequestWrite(Query(protocol::CMD_GET_ALL));
    events = client.Log().WaitFor(3);
    ASSERT_EQ(events.size(), 3u);
    const protocol::ResponseFrame all(events[2].data);
    EXPECT_EQ(all.Code(), protocol::CMD_GET_ALL);
    // No command is sent between the reply and this snapshot, so the two records must agree byte
    // for byte.
    EXPECT_EQ(all.Record().bytes, controller.Snapshot().record.bytes);

    client.RequestClose();
    EXPECT_EQ(client.Log().WaitFor(4).back(), Closed(1));
    EXPECT_EQ(sink.Texts(), Strings{});
}

struct ShapeCase {
    const char* name;
    bool doubleReplies;
    std::chrono::milliseconds splitPause;
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

// TEST_P needs the parameter interface, and the fixture already derives from Test. TestWithParam
// would bring in Test a second time.
class ReplyShapeTest : public SerialSimTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ReplyShapeTest, EverythingInsideOneWindowComesBackInOneRead) {
    sim::SimOptions simOptions = QuietSim();
    simOptions.doubleReplies = GetParam().doubleReplies;
    simOptions.splitPause = GetParam().splitPause;
    sim::PtyController controller(simOptions);
    // The client's callback refers to this vector, so it is declared first and outlives the
    // client.
    const auto query = Query(protocol::CMD_GET_START_THRESHOLD);
    RecordingClient client(Options(SerialPort::kReadWindow), std::make_shared<EventLog>(),
                           [&query](RecordingClient& c, const Event& e) {
                               // Only the open triggers the request. Answering each event would
                               // send another query after every reply.
                               if (e == Opened(1)) {
                                   c.RequestWrite(query);  // goes out right after the open
                               }
                           });
    client.RequestOpen(controller.DevicePath());
    // The reply is logged when the 902 ms read window ends, so 3 s leaves about two seconds to
    // spare.
    const Events events = client.Log().WaitFor(2, 3s);
    ASSERT_EQ(events.size(), 2u);
    const std::vector<std::uint8_t>& got = events[1].data;
    // With doubled replies this holds 14 bytes, and the frame must still parse from the one at the
    // front.
    const protocol::ResponseFrame reply(got);
    EXPECT_EQ(reply.Code(), protocol::CMD_GET_START_THRESHOLD);
    EXPECT_EQ(reply.Value(), 100);
    const std::size_t replySize = 7;  // header, one value byte, checksum
    // A read that stopped at the first pause would give fewer than 7 bytes of a split reply, and
    // one that stopped after a whole frame would give 7 of the doubled 14.
    EXPECT_EQ(got.size(), GetParam().doubleReplies ? 2 * replySize : replySize);
}

// The 200 ms pause fits well inside the 902 ms window, so both halves belong to one read.
INSTANTIATE_TEST_SUITE_P(Shapes, ReplyShapeTest,
                         ::testing::Values(ShapeCase{"BackToBack", true, 0ms},
                                           ShapeCase{"SplitWithAPause", false, 200ms}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(SerialSimTest, UnpluggedControllerIsReportedAsLostConnection) {
    sim::PtyController controller(QuietSim());
    RecordingClient client(Options(SerialPort::kReadWindow));
    client.RequestOpen(controller.DevicePath());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    // Gives the client time to settle into its reads, so the unplugging is noticed without any
    // request being sent.
    std::this_thread::sleep_for(50ms);
    controller.Unplug();
    // The client was not asked to close, so the event carries the lost-link value where a
    // requested close carries 1.
    EXPECT_EQ(client.Log().WaitFor(2), (Events{Opened(1), Closed(CSerialIO::kPortClosedLinkLost)}));
    // The loss is reported to the user once, however many reads might fail.
    EXPECT_EQ(sink.Texts(), Strings{std::string(port_diagnosis::kMsgReadFailed)});
}

}  // namespace
}  // namespace fancfg::serial
