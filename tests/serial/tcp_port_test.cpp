#include "serial/tcp_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "serial/rfc2217.h"
#include "serial/wake_up.h"
#include "tests/serial/far_side.h"

namespace fancfg::serial {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using testing::FarSide;

// Telnet's escape byte: it starts a command, and a data byte of this value is sent twice.
constexpr std::uint8_t kIac = 255;

Bytes Received(const Port::ReadBuffer& buffer, const ReadResult& read) {
    return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read.count));
}

// Plays a server that agrees to everything the client asks, as ser2net with rfc2217 does.
void AgreeToEverything(FarSide& far) {
    // A failed ASSERT leaves only this helper, so the caller goes on and sees the failure again in
    // the result of its open.
    ASSERT_TRUE(far.Accept());
    ASSERT_TRUE(far.AgreeToComPortOption());
}

// Opens port as rfc2217:// on far, which agrees to everything.
void OpenAgreed(FarSide& far, TcpPort& port) {
    // The open cannot finish until the server has answered, so it needs a thread of its own. The
    // future's destructor waits for that thread, which keeps the captured references valid.
    auto opened = std::async(std::launch::async,
                             [&] { return port.Open(LineSettings{}, far.Url("rfc2217")); });
    AgreeToEverything(far);
    ASSERT_EQ(opened.get(), std::nullopt);
}

TEST(TcpPort, RawPortCarriesEveryByteUntouchedBothWays) {
    FarSide far;
    TcpPort port;
    ASSERT_EQ(port.Open(LineSettings{}, far.Url("socket")), std::nullopt);
    ASSERT_TRUE(far.Accept());
    // Holds 0xFF, 0x0D, 0x00 and 0x0A, which Telnet treats specially. A raw port must neither
    // double the 0xFF nor touch the others.
    const Bytes frame{0x3E, 0x05, 0xFF, 0x0D, 0x00, 0x0A};
    ASSERT_TRUE(port.Write(frame));
    EXPECT_EQ(far.Receive(frame.size()), frame);
    far.Send(frame);
    Port::ReadBuffer buffer{};
    // FirstData ends the read as soon as something has come, so the 5 s are only a limit and are
    // not waited out.
    const auto read = port.Read(buffer, 5s, nullptr, ReadEnd::FirstData);
    EXPECT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(Received(buffer, read), frame);
    ASSERT_TRUE(port.Remote());
    EXPECT_EQ(port.Remote()->hostAndPort, "127.0.0.1:" + std::to_string(far.Port()));
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.Remote());
}

TEST(TcpPort, Rfc2217PortEscapesIacBothWaysAndTakesOutTheServersAnswers) {
    FarSide far;
    TcpPort port(testing::PatientTiming());
    OpenAgreed(far, port);
    ASSERT_TRUE(port.Write(Bytes{0x3E, 0xFF, 0x01}));
    // Three bytes became four, because the 0xFF in the middle is doubled on the wire.
    EXPECT_EQ(far.Receive(4), (Bytes{0x3E, 0xFF, 0xFF, 0x01}));
    // Data, a line state notice and an option request in between, then more data.
    far.Send(Bytes{0x3E, kIac, kIac, kIac, 250, 44, 106, 0x60, kIac, 240, kIac, 253, 24, 0x35});
    Port::ReadBuffer buffer{};
    const auto read = port.Read(buffer, 200ms);
    EXPECT_EQ(read.status, ReadStatus::Ok);
    // Of the bytes sent, 0x3E and 0x35 are plain data and 255 255 is a single 0xFF. The run from
    // 255 250 to 255 240 is a subnegotiation and 255 253 24 an option request, and neither leaves
    // a trace in the data.
    EXPECT_EQ(Received(buffer, read), (Bytes{0x3E, 0xFF, 0x35}));
    // The unknown option was declined.
    EXPECT_EQ(far.Receive(3), (Bytes{kIac, 252, 24}));
}

