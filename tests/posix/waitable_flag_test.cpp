// The flag a thread waits for in the system's own wait: what a look, a raise and a lowering do to
// it, as the system's wait sees it too (poll on Linux, WaitForSingleObject under Wine), and a
// raise from another thread ending a wait already under way.

#include "posix/waitable_flag.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <poll.h>
#endif

#include <chrono>
#include <thread>

#include "tests/support/wait_until.h"

namespace fancfg::posix {
namespace {

using test_support::kWaitDeadline;

// Whether the system's own wait on the flag ends within `within` (zero: a look).
bool SystemWaitEnds(const WaitableFlag& flag, std::chrono::milliseconds within) {
#ifdef _WIN32
    return ::WaitForSingleObject(flag.NativeHandle(), static_cast<DWORD>(within.count())) ==
           WAIT_OBJECT_0;
#else
    pollfd entry{flag.NativeHandle(), POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(within.count())) == 1 &&
           (entry.revents & POLLIN) != 0;
#endif
}

constexpr std::chrono::milliseconds kLook{0};

TEST(WaitableFlag, StartsLowered) {
    WaitableFlag flag;
    EXPECT_FALSE(flag.IsRaised());
    EXPECT_FALSE(SystemWaitEnds(flag, kLook));
    EXPECT_FALSE(flag.Lower()) << "nothing to lower";
}

TEST(WaitableFlag, StaysRaisedThroughLooksAndTheSystemsWait) {
    WaitableFlag flag;
    flag.Raise();
    EXPECT_TRUE(flag.IsRaised());
    EXPECT_TRUE(flag.IsRaised()) << "a look does not lower it";
    EXPECT_TRUE(SystemWaitEnds(flag, kLook));
    EXPECT_TRUE(flag.IsRaised()) << "the system's wait does not lower it";
}

TEST(WaitableFlag, RaisedTwiceIsLoweredOnce) {
    WaitableFlag flag;
    flag.Raise();
    flag.Raise();
    EXPECT_TRUE(flag.Lower());
    EXPECT_FALSE(flag.IsRaised());
    EXPECT_FALSE(SystemWaitEnds(flag, kLook));
    EXPECT_FALSE(flag.Lower());
}

TEST(WaitableFlag, CanBeRaisedAgainOnceLowered) {
    WaitableFlag flag;
    flag.Raise();
    ASSERT_TRUE(flag.Lower());
    flag.Raise();
    EXPECT_TRUE(flag.IsRaised());
    EXPECT_TRUE(flag.Lower());
}

TEST(WaitableFlag, ARaiseFromAnotherThreadEndsAWaitUnderWay) {
    WaitableFlag flag;
    std::thread raiser([&flag] { flag.Raise(); });
    // The deadline only bounds a failing run: the wait ends as soon as the raise lands.
    EXPECT_TRUE(SystemWaitEnds(flag, kWaitDeadline));
    raiser.join();
    EXPECT_TRUE(flag.Lower());
}

}  // namespace
}  // namespace fancfg::posix
