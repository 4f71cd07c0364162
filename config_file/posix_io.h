#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "config_file/file_error.h"
#include "posix/path_calls.h"
#include "posix/unique_fd.h"

namespace fancfg::config_file {

using posix::OpenPath;
using posix::UniqueFd;

// The status for a failure to open or create `path` with the system error `osError`. A missing
// file is told apart from a missing directory on its way: the latter is a bad path.
FileStatus OpenFailure(const std::filesystem::path& path, int osError);

// The directory a file of this path lives in ("." for a bare name).
std::filesystem::path DirectoryOf(const std::filesystem::path& path);

}  // namespace fancfg::config_file
