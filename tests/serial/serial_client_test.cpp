/*
 * Drives a serial client's worker thread through real pseudo-terminals and checks what it reports
 * and what reaches the line. A test raises requests on a RecordingClient; the worker serves them
 * in passes, between reads, and its callbacks land as events in an EventLog, while operator
 * messages land in the fixture's sink. The test plays the device on the master side of the pair.
 * Event counts are cumulative, so a test waits for the nth event before it takes the next step,
 * and sleeps only to show that nothing further comes. Where a request must arrive during a read,
 * the test first waits for a marker frame or raises the request from a data callback.
 */
#include "serial/serial_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "serial/serial_port.h"
#include "tests/serial/pty_pair.h"
#include "tests/serial/recording_client.h"
#include "tests/support/wait_until.h"

namespace fancfg::serial {
namespace {

using namespace std::chrono_literals;
using namespace testing;  // NOLINT: the test helpers of this layer
using Clock = std::chrono::steady_clock;
using Events = std::vector<Event>;
using Strings = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Uses the steady clock, so a change of the system time cannot upset a bound, and drops any
// fraction of a millisecond.
std::chrono::milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// Copies the bytes out, so the result outlives the temporary frames the constants below are built
// from.
Bytes FrameBytes(const protocol::CommandFrame& frame) {
    return {frame.bytes().begin(), frame.bytes().end()};
}

const Bytes kFirmwareQuery =
    FrameBytes(protocol::CommandFrame::Short(5, protocol::CMD_GET_FIRMWARE_VERSION, 0));
const Bytes kRelayOn = FrameBytes(protocol::CommandFrame::Short(5, protocol::CMD_SET_AUX_RELAY, 1));
// Used as plain incoming data: the tests compare it whole with what the client received and do not
// parse it.
const Bytes kFirmwareReply{0x3C, 0x05, 0x06, 0x00, 0x08, 'V', '2', '.', '1', '8'};

// A read window far longer than anything a prompt worker takes, loaded machine or not: a test of
// what must not wait for the window gives it half of this.
constexpr auto kLongWindow = 20s;

// A frame the worker sends from its first open callback, in the pass that opened the port. Once
// it is on the line that pass has taken its write, so a write a test asks for after it waits for
// the next read to end, without the test guessing how long to sleep. (A close may still be served
// in the opening pass: a test that raises one asks from a read's data callback instead.)
const Bytes kOpenPassMarker{0x7E, 0x7E, 0x7E};

// The flag lives in the closure, so the marker goes out on the first successful open only. Tests
// that open a second device with the same client rely on this: they expect nothing on the new line
// but what they asked for.
RecordingClient::Hook MarkTheOpenPass() {
    return [marked = false](RecordingClient& c, const Event& e) mutable {
        if (e == Opened(1) && !marked) {
            marked = true;
            c.RequestWrite(kOpenPassMarker);
        }
    };
}

// The client works on this very port and sink, which is why tests can look at them directly.
// Clients are created inside the test bodies, so they are destroyed, and their workers ended,
// before these members go.
class SerialClientTest : public ::testing::Test {
  protected:
    // The window bounds how long a request raised during a read waits for its turn, so the short
    // default keeps tests quick. Tests about not waiting pass a long one instead.
    TestOptions Options(std::chrono::milliseconds readWindow = 100ms) {
        return TestClientOptions(port, sink, readWindow);
    }

