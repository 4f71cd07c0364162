#pragma once

#include <unistd.h>

#include <filesystem>
#include <utility>

#include "config_file/file_error.h"

namespace fancfg::config_file {

// Owns a file descriptor and closes it.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.fd_, -1));
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    bool Valid() const { return fd_ >= 0; }
    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

// The status for a failure to open or create `path` with the system error `osError`. A missing
// file is told apart from a missing directory on its way: the latter is a bad path.
FileStatus OpenFailure(const std::filesystem::path& path, int osError);

// The directory a file of this path lives in ("." for a bare name).
std::filesystem::path DirectoryOf(const std::filesystem::path& path);

}  // namespace fancfg::config_file
