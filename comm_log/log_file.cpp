#include "comm_log/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fancfg::comm_log {

std::unique_ptr<LogFile> LogFile::Open(const std::string& path, std::string& error) {
    posix::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY,
                              0644));
    if (!fd.Valid()) {
        error = "cannot open log file '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<LogFile>(new LogFile(std::move(fd), path));
}

LogFile::LogFile(posix::UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}

void LogFile::Append(const Entry& entry) {
    std::string line = FormatLine(entry);
    line += '\n';
    std::size_t written = 0;
    int failure = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd_.Get(), line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (failure != 0 && failedLines_.fetch_add(1, std::memory_order_relaxed) == 0) {
        // Once: a full disk would otherwise repeat this for every entry.
        std::fprintf(stderr, "cannot write to log file '%s': %s\n", path_.c_str(),
                     std::strerror(failure));
    }
}

CommLog::Subscription LogFile::Follow(CommLog& log) {
    return log.Listen([this](const Entry& entry) { Append(entry); });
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
