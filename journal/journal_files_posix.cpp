/*
 * Makes the journal's folders and explains failed writes through POSIX calls and errno values.
 */
#include "journal/journal_files.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <filesystem>

#include "posix/path_calls.h"

namespace fancfg::journal {

void MakeFoldersFor(const std::string& path) {
    const std::filesystem::path folder = posix::PathOf(path).parent_path();
    std::filesystem::path made;
    // Builds the path one part at a time: for /a/b/j.db it tries /, /a and /a/b. Folders already
    // there answer EEXIST and keep their mode.
    for (const auto& part : folder) {
        made /= part;
        if (posix::MakeFolder(made, 0700) != 0 && errno != EEXIST) {
            return;
        }
    }
}

SystemCause CauseOf(int systemError) {
    if (systemError == ENOSPC || systemError == EDQUOT) {
        return SystemCause::DiskFull;
    }
    if (systemError == EROFS) {
        return SystemCause::ReadOnly;
    }
    return SystemCause::Other;
}

bool OnReadOnlyFileSystem(const std::string& path) {
    std::filesystem::path folder = posix::PathOf(path).parent_path();
    // A bare file name has no parent path, and statvfs needs one, so the working folder is asked.
    if (folder.empty()) {
        folder = ".";
    }
    struct statvfs fs {};
    return ::statvfs(folder.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

}  // namespace fancfg::journal
