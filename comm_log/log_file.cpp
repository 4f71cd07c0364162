#include "comm_log/log_file.h"

#include <fcntl.h>
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "posix/path_calls.h"

namespace fancfg::comm_log {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::string OpenError(const std::string& path, int error) {
    const bool fifo = posix::KindAt(posix::PathOf(path)) == posix::PathKind::Fifo;
    const std::string cause = error == ENXIO && fifo ? "it is a FIFO that no process is reading"
                                                     : std::strerror(error);
    return "cannot open log file '" + path + "': " + cause;
}

std::uint64_t LinesIn(std::string_view text) {
    return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
}

// The queue length at which a gathering writer is woken, well before entries are dropped.
std::size_t HalfQueue(const LogFile::Limits& limits) {
    return std::max<std::size_t>(1, limits.queuedEntries / 2);
}

}  // namespace

std::string DroppedLinesText(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " log line" : " log lines") +
           " dropped: the log file did not keep up";
}

std::unique_ptr<LogFile> LogFile::Open(const std::string& path, std::string& error) {
    return Open(path, error, Limits{});
}

std::unique_ptr<LogFile> LogFile::Open(const std::string& path, std::string& error,
                                       Limits limits) {
    // Without O_NONBLOCK, opening a FIFO waits for a reader, possibly for ever; with it, the
    // writer can wait for a slow reader and still hear that the file is being closed. A new log
    // is the user's only (it names the station's ports and every configuration sent); one that
    // exists keeps its mode.
    posix::UniqueFd fd(
        posix::OpenPath(posix::PathOf(path),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600));
    if (!fd.Valid()) {
        error = OpenError(path, errno);
        return nullptr;
    }
    posix::UniqueFd wake;
#ifndef _WIN32
    wake.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.Valid()) {
        error = "cannot open log file '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
#endif
    return std::unique_ptr<LogFile>(new LogFile(std::move(fd), std::move(wake), path, limits));
}

LogFile::LogFile(posix::UniqueFd fd, posix::UniqueFd wake, std::string path, Limits limits)
    : fd_(std::move(fd)),
      wake_(std::move(wake)),
      path_(std::move(path)),
      limits_(limits),
      writer_([this] { Run(); }) {}

