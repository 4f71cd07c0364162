/*
 * Runs a simulated serial controller on a pseudo-terminal. The constructor prepares the
 * descriptors and starts one thread in Serve, which polls the master for commands, wake_ for a
 * stop and watch_ for closes of the device. Bytes read go through engine_, and Handle logs and
 * sends what comes back, with delays and pacing that a stop cuts short. mutex_ covers engine_ and
 * repliesSent_ and is not held while a reply is being sent, so other threads can take snapshots or
 * wait for frames meanwhile. A stop sets stop_ before it writes to wake_, and the sleeping code
 * relies on that order.
 */
#include "sim/pty_controller.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "device_holders/device_holders.h"
#include "sim/reply_layout.h"
#include "sim/reply_shaping.h"

namespace fancfg::sim {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Bytes that stop arriving for this long will not be followed by the rest of their frame.
constexpr std::chrono::milliseconds kQuietLine{100};
// Pause before looking again at a master that reports a hang-up.
constexpr std::chrono::milliseconds kHangupRetry{50};
// After a close of the device, how often and how far apart to look whether its holder is gone.
constexpr int kExclusiveChecks = 5;
constexpr std::chrono::milliseconds kExclusiveCheckPause{20};

// Reads errno, so it has to follow the failed call before anything else can overwrite it.
[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void SetRawMode(int fd) {
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) {
        ThrowErrno("tcgetattr on the pseudo-terminal");
    }
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
        ThrowErrno("tcsetattr on the pseudo-terminal");
    }
}

// Adds the flag to those already set. WriteAll depends on it: with a full buffer a blocking write
// would sleep inside the call, whereas EAGAIN leads to a poll that also watches wake_, so a stop
// gets through.
void SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        ThrowErrno("fcntl O_NONBLOCK");
    }
}

void PlaceLink(const fs::path& link, const std::string& target) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link left by an earlier run still
    // counts as a link and is replaced. A missing path matches neither case and goes straight to
    // creation.
    const fs::file_status status = fs::symlink_status(link, ec);
    if (fs::is_symlink(status)) {
        fs::remove(link);
    } else if (fs::exists(status)) {
        throw std::invalid_argument(link.string() + " exists and is not a symbolic link");
    }
    fs::create_symlink(target, link);
}

// Leaves the path alone if it has since become another kind of file or a link to another device.
// It uses the error-code overloads because the destructor calls it, where an exception would end
// the program.
void RemoveLinkTo(const fs::path& link, const std::string& target) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(link, ec)) && fs::read_symlink(link, ec) == target) {
        fs::remove(link, ec);
    }
}

}  // namespace

// engine_ reads options_, not the moved-from parameter, which works because options_ is declared
// before engine_ and so is initialised first.
PtyController::PtyController(SimOptions options, std::filesystem::path linkPath)
    : options_(std::move(options)), engine_(options_.firmware) {
    engine_.IgnoreSetsOf(options_.ignoredByte);
    master_.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master_.Valid()) {
        ThrowErrno("posix_openpt");
    }
    if (::grantpt(master_.Get()) != 0 || ::unlockpt(master_.Get()) != 0) {
        ThrowErrno("grantpt/unlockpt");
    }
    std::array<char, 128> name{};
    if (::ptsname_r(master_.Get(), name.data(), name.size()) != 0) {
        ThrowErrno("ptsname_r");
    }
    devicePath_ = name.data();
    // Raw before anyone can open the device: no echo, no line editing, no translation.
    SetRawMode(master_.Get());
    slave_.Reset(::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!slave_.Valid()) {
        ThrowErrno("open " + devicePath_);
    }
    watch_.Reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!watch_.Valid() || ::inotify_add_watch(watch_.Get(), devicePath_.c_str(), IN_CLOSE) < 0) {
        ThrowErrno("inotify on " + devicePath_);
    }
    SetNonBlocking(master_.Get());
    wake_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake_.Valid()) {
        ThrowErrno("eventfd");
    }
    if (!linkPath.empty()) {
        PlaceLink(linkPath, devicePath_);
        linkPath_ = std::move(linkPath);
    }
    // Started last: Serve uses the descriptors and devicePath_ without a lock, so they must all be
    // in place by now.
    thread_ = std::thread(&PtyController::Serve, this);
}

PtyController::~PtyController() {
    Stop();
    if (!linkPath_.empty()) {
        RemoveLinkTo(linkPath_, devicePath_);
    }
}

ControllerState PtyController::Snapshot() const {
    std::lock_guard lock(mutex_);
    return engine_.State();
}

std::vector<std::vector<std::uint8_t>> PtyController::ReceivedFrames() const {
    std::lock_guard lock(mutex_);
    return engine_.ReceivedFrames();
}