    PtyPair pty;
    SerialPort port;
    CapturingSink sink;
};

// The inner scope destroys the client first, so the port and the sink are checked once no worker
// can touch them any more.
TEST_F(SerialClientTest, FreshClientRaisesNothingAndLeavesThePortClosed) {
    {
        RecordingClient client(Options());
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(client.Log().Events(), Events{});
        EXPECT_EQ(client.PortName(), "COM1");
    }
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(sink.Texts(), Strings{});
}

TEST_F(SerialClientTest, OpenWriteReadCloseRoundTrip) {
    RecordingClient client(Options());
    client.RequestOpen(pty.SlavePath());
    // WaitFor takes the total number of events since the client started, not the number of new
    // ones, and returns the log from its beginning. Each later step therefore repeats the earlier
    // events in what it expects.
    EXPECT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    EXPECT_EQ(client.PortName(), pty.SlavePath());

    client.RequestWrite(kFirmwareQuery);
    EXPECT_EQ(pty.Read(kFirmwareQuery.size(), 2s), kFirmwareQuery);

    pty.Write(kFirmwareReply);
    EXPECT_EQ(client.Log().WaitFor(2), (Events{Opened(1), Received(kFirmwareReply)}));

    client.RequestClose();
    EXPECT_EQ(client.Log().WaitFor(3), (Events{Opened(1), Received(kFirmwareReply), Closed(1)}));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(sink.Texts(), Strings{}) << "a successful write raises nothing";

    // The client is still alive here, so this shows that the close itself releases the device and
    // not the client's destruction.
    SerialPort next;
    EXPECT_EQ(next.Open(LineSettings{}, pty.SlavePath()), std::nullopt) << "the device was let go";
}

// A client given no port opens each name with the kind of port MakePort chooses for it.
TEST_F(SerialClientTest, OwnPortServesAClientGivenNone) {
    TestOptions options = Options();
    // Without a port in the options the fixture's port stays out of play, so whether the device is
    // held has to be seen from outside, by trying to open it with a second port.
    options.port = nullptr;
    RecordingClient client(std::move(options));
    client.RequestOpen(pty.SlavePath());
    EXPECT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    SerialPort other;
    const auto held = other.Open(LineSettings{}, pty.SlavePath());
    ASSERT_TRUE(held.has_value()) << "the client's own port holds the device";
    // Failing at the lock step shows that the device exists and can be reached but is held by
    // someone else.
    EXPECT_EQ(held->step, OpenStep::Lock);
    client.RequestWrite(kFirmwareQuery);
    EXPECT_EQ(pty.Read(kFirmwareQuery.size(), 2s), kFirmwareQuery);
    client.RequestClose();
    EXPECT_EQ(client.Log().WaitFor(2), (Events{Opened(1), Closed(1)}));
    EXPECT_EQ(other.Open(LineSettings{}, pty.SlavePath()), std::nullopt) << "let go on close";
}

TEST_F(SerialClientTest, WriteRaisedInOnPortOpenedGoesOutInTheSamePass) {
    RecordingClient client(Options(kLongWindow), std::make_shared<EventLog>(),
                           [](RecordingClient& c, const Event& e) {
                               if (e == Opened(1)) {
                                   c.RequestWrite(kFirmwareQuery);
                               }
                           });
    client.RequestOpen(pty.SlavePath());
    // The bound is 10 s against a 20 s window: a write left until the first read ended would come
    // too late and fail the comparison.
    EXPECT_EQ(pty.Read(kFirmwareQuery.size(), kLongWindow / 2), kFirmwareQuery)
        << "sent before the first read window, not after it";
}

TEST_F(SerialClientTest, WriteAndCloseRaisedTogetherSendTheWriteFirst) {
    // Both are raised inside a read, from its data callback.
    RecordingClient client(Options(300ms), std::make_shared<EventLog>(),
                           [](RecordingClient& c, const Event& e) {
                               // The callback runs on the worker, so no pass can begin between the
                               // two requests; the next one finds both waiting and has to choose
                               // the order.
                               if (e.kind == Event::Kind::Received) {
                                   c.RequestWrite(kRelayOn);
                                   c.RequestClose();
                               }
                           });
    client.RequestOpen(pty.SlavePath());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    pty.Write(kFirmwareReply);

    EXPECT_EQ(pty.Read(kRelayOn.size(), 10s), kRelayOn);
    const Events expected{Opened(1), Received(kFirmwareReply), Closed(1)};
    EXPECT_EQ(client.Log().WaitFor(3), expected);
    // Leaves time for a surplus event, such as a second Closed or a Written for the write that
    // succeeded.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(client.Log().Events(), expected);
    EXPECT_EQ(sink.Texts(), Strings{});
}

// A close with nothing open answers Closed(0), where a real one gives Closed(1). Every write here
// answers Written(-1), whatever its size, and none of the requests puts a message in the sink.
TEST_F(SerialClientTest, RequestsOnAClosedPortAreAnsweredWithoutAMessage) {
    struct Case {
        const char* what;
        std::function<void(CSerialIO&)> request;
        Event answer;
    };
    // Captured by reference in the table below, so it has to be declared before the cases and
    // outlive them.
    const Bytes oversized(1025, 0x55);
    const std::vector<Case> cases{
        {"close", [](CSerialIO& c) { c.RequestClose(); }, Closed(0)},
        {"write", [](CSerialIO& c) { c.RequestWrite(kRelayOn); }, Written(-1)},
        {"empty write", [](CSerialIO& c) { c.RequestWrite({}); }, Written(-1)},
        {"oversized write", [&](CSerialIO& c) { c.RequestWrite(oversized); }, Written(-1)},
    };
    for (const Case& c : cases) {
        // A new client for each case starts with an empty log, so the first event is the answer to
        // this request and not a leftover of the previous one.
        RecordingClient client(Options());
        c.request(client);
        EXPECT_EQ(client.Log().WaitFor(1), Events{c.answer}) << c.what;
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(client.Log().Events(), Events{c.answer}) << c.what << ": answered once";
    }
    EXPECT_EQ(sink.Texts(), Strings{});
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialClientTest, EmptyWriteOnAnOpenPortFailsWithoutAMessageAndSendsNothing) {
    RecordingClient client(Options());
    client.RequestOpen(pty.SlavePath());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    client.RequestWrite({});
    EXPECT_EQ(client.Log().WaitFor(2), (Events{Opened(1), Written(-1)}));
    // Listens for longer than the 100 ms read window, so bytes held back until the next pass would
    // be seen too.
    EXPECT_EQ(pty.ReadFor(150ms), Bytes{});
    EXPECT_EQ(sink.Texts(), Strings{});
}

TEST_F(SerialClientTest, CloseRequestedBeforeTheOpenWasServedOpensNothing) {
    // Both requests are raised on the worker itself, between two of its passes.
    const std::string path = pty.SlavePath();
    RecordingClient client(Options(), std::make_shared<EventLog>(),
                           [path](RecordingClient& c, const Event& e) {
                               // The write on the closed port below serves only to get a callback
                               // on the worker. From there the open and the close are both waiting
                               // before another pass starts, which a test thread could not
                               // guarantee. Its failure comes once, so the hook fires once.
                               if (e == Written(-1)) {
                                   c.RequestOpen(path);
                                   c.RequestClose();
                               }
                           });
    client.RequestWrite({});
    // The close withdraws the waiting open: there is no Opened event of either kind, and Closed(0)
    // says that nothing was open.
    EXPECT_EQ(client.Log().WaitFor(2), (Events{Written(-1), Closed(0)}));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(client.Log().Events(), (Events{Written(-1), Closed(0)}));
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialClientTest, FailedOpenIsReportedOnceAndALaterRequestIsServed) {
    RecordingClient client(Options());
    client.RequestOpen("/dev/fancfg-no-such-device");
    EXPECT_EQ(client.Log().WaitFor(1), Events{Opened(0)});
    // A request still standing after the failure would be tried again in this time and add a
    // second Opened(0).
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(client.Log().Events(), Events{Opened(0)}) << "the request is withdrawn";
    EXPECT_EQ(sink.Texts(), Strings{std::string(port_diagnosis::kMsgGetConfigurationFailed)});

    client.RequestOpen(pty.SlavePath());
    EXPECT_EQ(client.Log().WaitFor(2), (Events{Opened(0), Opened(1)}));
}

TEST_F(SerialClientTest, OpenRequestWhileOpenMakesNoAttemptAndReadingGoesOn) {
    RecordingClient client(Options());
    client.RequestOpen(pty.SlavePath());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    // A second, usable device: had the worker acted on the request, the open could have succeeded
    // and shown up as an event.
    PtyPair other;
    client.RequestOpen(other.SlavePath());
    // Spans two read windows of 100 ms, so the worker has had passes in which to take up the
    // request.
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(client.Log().Events(), Events{Opened(1)});

    // Written to the first pair, which proves that the client is still attached to the device it
    // opened originally.
    pty.Write(kFirmwareReply);
    EXPECT_EQ(client.Log().WaitFor(2), (Events{Opened(1), Received(kFirmwareReply)}));
}

TEST_F(SerialClientTest, ComNamesFollowTheMappingGivenAtStart) {
    TestOptions options = Options();
    // The mapping must be added before the options are moved into the client.
    ASSERT_TRUE(options.portNames.AddMapping("COM7=" + pty.SlavePath()));
    RecordingClient client(std::move(options));
    client.RequestOpen("COM7");
    EXPECT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    // The client keeps the name it was asked for, not the device path that the name maps to.
    EXPECT_EQ(client.PortName(), "COM7");
}

TEST_F(SerialClientTest, UnplugMidReadClosesThePortAndTheWorkerKeepsServing) {
    RecordingClient client(Options(kLongWindow), std::make_shared<EventLog>(), MarkTheOpenPass());
    client.RequestOpen(pty.SlavePath());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    ASSERT_EQ(pty.Read(kOpenPassMarker.size(), 10s), kOpenPassMarker);

    // Closing the master side is how a pseudo-terminal imitates an unplugged adapter.
    pty.CloseMaster();
    // Noticed in the read, long before its window ends.
    const Events events = client.Log().WaitFor(2, kLongWindow / 2);
    EXPECT_EQ(events, (Events{Opened(1), Closed(CSerialIO::kPortClosedLinkLost)}));
    EXPECT_EQ(sink.Texts(), Strings{std::string(port_diagnosis::kMsgReadFailed)});
    EXPECT_FALSE(port.IsOpen());
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(client.Log().Events().size(), 2u) << "no attempt to reopen by itself";

    PtyPair replugged;
    // The client survives the loss and needs an explicit request to open again, here with the path
    // of a new pair.
    client.RequestOpen(replugged.SlavePath());
    EXPECT_EQ(client.Log().WaitFor(3).back(), Opened(1));
    // A full read's worth ends the read at once instead of at the end of the long window.
    const Bytes fullRead(SerialPort::kReadCapacity, 0x55);
    replugged.Write(fullRead);
    EXPECT_EQ(client.Log().WaitFor(4).back(), Received(fullRead));
}

TEST_F(SerialClientTest, ADeferredLostLinkMessageIsLeftToTheClient) {
    TestOptions options = Options(kLongWindow);
    // The one difference from the preceding test: the Closed event still carries the lost-link
    // value, but the text that would go to the sink is held back for the client to show or not.
    options.deferLinkLostMessage = true;
    RecordingClient client(std::move(options), std::make_shared<EventLog>(), MarkTheOpenPass());
    client.RequestOpen(pty.SlavePath());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    ASSERT_EQ(pty.Read(kOpenPassMarker.size(), 10s), kOpenPassMarker);
    pty.CloseMaster();
    EXPECT_EQ(client.Log().WaitFor(2, kLongWindow / 2),
              (Events{Opened(1), Closed(CSerialIO::kPortClosedLinkLost)}));
    EXPECT_EQ(sink.Texts(), Strings{});
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialClientTest, AReopenThatFailsIsQuietAndOneThatSucceedsIsAnOpen) {
    RecordingClient client(Options());
    // A reopen differs from an open only in its silence: the failure still arrives as Opened(0),
    // but no message goes to the sink.
    client.RequestReopen("/dev/fancfg-no-such-device");
    EXPECT_EQ(client.Log().WaitFor(1), Events{Opened(0)});
    EXPECT_EQ(sink.Texts(), Strings{}) << "a retry while the device is away shows nothing";
    client.RequestReopen(pty.SlavePath());
    EXPECT_EQ(client.Log().WaitFor(2).back(), Opened(1));
    EXPECT_TRUE(port.IsOpen());
    // A plain open after a quiet one speaks up again.
    client.RequestClose();
    ASSERT_EQ(client.Log().WaitFor(3).back(), Closed(1));
    client.RequestOpen("/dev/fancfg-no-such-device");
    EXPECT_EQ(client.Log().WaitFor(4).back(), Opened(0));
    // Two opens have failed by now and there is one message, so the quiet belonged to the reopen
    // request and did not stick to the client.
    EXPECT_EQ(sink.Texts(), Strings{std::string(port_diagnosis::kMsgGetConfigurationFailed)});
}

TEST_F(SerialClientTest, UnplugDropsTheWaitingWritesWithThePortAndSaysSoOnce) {
    RecordingClient client(Options(SerialPort::kReadWindow), std::make_shared<EventLog>(),
                           MarkTheOpenPass());
    client.RequestOpen(pty.SlavePath());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    ASSERT_EQ(pty.Read(kOpenPassMarker.size(), 10s), kOpenPassMarker);
    // Both writes and the unplug have to fall within the read that followed the marker. Then the
    // loss is noticed by the read, before a pass can take the first write.
    client.RequestWrite(kRelayOn);
    client.RequestWrite(kFirmwareQuery);
    pty.CloseMaster();
    // Each dropped write gets its own Written(-1), and these come before the Closed event, so a
    // client has an answer for every accepted request by the time it learns that the port is gone.
    EXPECT_EQ(client.Log().WaitFor(4), (Events{Opened(1), Written(-1), Written(-1),
                                               Closed(CSerialIO::kPortClosedLinkLost)}));
    EXPECT_EQ(sink.Texts(), Strings{std::string(port_diagnosis::kMsgReadFailed)})
        << "no write was attempted";

    // Nothing of the lost connection reaches the next one.
    PtyPair replugged;
    client.RequestOpen(replugged.SlavePath());
    ASSERT_EQ(client.Log().WaitFor(5).back(), Opened(1));
    // Neither the two dropped writes nor a second marker may turn up on the new line.
    EXPECT_EQ(replugged.ReadFor(300ms), Bytes{});
}

TEST_F(SerialClientTest, DestructionDuringAReadIsPromptAndSilent) {
    // The test shares ownership of the log, so the events can still be read after the client is
    // destroyed.
    auto log = std::make_shared<EventLog>();
    auto client = std::make_unique<RecordingClient>(Options(kLongWindow), log, MarkTheOpenPass());
    client->RequestOpen(pty.SlavePath());
    ASSERT_EQ(log->WaitFor(1), Events{Opened(1)});
    ASSERT_EQ(pty.Read(kOpenPassMarker.size(), 10s), kOpenPassMarker);
    client->RequestWrite(kRelayOn);  // would be served when the read ends

    const auto start = Clock::now();
    // The unique_ptr lets the test choose the moment of destruction and time it.
    client.reset();
    EXPECT_LT(Since(start), kLongWindow / 2) << "the read was cut short, not waited out";
    // Unlike a lost link or a close, destruction reports nothing: no Written(-1) for the waiting
    // write and no Closed, although the port is released.
    EXPECT_EQ(log->Events(), Events{Opened(1)});
    EXPECT_EQ(sink.Texts(), Strings{});
    EXPECT_FALSE(port.IsOpen());
    SerialPort next;
    EXPECT_EQ(next.Open(LineSettings{}, pty.SlavePath()), std::nullopt) << "the device was let go";
}

// Each request keeps its own read window: the worker writes one per pass, oldest first.
TEST_F(SerialClientTest, WritesWaitInOrderAndGoOutOnePerPass) {
    constexpr auto kWindow = 500ms;
    RecordingClient client(Options(kWindow), std::make_shared<EventLog>(), MarkTheOpenPass());
    client.RequestOpen(pty.SlavePath());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    ASSERT_EQ(pty.Read(kOpenPassMarker.size(), 10s), kOpenPassMarker);  // now inside a read

    const Bytes kRelayOff =
        FrameBytes(protocol::CommandFrame::Short(5, protocol::CMD_SET_AUX_RELAY, 0));
    const std::vector<Bytes> requested{kFirmwareQuery, kRelayOn, kRelayOff};
    // All three are queued during the same read. With a 500 ms window the first goes out when that
    // read ends, the second about 500 ms later and the third about 1000 ms later.
    for (const Bytes& frame : requested) {
        EXPECT_EQ(client.RequestWrite(frame), WriteAccepted::Queued);
    }
    std::vector<Clock::time_point> arrivals;
    for (const Bytes& frame : requested) {
        EXPECT_EQ(pty.Read(frame.size(), 2s), frame);
        arrivals.push_back(Clock::now());
    }
    // Starts at the second arrival, since the first frame waits only for what is left of the read
    // in progress, which may be next to nothing.
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        // Half a window of slack for a test thread held up between two arrivals.
        EXPECT_GT(arrivals[i] - arrivals[i - 1], kWindow / 2) << "a read window between";
    }
    EXPECT_EQ(client.Log().Events(), Events{Opened(1)});
    EXPECT_EQ(sink.Texts(), Strings{});
}

TEST_F(SerialClientTest, FullQueueRefusesAndACloseTakesTheWaitingWritesWithThePort) {
    // Everything is raised inside a read, from its data callback.
    RecordingClient client(
        Options(1s), std::make_shared<EventLog>(), [](RecordingClient& c, const Event& e) {
            if (e.kind != Event::Kind::Received) {
                return;
            }
            // Each frame is eight bytes of its own index, so the first one queued is eight zeros
            // and can be recognised on the line afterwards.
            for (std::uint8_t n = 0; n < kWriteQueueCapacity; ++n) {
                EXPECT_EQ(c.RequestWrite(Bytes(8, n)), WriteAccepted::Queued) << int(n);
            }
            EXPECT_EQ(c.RequestWrite(kRelayOn), WriteAccepted::Refused);
            // A replace key does not get round the limit: with no waiting request under that key
            // there is nothing to replace, so it needs a free place like any other.
            EXPECT_EQ(c.RequestWrite(Bytes(8, 0x77), 0x18), WriteAccepted::Refused);
            c.RequestClose();
        });
    client.RequestOpen(pty.SlavePath());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    pty.Write(kFirmwareReply);

    // Opened, Received and Closed make three events, and all the queued writes but the one sent
    // add a Written(-1) each. A capacity of 4 would give 3 + 3 = 6. The two refused writes add
    // none, as their return value was the answer.
    const Events events = client.Log().WaitFor(3 + kWriteQueueCapacity - 1);
    Events expected{Opened(1), Received(kFirmwareReply)};
    expected.insert(expected.end(), kWriteQueueCapacity - 1, Written(-1));
    expected.push_back(Closed(1));
    EXPECT_EQ(events, expected);
    EXPECT_EQ(pty.ReadFor(200ms), Bytes(8, 0)) << "the oldest went out before the close";
    EXPECT_EQ(sink.Texts(), Strings{});
}

TEST_F(SerialClientTest, NewerRequestWithTheSameKeyReplacesOneStillWaiting) {
    constexpr ReplaceKey kSpeed = protocol::CMD_SET_MOTOR_SPEED;
    const auto speed = [](std::uint8_t p) {
        return FrameBytes(protocol::CommandFrame::Short(5, protocol::CMD_SET_MOTOR_SPEED, p));
    };
    RecordingClient client(Options(500ms), std::make_shared<EventLog>(), MarkTheOpenPass());
    client.RequestOpen(pty.SlavePath());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});
    ASSERT_EQ(pty.Read(kOpenPassMarker.size(), 10s), kOpenPassMarker);  // now inside a read

    // The replacement does not inherit the old place but joins the end. The queue goes from 10,
    // relay to relay, 20 and then to relay, 30, so the relay frame is sent first although a speed
    // was requested before it.
    EXPECT_EQ(client.RequestWrite(speed(10), kSpeed), WriteAccepted::Queued);
    EXPECT_EQ(client.RequestWrite(kRelayOn), WriteAccepted::Queued);
    EXPECT_EQ(client.RequestWrite(speed(20), kSpeed), WriteAccepted::Replaced);
    EXPECT_EQ(client.RequestWrite(speed(30), kSpeed), WriteAccepted::Replaced);

    Bytes expected = kRelayOn;
    const Bytes latest = speed(30);
    expected.insert(expected.end(), latest.begin(), latest.end());
    EXPECT_EQ(pty.Read(expected.size(), 2s), expected);
    // Listens for a further window, in which a superseded speed left in the queue would be sent.
    EXPECT_EQ(pty.ReadFor(500ms), Bytes{});
}

