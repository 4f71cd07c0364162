/*
 * Plays the device end of a serial line through the master side of a pseudo-terminal. The master
 * is non-blocking, so Write and Read do their own waiting with poll and loop until the bytes are
 * through or, for Read, the time is up. All methods share master_, which is -1 once closed.
 */
#include "tests/serial/pty_pair.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace fancfg::serial::testing {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PtyPair::PtyPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0) {
        Fail("posix_openpt");
    }
    std::array<char, 128> name{};
    // The destructor doesn't run for a constructor that throws, so the master has to be closed
    // here.
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name.data(), name.size()) != 0) {
        ::close(master_);
        Fail("pty setup");
    }
    slavePath_ = name.data();
    // The device end passes bytes through untouched, like a controller's UART.
    termios t{};
    // On Linux the settings reached through the master are those of the slave side. Raw mode turns
    // off echo and newline translation, which would alter binary frames.
    if (::tcgetattr(master_, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(master_, TCSANOW, &t);
    }
}

PtyPair::~PtyPair() {
    CloseMaster();
}

void PtyPair::CloseMaster() {
    if (master_ >= 0) {
        ::close(master_);
        // Marks the end as closed, so that the destructor doesn't close the same number again
        // after a test has pulled the plug.
        master_ = -1;
    }
}

void PtyPair::Write(std::span<const std::uint8_t> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // The write may take only part of the bytes, so sent remembers where to go on.
        const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            Fail("pty write");
        } else {
            // The buffer is full or a signal came in: wait up to 10 ms for room and try again.
            // There is no overall time limit.
            pollfd entry{master_, POLLOUT, 0};
            ::poll(&entry, 1, 10);
        }
    }
}

std::vector<std::uint8_t> PtyPair::Read(std::size_t count, std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> got;
    const auto deadline = Clock::now() + timeout;
    std::array<std::uint8_t, 512> chunk{};
    while (got.size() < count) {
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (remaining.count() <= 0) {
            break;
        }
        pollfd entry{master_, POLLIN, 0};
        // The cast cuts off fractions, so one is added: with 2.7 ms left, remaining is 2 and poll
        // waits up to 3. A timeout or an interrupted poll goes back to the deadline check.
        if (::poll(&entry, 1, static_cast<int>(remaining.count()) + 1) <= 0) {
            continue;
        }
        // Never asks for more than is still missing, so bytes beyond count stay queued for the
        // next call.
        const ssize_t n = ::read(master_, chunk.data(), std::min(chunk.size(), count - got.size()));
        if (n > 0) {
            got.insert(got.end(), chunk.begin(), chunk.begin() + n);
        } else {
            // No slave open (yet or any more): the master reports a hang-up until one is.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return got;
}

std::vector<std::uint8_t> PtyPair::ReadFor(std::chrono::milliseconds duration) {
    // The largest size_t is a count that can't be reached, so only the time ends the loop.
    return Read(static_cast<std::size_t>(-1), duration);
}

std::size_t PtyPair::Pending() const {
    int count = 0;
    if (::ioctl(master_, FIONREAD, &count) != 0) {
        return 0;
    }
    return static_cast<std::size_t>(count);
}

std::size_t OpenDescriptorCount() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        throw std::runtime_error("cannot list /proc/self/fd");
    }
    std::size_t count = 0;
    // The total includes ".", ".." and the descriptor opendir holds itself, so it only means
    // something when compared with another call.
    while (::readdir(dir) != nullptr) {
        ++count;
    }
    ::closedir(dir);
    return count;
}

}  // namespace fancfg::serial::testing
