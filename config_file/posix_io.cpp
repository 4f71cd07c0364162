/*
 * Turns a failed open into a file status, looking at the parent directory because ENOENT alone
 * does not say which part of the path is missing.
 */
#include "config_file/posix_io.h"

#include <cerrno>

namespace fancfg::config_file {

std::filesystem::path DirectoryOf(const std::filesystem::path& path) {
    const std::filesystem::path directory = path.parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
}

FileStatus OpenFailure(const std::filesystem::path& path, int osError) {
    if (osError == ENOENT) {
        std::error_code error;
        // This overload reports errors without throwing; a parent that cannot be examined gives
        // false and so counts as a bad path too.
        if (!std::filesystem::is_directory(DirectoryOf(path), error)) {
            return {FileErrorCause::BadPath, osError};
        }
    }
    return {CauseFromErrno(osError), osError};
}

}  // namespace fancfg::config_file
