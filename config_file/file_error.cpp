#include "config_file/file_error.h"

#include <array>
#include <cerrno>
#include <utility>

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

}  // namespace

FileErrorCause CauseFromErrno(int osError) {
    for (const auto& [error, cause] : kCauseOfErrno) {
        if (error == osError) {
            return cause;
        }
    }
    return FileErrorCause::Generic;
}

std::string FileErrorMessage(FileErrorCause cause) {
    return "File could not be opened, cause " + std::to_string(static_cast<int>(cause)) + "\n";
}

}  // namespace fancfg::config_file