TEST_F(SerialClientTest, FramesNeverGoOutMixedWhateverTheTiming) {
    // Frames of two lengths, each filled with its own value: a frame sent with the count of one
    // request and bytes of another shows up as a run that breaks the pattern.
    RecordingClient client(Options(2ms));
    client.RequestOpen(pty.SlavePath());
    ASSERT_EQ(client.Log().WaitFor(1), Events{Opened(1)});

    // A last frame of zeros, a value the loop never sends, ends the run: the frames go out in
    // order, so everything accepted before it is in once it is.
    const Bytes end(8, 0);
    Bytes received;
    // This thread alone touches the received bytes until it is joined; the test reads them only
    // after that. It stops at eight trailing zeros, or at the deadline if they do not come.
    std::jthread peer([&] {
        const auto deadline = Clock::now() + 30s;
        while (Clock::now() < deadline &&
               (received.size() < end.size() ||
                !std::equal(end.begin(), end.end(), received.end() - std::ssize(end)))) {
            const Bytes got = pty.ReadFor(20ms);
            received.insert(received.end(), got.begin(), got.end());
        }
    });
    const auto until = Clock::now() + 400ms;
    // Values run from 1 to 250 and start again at 1, leaving out the 0 of the last frame. Odd
    // values make 22 bytes and even ones 8: 7 gives 22 bytes and no pause, 8 gives 8 bytes and a
    // 50 microsecond pause. The changing pauses, up to 300 microseconds, shift the requests
    // against the 2 ms passes. A full queue may refuse some, so the values received can have gaps.
    for (std::uint8_t value = 1; Clock::now() < until; value = value == 250 ? 1 : value + 1) {
        client.RequestWrite(Bytes(value % 2 == 1 ? 22 : 8, value));
        std::this_thread::sleep_for(std::chrono::microseconds(value % 7 * 50));
    }
    // The queue may still be full from the loop, so the last frame is offered again until it is
    // accepted, and it is queued just once.
    EXPECT_TRUE(
        test_support::WaitUntil([&] { return client.RequestWrite(end) == WriteAccepted::Queued; }));
    peer.join();

    ASSERT_GE(received.size(), end.size());
    ASSERT_TRUE(std::equal(end.begin(), end.end(), received.end() - std::ssize(end)))
        << "the last frame came";
    std::size_t frames = 0;
    // The first byte of a frame gives the length to expect: a 1 must start a run of 22 ones, a 2 a
    // run of 8 twos. The closing zeros pass the same check, as 0 is even and that frame has 8
    // bytes.
    for (std::size_t at = 0; at < received.size(); ++frames) {
        const std::uint8_t value = received[at];
        const std::size_t length = value % 2 == 1 ? 22 : 8;
        // Has to come before the inner loop, which would otherwise read past the end of a
        // truncated last frame.
        ASSERT_LE(at + length, received.size()) << "cut short at " << at;
        for (std::size_t i = at; i < at + length; ++i) {
            ASSERT_EQ(received[i], value) << "mixed frame at " << at;
        }
        at += length;
    }
    // Keeps the test from passing on next to no traffic.
    EXPECT_GT(frames, 10u);
    EXPECT_EQ(sink.Texts(), Strings{});
    // A refused request raises no event, so a Written(-1) here would mean that an accepted frame
    // failed.
    for (const Event& e : client.Log().Events()) {
        EXPECT_NE(e, Written(-1));
    }
}

