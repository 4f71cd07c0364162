// The status line's word on a silent or garbled controller, with a timer the test fires.

#include "panel_core/reply_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panel_core/control_ids.h"
#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/value_lists.h"
#include "tests/panel_core/fake_view.h"
#include "tests/panel_core/recorded_timer.h"
#include "tests/protocol/reply_bytes.h"

namespace fancfg::panel {
namespace {

using namespace std::chrono_literals;
using panel_core::testing::FakeView;
using panel_core::testing::RecordedTimers;
using panel_core::testing::TimerRecord;

// Drives a ReplyWatch with hand-made request and reply bytes and checks the status line text, the
// deadline timer and the report of unanswered requests. Sent may start the one recorded timer,
// Received feeds bytes back, and TimeComes stands in for the deadline passing, so no test waits
// for real time. The watch writes to the fake view's status control, which the fixture first sets
// to the text of an opened port.
constexpr std::chrono::milliseconds kReadWindow{200};

class CoreReplyWatch : public ::testing::Test {
  protected:
    CoreReplyWatch() { view_.SetText(id::kStatus, "COM3 opened"); }

    void TimeComes() { timers_.TimeComes(0); }
    std::string Status() const { return view_.GetText(id::kStatus); }

    FakeView view_{{id::kStatus}};
    RecordedTimers timers_{1};
    TimerRecord& timer_ = timers_[0];
    std::vector<std::chrono::milliseconds> unanswered_;
    // Declared last because its callbacks use timers_ and unanswered_. Members are destroyed in
    // reverse order, so the watch goes while the timer record and the list still exist.
    ReplyWatch watch_{panel_core::StaticText{view_, id::kStatus},
                      [] { return std::string("COM3"); }, kReadWindow,
                      [this](std::function<void()> work) { return timers_.Make(std::move(work)); },
                      [this](std::chrono::milliseconds within) { unanswered_.push_back(within); }};
};

// The code is what varies between the tests, since it decides whether a reply is awaited:
// CMD_GET_ALL starts the deadline, CMD_SET_AUX_RELAY does not.
std::vector<std::uint8_t> Request(std::uint8_t code) {
    const protocol::CommandFrame frame =
        protocol::CommandFrame::Short(protocol::kNodeAddress, code, 0);
    return {frame.bytes().begin(), frame.bytes().end()};
}

TEST_F(CoreReplyWatch, ARequestWithoutAByteBackSaysSoWhenItsDeadlinePasses) {
    watch_.Sent(Request(protocol::CMD_GET_START_RUN_TIME));
    ASSERT_EQ(timer_.runningFor, ReplyWatch::ReplyDeadline(kReadWindow));
    TimeComes();
    EXPECT_EQ(Status(), "COM3: no reply from the controller");
    EXPECT_EQ(unanswered_, std::vector{ReplyWatch::ReplyDeadline(kReadWindow)});

    watch_.Received(protocol::test_bytes::Reply(protocol::CMD_GET_START_RUN_TIME, {2}));
    EXPECT_EQ(Status(), "COM3 opened");  // a readable reply brings the connection's status back
}

TEST_F(CoreReplyWatch, BytesBeforeTheDeadlineAreAnAnswerAndGarbageIsCounted) {
    watch_.Sent(Request(protocol::CMD_GET_START_RUN_TIME));
    watch_.Received(std::vector<std::uint8_t>{0x01, 0x02, 0x03});
    EXPECT_EQ(Status(), "COM3: 1 unreadable reply");
    // Unreadable input is counted by delivery, not by byte: three bytes made 1, and this single
    // byte makes 2.
    watch_.Received(std::vector<std::uint8_t>{0x04});
    EXPECT_EQ(Status(), "COM3: 2 unreadable replies");
    // The recorded timer runs its work only if it was not stopped, so either way the passing
    // deadline must leave the count on the status line.
    TimeComes();
    EXPECT_TRUE(unanswered_.empty());
    EXPECT_EQ(Status(), "COM3: 2 unreadable replies");
}

TEST_F(CoreReplyWatch, AFrameThatAwaitsNoReplyStartsNoDeadlineAndResetStopsOne) {
    watch_.Sent(Request(protocol::CMD_SET_AUX_RELAY));
    EXPECT_FALSE(timer_.runningFor.has_value());
    watch_.Sent(Request(protocol::CMD_GET_ALL));
    EXPECT_TRUE(timer_.runningFor.has_value());
    watch_.Reset();
    EXPECT_FALSE(timer_.runningFor.has_value());
    TimeComes();
    EXPECT_EQ(Status(), "COM3 opened");
    EXPECT_TRUE(unanswered_.empty());
}

}  // namespace
}  // namespace fancfg::panel