TEST(TcpPort, BytesThatWereWaitingBeforeTheSessionAreDropped) {
    FarSide far;
    TcpPort port(testing::PatientTiming());
    auto opened = std::async(std::launch::async,
                             [&] { return port.Open(LineSettings{}, far.Url("rfc2217")); });
    ASSERT_TRUE(far.Accept());
    // Plain text where Telnet answers are due does not count as an answer, so the open is still
    // negotiating when the connection closes.
    far.Send(Bytes{'s', 't', 'a', 'l', 'e'});
    far.CloseConnection();
    // A close after text that names no known refusal is a plain close.
    const auto error = opened.get();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->step, OpenStep::Negotiate);
    EXPECT_EQ(error->error, ECONNRESET);
}

TEST(TcpPort, FarSideClosingIsALostLink) {
    // Covers an orderly close as well as a reset, which a socket reports in different ways; the
    // port must turn both into the same failure.
    for (const bool reset : {false, true}) {
        FarSide far;
        TcpPort port;
        ASSERT_EQ(port.Open(LineSettings{}, far.Url("socket")), std::nullopt);
        ASSERT_TRUE(far.Accept());
        far.Send(Bytes{0x3E});
        far.CloseConnection(reset);
        Port::ReadBuffer buffer{};
        const auto read = port.Read(buffer, 5s);
        EXPECT_EQ(read.status, ReadStatus::Failed) << "reset " << reset;
        // The failure lasts: a second read fails too and does not wait for data that can no longer
        // come.
        EXPECT_EQ(port.Read(buffer, 5s).status, ReadStatus::Failed) << "reset " << reset;
        // A lost link does not close the port by itself, so the caller still has to.
        EXPECT_TRUE(port.IsOpen());
        EXPECT_TRUE(port.Close());
    }
}

TEST(TcpPort, InterruptEndsAReadAtOnce) {
    FarSide far;
    TcpPort port;
    ASSERT_EQ(port.Open(LineSettings{}, far.Url("socket")), std::nullopt);
    WakeUp interrupt;
    // Signalled before the read starts, so the read must look at it before settling down to wait
    // for its minute.
    interrupt.Signal();
    Port::ReadBuffer buffer{};
    EXPECT_EQ(port.Read(buffer, 60s, &interrupt).status, ReadStatus::Interrupted);
}

