// Each way an open fails, with a real cause: the worker shows the same message, and below it the
// explanation the diagnosis gives names the cause and the fix.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "port_diagnosis/open_failure.h"
#include "serial/serial_port.h"
#include "tests/config_file/child_process.h"
#include "tests/serial/pty_pair.h"
#include "tests/serial/recording_client.h"

namespace fancfg::serial {
namespace {

using namespace std::chrono_literals;
using testing::CapturingSink;
using ::testing::HasSubstr;
using testing::PtyPair;
using Strings = std::vector<std::string>;

// What one failed open showed: the message and the explanation below it.
struct Shown {
    std::string text;
    std::string explanation;
};

Shown FailToOpen(const std::string& path) {
    SerialPort port;
    CapturingSink sink;
    sink.explainOpenFailure = port_diagnosis::ExplainOpenFailureText;
    testing::RecordingClient client(testing::TestClientOptions(port, sink, 100ms));
    client.RequestOpen(path);
    // The message is shown before the worker reports the failed open.
    EXPECT_EQ(client.Log().WaitFor(1), std::vector<testing::Event>{testing::Opened(0)});
    const auto texts = sink.Texts();
    if (texts.size() != 1) {
        ADD_FAILURE() << texts.size() << " messages";
        return {};
    }
    return {texts[0], sink.Explanations()[0]};
}

// A process that holds the device until it is killed, started by forking this one.
class Holder {
  public:
    // hold runs in the child and tells whether it got hold of the device; the child then waits
    // to be killed.
    explicit Holder(const std::function<bool()>& hold) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const char held = hold() ? 1 : 0;
            [[maybe_unused]] auto w = ::write(ready[1], &held, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char held = 0;
        EXPECT_EQ(::read(ready[0], &held, 1), 1);
        EXPECT_EQ(held, 1);
        ::close(ready[0]);
    }
    ~Holder() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

bool LockExclusively(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

TEST(OpenFailureTest, MissingDeviceSaysSoAndNamesTheSerialDevicesThatExist) {
    const Shown shown = FailToOpen("/dev/fancfg-no-such-device");
    EXPECT_EQ(shown.text, port_diagnosis::kMsgGetConfigurationFailed);
    EXPECT_THAT(shown.explanation, HasSubstr("There is no device /dev/fancfg-no-such-device."));
    // Whatever this machine has, the fix says what to choose instead.
    const auto present = port_discovery::PortDiscovery::ForThisSystem().List();
    if (present.empty()) {
        EXPECT_THAT(shown.explanation, HasSubstr("No serial device is present"));
    } else {
        EXPECT_THAT(shown.explanation, HasSubstr("Serial devices present: " + present[0].name));
    }
}

TEST(OpenFailureTest, RegularFileAndOtherNonTerminalsAreNoSerialDevice) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("fancfg-not-a-port-" + std::to_string(::getpid()));
    std::ofstream(file) << "hello\n";
    const Shown regular = FailToOpen(file.string());
    std::filesystem::remove(file);
    EXPECT_EQ(regular.text, port_diagnosis::kMsgGetConfigurationFailed);
    EXPECT_THAT(regular.explanation,
                HasSubstr(file.string() + " is not a serial device: it is a regular file."));

    EXPECT_THAT(FailToOpen("/dev/null").explanation,
                HasSubstr("/dev/null is not a serial device: it is a device, but no terminal."));
    EXPECT_THAT(FailToOpen("/dev").explanation,
                HasSubstr("/dev is not a serial device: it is a directory."));
}

TEST(OpenFailureTest, PermissionDeniedNamesTheGroupAndTheCommandToJoinIt) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand the device to another group and user";
    }
    PtyPair pty;
    const group* dialout = ::getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    ASSERT_EQ(::chown(pty.SlavePath().c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0660), 0);

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const auto result = config_file::testing::RunUnprivileged([&] {
        ::close(channel[0]);
        const Shown shown = FailToOpen(pty.SlavePath());
        const std::string both = shown.text + '\n' + shown.explanation;
        [[maybe_unused]] auto w = ::write(channel[1], both.data(), both.size());
        return 0;
    });
    ::close(channel[1]);
    std::string both;
    char chunk[512];
    for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;) {
        both.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    ASSERT_EQ(result, 0);
    EXPECT_THAT(both, HasSubstr(std::string(port_diagnosis::kMsgGetConfigurationFailed) +
                                "\nPermission denied: " + pty.SlavePath() +
                                " belongs to the group dialout, and you (nobody) are not in it."));
    EXPECT_THAT(both, HasSubstr("sudo usermod -aG dialout nobody then log out and log in again."));
}

TEST(OpenFailureTest, DeviceLockedByAnotherProgramNamesItsPid) {
    PtyPair pty;
    // flock(1) holds the lock itself while its command runs.
    const pid_t locker = ::fork();
    ASSERT_GE(locker, 0);
    if (locker == 0) {
        // A group of its own, so that ending it ends flock's sleep as well: left running, the
        // sleep would hold the test's output open, and ctest would wait the 30 s out.
        ::setpgid(0, 0);
        ::execlp("flock", "flock", "--exclusive", pty.SlavePath().c_str(), "sleep", "30", nullptr);
        ::_exit(127);
    }
    ::setpgid(locker, locker);
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (port_diagnosis::FindHolders(pty.SlavePath()).empty() &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(10ms);
    }
    const Shown shown = FailToOpen(pty.SlavePath());
    ::kill(-locker, SIGKILL);
    ::waitpid(locker, nullptr, 0);
    EXPECT_EQ(shown.text, port_diagnosis::kMsgGetConfigurationFailed);
    EXPECT_THAT(shown.explanation, HasSubstr(pty.SlavePath() + " is in use by flock (pid " +
                                             std::to_string(locker) + ")."));
    EXPECT_THAT(shown.explanation, HasSubstr("Close that program"));
}

TEST(OpenFailureTest, DeviceHeldByThisUtilityElsewhereSaysSo) {
    PtyPair pty;
    const Holder window([&] {
        // Held until the child is killed.
        static SerialPort held;
        return !held.Open(LineSettings{}, pty.SlavePath());
    });
    const Shown shown = FailToOpen(pty.SlavePath());
    EXPECT_EQ(shown.text, port_diagnosis::kMsgGetConfigurationFailed);
    EXPECT_THAT(shown.explanation, HasSubstr("is already open in another window of this utility"));
    EXPECT_THAT(shown.explanation, HasSubstr("pid " + std::to_string(window.Pid()) + ")"));
}

TEST(OpenFailureTest, ADeviceGrabberIsNamedWithHowToStopIt) {
    PtyPair pty;
    const Holder grabber([&] {
        ::prctl(PR_SET_NAME, "ModemManager");
        return LockExclusively(pty.SlavePath());
    });
    const Shown shown = FailToOpen(pty.SlavePath());
    EXPECT_THAT(shown.explanation,
                HasSubstr("is held by ModemManager (pid " + std::to_string(grabber.Pid()) +
                          "), the modem manager"));
    EXPECT_THAT(shown.explanation, HasSubstr("sudo systemctl stop ModemManager"));
}

}  // namespace
}  // namespace fancfg::serial
