// The wait for a lost link's device, with timers the test fires and real paths in a folder of
// the test's own.

#include "panel_core/comeback.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/panel_core/recorded_timer.h"

namespace fancfg::panel {
namespace {

using namespace std::chrono_literals;
using panel_core::testing::RecordedTimers;

// Plays both sides of the wait: a test starts it with Begin, makes time pass by firing a recorded
// timer, or hands it a device list, then reports each attempt's result through AttemptEnded. The
// attempt callback only counts, so an attempt stays under way until the test ends it. The tests
// differ in what sets off a try: the retry timer alone, a reading of the device list, or a path
// that exists.
constexpr ComebackTiming kTiming{.window = 30'000ms, .firstRetry = 50ms, .longestRetry = 200ms};
// The order the wait makes its timers in.
constexpr std::size_t kWindow = 0;
constexpr std::size_t kRetry = 1;

class CoreComeback : public ::testing::Test {
  protected:
    // Declared before comeback_, whose timer factory uses it: members are built in this order and
    // destroyed in reverse.
    RecordedTimers timers_{2};
    int attempts_ = 0;
    int gaveUp_ = 0;
    Comeback comeback_{
        kTiming, [this] { ++attempts_; }, [this] { ++gaveUp_; },
        [this](std::function<void()> work) { return timers_.Make(std::move(work)); }};
};

TEST_F(CoreComeback, APortOnAnotherMachineIsTriedAtOnceThenOnABoundedBackOff) {
    comeback_.Begin("tcp://192.0.2.7:4001", Comeback::Watch::Probing);
    EXPECT_EQ(attempts_, 1);
    EXPECT_EQ(timers_[kWindow].runningFor, kTiming.window);
    for (int attempt = 2; attempt <= 5; ++attempt) {
        EXPECT_EQ(comeback_.AttemptEnded(false), Comeback::Verdict::StillAway);
        timers_.TimeComes(kRetry);
        EXPECT_EQ(attempts_, attempt);
    }
    // The first try needs no timer; each of the four failures starts one. The delay doubles from
    // firstRetry, and the 400 ms that would follow 200 ms is held at longestRetry.
    EXPECT_EQ(timers_[kRetry].starts, (std::vector{50ms, 100ms, 200ms, 200ms}));
    EXPECT_EQ(comeback_.AttemptEnded(true), Comeback::Verdict::Reconnected);
    EXPECT_FALSE(comeback_.Active());
    EXPECT_FALSE(timers_[kWindow].runningFor.has_value());
    EXPECT_FALSE(timers_[kRetry].runningFor.has_value());
    EXPECT_EQ(gaveUp_, 0);
}

TEST_F(CoreComeback, TheWindowPassingBetweenAttemptsGivesUpAndDuringOneLetsItsEndDecide) {
    comeback_.Begin("tcp://192.0.2.7:4001", Comeback::Watch::Probing);
    timers_.TimeComes(kWindow);  // an attempt is under way
    EXPECT_EQ(gaveUp_, 0);
    EXPECT_TRUE(comeback_.Active());
    // The verdict alone tells the caller here; the give-up callback stays silent.
    EXPECT_EQ(comeback_.AttemptEnded(false), Comeback::Verdict::GaveUp);
    EXPECT_FALSE(comeback_.Active());

    comeback_.Begin("tcp://192.0.2.7:4001", Comeback::Watch::Probing);
    EXPECT_EQ(comeback_.AttemptEnded(false), Comeback::Verdict::StillAway);
    timers_.TimeComes(kWindow);  // waiting for the retry
    // One call for both waits: only the window that passed between attempts used the callback.
    EXPECT_EQ(gaveUp_, 1);
    EXPECT_FALSE(comeback_.Active());
    EXPECT_FALSE(timers_[kRetry].runningFor.has_value());
}

TEST_F(CoreComeback, ALocalDeviceIsTriedWhenTheDeviceListShowsItAgain) {
    port_discovery::SerialDevice device;
    device.name = "/dev/serial/by-id/usb-adapter";
    device.devNode = "/dev/ttyUSB0";
    device.byIdName = device.name;
    comeback_.Opened(device.name);
    comeback_.DevicesRead({device});
    EXPECT_TRUE(comeback_.DeviceListKnowsIt());

    // An empty reading before Begin makes the device absent, so the wait has to start without an
    // attempt.
    comeback_.DevicesRead({});
    comeback_.Begin(device.name, Comeback::Watch::News);
    EXPECT_EQ(attempts_, 0);  // the last reading does not list it
    comeback_.DevicesRead({device});
    EXPECT_EQ(attempts_, 1);
    comeback_.DevicesRead({device});  // news during the attempt: tried again after it
    EXPECT_EQ(attempts_, 1);
    EXPECT_EQ(comeback_.AttemptEnded(false), Comeback::Verdict::StillAway);
    // The failed end starts the second attempt itself, from the reading kept since the first; no
    // timer or further reading is needed.
    EXPECT_EQ(attempts_, 2);
    EXPECT_FALSE(comeback_.Stop());  // under way: its end says so
    // The port did open, yet the earlier Stop outranks the success.
    EXPECT_EQ(comeback_.AttemptEnded(true), Comeback::Verdict::Stopped);
    EXPECT_FALSE(comeback_.Active());
}

// A folder of the test's own, removed after it.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "comeback-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's, so it needs a writable string, and
        // path_ is taken from it only afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no scratch folder");
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other is still using
    // it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

TEST_F(CoreComeback, APathTheDeviceListDoesNotKnowIsTriedOnceItExistsAgain) {
    const ScratchFolder folder;
    const std::filesystem::path link = folder.Path() / "ttyLink";
    comeback_.Begin(link.string(), Comeback::Watch::Path);
    EXPECT_EQ(attempts_, 0);
    timers_.TimeComes(kRetry);
    EXPECT_EQ(attempts_, 0);  // still nothing there
    // The temporary stream closes at the end of this statement, so the file exists before the
    // timer fires. A plain file is enough.
    std::ofstream(link).put('\n');
    timers_.TimeComes(kRetry);
    EXPECT_EQ(attempts_, 1);
    // Begin started the 50 ms wait and the first miss the 100 ms one; the attempt itself started
    // none.
    EXPECT_EQ(timers_[kRetry].starts, (std::vector{50ms, 100ms}));
}

}  // namespace
}  // namespace fancfg::panel