// `count` is a total since construction, not since this call, so a frame that arrived before the
// wait began is not missed. The predicate also absorbs the wake-ups that replies cause on the
// shared condition variable.
bool PtyController::WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return framesArrived_.wait_for(lock, timeout,
                                   [&] { return engine_.ReceivedFrameCount() >= count; });
}

bool PtyController::WaitForReplies(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return framesArrived_.wait_for(lock, timeout, [&] { return repliesSent_ >= count; });
}

// May be called repeatedly: after the first join the thread is no longer joinable. The flag is set
// before the write, so a thread woken through wake_ finds it set. Must not be called from the log
// callback while that runs on the serving thread, since the thread would then join itself.
void PtyController::Stop() {
    std::lock_guard lock(lifecycle_);
    stop_.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_.Get(), &one, sizeof one);
    if (thread_.joinable()) {
        thread_.join();
    }
}

// Stop runs before the lock is taken because it locks lifecycle_ itself and the mutex is not
// recursive. Once it returns, the serving thread has ended and no longer uses the descriptors
// closed here. wake_ stays open, as a later Stop, such as the destructor's, writes to it again.
void PtyController::Unplug() {
    Stop();
    std::lock_guard lock(lifecycle_);
    if (master_.Valid()) {
        master_.Reset();
        slave_.Reset();
        watch_.Reset();
        Log("unplugged");
    }
}

// Called without mutex_ held, so the callback may take a snapshot. It runs on the serving thread,
// except for the line Unplug logs on its caller's.
void PtyController::Log(std::string_view line) const {
    if (options_.log) {
        options_.log(line);
    }
}

bool PtyController::Pause(std::chrono::milliseconds pause) {
    const auto deadline = std::chrono::steady_clock::now() + pause;
    while (!Stopping()) {
        // Rounded up, because poll counts whole milliseconds: with 0.4 ms left, rounding down
        // would give a timeout of 0 and spin until the deadline, while 1 sleeps through it.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) {
            return true;
        }
        pollfd wake{wake_.Get(), POLLIN, 0};
        if (::poll(&wake, 1, static_cast<int>(left.count())) > 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto got = ::read(wake_.Get(), &count, sizeof count);
        }
    }
    return false;
}

// Uses ppoll for its nanosecond timeout, as pacing single bytes needs finer steps than the whole
// milliseconds of Pause.
bool PtyController::PauseUntil(std::chrono::steady_clock::time_point time) {
    while (!Stopping()) {
        const auto left = time - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            return true;
        }
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                               static_cast<long>(ns % 1'000'000'000)};
        pollfd wake{wake_.Get(), POLLIN, 0};
        if (::ppoll(&wake, 1, &timeout, nullptr) > 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto got = ::read(wake_.Get(), &count, sizeof count);
        }
    }
    return false;
}

bool PtyController::AwaitArrival(std::size_t count) {
    if (options_.bytePeriod.count() <= 0) {
        return true;
    }
    // Starts from now on an idle line, or from the end of the bytes already accounted for. With a
    // period of 1 ms, 8 bytes read at 0 ms are due at 8 ms; 4 more read at 8 ms are due at 12 ms.
    inboundFree_ = std::max(inboundFree_, std::chrono::steady_clock::now()) +
                   options_.bytePeriod * static_cast<std::int64_t>(count);
    return PauseUntil(inboundFree_);
}

bool PtyController::WritePaced(std::span<const std::uint8_t> bytes) {
    if (options_.bytePeriod.count() <= 0) {
        return WriteAll(bytes);
    }
    // A byte reaches the other end one byte time after it started; the next starts then.
    outboundFree_ = std::max(outboundFree_, std::chrono::steady_clock::now());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Advances the schedule rather than the current time, so one late wake-up does not delay
        // the bytes after it: at 1 ms per byte, three bytes started at 0 ms are due at 1, 2 and 3
        // ms.
        outboundFree_ += options_.bytePeriod;
        if (!PauseUntil(outboundFree_) || !WriteAll(bytes.subspan(i, 1))) {
            return false;
        }
    }
    return true;
}

bool PtyController::WriteAll(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_.Get(), bytes.data(), bytes.size());
        if (n > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            Log(std::string("write failed: ") + std::strerror(errno));
            return false;
        }
        // The terminal took nothing, so wait without a time limit for room or for a stop. wake_ is
        // not read here, which leaves the stop signal pending; the flag decides.
        std::array<pollfd, 2> fds{{{master_.Get(), POLLOUT, 0}, {wake_.Get(), POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            return false;
        }
        if (Stopping()) {
            return false;
        }
    }
    return true;
}

bool PtyController::SendReply(std::span<const std::uint8_t> reply) {
    const auto chunks = ShapeReply(reply, options_);
    if (chunks.empty()) {
        char line[48];
        std::snprintf(line, sizeof line, "reply 0x%02X dropped", reply[kReplyCodeAt]);
        Log(line);
        return true;
    }
    for (const auto& chunk : chunks) {
        if (!Pause(chunk.pauseBefore) || !WritePaced(chunk.bytes)) {
            return false;
        }
    }
    {
        std::lock_guard lock(mutex_);
        ++repliesSent_;
    }
    framesArrived_.notify_all();
    return true;
}

