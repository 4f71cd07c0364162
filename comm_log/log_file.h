#pragma once
// The record as a text file: one line per entry (FormatLine), appended as it happens. Each line
// is handed to the system in a single write, so `tail -f` shows it at once and a crash of the
// program loses nothing already recorded.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "comm_log/comm_log.h"
#include "comm_log/entry.h"
#include "posix/unique_fd.h"

namespace fancfg::comm_log {

class LogFile {
  public:
    // Opens (creating it if need be) `path` for appending. Null when it cannot be opened, with
    // `error` saying which file and why ("cannot open log file 'x': Permission denied").
    static std::unique_ptr<LogFile> Open(const std::string& path, std::string& error);

    // Appends the entry's line. A failing write is reported once on standard error; the lines
    // after it are still tried.
    void Append(const Entry& entry);
    // Appends every entry that `log` records from now on, for as long as the result lives.
    [[nodiscard]] CommLog::Subscription Follow(CommLog& log);

    const std::string& Path() const { return path_; }
    // Lines that could not be written whole.
    std::uint64_t FailedLines() const { return failedLines_.load(std::memory_order_relaxed); }

  private:
    LogFile(posix::UniqueFd fd, std::string path);

    posix::UniqueFd fd_;
    std::string path_;
    std::atomic<std::uint64_t> failedLines_{0};
};

// The kept entries of `log` as lines of the file, each ended by '\n', oldest first.
std::string FormatLines(const CommLog& log);

}  // namespace fancfg::comm_log
