/*
 * Turns system error numbers into fixed cause numbers, and both into messages for the user.
 * CauseFromErrno looks the number up in a table. The words are chosen separately: from the system
 * error if there is one, with the system's own text as a fallback, else from the cause. The
 * two-line and one-line messages join the same cause line and the same words, so they cannot
 * disagree.
 */
#include "config_file/file_error.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "posix/path_calls.h"

namespace fancfg::config_file {
namespace {

// Errors not listed are Generic. A directory given where a file is wanted counts as access
// denied, as the file dialogs' home platform reports it.
constexpr std::array<std::pair<int, FileErrorCause>, 16> kCauseOfErrno{{
    {ENOENT, FileErrorCause::FileNotFound},
    {ENOTDIR, FileErrorCause::BadPath},
    {ENAMETOOLONG, FileErrorCause::BadPath},
    {ELOOP, FileErrorCause::BadPath},
    {EMFILE, FileErrorCause::TooManyOpenFiles},
    {ENFILE, FileErrorCause::TooManyOpenFiles},
    {EACCES, FileErrorCause::AccessDenied},
    {EPERM, FileErrorCause::AccessDenied},
    {EROFS, FileErrorCause::AccessDenied},
    {EISDIR, FileErrorCause::AccessDenied},
    {EIO, FileErrorCause::HardIo},
    {EBUSY, FileErrorCause::SharingViolation},
    {ETXTBSY, FileErrorCause::SharingViolation},
    {EWOULDBLOCK, FileErrorCause::LockViolation},
    {ENOSPC, FileErrorCause::DiskFull},
    {EDQUOT, FileErrorCause::DiskFull},
}};

std::string Quoted(std::string_view path) {
    return "\"" + std::string(path) + "\"";
}

// A bare name such as "a.qmt" has no parent path, so the current folder "." is named instead of an
// empty one; "/data/a.qmt" gives "/data".
std::string FolderOf(std::string_view path) {
    const std::filesystem::path folder = posix::PathOf(path).parent_path();
    return folder.empty() ? std::string(".") : posix::TextOf(folder);
}

// The words for a system error; empty for one that has none of its own here.
std::string WordsForErrno(int osError, FileErrorCause cause, std::string_view path) {
    // Where quotas have no error of their own, the quota's name is the full disk's.
    if (osError == EDQUOT && EDQUOT != ENOSPC) {
        return "This user's disk quota is used up.";
    }
    // EDQUOT is tested apart from the switch, since where it equals ENOSPC a second case label
    // with the same value would not compile.
    switch (osError) {
        case ENOENT:
            // A missing folder on the way is reported as a bad path.
            return cause == FileErrorCause::BadPath
                       ? "The folder " + Quoted(FolderOf(path)) + " does not exist."
                       : std::string("The file does not exist.");
        case ENOTDIR:
            return "A part of the path " + Quoted(path) + " is not a folder.";
        case ENAMETOOLONG:
            return "The file name is too long.";
        case ELOOP:
            return "The path goes round a loop of symbolic links.";
        case EMFILE:
        case ENFILE:
            return "Too many files are open at once; close another program and try again.";
        case EACCES:
        case EPERM:
            return "Permission denied: this user may not use " + Quoted(path) +
                   "; the file and its folder " + Quoted(FolderOf(path)) +
                   " must allow it, or choose another place.";
        case EROFS:
            return "The disk is read-only: nothing can be written to " + Quoted(path) + ".";
        case EISDIR:
            return Quoted(path) + " is a folder, not a file.";
        case EIO:
            return "The disk reported an input/output error.";
        case EBUSY:
        case ETXTBSY:
            return "Another program is using the file.";
        case EWOULDBLOCK:
            return "Another program holds a lock on the file.";
        case ENOSPC:
            return "The disk is full.";
        // EFBIG has words here but no row in the cause table, so CauseFromErrno gives Generic,
        // cause 1, for it.
        case EFBIG:
            return "The file would grow past the size this user may write.";
        default:
            // Empty tells FileErrorCauseWords to fall back on the system's own message.
            return {};
    }
}

// The words for a cause that came without a system error.
std::string WordsForCause(FileErrorCause cause, std::string_view path) {
    // Causes not listed, None included, get the last text, so only a failed status should come
    // here.
    switch (cause) {
        case FileErrorCause::InvalidFile:
            return Quoted(path) + " is not a regular file (a device, a pipe or a socket).";
        case FileErrorCause::DiskFull:
            return "The disk is full.";
        case FileErrorCause::FileNotFound:
            return "The file does not exist.";
        default:
            return "The system gave no reason.";
    }
}

}  // namespace

// Returns the first matching row. Where EDQUOT and ENOSPC share a number the earlier row wins, and
// as both give DiskFull the result is the same.
FileErrorCause CauseFromErrno(int osError) {
    for (const auto& [error, cause] : kCauseOfErrno) {
        if (error == osError) {
            return cause;
        }
    }
    return FileErrorCause::Generic;
}

std::string FileErrorMessage(FileErrorCause cause) {
    // The enum's number is printed as it stands: AccessDenied gives "cause 5". The closing line
    // feed must stay, because the two-line message puts the words straight after it and
    // FileErrorLine removes one character from the end.
    return "File could not be opened, cause " + std::to_string(static_cast<int>(cause)) + "\n";
}

std::string FileErrorCauseWords(const FileStatus& status, std::string_view path) {
    if (status.osError == 0) {
        return WordsForCause(status.cause, path);
    }
    if (std::string words = WordsForErrno(status.osError, status.cause, path); !words.empty()) {
        return words;
    }
    return "The system says: " + std::generic_category().message(status.osError) + ".";
}

std::string FileErrorMessage(const FileStatus& status, std::string_view path) {
    return FileErrorMessage(status.cause) + FileErrorCauseWords(status, path);
}

std::string FileErrorLine(const FileStatus& status, std::string_view path) {
    std::string line = FileErrorMessage(status.cause);
    line.pop_back();  // the first line's own line feed
    // For EROFS on "/mnt/a.qmt" with cause 5 this gives: File could not be opened, cause 5: The
    // disk is read-only: nothing can be written to "/mnt/a.qmt".
    return line + ": " + FileErrorCauseWords(status, path);
}

}  // namespace fancfg::config_file