LogFile::~LogFile() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        giveUpAt_ = SteadyClock::now() + limits_.closeGrace;
    }
    queued_.notify_all();
    if (wake_.Valid()) {
        const std::uint64_t one = 1;
        while (::write(wake_.Get(), &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
    writer_.join();
    if (droppedUnsaid_ > 0) {
        std::fprintf(stderr, "log file '%s': %s\n", path_.c_str(),
                     DroppedLinesText(droppedUnsaid_).c_str());
    }
}

void LogFile::Append(EntryPtr entry) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        if (queue_.size() >= limits_.queuedEntries) {
            ++droppedUnnoted_;
            droppedLines_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        queue_.push_back(std::move(entry));
        // An idle writer is woken once, by the first entry; a gathering one only when the
        // queue is half full. Every other entry costs no system call.
        wake = std::exchange(idle_, false) || queue_.size() == HalfQueue(limits_);
    }
    if (wake) {
        queued_.notify_one();
    }
}

CommLog::Subscription LogFile::Follow(CommLog& log) {
    return log.Listen([this](const EntryPtr& entry) { Append(entry); });
}

bool LogFile::WaitWritten(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const auto done = [this] { return queue_.empty() && droppedUnnoted_ == 0 && !writing_; };
    if (!done() && !hurried_) {
        hurried_ = true;
        queued_.notify_one();
    }
    return written_.wait_for(lock, timeout, done);
}

bool LogFile::Hurried() const {
    return closing_ || hurried_ || queue_.size() >= HalfQueue(limits_);
}

void LogFile::Run() {
    // A FIFO whose reader went away would otherwise end the whole process on the next write:
    // the signal goes to the writing thread, which takes EPIPE instead.
#ifndef _WIN32
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
#endif

    bool justWrote = false;
    for (;;) {
        std::deque<EntryPtr> batch;
        std::uint64_t dropped = 0;
        {
            std::unique_lock lock(mutex_);
            if (justWrote) {
                // Entries of a burst gather meanwhile, without waking this thread each.
                queued_.wait_for(lock, limits_.gatherFor, [this] { return Hurried(); });
            }
            const auto hasWork = [this] { return !queue_.empty() || droppedUnnoted_ > 0; };
            if (!hasWork() && !closing_) {
                idle_ = true;
                queued_.wait(lock, [&] { return hasWork() || closing_; });
                idle_ = false;
            }
            hurried_ = false;
            if (!hasWork()) {
                return;
            }
            batch.swap(queue_);
            dropped = std::exchange(droppedUnnoted_, 0);
            writing_ = true;
        }
        justWrote = true;
        // Dropped entries came after the ones queued before the queue filled: the note
        // follows them.
        std::string text;
        for (const auto& entry : batch) {
            text += FormatLine(*entry);
            text += '\n';
        }
        batch.clear();
        const std::size_t noteAt = text.size();
        if (dropped > 0) {
            Entry note;
            note.time = Clock::now();
            note.text = DroppedLinesText(dropped);
            text += FormatLine(note);
            text += '\n';
        }
        std::size_t unwritten = 0;
        if (!WriteAll(text, unwritten)) {
            const std::string_view lost = std::string_view(text).substr(std::min(unwritten, noteAt));
            const std::uint64_t lostLines = LinesIn(lost) - (dropped > 0 ? 1 : 0);
            droppedUnsaid_ += dropped;
            bool closing = false;
            {
                const std::lock_guard lock(mutex_);
                closing = closing_;
            }
            if (closing) {
                // Let go while closing: the file stopped taking lines.
                droppedUnsaid_ += lostLines;
                droppedLines_.fetch_add(lostLines, std::memory_order_relaxed);
            } else {
                failedLines_.fetch_add(lostLines, std::memory_order_relaxed);
            }
        }
        {
            const std::lock_guard lock(mutex_);
            writing_ = false;
        }
        written_.notify_all();
    }
}

bool LogFile::WriteAll(const std::string& text, std::size_t& unwritten) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd_.Get(), text.data() + written, text.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (WaitWritable()) {
                continue;
            }
            unwritten = written;
            return false;
        }
        ReportFailure(n < 0 ? errno : ENOSPC);
        unwritten = written;
        return false;
    }
    return true;
}

bool LogFile::WaitWritable() {
#ifdef _WIN32
    // Windows files and pipes opened this way block in write() and never ask to wait.
    return true;
#else
    for (;;) {
        int timeout = -1;
        {
            const std::lock_guard lock(mutex_);
            if (closing_) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    giveUpAt_ - SteadyClock::now());
                timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(
                    left.count(), 0));
            }
        }
        pollfd fds[2] = {{fd_.Get(), POLLOUT, 0}, {wake_.Get(), POLLIN, 0}};
        // Once closing, the wake-up has been heard and only the grace counts.
        const int ready = ::poll(fds, timeout < 0 ? 2 : 1, timeout);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0 || (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            return true;  // the next write tells what the file says
        }
        if (timeout >= 0 && ready == 0) {
            return false;
        }
    }
#endif
}

void LogFile::ReportFailure(int error) {
    // Once: a full disk would otherwise repeat this for every entry.
    if (!std::exchange(failureReported_, true)) {
        std::fprintf(stderr, "cannot write to log file '%s': %s\n", path_.c_str(),
                     std::strerror(error));
    }
}

std::string FormatLines(const CommLog& log) {
    std::string text;
    for (const auto& entry : log.Entries()) {
        text += FormatLine(*entry);
        text += '\n';
    }
    return text;
}

}  // namespace fancfg::comm_log
