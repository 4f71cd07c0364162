// Who holds a busy device, against real processes: a pseudo-terminal's owner in a child process
// and a lock taken by flock(1).

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "port_diagnosis/open_failure.h"
#include "tests/port_discovery/fake_device_database.h"

namespace fancfg::port_diagnosis {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::Field;
using ::testing::Not;

// Holds both ends of a new pseudo-terminal in a child process until destroyed, as a simulated
// controller or a terminal window does: the master, and the slave for its own use.
class PtyOwner {
  public:
    PtyOwner() {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(::grantpt(master), 0);
        EXPECT_EQ(::unlockpt(master), 0);
        std::array<char, 64> name{};
        EXPECT_EQ(::ptsname_r(master, name.data(), name.size()), 0);
        slavePath_ = name.data();
        const int slave = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave, 0);
        std::array<int, 2> stop{};
        EXPECT_EQ(::pipe(stop.data()), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(stop[1]);
            char byte = 0;
            // Returns when the test closes its end (or ends).
            [[maybe_unused]] const auto n = ::read(stop[0], &byte, 1);
            ::_exit(0);
        }
        ::close(stop[0]);
        stop_ = stop[1];
        ::close(slave);
        ::close(master);
    }
    ~PtyOwner() {
        ::close(stop_);
        ::waitpid(pid_, nullptr, 0);
    }
    PtyOwner(const PtyOwner&) = delete;
    PtyOwner& operator=(const PtyOwner&) = delete;

    pid_t Pid() const { return pid_; }
    const std::string& SlavePath() const { return slavePath_; }

  private:
    std::string slavePath_;
    pid_t pid_ = -1;
    int stop_ = -1;
};

// flock(1) locking the device while a command it started (and which inherits the device) runs,
// in a process group of its own so that both end together.
class FlockHolder {
  public:
    explicit FlockHolder(const std::string& path) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            ::execlp("flock", "flock", "--exclusive", path.c_str(), "sleep", "60", nullptr);
            ::_exit(127);
        }
        ::setpgid(pid_, pid_);
    }
    ~FlockHolder() {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    FlockHolder(const FlockHolder&) = delete;
    FlockHolder& operator=(const FlockHolder&) = delete;

    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

// The holders once the command flock started has the device: flock holds the lock by then.
std::vector<Holder> HoldersOnceLocked(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::vector<Holder> holders = FindHolders(path);
    while (std::none_of(holders.begin(), holders.end(),
                        [](const Holder& h) { return h.program == "sleep"; }) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        holders = FindHolders(path);
    }
    return holders;
}

TEST(DeviceHoldersTest, ThePseudoTerminalsOwnerIsNoHolder) {
    const PtyOwner owner;
    EXPECT_THAT(FindHolders(owner.SlavePath()), Not(Contains(Field(&Holder::pid, owner.Pid()))));
}

TEST(DeviceHoldersTest, TheLockHolderComesFirstThenTheProgramsThatHaveItOpen) {
    const PtyOwner owner;
    const FlockHolder locker(owner.SlavePath());
    const auto holders = HoldersOnceLocked(owner.SlavePath());
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0], (Holder{locker.Pid(), "flock"}));
    EXPECT_EQ(holders[1].program, "sleep");
}

TEST(DeviceHoldersTest, TheBusyPortExplanationNamesTheLockHolder) {
    const PtyOwner owner;
    const FlockHolder locker(owner.SlavePath());
    HoldersOnceLocked(owner.SlavePath());
    const port_discovery::PortDiscovery none(
        std::make_unique<port_discovery::testing::FakeDeviceDatabase>(
            std::vector<port_discovery::TtyRecord>{}));
    const auto explanation =
        ExplainOpenFailure({owner.SlavePath(), OpenStep::Lock, EWOULDBLOCK}, none);
    EXPECT_EQ(explanation.cause, owner.SlavePath() + " is in use by flock (pid " +
                                     std::to_string(locker.Pid()) + ").");
}

}  // namespace
}  // namespace fancfg::port_diagnosis
