#pragma once
// The record as a text file: one line per entry (FormatLine), appended as it happens. The lines
// are written by a thread of the file's own from a bounded queue, so a target that stops taking
// bytes (a FIFO nobody reads, a stalled network file system) never holds up whoever records an
// entry: when the queue is full, entries are dropped and the file says how many. Lines are
// handed to the system whole: at once when the writer is idle, so `tail -f` shows each entry
// as it happens and a crash of the program loses nothing already written; in a burst, a few
// milliseconds late and together, so that recording an entry seldom has to wake the writer.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "comm_log/comm_log.h"
#include "comm_log/entry.h"
#include "posix/unique_fd.h"

namespace fancfg::comm_log {

// "N log lines dropped: the log file did not keep up".
std::string DroppedLinesText(std::uint64_t count);

class LogFile {
  public:
    struct Limits {
        // Entries waiting for the writer; beyond this, new ones are dropped and counted.
        std::size_t queuedEntries = 10'000;
        // How long closing waits for a target that takes no more bytes before it lets the
        // remaining lines go.
        std::chrono::milliseconds closeGrace{1000};
        // How long the writer, having written, lets the next entries gather before it writes
        // again. They cost whoever records them no wake-up of the writer; it is woken early
        // when the queue is half full, by WaitWritten and by closing.
        std::chrono::milliseconds gatherFor{5};
    };

    // Opens (creating it if need be) `path` for appending, without waiting for anything: a FIFO
    // that no process reads is refused at once. Null when it cannot be opened, with `error`
    // saying which file and why ("cannot open log file 'x': Permission denied").
    static std::unique_ptr<LogFile> Open(const std::string& path, std::string& error);
    static std::unique_ptr<LogFile> Open(const std::string& path, std::string& error,
                                         Limits limits);
    // Writes what is queued (waiting at most the close grace for a target that takes nothing)
    // and closes the file. Lines it had to let go are counted on standard error.
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Queues the entry's line; never waits for the file.
    void Append(EntryPtr entry);
    // Appends every entry that `log` records from now on, for as long as the result lives.
    [[nodiscard]] CommLog::Subscription Follow(CommLog& log);

    // Waits until every line queued so far has been handed to the system or failed, at most
    // `timeout`, hurrying the writer out of its gathering. True when nothing is left waiting.
    bool WaitWritten(std::chrono::milliseconds timeout);

    const std::string& Path() const { return path_; }
    // Lines that could not be written whole (the write failed).
    std::uint64_t FailedLines() const { return failedLines_.load(std::memory_order_relaxed); }
    // Lines let go because the file did not keep up.
    std::uint64_t DroppedLines() const { return droppedLines_.load(std::memory_order_relaxed); }

  private:
    LogFile(posix::UniqueFd fd, posix::UniqueFd wake, std::string path, Limits limits);

    void Run();
    // Whether the writer has a reason to stop gathering entries. With mutex_ held.
    bool Hurried() const;
    // Hands `text` to the system. False when the write failed or closing gave up waiting;
    // `unwritten` then tells where the part not written starts.
    bool WriteAll(const std::string& text, std::size_t& unwritten);
    // Waits until the file takes bytes again; false once closing has waited the grace out.
    bool WaitWritable();
    void ReportFailure(int error);

    posix::UniqueFd fd_;
    posix::UniqueFd wake_;  // an eventfd: wakes the writer out of its wait for the file
    const std::string path_;
    const Limits limits_;

    std::mutex mutex_;
    std::condition_variable queued_;   // the writer waits here for entries or the end
    std::condition_variable written_;  // WaitWritten waits here
    std::deque<EntryPtr> queue_;       // guarded by mutex_
    std::uint64_t droppedUnnoted_ = 0;  // guarded by mutex_: dropped, not yet said in the file
    bool writing_ = false;              // guarded by mutex_: the writer holds a batch
    bool idle_ = false;    // guarded by mutex_: the writer waits for the next entry to wake it
    bool hurried_ = false;  // guarded by mutex_: WaitWritten wants the queue written now
    bool closing_ = false;  // guarded by mutex_
    std::chrono::steady_clock::time_point giveUpAt_{};  // guarded by mutex_, once closing_

    std::atomic<std::uint64_t> failedLines_{0};
    std::atomic<std::uint64_t> droppedLines_{0};
    std::uint64_t droppedUnsaid_ = 0;  // writer thread only: drops the file never heard of
    bool failureReported_ = false;     // writer thread only
    // Last: started once everything it uses exists.
    std::thread writer_;
};

// The kept entries of `log` as lines of the file, each ended by '\n', oldest first.
std::string FormatLines(const CommLog& log);

}  // namespace fancfg::comm_log
