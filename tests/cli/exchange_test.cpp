// The request/reply exchange against the simulated controller's awkward line behaviour.

#include "cli/exchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "cli_fixture.h"
#include "protocol/commands.h"
#include "protocol/response_frame.h"
#include "protocol/value_lists.h"
#include "serial/line_settings.h"
#include "serial/serial_port.h"
#include "serial/tcp_port.h"
#include "sim/controller_state.h"
#include "sim/reply_layout.h"
#include "tests/serial/far_side.h"

namespace fancfg::cli::test {
namespace {

using namespace std::chrono_literals;
using protocol::CommandFrame;

class RecordingObserver final : public LineObserver {
  public:
    void Sent(std::span<const std::uint8_t> frame) override { Add(sent, frame); }
    void Received(std::span<const std::uint8_t> reply) override { Add(received, reply); }
    void Dropped(std::span<const std::uint8_t> bytes, std::size_t notKept) override {
        Add(dropped, bytes);
        droppedNotKept += notKept;
    }

    std::vector<std::vector<std::uint8_t>> sent, received, dropped;
    std::size_t droppedNotKept = 0;

  private:
    static void Add(std::vector<std::vector<std::uint8_t>>& to, std::span<const std::uint8_t> b) {
        to.emplace_back(b.begin(), b.end());
    }
};

class ExchangeOver : public ::testing::Test {
  protected:
    void Connect(sim::SimOptions options, ExchangeSettings settings = {}) {
        port_.Close();
        unit_ = StartController(std::move(options));
        ASSERT_EQ(port_.Open(serial::LineSettings{}, unit_->DevicePath()), std::nullopt);
        exchange_ = std::make_unique<Exchange>(port_, settings, &observer_);
    }
    ~ExchangeOver() override { port_.Close(); }

    ExchangeResult GetAll() {
        return exchange_->Request(CommandFrame::Short(5, protocol::CMD_GET_ALL, 0),
                                  protocol::CMD_GET_ALL);
    }

