/*
 * Drives a PtyController within the test process through the device it offers, with RawClient in
 * the part of the program at the other end. A test sets SimOptions, starts the controller, writes
 * command frames and compares the reply bytes, the state snapshot or the received frames with what
 * it expects. The controller works while the test thread goes on, so commands without a reply are
 * followed by WaitForFrames before the state is read. Further tests cover the exclusive-use flag,
 * unplugging, stopping and the life of the symbolic link.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "protocol/commands.h"
#include "protocol/response_frame.h"
#include "protocol/value_lists.h"
#include "sim/pty_controller.h"
#include "sim/reply_layout.h"
#include "sim/reply_shaping.h"
#include "tests/config_file/child_process.h"
#include "tests/sim/raw_client.h"
#include "tests/support/wait_until.h"

namespace fancfg::sim {
namespace {

using namespace std::chrono_literals;
using namespace protocol;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using testing::RawClient;
using testing::ShortFrame;
namespace fs = std::filesystem;

// Options with an empty log sink and defaults for the rest; tests change single fields from here.
SimOptions Silent() {
    SimOptions options;
    options.log = {};
    return options;
}

Bytes Repeat(const Bytes& bytes, int times) {
    Bytes all;
    for (int i = 0; i < times; ++i) {
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return all;
}

// What the controller answers to a firmware query with default settings.
const Bytes kFirmwareReply = FirmwareReply(kNodeAddress, CMD_GET_FIRMWARE_VERSION, "FW1.3");

// A fresh directory for each test, removed with its contents even when an ASSERT leaves the test
// early. Declare it before the controller, so that it is destroyed after the controller has dealt
// with its link.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = fs::temp_directory_path() / "fancfg-sim-XXXXXX";
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchDir() { fs::remove_all(path_); }
    fs::path operator/(const char* name) const { return path_ / name; }

  private:
    fs::path path_;
};

TEST(PtyControllerTest, DeviceIsRawBeforeTheClientTouchesIt) {
    PtyController controller(Silent());
    RawClient client(controller.DevicePath());
    ASSERT_TRUE(client.IsOpen());
    termios settings{};
    ASSERT_EQ(::tcgetattr(client.fd(), &settings), 0);
    // Each masked value must be zero as a whole, so one flag left on fails the check. ICANON would
    // hold bytes back until a line end, and OPOST allows output translation such as 0x0A to 0x0D
    // 0x0A.
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(settings.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP), 0u);
    EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    EXPECT_EQ(::cfgetospeed(&settings), B9600);
}

TEST(PtyControllerTest, RoundTripCarriesEveryByteValueUnchanged) {
    PtyController controller(Silent());
    RawClient client(controller.DevicePath());
    // Line-control characters that a cooked terminal would edit, translate or swallow.
    const std::uint8_t awkward[] = {0x0D, 0x0A, 0x03, 0x11, 0x13, 0x7F, 0x04, 0xFF};
    std::vector<Bytes> sent;
    for (const std::uint8_t value : awkward) {
        sent.push_back(ShortFrame(CMD_SET_START_THRESHOLD, value));
        sent.push_back(ShortFrame(CMD_GET_START_THRESHOLD));
        // This is the set frame, the last but one in the list, and the query follows it. The set
        // gets no answer of its own: the next bytes read must already be the reply to the query.
        client.Write(sent[sent.size() - 2]);
        client.Write(sent.back());
        const Bytes expected = ValueReply(kNodeAddress, CMD_GET_START_THRESHOLD, value);
        EXPECT_EQ(client.ReadUntil(expected.size(), 2s), expected);
    }
    const Bytes getAll = ShortFrame(CMD_GET_ALL);
    client.Write(getAll);
    sent.push_back(getAll);
    const Bytes record = client.ReadUntil(kRecordReplySize, 2s);
    EXPECT_EQ(ResponseFrame(record).Record(), controller.Snapshot().record);
    // Eight values with two frames each and the final query make 17 frames, which must have
    // arrived in order and without extra or altered bytes.
    EXPECT_EQ(controller.ReceivedFrames(), sent);
}

TEST(PtyControllerTest, StateFollowsCommandsAndServingSurvivesAReopen) {
    PtyController controller(Silent());
    {
        RawClient client(controller.DevicePath());
        client.Write(ShortFrame(CMD_SET_AUX_RELAY, 1));
        client.Write(ShortFrame(CMD_SET_INPUT_SELECTION, 0));
        // Neither command is answered, so this wait is what shows that both were received before
        // the block closes the client.
        ASSERT_TRUE(controller.WaitForFrames(2, 2s));
    }
    const ControllerState state = controller.Snapshot();
    EXPECT_EQ(state.outputs.auxRelay, 1);
    EXPECT_EQ(state.record[RecordByte::InputSelection], 0);

    // The first client is closed by now, so the controller has seen its line lose its only user
    // and must still answer a new one.
    RawClient again(controller.DevicePath());
    again.Write(ShortFrame(CMD_GET_FIRMWARE_VERSION));
    EXPECT_EQ(again.ReadUntil(kFirmwareReply.size(), 2s), kFirmwareReply);
}

TEST(PtyControllerTest, QuietLineLetsAnIncompleteFrameGo) {
    PtyController controller(Silent());
    RawClient client(controller.DevicePath());
    // An incomplete frame runs straight into a valid query within one write. The query is not sent
    // again, so its bytes have to survive when the controller gives up the incomplete frame.
    Bytes stream{0x3E, 0x05, 0x0F, 0x0F, 0x01, 0x67};
    const Bytes query = ShortFrame(CMD_GET_FIRMWARE_VERSION);
    stream.insert(stream.end(), query.begin(), query.end());
    client.Write(stream);
    EXPECT_EQ(client.ReadUntil(kFirmwareReply.size(), 2s), kFirmwareReply);
}

TEST(PtyControllerTest, ReplyDelayHoldsTheReplyBack) {
    SimOptions options = Silent();
    options.replyDelay = 300ms;
    PtyController controller(options);
    RawClient client(controller.DevicePath());
    const auto start = Clock::now();
    client.Write(ShortFrame(CMD_GET_FIRMWARE_VERSION));
    EXPECT_EQ(client.ReadUntil(kFirmwareReply.size(), 3s), kFirmwareReply);
    // Measured from before the write, with 10 ms of tolerance below the configured 300 ms.
    EXPECT_GE(Clock::now() - start, 290ms);
}

TEST(PtyControllerTest, DroppedRepliesStillExecuteTheCommand) {
    SimOptions options = Silent();
    options.dropReplies = true;
    PtyController controller(options);
    RawClient client(controller.DevicePath());
    client.Write(ShortFrame(CMD_SET_PWM_INVERTED, 1));
    client.Write(ShortFrame(CMD_GET_PWM_INVERTED));
    // With replies dropped there is nothing to read as a sign of progress, so the test waits for
    // the frames themselves. Only then does silence on the line mean a dropped reply and not an
    // unread command.
    ASSERT_TRUE(controller.WaitForFrames(2, 2s));
    EXPECT_TRUE(client.ReadFor(300ms).empty());
    EXPECT_EQ(controller.Snapshot().record[RecordByte::PwmInputInverted], 1);
}

TEST(PtyControllerTest, GarbageComesFirstAndDoubleRepliesBackToBack) {
    struct Case {
        std::size_t garbage;
        bool doubled;
        Bytes expected;
    } const cases[] = {
        {7, false,
         [] {
             // The expected stream is built in place: seven garbage bytes, then one whole firmware
             // reply.
             Bytes b = GarbageBytes(7);
             b.insert(b.end(), kFirmwareReply.begin(), kFirmwareReply.end());
             return b;
         }()},
        {0, true, Repeat(kFirmwareReply, 2)},
    };
    for (const auto& c : cases) {
        SimOptions options = Silent();
        options.garbageBytes = c.garbage;
        options.doubleReplies = c.doubled;
        PtyController controller(options);
        RawClient client(controller.DevicePath());
        client.Write(ShortFrame(CMD_GET_FIRMWARE_VERSION));
        EXPECT_EQ(client.ReadUntil(c.expected.size(), 3s), c.expected);
        // ReadUntil stops once it has the expected count, so surplus bytes, such as an unwanted
        // second reply, would show up only here.
        EXPECT_TRUE(client.ReadFor(100ms).empty());
    }
    // Garbage that held a start byte could be taken for the beginning of a frame. Sixty-four bytes
    // are checked, well beyond the seven used above.
    for (const auto byte : GarbageBytes(64)) {
        EXPECT_NE(byte, kReplyStartByte);
        EXPECT_NE(byte, 0x3E);
    }
}

TEST(PtyControllerTest, SplitReplyArrivesInTwoPiecesWithThePauseBetween) {
    SimOptions options = Silent();
    options.splitPause = 800ms;  // far more than a loaded machine holds this thread up
    PtyController controller(options);
    RawClient client(controller.DevicePath());
    client.Write(ShortFrame(CMD_GET_ALL));
    // Returns with the first bytes that arrive, which may be the whole first piece, since one read
    // is not cut to the requested count.
    const Bytes first = client.ReadUntil(1, 2s);
    ASSERT_FALSE(first.empty());
    const auto firstArrived = Clock::now();
    Bytes head = first;
    // Collects what is left of the first piece. The 150 ms window ends well inside the 800 ms
    // pause, so bytes of the second piece here would mean that the pause was not kept.
    const Bytes more = client.ReadFor(150ms);
    head.insert(head.end(), more.begin(), more.end());
    EXPECT_EQ(head.size(), kRecordReplySize / 2);

    const Bytes tail = client.ReadUntil(kRecordReplySize - head.size(), 3s);
    // The first piece may have been picked up late; the gap is still most of the pause.
    EXPECT_GE(Clock::now() - firstArrived, options.splitPause / 2);
    head.insert(head.end(), tail.begin(), tail.end());
    EXPECT_EQ(ResponseFrame(head).Record(), controller.Snapshot().record);
    EXPECT_EQ(head.size(), kRecordReplySize);
}

// Gives 1 or 0 for the flag, and -1 when the query itself fails, so that a failure is not mistaken
// for a cleared flag.
int ExclusiveFlag(int fd) {
    int exclusive = -1;
    return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 ? exclusive : -1;
}

// Without privileges a reopen fails while the flag is set (1 then); with them, the flag shows it.
int ExclusiveFlagAfterReopen(const PtyController& controller) {
    // The probe closes its descriptor on return, so repeated calls from WaitUntil leave no extra
    // user on the device.
    RawClient next(controller.DevicePath());
    return next.IsOpen() ? ExclusiveFlag(next.fd()) : 1;
}

// A pseudo-terminal keeps the exclusive-use flag while its master is open; a real port forgets
// it when its user closes it, and so must the simulated one, or the utility could not open it a
// second time without privileges.
TEST(PtyControllerTest, ExclusiveUseEndsWhenTheHolderCloses) {
    PtyController controller(Silent());
    RawClient holder(controller.DevicePath());
    ASSERT_EQ(::ioctl(holder.fd(), TIOCEXCL), 0);
    // Traffic leaves it alone.
    holder.Write(ShortFrame(CMD_GET_FIRMWARE_VERSION));
    ASSERT_EQ(holder.ReadUntil(kFirmwareReply.size(), 2s), kFirmwareReply);
    EXPECT_EQ(ExclusiveFlag(holder.fd()), 1);

    holder.Close();
    // The controller notices the close in its own time, so the flag is polled for and not checked
    // once.
    EXPECT_TRUE(test_support::WaitUntil([&] { return ExclusiveFlagAfterReopen(controller) == 0; }));
}

// The flag stays while its holder (locked, as the utility holds a port) keeps the device: a
// second opener that gets in by privilege and leaves again must not take it away.
TEST(PtyControllerTest, ExclusiveUseLastsWhileItsHolderKeepsTheDevice) {
    PtyController controller(Silent());
    RawClient holder(controller.DevicePath());
    ASSERT_EQ(::flock(holder.fd(), LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::ioctl(holder.fd(), TIOCEXCL), 0);
    // With the permissions open to everyone, the refusal further down can come only from the
    // exclusive-use flag (EBUSY) and not from the file mode (EACCES).
    ASSERT_EQ(::chmod(controller.DevicePath().c_str(), 0666), 0) << "any user may try";

    // Without privileges this open fails because of the flag, and then there is simply nothing to
    // close.
    RawClient(controller.DevicePath()).Close();
    // A fixed sleep, because the expected outcome is that nothing changes and there is no
    // condition to wait for.
    std::this_thread::sleep_for(300ms);  // the controller has seen that close by now
    EXPECT_EQ(ExclusiveFlag(holder.fd()), 1);
    const auto plainOpen = config_file::testing::RunUnprivileged([&] {
        const int fd = ::open(controller.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        // Zero stands for the expected refusal; a successful open or a different error gives 1.
        return fd < 0 && errno == EBUSY ? 0 : 1;
    });
    EXPECT_EQ(plainOpen, 0) << "a user without privileges must be refused while it is held";

    holder.Close();
    EXPECT_TRUE(test_support::WaitUntil([&] { return ExclusiveFlagAfterReopen(controller) == 0; }))
        << "released once the holder let go";
}

TEST(PtyControllerTest, UnplugHangsUpThePeer) {
    PtyController controller(Silent());
    RawClient client(controller.DevicePath());
    controller.Unplug();
    // poll reports POLLHUP and POLLERR without being asked for them, so requesting POLLIN is
    // enough.
    pollfd p{client.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    EXPECT_NE(p.revents & (POLLHUP | POLLERR), 0);
    std::uint8_t byte = 0;
    const ssize_t n = ::read(client.fd(), &byte, 1);
    // After a hangup a read may give end of file or fail with EIO; either one tells the client
    // that the device is gone.
    EXPECT_TRUE(n == 0 || (n < 0 && errno == EIO)) << n << " " << errno;
}

TEST(PtyControllerTest, StopIsImmediateEvenDuringAReplyDelay) {
    SimOptions options = Silent();
    options.replyDelay = 10s;
    // Held by pointer so that the destruction can be started and timed at a chosen moment.
    auto controller = std::make_unique<PtyController>(options);
    RawClient client(controller->DevicePath());
    client.Write(ShortFrame(CMD_GET_FIRMWARE_VERSION));
    // Makes sure the command has been received, so that its reply is pending when the controller
    // is destroyed. Of the 10 s delay, less than 5 s may then pass.
    ASSERT_TRUE(controller->WaitForFrames(1, 2s));
    const auto start = Clock::now();
    controller.reset();
    EXPECT_LT(Clock::now() - start, options.replyDelay / 2) << "the delay was cut short";
}

TEST(PtyControllerTest, LinkPointsAtTheDeviceAndGoesWithTheController) {
    ScratchDir dir;
    const fs::path link = dir / "fan0";
    // A dangling link from an earlier run is in the way, and the controller has to replace it and
    // not fail on it.
    fs::create_symlink("/nonexistent/stale", link);
    {
        PtyController controller(Silent(), link);
        EXPECT_EQ(controller.LinkPath(), link);
        EXPECT_EQ(fs::read_symlink(link), controller.DevicePath());
        RawClient client(link.string());
        client.Write(ShortFrame(CMD_GET_FIRMWARE_VERSION));
        EXPECT_EQ(client.ReadUntil(kFirmwareReply.size(), 2s), kFirmwareReply);
    }
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(link)));
}

TEST(PtyControllerTest, LeavesALinkThatSomeoneElseReplaced) {
    ScratchDir dir;
    const fs::path link = dir / "fan0";
    {
        PtyController controller(Silent(), link);
        // The link is exchanged while the controller is alive. Its cleanup must see that the link
        // no longer leads to its own device and leave it in place.
        fs::remove(link);
        fs::create_symlink("/dev/null", link);
    }
    EXPECT_EQ(fs::read_symlink(link), "/dev/null");
}

TEST(PtyControllerTest, RefusesToOverwriteARegularFile) {
    ScratchDir dir;
    const fs::path file = dir / "precious";
    std::ofstream(file) << "keep me";
    // The constructor has to refuse before it changes anything, which the content read back
    // afterwards confirms.
    EXPECT_THROW(PtyController(Silent(), file), std::invalid_argument);
    std::string content;
    std::getline(std::ifstream(file), content);
    EXPECT_EQ(content, "keep me");
}

TEST(PtyControllerTest, LogsEachCommandThroughTheSink) {
    // The sink captures both variables by reference. They are declared before the controller and
    // so outlive it, and the mutex keeps its calls apart from the comparison at the end.
    std::mutex mutex;
    std::vector<std::string> lines;
    SimOptions options;
    options.log = [&](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    };
    PtyController controller(options);
    RawClient client(controller.DevicePath());
    client.Write(ShortFrame(CMD_SET_MOTOR_SPEED, 42));
    client.Write(ShortFrame(CMD_SET_AUX_RELAY, 1));
    ASSERT_TRUE(controller.WaitForFrames(2, 2s));
    // WaitForFrames counts received frames, not log lines, so the controller is stopped before the
    // lines are compared.
    controller.Stop();
    std::lock_guard lock(mutex);
    EXPECT_EQ(lines, (std::vector<std::string>{"motor speed = 42", "aux relay ON"}));
}

}  // namespace
}  // namespace fancfg::sim