// A client that keeps the transport's own callbacks and notes when each one has run.
class DefaultCallbackClient : public CSerialIO {
  public:
    using CSerialIO::CSerialIO;
    // The worker calls the overrides below and uses the log, so it must be stopped while this part
    // of the object still exists. The base class destructor would run too late for that.
    ~DefaultCallbackClient() override { StopWorker(); }
    EventLog log;

  protected:
    void OnPortOpened(int v) override {
        // The base callback prints before the event is logged, so once a test has seen the event,
        // the line is already out.
        CSerialIO::OnPortOpened(v);
        log.Add(Opened(v));
    }
    void OnPortClosed(int v) override {
        CSerialIO::OnPortClosed(v);
        log.Add(Closed(v));
    }
    void OnDataWritten(int v) override {
        CSerialIO::OnDataWritten(v);
        log.Add(Written(v));
    }
};

TEST_F(SerialClientTest, DefaultCallbacksWriteTheirLinesToStandardOutput) {
    DefaultCallbackClient client(Options());
    struct Step {
        std::function<void()> request;
        const char* line;
    };
    // The steps build on one another: the first three run on a closed port, and the later ones
    // open, close, reopen and finally unplug the same pair. Each must raise exactly one event,
    // because the loop waits for a total of i + 1.
    const std::vector<Step> steps{
        {[&] { client.RequestOpen("/dev/fancfg-no-such-device"); }, "port open failed\n"},
        {[&] { client.RequestClose(); }, "port close failed\n"},
        {[&] { client.RequestWrite(kRelayOn); }, "write error\n"},
        {[&] { client.RequestOpen(pty.SlavePath()); }, "port open successfully\n"},
        {[&] { client.RequestClose(); }, "port close successfully\n"},
        {[&] { client.RequestOpen(pty.SlavePath()); }, "port open successfully\n"},
        {[&] { pty.CloseMaster(); }, "port connection lost\n"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        ::testing::internal::CaptureStdout();
        steps[i].request();
        // Waiting comes before the capture ends, because the line is printed on the worker thread
        // and would otherwise be missed or fall into the next step's capture.
        client.log.WaitFor(i + 1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), steps[i].line);
    }
}

}  // namespace
}  // namespace fancfg::serial