// Waiters are notified before the replies go out, so WaitForFrames need not sit through reply
// delays. The caller has released mutex_ by then. If a reply fails or a stop interrupts it, the
// remaining ones are not sent.
void PtyController::Handle(ControllerEngine::Output output) {
    framesArrived_.notify_all();
    for (const auto& line : output.log) {
        Log(line);
    }
    for (const auto& reply : output.replies) {
        if (!SendReply(reply)) {
            return;
        }
    }
}

void PtyController::ReleaseAfterClose() {
    alignas(inotify_event) std::array<char, 4096> buffer;
    bool closed = false;
    ssize_t n = 0;
    // Reads until the non-blocking descriptor is empty, so that poll does not report the same
    // events again. Each event is followed by event.len bytes of name, which the step skips. A
    // queue overflow counts as a close because one may have been among the lost events.
    while ((n = ::read(watch_.Get(), buffer.data(), buffer.size())) > 0) {
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            at += static_cast<ssize_t>(sizeof event + event.len);
            closed = closed || (event.mask & (IN_CLOSE | IN_Q_OVERFLOW)) != 0;
        }
    }
    if (closed) {
        // A new close restarts the count. The first look follows at once and takes it from 5 to 4;
        // on a quiet line the other four come 20 ms apart, so looking ends after about 80 ms if
        // the device stays held.
        exclusiveChecksLeft_ = kExclusiveChecks;
        CheckExclusiveRelease();
    }
}

void PtyController::CheckExclusiveRelease() {
    int exclusive = 0;
    // A failed query is handled like a cleared flag: there is nothing to release and the looks
    // end.
    if (::ioctl(slave_.Get(), TIOCGEXCL, &exclusive) != 0 || exclusive == 0) {
        exclusiveChecksLeft_ = 0;
        return;
    }
    if (device_holders::FindHolders(devicePath_).empty()) {
        ::ioctl(slave_.Get(), TIOCNXCL);
        Log("device closed; exclusive use released");
        exclusiveChecksLeft_ = 0;
        return;
    }
    // Still held; or the closer's lock outlives its close event by a moment, so look again.
    --exclusiveChecksLeft_;
}

void PtyController::Serve() {
    std::array<std::uint8_t, 512> buffer{};
    while (!Stopping()) {
        bool partialFrame = false;
        {
            std::lock_guard lock(mutex_);
            partialFrame = engine_.PendingBytes() > 0;
        }
        std::array<pollfd, 3> fds{
            {{master_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}, {watch_.Get(), POLLIN, 0}}};
        int timeout = partialFrame ? static_cast<int>(kQuietLine.count()) : -1;
        // Outstanding looks take precedence over the quiet-line timeout. A partial frame is
        // flushed only after they have ended and a full 100 ms has passed without an event.
        if (exclusiveChecksLeft_ > 0) {
            timeout = static_cast<int>(kExclusiveCheckPause.count());
        }
        const int ready = ::poll(fds.data(), fds.size(), timeout);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            Log(std::string("poll failed: ") + std::strerror(errno));
            return;
        }
        if (fds[1].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto got = ::read(wake_.Get(), &count, sizeof count);
            continue;
        }
        // Before the data: a close that preceded a command is accounted for when it is served.
        if (fds[2].revents != 0) {
            ReleaseAfterClose();
            if (fds[0].revents == 0) {
                continue;
            }
        }
        if (ready == 0) {
            // A look at the flag came due; an incomplete frame waits for a quiet line after it.
            if (exclusiveChecksLeft_ > 0) {
                CheckExclusiveRelease();
                continue;
            }
            if (!partialFrame) {
                continue;
            }
            ControllerEngine::Output output;
            {
                std::lock_guard lock(mutex_);
                output = engine_.Flush();
            }
            Handle(std::move(output));
            continue;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            const ssize_t n = ::read(master_.Get(), buffer.data(), buffer.size());
            if (n > 0) {
                // Waits before feeding the engine, so a command takes effect only when its last
                // byte would have come in over a real line. False means a stop.
                if (!AwaitArrival(static_cast<std::size_t>(n))) {
                    return;
                }
                ControllerEngine::Output output;
                {
                    std::lock_guard lock(mutex_);
                    output = engine_.Feed(std::span(buffer.data(), static_cast<std::size_t>(n)));
                }
                Handle(std::move(output));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
        }
        // A hang-up or error on the master; not expected while our own descriptor of the device
        // is open, but never worth a busy loop.
        if (!Pause(kHangupRetry)) {
            return;
        }
    }
}

}  // namespace fancfg::sim