    std::unique_ptr<sim::PtyController> unit_;
    serial::SerialPort port_;
    RecordingObserver observer_;
    std::unique_ptr<Exchange> exchange_;
};

TEST_F(ExchangeOver, AReplyIsTakenWholeWithItsTrailingBytes) {
    Connect({});
    const ExchangeResult result = GetAll();
    ASSERT_EQ(result.status, ExchangeStatus::Answered);
    EXPECT_EQ(result.reply, sim::RecordReply(5, protocol::CMD_GET_ALL, sim::DefaultRecord()));
    EXPECT_EQ(result.attempts, 1);
    EXPECT_TRUE(observer_.dropped.empty());
}

TEST_F(ExchangeOver, AReplySplitWithAPauseIsPutTogether) {
    sim::SimOptions options;
    options.splitPause = 40ms;
    Connect(options);
    const ExchangeResult result = GetAll();
    ASSERT_EQ(result.status, ExchangeStatus::Answered);
    EXPECT_EQ(protocol::ResponseFrame(result.reply).Record(), sim::DefaultRecord());
}

TEST_F(ExchangeOver, ADoubledReplyDoesNotDisturbTheNextRequest) {
    sim::SimOptions options;
    options.doubleReplies = true;
    Connect(options);
    ASSERT_EQ(GetAll().status, ExchangeStatus::Answered);
    const ExchangeResult firmware =
        exchange_->Request(CommandFrame::Short(5, protocol::CMD_GET_FIRMWARE_VERSION, 0),
                           protocol::CMD_GET_FIRMWARE_VERSION);
    ASSERT_EQ(firmware.status, ExchangeStatus::Answered);
    EXPECT_EQ(protocol::ResponseFrame(firmware.reply).FirmwareText(), "FW1.3");
}

// A reply that is whole and well-formed ends the read at once: a second copy right behind it is
// no part of it, and is dropped before the next request gets its own answer.
TEST_F(ExchangeOver, AWholeReplyEndsTheReadAndWhatFollowsIsDroppedBeforeTheNextRequest) {
    sim::SimOptions options;
    options.doubleReplies = true;
    Connect(options);
    const auto record = sim::RecordReply(5, protocol::CMD_GET_ALL, sim::DefaultRecord());
    const ExchangeResult result = GetAll();
    ASSERT_EQ(result.status, ExchangeStatus::Answered);
    EXPECT_EQ(result.reply, record);
    const ExchangeResult firmware =
        exchange_->Request(CommandFrame::Short(5, protocol::CMD_GET_FIRMWARE_VERSION, 0),
                           protocol::CMD_GET_FIRMWARE_VERSION);
    ASSERT_EQ(firmware.status, ExchangeStatus::Answered);
    EXPECT_EQ(firmware.reply, sim::FirmwareReply(5, protocol::CMD_GET_FIRMWARE_VERSION, "FW1.3"));
    std::vector<std::uint8_t> dropped;
    for (const auto& bytes : observer_.dropped) {
        dropped.insert(dropped.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(dropped, record);
    EXPECT_EQ(observer_.droppedNotKept, 0u);
}

TEST_F(ExchangeOver, NoiseAheadOfAReplyIsDropped) {
    sim::SimOptions options;
    options.garbageBytes = 7;
    Connect(options);
    const ExchangeResult result = GetAll();
    ASSERT_EQ(result.status, ExchangeStatus::Answered);
    EXPECT_EQ(protocol::ResponseFrame(result.reply).Record(), sim::DefaultRecord());
    ASSERT_EQ(observer_.dropped.size(), 1u);
    EXPECT_EQ(observer_.dropped.front().size(), 7u);
}

TEST_F(ExchangeOver, AnIncompleteReplyIsNoReply) {
    sim::SimOptions options;
    options.splitPause = 500ms;
    ExchangeSettings settings;
    settings.replyTimeout = 100ms;
    settings.retries = 0;
    Connect(options, settings);
    const ExchangeResult result = GetAll();
    EXPECT_EQ(result.status, ExchangeStatus::NoReply);
    EXPECT_NE(result.problem.find("incomplete reply: 12 of 23 bytes"), std::string::npos)
        << result.problem;
}

TEST_F(ExchangeOver, ALateReplyIsTakenForTheRepeatedRequestAndTheSecondOneDropped) {
    // The first reply comes 500 ms after its request, more than three timeouts: the first wait
    // could take it only if this thread stalled for 350 ms between the write and the start of
    // that wait. A loaded machine may hold the controller's thread back too; the reply is then
    // taken by a later attempt (eight waits leave room), and every answer after it is dropped
    // alike.
    sim::SimOptions options;
    options.replyDelay = 500ms;
    ExchangeSettings settings;
    settings.replyTimeout = 150ms;
    settings.retries = 7;
    Connect(options, settings);
    const ExchangeResult result = GetAll();
    ASSERT_EQ(result.status, ExchangeStatus::Answered);
    EXPECT_GE(result.attempts, 2);

    // The answers to the repeated requests come while nothing is asked: they are dropped, and
    // the next request gets its own answer.
    const auto attempts = static_cast<std::size_t>(result.attempts);
    ASSERT_TRUE(unit_->WaitForReplies(attempts, 10s));
    const ExchangeResult firmware =
        exchange_->Request(CommandFrame::Short(5, protocol::CMD_GET_FIRMWARE_VERSION, 0),
                           protocol::CMD_GET_FIRMWARE_VERSION);
    ASSERT_EQ(firmware.status, ExchangeStatus::Answered);
    EXPECT_EQ(protocol::ResponseFrame(firmware.reply).FirmwareText(), "FW1.3");
    // Two late answers that arrive together may be passed over in one read.
    ASSERT_GE(observer_.dropped.size(), 1u);
    ASSERT_LE(observer_.dropped.size(), attempts - 1);
    for (const auto& dropped : observer_.dropped) {
        EXPECT_EQ(dropped[protocol::ResponseFrame::kCodeAt], protocol::CMD_GET_ALL);
    }
}

TEST_F(ExchangeOver, SetAllTakesTheAcknowledgementWhenItComes) {
    ExchangeSettings patient;  // however long the controller's thread takes to get to it
    patient.acknowledgementWait = 5s;
    Connect({}, patient);
    const ExchangeResult ack = exchange_->SendAcknowledged(
        CommandFrame::SetAll(5, sim::DefaultRecord()), protocol::RSP_SHOW_CONFIG);
    EXPECT_EQ(ack.status, ExchangeStatus::Answered);

    sim::SimOptions silent;
    silent.dropReplies = true;
    Connect(silent);
    const ExchangeResult none = exchange_->SendAcknowledged(
        CommandFrame::SetAll(5, sim::DefaultRecord()), protocol::RSP_SHOW_CONFIG);
    EXPECT_EQ(none.status, ExchangeStatus::NoReply);
    EXPECT_TRUE(unit_->WaitForFrames(1, 1s));
}

// A far side that answers a request with bytes without end, none of them a reply: the attempt
// ends at its time with the words for a line that never went quiet, and keeps no more of what
// came than the bound.
TEST(ExchangeOverANetwork, BytesWithoutEndAfterTheRequestAreALineThatNeverWentQuiet) {
    serial::testing::FarSide far;
    serial::TcpPort port;
    ASSERT_EQ(port.Open(serial::LineSettings{}, far.Url("socket")), std::nullopt);
    ASSERT_TRUE(far.Accept());
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        const std::vector<std::uint8_t> chunk(64 * 1024, 0x41);
        if (far.Receive(CommandFrame::kShortSize).size() != CommandFrame::kShortSize) {
            return;
        }
        while (!stop.load() && far.Offer(chunk)) {
        }
    });
    RecordingObserver observer;
    ExchangeSettings settings;
    settings.replyTimeout = 200ms;
    settings.retries = 0;
    Exchange exchange(port, settings, &observer);
    const ExchangeResult result =
        exchange.Request(CommandFrame::Short(5, protocol::CMD_GET_ALL, 0), protocol::CMD_GET_ALL);
    stop.store(true);
    peer.join();
    EXPECT_EQ(result.status, ExchangeStatus::NoReply);
    EXPECT_EQ(result.problem, kLineNeverQuiet);
    ASSERT_EQ(observer.dropped.size(), 1u);
    EXPECT_EQ(observer.dropped.front().size(), kStrayBytesKept);
    EXPECT_GT(observer.droppedNotKept, 0u);
}

TEST_F(ExchangeOver, AnUnpluggedPortIsALinkFailure) {
    Connect({});
    unit_->Unplug();
    const ExchangeResult result = GetAll();
    EXPECT_EQ(result.status, ExchangeStatus::LinkFailed);
}

}  // namespace
}  // namespace fancfg::cli::test