TEST(TcpPort, AnOpenPortIsNotOpenedAgain) {
    FarSide far;
    TcpPort port;
    ASSERT_EQ(port.Open(LineSettings{}, far.Url("socket")), std::nullopt);
    // The name is the same and its server is still listening, so the refusal can only come from
    // the port being open.
    const auto again = port.Open(LineSettings{}, far.Url("socket"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->step, OpenStep::Open);
    EXPECT_EQ(again->error, EBUSY);
}

// The expected part of an OpenError; the path is passed separately, since it holds a port number
// known only at run time.
struct Failure {
    OpenStep step;
    int error;
};

void ExpectFailure(const std::optional<OpenError>& error, const std::string& path, Failure want) {
    // Stops here when there is no error, as the lines below dereference it.
    ASSERT_TRUE(error) << path;
    EXPECT_EQ(error->path, path);
    EXPECT_EQ(error->step, want.step) << path;
    EXPECT_EQ(error->error, want.error) << path;
}

TEST(TcpPort, MalformedNamesFailBeforeAnythingIsSent) {
    TcpPort port;
    // In turn: no port number, no host, and a scheme that this port does not take. One port serves
    // all three, so a failed open must leave it closed, or the next would report EBUSY.
    for (const std::string path : {"socket://host", "rfc2217://:1", "telnet://host:23"}) {
        ExpectFailure(port.Open(LineSettings{}, path), path, {OpenStep::Open, EINVAL});
    }
}

TEST(TcpPort, NothingListeningIsConnectionRefused) {
    FarSide far;
    // The name still gives the port number that was listened on, so the connection is refused by
    // the system and both schemes fail before any negotiation.
    far.StopListening();
    TcpPort port;
    for (const std::string scheme : {"socket", "rfc2217"}) {
        ExpectFailure(port.Open(LineSettings{}, far.Url(scheme)), far.Url(scheme),
                      {OpenStep::Connect, ECONNREFUSED});
    }
}

TEST(TcpPort, AServerThatNeverCompletesTheConnectionTimesOut) {
    // A listener whose queue is full drops new connection requests unanswered.
    FarSide far(0);
    // Fills the queue with connections that are never accepted, so the port's own attempt finds no
    // room.
    far.QueueUnanswered(2);
    NetworkTiming timing;
    timing.connect = 300ms;
    TcpPort port(timing);
    ExpectFailure(port.Open(LineSettings{}, far.Url("socket")), far.Url("socket"),
                  {OpenStep::Connect, ETIMEDOUT});
}

TEST(TcpPort, ARawServerGivesNoAnswerToTheNegotiation) {
    FarSide far;
    NetworkTiming timing;
    // Nobody accepts here, yet the system completes the connection. The connect step therefore
    // succeeds and this limit is the one that ends the open.
    timing.negotiation = 300ms;
    TcpPort port(timing);
    ExpectFailure(port.Open(LineSettings{}, far.Url("rfc2217")), far.Url("rfc2217"),
                  {OpenStep::Negotiate, ETIMEDOUT});
}

struct TurnAwayCase {
    const char* label;
    const char* scheme;
    // Converted to a std::string up to the first zero byte, so a case cannot make the server send
    // a zero.
    const char* said;
    bool reset;
    Failure expected;
};

// Named in the test's output rather than dumped as bytes.
void PrintTo(const TurnAwayCase& c, std::ostream* os) {
    *os << c.label;
}

class TcpPortTurnedAway : public ::testing::TestWithParam<TurnAwayCase> {};

TEST_P(TcpPortTurnedAway, SaysWhyAsData) {
    const auto& c = GetParam();
    FarSide far;
    TcpPort port(testing::PatientTiming());
    // Runs beside the test because the server's words and its close have to arrive while the open
    // is still listening for them.
    auto opened = std::async(std::launch::async,
                             [&] { return port.Open(LineSettings{}, far.Url(c.scheme)); });
    ASSERT_TRUE(far.Accept());
    const std::string said = c.said;
    far.Send(Bytes(said.begin(), said.end()));
    far.CloseConnection(c.reset);
    ExpectFailure(opened.get(), far.Url(c.scheme), c.expected);
}

// The escapes spell IAC DO 44 and IAC DONT 44, the server asking for the com port option or
// refusing it. A hex escape takes in every hex digit after it: "\x2cPort" works because P is none,
// but a text starting with D would need a split literal. The two known phrases give EBUSY and
// ENODEV, while a close without one gives ECONNRESET.
INSTANTIATE_TEST_SUITE_P(
    Servers, TcpPortTurnedAway,
    ::testing::Values(
        TurnAwayCase{
            "RawInUse", "socket", "Port already in use\r\n", false, {OpenStep::Negotiate, EBUSY}},
        TurnAwayCase{"Rfc2217InUse",
                     "rfc2217",
                     "\xff\xfd\x2cPort already in use\r\n",
                     false,
                     {OpenStep::Negotiate, EBUSY}},
        TurnAwayCase{"DeviceMissing",
                     "socket",
                     "Device open failure: Value or file not found\r\n",
                     false,
                     {OpenStep::Negotiate, ENODEV}},
        TurnAwayCase{"SilentClose", "socket", "", false, {OpenStep::Negotiate, ECONNRESET}},
        TurnAwayCase{"Reset", "rfc2217", "", true, {OpenStep::Negotiate, ECONNRESET}},
        TurnAwayCase{"ComPortOptionRefused",
                     "rfc2217",
                     "\xff\xfe\x2c",
                     false,
                     {OpenStep::Negotiate, EPROTONOSUPPORT}}),
    [](const auto& instance) { return std::string(instance.param.label); });

TEST(TcpPort, AServerThatSetsAnotherBaudRateRefusedTheLineSettings) {
    FarSide far;
    TcpPort port(testing::PatientTiming());
    auto opened = std::async(std::launch::async,
                             [&] { return port.Open(LineSettings{}, far.Url("rfc2217")); });
    ASSERT_TRUE(far.Accept());
    far.Receive(9);
    // DO 0, WILL 0 and DO 44: the server agrees to binary transmission both ways and to the com
    // port option, so the open gets as far as the line settings.
    far.Send(Bytes{kIac, 253, 0, kIac, 251, 0, kIac, 253, 44});
    far.Receive(9 * 7 + 3);
    // The rate takes four bytes, highest first: 0x4B * 256 = 75 * 256 = 19200. The port must fail
    // the open and not carry on at a rate it did not ask for.
    far.Send(Bytes{kIac, 250, 44, 101, 0, 0, 0x4B, 0x00, kIac, 240});  // 19200
    ExpectFailure(opened.get(), far.Url("rfc2217"), {OpenStep::LineSettings, EINVAL});
}

// The server's flow control: IAC SB COM-PORT-OPTION 108 (suspend) or 109 (resume) IAC SE.
Bytes FlowControl(bool suspend) {
    // The conditional is an int that is no constant, and a braced list refuses to narrow one,
    // hence the cast. The plain numbers are constants that fit.
    return {kIac, 250, 44, static_cast<std::uint8_t>(suspend ? 108 : 109), kIac, 240};
}

TEST(TcpPort, AWriteWaitsWhileTheServerHasSuspendedSending) {
    FarSide far;
    TcpPort port(testing::PatientTiming());
    OpenAgreed(far, port);
    // The suspend arrives with a reply byte, which a read takes.
    Bytes suspend = FlowControl(true);
    // A suspend alone is no data and would not end a FirstData read. The byte behind it does, and
    // once it is returned the port has surely seen the suspend.
    suspend.push_back(0x3C);
    far.Send(suspend);
    Port::ReadBuffer buffer{};
    auto read = port.Read(buffer, 5s, nullptr, ReadEnd::FirstData);
    ASSERT_EQ(Received(buffer, read), Bytes{0x3C});

    const Bytes frame{0x3E, 0x05, 0x01};
    // The write blocks while sending is suspended, so it runs on its own thread and this one can
    // send the resume.
    auto written = std::async(std::launch::async, [&] { return port.Write(frame); });
    // Held: nothing of the frame reaches the server until it resumes.
    EXPECT_TRUE(far.Receive(1, 300ms).empty());
    // The data byte comes ahead of the resume, so the waiting write has to receive it on the way.
    // It must keep the byte, not drop it.
    Bytes dataThenResume{0x3D};
    const Bytes resume = FlowControl(false);
    dataThenResume.insert(dataThenResume.end(), resume.begin(), resume.end());
    far.Send(dataThenResume);
    EXPECT_EQ(far.Receive(frame.size()), frame);
    EXPECT_TRUE(written.get());
    // The data that came while the frame waited is the next read's.
    read = port.Read(buffer, 5s, nullptr, ReadEnd::FirstData);
    EXPECT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(Received(buffer, read), Bytes{0x3D});
}

TEST(TcpPort, AServerThatNeverResumesFailsTheWriteAtItsTimeLimit) {
    FarSide far;
    NetworkTiming timing = testing::PatientTiming();
    // Cut to 200 ms because the test waits this limit out in full.
    timing.write = 200ms;
    TcpPort port(timing);
    OpenAgreed(far, port);
    far.Send(FlowControl(true));
    // Seen by a read first, as between two exchanges.
    Port::ReadBuffer buffer{};
    // No data comes, so the read ends with its window and says Ok, having taken in the suspend on
    // the way.
    ASSERT_EQ(port.Read(buffer, 100ms).status, ReadStatus::Ok);
    EXPECT_FALSE(port.Write(Bytes{0x3E}));
    EXPECT_TRUE(port.IsOpen());
    // Once the server resumes, frames go again.
    far.Send(FlowControl(false));
    // No read comes between the resume and this write, so the write has to find the resume itself.
    EXPECT_TRUE(port.Write(Bytes{0x3E, 0x05}));
    // The frame that failed is gone for good: had its 0x3E still been queued, these two bytes
    // would be 0x3E 0x3E.
    EXPECT_EQ(far.Receive(2), (Bytes{0x3E, 0x05}));
}

// A server that sends without pause, as far side of the test: `chunk` again and again until
// the connection goes away or the test ends.
class Flooding {
  public:
    Flooding(FarSide& far, Bytes chunk)
        : thread_([&far, chunk = std::move(chunk), this] {
              while (!stop_.load() && far.Offer(chunk)) {
              }
          }) {}
    // The flag is seen only between two offers, so an offer has to return before the join can. The
    // far side must outlive this object, since the thread uses it until then.
    ~Flooding() {
        stop_.store(true);
        thread_.join();
    }

  private:
    // Declared before the thread, because members are initialised in this order and the thread
    // reads the flag as soon as it starts.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Repeated(const Bytes& unit, std::size_t times) {
    Bytes out;
    for (std::size_t i = 0; i < times; ++i) {
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

// Telnet commands carry no data: a read that meets a long run of them still ends with its
// window, after one receive when the window is over at once, though data waits behind them.
TEST(TcpPort, AReadEndsWithItsWindowThoughCommandsKeepComing) {
    FarSide far;
    if (!FarSide::CanTellTaken()) {
        GTEST_SKIP() << "the system does not say when the client has taken every byte";
    }
    TcpPort port;
    OpenAgreed(far, port);
    // 16 * 1024 commands of two bytes put 32768 bytes in front of the two that are data.
    far.Send(Concat(Repeated(Bytes{kIac, 241}, 16 * 1024), Bytes{'A', 'B'}));  // IAC NOP
    // With everything delivered, an empty read below is due to the window and not to bytes still
    // on their way.
    ASSERT_TRUE(far.AwaitTaken());
    Port::ReadBuffer buffer{};
    const auto read = port.Read(buffer, 0ms);
    EXPECT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.count, 0u);
    // The data behind them comes with the reads that follow.
    Bytes data;
    // The bound turns a port that makes no headway into a failed test, not an endless loop. It
    // asks little: 32770 bytes in 1000 reads is about 33 a read.
    for (int reads = 0; reads < 1000 && data.size() < 2; ++reads) {
        const auto next = port.Read(buffer, 0ms);
        ASSERT_EQ(next.status, ReadStatus::Ok);
        data.insert(data.end(), buffer.begin(),
                    buffer.begin() + static_cast<std::ptrdiff_t>(next.count));
    }
    EXPECT_EQ(data, (Bytes{'A', 'B'}));
}

// A server that never stops sending data during the negotiation has not answered it.
TEST(TcpPort, ANegotiationDrownedInDataTimesOut) {
    FarSide far;
    NetworkTiming timing = testing::PatientTiming();
    // The limit covers the negotiation as a whole. If each arrival started it afresh, the flood
    // would keep the open waiting for ever.
    timing.negotiation = 200ms;
    TcpPort port(timing);
    auto opened = std::async(std::launch::async,
                             [&] { return port.Open(LineSettings{}, far.Url("rfc2217")); });
    ASSERT_TRUE(far.Accept());
    // Declared last, so it stops sending and joins its thread before the future, the port and the
    // far side are destroyed.
    const Flooding flood(far, Bytes(64 * 1024, 'A'));
    ExpectFailure(opened.get(), far.Url("rfc2217"), {OpenStep::Negotiate, ETIMEDOUT});
}

}  // namespace
}  // namespace fancfg::serial
