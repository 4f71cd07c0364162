#pragma once

#include <string>
#include <string_view>

namespace fancfg::config_file {

// The cause numbers the file messages report; the numbering is fixed, technicians quote it.
enum class FileErrorCause : int {
    None = 0,
    Generic = 1,
    FileNotFound = 2,
    BadPath = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidFile = 6,
    RemoveCurrentDir = 7,
    DirectoryFull = 8,
    BadSeek = 9,
    HardIo = 10,
    SharingViolation = 11,
    LockViolation = 12,
    DiskFull = 13,
    EndOfFile = 14,
};

// The outcome of a file operation: the cause to report and the system error behind it (errno,
// 0 when the failure was not a system call's).
struct FileStatus {
    FileErrorCause cause = FileErrorCause::None;
    int osError = 0;

    bool Ok() const { return cause == FileErrorCause::None; }
};

// The cause for a system error met while opening, creating or renaming a file. Reads and writes
// do not use it: a failed read is always Generic and a failed write always DiskFull.
FileErrorCause CauseFromErrno(int osError);

inline constexpr std::string_view kErrorOpeningFile = "Error Opening File";

// "File could not be opened, cause %d\n" for the cause, line feed included.
std::string FileErrorMessage(FileErrorCause cause);

// What the technician can act on, in words: from the system error when there is one ("The file
// does not exist.", "Permission denied: ..."), else from the cause. `path` is the file the
// operation was about.
std::string FileErrorCauseWords(const FileStatus& status, std::string_view path);

// The message of a failed file operation: the line above, then the cause in words below it.
std::string FileErrorMessage(const FileStatus& status, std::string_view path);
// The same on one line ("..., cause 2: The file does not exist."), for a terminal's report or a
// results row.
std::string FileErrorLine(const FileStatus& status, std::string_view path);

}  // namespace fancfg::config_file
