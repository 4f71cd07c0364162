#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "config_file/file_error.h"

namespace fancfg::config_file {

// The system calls of a save that can fail after the temporary file exists. They behave like
// their POSIX namesakes (-1 and errno on failure); tests override them to inject faults.
class FileOps {
  public:
    FileOps() = default;
    FileOps(const FileOps&) = delete;
    FileOps& operator=(const FileOps&) = delete;
    virtual ~FileOps() = default;

    virtual ssize_t Write(int fd, const void* data, std::size_t size);
    virtual int Fsync(int fd);
    virtual int Rename(const char* from, const char* to);
};

// Replaces the file at `path` by `text` so that it is either the old file, byte for byte, or the
// whole new text, never a mix or a truncated file:
// - the text goes to a new file in the same directory, every byte checked and synced to disk;
// - that file takes the old file's permission bits and, where allowed, its owner and group (a new
//   file gets 0666 less the umask);
// - only then is it renamed over the target, and the directory synced.
// An existing target must be a writable regular file; a symbolic link is followed and its target
// replaced. On failure the temporary file is removed and the status gives the cause: a failed
// write or sync is DiskFull, as a failed write always reports; a failed creation or rename the
// cause of its system error. Note that the directory must be writable even when the file is.
FileStatus WriteConfigFileAtomically(const std::filesystem::path& path, std::string_view text,
                                     FileOps& ops);
FileStatus WriteConfigFileAtomically(const std::filesystem::path& path, std::string_view text);

}  // namespace fancfg::config_file
